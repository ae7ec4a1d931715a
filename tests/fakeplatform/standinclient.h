#pragma once

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QStringList>
#include <QWebSocket>

class fakePlatformProcess;

// What the stand-in's own tests use to talk to it as the client does: REST
// requests with the default token, and an authenticated event connection
// that records the frames it receives.
class standInClient : public QObject
{
    Q_OBJECT

public:
    struct reply
    {
        int status = 0;
        QByteArray body;
        // The Location header: redirects are answers here, not followed.
        QByteArray location;

        // const, so that keys can be chained on the temporary.
        const QJsonObject object() const;
    };

    explicit standInClient(fakePlatformProcess* platform, QObject* parent = nullptr);

    // One request below the API base path; the body is sent as contentType.
    reply send(const QByteArray& verb, const QString& path, const QByteArray& body = {},
               const QByteArray& contentType = "application/x-www-form-urlencoded");
    // Opens the event connection and authenticates; false when that failed in time.
    bool listen();
    void close() { m_socket.abort(); }
    QStringList& frames() { return m_frames; }
    // The payloads of the pushed events of that name, in order.
    const QList<QJsonObject> eventsNamed(const QString& name) const;
    // The names of the pushed events, in order.
    QStringList eventNames() const;

private:
    fakePlatformProcess* m_platform;
    QNetworkAccessManager m_network;
    QWebSocket m_socket;
    QStringList m_frames;
};
