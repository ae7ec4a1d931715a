#pragma once

#include <QObject>
#include <QStringList>
#include <QTcpServer>

// A TLS client for sipp, which Debian builds without TLS: each plain TCP
// connection to port() is carried over TLS to the target, whose certificate
// must verify against the given CA and name the target's address. A
// connection whose certificate does not verify is refused: the plain side is
// closed and the reason kept in errors().
class tlsTunnel : public QObject
{
    Q_OBJECT

public:
    explicit tlsTunnel(QObject* parent = nullptr);

    // Listens on a free loopback port; false when it could not.
    bool open(const QString& host, quint16 port, const QString& caCertificatePath);
    quint16 port() const { return m_server.serverPort(); }
    // Why connections were refused, in order.
    QStringList errors() const { return m_errors; }
    // How many connections got through the handshake.
    int established() const { return m_established; }

private:
    void carry();

    QTcpServer m_server;
    QString m_host;
    quint16 m_port = 0;
    QString m_ca;
    QStringList m_errors;
    int m_established = 0;
};
