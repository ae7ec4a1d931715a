#pragma once

#include "base/jsonstreamreader.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QObject>
#include <QStringList>

// A test's connection to a bridge program as its client: writes commands
// as given and collects the bridge's messages in order, each also as a
// short summary ("callHold 105", "log init", "pong"), which tables compare.
class bridgeClient : public QObject
{
    Q_OBJECT

public:
    bool connectTo(const QString& serverName);
    void send(const QByteArray& bytes);
    void disconnectFromBridge() { m_socket.disconnectFromServer(); }
    // Waits (the bound scaled for this machine) until count messages in all
    // have arrived.
    bool waitForMessages(qsizetype count, int timeoutMs = 10000);
    // Waits until a message with this summary has arrived.
    bool waitForSummary(const QString& summary, int timeoutMs = 10000);
    bool waitForDisconnected(int timeoutMs = 10000);
    bool connected() const { return m_socket.state() == QLocalSocket::ConnectedState; }

    const QList<QJsonObject>& messages() const { return m_messages; }
    const QStringList& summaries() const { return m_summaries; }
    // What the stream held that was not a message.
    const QStringList& unreadable() const { return m_unreadable; }
    void clear();

    static QString summary(const QJsonObject& message);

private:
    void readable();

    QLocalSocket m_socket;
    zuv::jsonStreamReader m_reader;
    QList<QJsonObject> m_messages;
    QStringList m_summaries;
    QStringList m_unreadable;
};
