#pragma once

#include <QByteArray>
#include <QHash>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

namespace zuv {

class timeSource;
class timer;

// One REST call to the platform together with the reply that answers it.
// Made without a parent and handed to restAPIManager::send, which owns it
// from then on and deletes it after exactly one of finished() or
// errorOccurred() has been delivered. A handler connected after send must be
// a direct or automatic connection on this object's thread: a queued one runs
// after the reply is gone.
class networkRequest : public QObject
{
    Q_OBJECT

public:
    // What the request is for. A refused sign-in grant (password, refresh
    // or single sign-on) says nothing about the access token; only the
    // others may start a token refresh.
    enum class requestPurpose { api, passwordSignIn, refresh, tokenCheck, samlSignIn };
    Q_ENUM(requestPurpose)

    // operation: GET, POST, DELETE or Custom (sent as PATCH).
    networkRequest(QNetworkAccessManager::Operation operation, const QNetworkRequest& request, const QByteArray& body,
                   requestPurpose purpose = requestPurpose::api);
    ~networkRequest() override;

    QNetworkAccessManager::Operation operation() const { return m_operation; }
    requestPurpose purpose() const { return m_purpose; }
    // The URL and the caller's own raw headers; the manager's common headers
    // go only to the copy that is sent.
    QNetworkRequest request() const { return m_request; }
    QByteArray body() const { return m_body; }

    void setBody(const QByteArray& body);
    // A raw header on the stored request; a "Content-Type" tells the body's kind.
    void setRawHeader(const QByteArray& name, const QByteArray& value);

    // A multipart body sent in place of body() (a POST only); the request
    // takes it over and keeps it until the request is gone.
    void setMultiPart(QHttpMultiPart* multiPart);
    QHttpMultiPart* multiPart() const { return m_multiPart; }

    // Caller context read back in reply handlers.
    void setValue(const QString& key, const QVariant& value);
    // Invalid when the key was never stored.
    QVariant value(const QString& key) const;
    // True for a stored key, whatever its value.
    bool hasValue(const QString& key) const;

    // The attached reply; null before sending and once the reply is gone.
    QNetworkReply* reply() const { return m_reply; }
    // Attaches the reply and routes its outcome to this object's signals
    // (used by the manager only); the same reply again changes nothing.
    void setReply(QNetworkReply* reply);

    // What the reply still holds; reading consumes it. Empty without a reply.
    QByteArray readAll();
    // The reply's error; UnknownNetworkError without a reply.
    QNetworkReply::NetworkError error() const;
    // The reply's HTTP status; 0 when absent or without a reply.
    int httpStatusCode() const;

    // The bearer token the request carried when it was sent; empty when it
    // carried none. Set by the manager.
    QString sentToken() const { return m_sentToken; }
    void setSentToken(const QString& token);

    // Gives up the reply (errorOccurred with OperationCanceledError) when it
    // has not ended ms from now on time's clock, which must outlive this
    // object. Set before sending.
    void setTimeout(timeSource* time, int ms);

Q_SIGNALS:
    // The reply is complete and has no error.
    void finished();
    // The reply failed: a network failure or an HTTP error status.
    void errorOccurred(QNetworkReply::NetworkError code);
    void downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    // More of the reply's body can be read.
    void readyRead();

private Q_SLOTS:
    void finishedCheck();

private:
    QNetworkAccessManager::Operation m_operation;
    requestPurpose m_purpose;
    QNetworkRequest m_request;
    QByteArray m_body;
    QHttpMultiPart* m_multiPart = nullptr;
    QHash<QString, QVariant> m_values;
    QPointer<QNetworkReply> m_reply;
    QString m_sentToken;
    std::unique_ptr<timer> m_timeout;
};

} // namespace zuv
