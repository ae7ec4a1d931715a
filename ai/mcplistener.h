#pragma once

#include <QHash>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

namespace zuv {

// The context-protocol server's listener. The HTTP server module of Qt 6.4
// reads a whole request into memory whatever its size, so every connection
// is watched here before that module reads it: a request whose declared or
// received size passes the bound is answered 413 and the connection closed,
// and the module never sees its bytes.
class mcpListener : public QTcpServer
{
    Q_OBJECT

public:
    // The largest body taken, and the room allowed for the request's head.
    static constexpr qint64 maxBodyBytes = 1024 * 1024;
    static constexpr qint64 maxHeadBytes = 16 * 1024;

    explicit mcpListener(QObject* parent = nullptr);

    QTcpSocket* nextPendingConnection() override;

Q_SIGNALS:
    // A request was refused for its size.
    void tooLarge(const QString& peer);

private:
    // What was seen of the current request on one connection; once refused,
    // the bytes still to come are read and dropped so the client gets the
    // answer rather than a reset.
    struct watch
    {
        qint64 seen = 0;
        bool headChecked = false;
        bool refused = false;
        qint64 drainLeft = 0;
    };

    void inspect(QTcpSocket* socket);
    // An answer went out, so its request was read whole: the next request
    // on the connection starts its own count.
    void answered(QTcpSocket* socket);
    void refuse(QTcpSocket* socket, qint64 declaredBody, qint64 bodySeen);
    void drain(QTcpSocket* socket);

    QHash<QTcpSocket*, watch> m_watches;
};

} // namespace zuv
