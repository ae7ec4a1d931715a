#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QString>
#include <QStringList>

// A test's end of a stand-in kit's control socket: one line out, one line
// back. Waits are bounded, scaled for this machine.
class kitControlClient
{
public:
    // Retries until the kit listens at path (a kit starts its control when
    // it is initialised, which a bridge does on its first client).
    bool connectTo(const QString& path, int timeoutMs = 10000);

    void write(const QByteArray& bytes);
    // The next line the kit wrote; empty when none came in time.
    QByteArray readLine();
    // Sends one command line and returns the answer.
    QJsonObject ask(const QByteArray& line);
    bool closedByPeer();

    // The kit calls recorded since the last clear.
    QStringList calls(bool clear = false);
    // Waits until the kit recorded at least count calls since the last
    // clear, then returns them and clears them.
    QStringList takeCalls(qsizetype count, int timeoutMs = 10000);
    QJsonArray devices();

private:
    QLocalSocket m_socket;
};
