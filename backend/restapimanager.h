#pragma once

#include <QList>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>
#include <QUrl>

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
    // Deletes the requests still in flight.
    ~restAPIManager() override;

    // Sends the request and takes it over; an operation other than 2, 4, 5
    // or 6 is refused (logged) and the request deleted unsent.
    void send(zuv::networkRequest* request);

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
    // An ordinary request was answered with HTTP 401 (not the password login).
    void authorizationFailed();
    void userAgentChanged();
    void acceptLanguageChanged();
    void accessTokenChanged();
    void requestClearSig();

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private Q_SLOTS:
    void logError(QNetworkReply::NetworkError code);
    void finished();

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
    // Adds the headers; returns the bearer token it added (empty: none).
    QString addCommonHeaders(QNetworkRequest& request) const;
    void track(networkRequest* wrapper, QNetworkReply* reply);
    QNetworkReply* sendWithBody(const QNetworkRequest& request, const QByteArray& verb, const QByteArray& body);
    void release(networkRequest* request);

    const std::shared_ptr<headerValues> m_values = std::make_shared<headerValues>();
    QUrl m_apiBase;
    QList<networkRequest*> m_requests;
    networkRequest* m_sending = nullptr;
    // clear() came while requests were in flight.
    bool m_clearPending = false;
};

} // namespace zuv
