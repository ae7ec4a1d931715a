#pragma once

#include "base/jsonstreamreader.h"

#include <QLocalServer>
#include <QObject>
#include <QPointer>

class QLocalSocket;

// A headset bridge as the tests need one: serves the bridge protocol on a
// local server (answers "ping" with "pong", other types with "error"),
// prints "got <message>" for each message, and takes orders from a test on
// a second server, the control: each line "send <bytes>" writes the bytes
// as they are to the client, "print <text>" prints the text ("\n" for a
// line end), "exit <code>" ends the program, "crash" aborts it. Everything
// the client writes goes to the control connection unchanged.
class bridgeDouble : public QObject
{
    Q_OBJECT

public:
    bool listenControl(const QString& name);
    bool listen(const QString& name);

private:
    void clientConnected();
    void clientReadable(QLocalSocket* connection);
    void answer(const QJsonObject& message);
    void controlConnected();
    void controlReadable();
    void runOrder(const QByteArray& line);
    void sendToClient(const QByteArray& bytes);

    QLocalServer m_server;
    QLocalServer m_controlServer;
    QPointer<QLocalSocket> m_client;
    QPointer<QLocalSocket> m_control;
    zuv::jsonStreamReader m_reader;
    QByteArray m_orders;
};
