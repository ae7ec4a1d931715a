/*
 * Carries each accepted loopback TCP connection over a TLS connection of its own to one target.
 * open() stores the target and the CA path before it listens, and carry() reads them for each
 * connection. Signals then move the bytes both ways, count the handshakes and pass on a close.
 */
#include "tests/support/tlstunnel.h"

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

tlsTunnel::tlsTunnel(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &tlsTunnel::carry);
}

bool tlsTunnel::open(const QString& host, quint16 port, const QString& caCertificatePath)
{
    m_host = host;
    m_port = port;
    m_ca = caCertificatePath;
    return m_server.listen(QHostAddress::LocalHost);
}

void tlsTunnel::carry()
{
    // One newConnection may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* plain = m_server.nextPendingConnection()) {
        // The plain socket owns the TLS socket, so deleting the first frees both.
        auto* secure = new QSslSocket(plain);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(QSslCertificate::fromPath(m_ca));
        configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
        secure->setSslConfiguration(configuration);
        // Until the handshake is done, what sipp sends waits in the plain socket.
        connect(plain, &QTcpSocket::readyRead, secure, [plain, secure] {
            if (secure->isEncrypted())
                secure->write(plain->readAll());
        });
        connect(secure, &QSslSocket::encrypted, plain, [this, plain, secure] {
            ++m_established;
            // Bytes that came during the handshake bring no further readyRead, so they are sent on
            // here.
            secure->write(plain->readAll());
        });
        connect(secure, &QSslSocket::readyRead, plain, [plain, secure] { plain->write(secure->readAll()); });
        connect(secure, &QSslSocket::sslErrors, this, [this, plain](const QList<QSslError>& errors) {
            for (const QSslError& error : errors)
                m_errors << error.errorString();
            // The abort makes plain emit disconnected, which runs the clean-up below.
            plain->abort();
        });
        connect(secure, &QSslSocket::disconnected, plain, &QTcpSocket::disconnectFromHost);
        connect(plain, &QTcpSocket::disconnected, plain, [plain, secure] {
            secure->disconnectFromHost();
            // Deletion waits for the event loop, as a signal of either socket may still be
            // running.
            plain->deleteLater();
        });
        secure->connectToHostEncrypted(m_host, m_port);
    }
}
