#pragma once

#include "base/qtlockedfile.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace zuv {
class timeSource;
}

// One instance's end of the instance channel: a local socket named after
// its peer id in the user's private runtime folder, and a lock file whose
// write lock shows that the instance of this peer id is running. Both go
// when the lock is let go.
//
// A message on the wire: its UTF-8 length as a 32-bit big-endian number,
// then the bytes; the receiver answers "ack". One message per connection.
// Only processes of the same user are heard.
class QtLocalPeer : public QObject
{
    Q_OBJECT

public:
    // Longest message the channel takes; the requests it carries are short.
    static constexpr quint32 maxMessageBytes = 64 * 1024;
    // How long a connection may take to deliver its whole message, counted
    // from its start, before it is dropped.
    static constexpr int receiveStallMs = 2000;

    // An empty peerId stands for the application's file path.
    explicit QtLocalPeer(QObject* parent = nullptr, const QString& peerId = QString(),
                         zuv::timeSource* time = nullptr);
    ~QtLocalPeer() override;

    // True when another process holds this peer's lock, i.e. its instance
    // runs. Otherwise this peer takes the lock and listens on the channel.
    bool isClient();
    // Sends one message to the running instance of this peer id and waits
    // for its "ack". Blocks the caller (a start that is about to end).
    bool sendMessage(const QString& message, int timeout);

    // "qtsingleapplication-", id itself (percent-encoded where it is not a
    // plain file name) and "-" and the user id in hex: two ids never share a
    // name, and the same id of two users never meets.
    static QString sessionKey(const QString& id);
    // The user's private runtime folder: XDG_RUNTIME_DIR, or where that is
    // not set a user-only folder in the user's cache folder; empty when
    // there is none that only this user can reach.
    static QString runtimeFolder();
    // Where the channel of that peer id listens.
    static QString socketPath(const QString& peerId);

Q_SIGNALS:
    // A message arrived on socket (the connection, left open for the sender).
    void messageReceived(const QString& message, QObject* socket);

private:
    void acceptConnections();
    bool fromSameUser(QLocalSocket* socket);
    void readMessage(QLocalSocket* socket);
    void dropConnection(QLocalSocket* socket, const QString& reason);
    void finishReading(QLocalSocket* socket);
    bool connectTo(QLocalSocket& socket, int timeout) const;

    QString m_id;
    QString m_socketName;
    QLocalServer* m_server;
    SharedTools::QtLockedFile m_lockFile;
    zuv::timeSource* m_time;
};
