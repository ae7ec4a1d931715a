#include "backend/proxy.h"

#include <QTcpSocket>

namespace zuv {

proxy::proxy(QObject* parent)
    : QObject(parent)
{
}

void proxy::test(const QString& host, ushort port)
{
    auto* socket = new QTcpSocket(this);
    // The first outcome ends the test: a later error of the same socket (the
    // peer closing, say) must not report a second one.
    const auto finish = [this, socket](void (proxy::*outcome)()) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        Q_EMIT (this->*outcome)();
    };
    connect(socket, &QTcpSocket::connected, this, [finish] { finish(&proxy::proxyConnectionSuccess); });
    connect(socket, &QTcpSocket::errorOccurred, this, [finish] { finish(&proxy::proxyConnectionFailed); });
    socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

} // namespace zuv
