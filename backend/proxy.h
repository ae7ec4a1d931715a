#pragma once

#include <QObject>
#include <QString>

namespace zuv {

// Checks whether a proxy server (or any host) accepts TCP connections on a
// port. Each test() owns one socket while it runs and ends in exactly one of
// the two signals; several tests may run at once and the signals do not say
// which one they answer.
class proxy : public QObject
{
    Q_OBJECT

public:
    explicit proxy(QObject* parent = nullptr);

    // Starts a connection attempt and returns at once. There is no time limit
    // of its own: a port that drops packets ends with the system's time-out.
    Q_INVOKABLE void test(const QString& host, ushort port);

Q_SIGNALS:
    // The TCP connection was established (and is closed again; nothing is sent).
    void proxyConnectionSuccess();
    // The attempt failed: host not found, connection refused, time-out, ...
    void proxyConnectionFailed();
};

} // namespace zuv
