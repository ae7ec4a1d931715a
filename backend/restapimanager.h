#pragma once

#include <QList>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace zuv {

class networkRequest;

// The network access manager through which every request of the program
// leaves. Requests inside the API base URL get the common headers and the
// bearer token; sent networkRequest objects are tracked and deleted after
// their outcome has been delivered. The application owns the main manager;
// accessFactory makes managers for the QML engine that follow it.
class restAPIManager : public QNetworkAccessManager
{
    Q_OBJECT
    // Language name ("English", "Polish", "Swedish", "Norwegian") sent as a
    // code in Accept-Language.
    Q_PROPERTY(QString acceptLanguage READ acceptLanguage WRITE setAcceptLanguage NOTIFY acceptLanguageChanged)
    // Bearer token of API requests; empty sends no Authorization header.
    Q_PROPERTY(QString accessToken READ accessToken WRITE setAccessToken NOTIFY accessTokenChanged)

public:
    // The main manager: disk cache, redirect policy, default User-Agent.
    explicit restAPIManager(QObject* parent = nullptr);
    // A manager for the QML engine, made on the engine's thread. It copies
    // the main manager's language, token and User-Agent whenever they change
    // there, without signals of its own. main must outlive the call only.
    restAPIManager(QObject* parent, restAPIManager* main);
    // Deletes the requests still in flight; their handlers hear nothing.
    ~restAPIManager() override;

    // Sends the request and keeps it until its outcome has been delivered;
    // an operation other than GET, POST, DELETE and Custom (PATCH) is
    // refused (logged) and the request deleted unsent. Null is logged and
    // ignored.
    void send(std::unique_ptr<zuv::networkRequest> request);
    // Aborts every request in flight that spare does not keep (all without
    // spare). An aborted request reports no outcome to anyone and is
    // deleted; calling again finds only the spared ones.
    void abortAll(const std::function<bool(const zuv::networkRequest&)>& spare = {});

    QString acceptLanguage() const;
    void setAcceptLanguage(const QString& value);
    QString accessToken() const;
    void setAccessToken(const QString& value);
    QString userAgent() const;
    void setUserAgent(const QString& value);

    // The API base URL whose requests get the common headers.
    QUrl apiBase() const { return m_apiBase; }

public Q_SLOTS:
    // Posts a diagnostic text to the platform ("/user/log/stats").
    void sendLog(const QString& data);
    // Drops cached credentials and pooled connections, as soon as no
    // request is in flight.
    void clear();
    // Asks every QML-engine manager to clear() on its own thread.
    void requestClear();

Q_SIGNALS:
    // A request that carried the current token (not a sign-in grant) was
    // answered with HTTP 401.
    void authorizationFailed();
    void userAgentChanged();
    void acceptLanguageChanged();
    void accessTokenChanged();
    void requestClearSig();

protected:
    // Every reply of this manager passes here, whether sent through send()
    // or asked for directly (as the QML engine does). Only the replies of
    // send() are tracked and deleted; the others belong to their caller.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    // Language, token and User-Agent; shared with the QML-engine managers
    // that follow this one, which may read them from their own threads.
    struct headerValues
    {
        mutable QMutex mutex;
        QString acceptLanguage;
        QString accessToken;
        QString userAgent;
    };

    QString read(QString headerValues::*field) const;
    // Stores the value; false when it was already the same.
    bool store(QString headerValues::*field, const QString& value);
    void follow(restAPIManager* main);
    // Adds the headers and raises a normal priority to high; returns the
    // bearer token it added (empty: none).
    QString addCommonHeaders(QNetworkRequest& request) const;
    // Lets the reply follow a redirect only inside the API.
    void keepInsideTheApi(QNetworkReply* reply) const;
    void track(networkRequest* request, QNetworkReply* reply, const QString& sentToken);
    // Counts a reply that its caller owns as in flight until it ends.
    void watch(QNetworkReply* reply);
    QNetworkReply* sendWithBody(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body);
    void logFailure(const QUrl& url, QNetworkReply::NetworkError code) const;
    void onError(networkRequest* request, QNetworkReply::NetworkError code);
    // Stops tracking the request and deletes it later; nothing when it is
    // no longer tracked.
    void release(networkRequest* request);
    void clearIfIdle();

    const std::shared_ptr<headerValues> m_values = std::make_shared<headerValues>();
    QUrl m_apiBase;
    QList<networkRequest*> m_requests;
    networkRequest* m_sending = nullptr;
    // Replies of callers other than send() that have not ended yet.
    int m_foreignInFlight = 0;
    // clear() came while requests were in flight.
    bool m_clearPending = false;
};

} // namespace zuv
