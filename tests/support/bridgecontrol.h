#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QString>

// The test's end of a bridge double's control connection (see
// bridgedouble/bridgedouble.h): orders the double about and collects what
// the double's client wrote to it.
class bridgeControl
{
public:
    // Connects to the control of the double that serves serverName; the
    // double must be listening already.
    bool connectTo(const QString& serverName);

    // The bytes go to the client unchanged, in one write.
    void send(const QByteArray& bytes);
    void print(const QByteArray& text);
    void exit(int code);
    void crash();

    // Everything the client wrote since the control connected, once it
    // is at least bytes long or a bounded wait has passed.
    QByteArray waitReceived(qsizetype bytes);
    QByteArray received();

private:
    void order(const QByteArray& line);

    QLocalSocket m_socket;
    QByteArray m_received;
};
