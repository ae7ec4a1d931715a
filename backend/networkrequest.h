#pragma once

#include <QByteArray>
#include <QHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zuv {

// One REST call to the platform together with the reply that answers it.
// Made with new and no parent; once handed to restAPIManager::send the
// manager owns it and deletes it after exactly one of finished() or
// errorOccurred() has been delivered. A handler connected after send must be
// a direct or automatic connection on this object's thread: a queued one runs
// after the reply is gone.
class networkRequest : public QObject
{
    Q_OBJECT

public:
    // operation: 2 GET, 4 POST, 5 DELETE, 6 PATCH (QNetworkAccessManager::Operation).
    networkRequest(int operation, const QNetworkRequest& request, const QByteArray& body);

    int operation() const { return m_operation; }
    // The URL and the caller's own raw headers; the manager's common headers
    // go only to the copy that is sent.
    QNetworkRequest request() const { return m_request; }
    QByteArray body() const { return m_body; }

    void setBody(const QByteArray& body);
    // A raw header on the stored request; a "Content-Type" tells the body's kind.
    void setRawHeader(const QByteArray& name, const QByteArray& value);

    // Caller context read back in reply handlers ("username", "password" and
    // "tfaCode" belong to the password login).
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

Q_SIGNALS:
    // The reply is complete and has no error.
    void finished();
    // The reply failed: a network failure or an HTTP error status.
    void errorOccurred(QNetworkReply::NetworkError code);
    void downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);

private Q_SLOTS:
    void finishedCheck();

private:
    int m_operation;
    QNetworkRequest m_request;
    QByteArray m_body;
    QHash<QString, QVariant> m_values;
    QPointer<QNetworkReply> m_reply;
    QString m_sentToken;
};

} // namespace zuv
