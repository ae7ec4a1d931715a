#pragma once

#include "base/jsonstreamreader.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QLocalSocket;

namespace zuv {

// The frame of a headset bridge program: owns the application object, the
// local server and the idle timer, serves the headset bridge protocol to
// one client, dispatches each command to a virtual operation and writes
// the events its slots are given. A program derives its sdkProcess from it
// and implements the operations against its vendor kit; its main is
// runSdkProcess<sdkProcess>(argc, argv, "zuv-headset-hsbridgeN").
//
// The server is a socket file at the name the program was given (the
// supervisor passes a path in the user's private runtime folder; a name
// without a folder lies in $XDG_RUNTIME_DIR), open to this user only. The
// frame never replaces a file it did not make: a name taken by anything
// but a stale socket of this user is refused. One client at a time, of
// this user: another connection is closed at once.
//
// Everything runs on the main thread; a kit that calls back on its own
// thread reaches the send slots through queued connections.
class abstractSdkProcess : public QObject
{
    Q_OBJECT

public:
    // argc by reference, as the application object requires. The idle timer
    // starts here; ZUV_BRIDGE_IDLE_MS in the environment (a positive number
    // of milliseconds) replaces its 30000 ms, for tests.
    abstractSdkProcess(int& argc, char** argv, const QString& serverName);
    ~abstractSdkProcess() override;

    // Listens and runs the event loop. Returns the program's exit code: 1
    // when it cannot listen (without running the loop), else the loop's.
    int run();
    QString serverName() const { return m_serverName; }

    // The server name a program is started with: its first argument, or
    // defaultName when it has none.
    static QString serverNameFromArguments(int argc, char** argv, const QString& defaultName);

public Q_SLOTS:
    // One per event of the protocol; dropped while no client is connected.
    void sendCallHold(int callId);
    void sendCallUnhold(int callId);
    void sendCallDisconnected(int callId);
    void sendCallAccepted(int callId);
    void sendCallRejected(int callId);
    void sendCallMuted(int callId);
    void sendCallUnmuted(int callId);
    void sendCallOriginated(const QString& number);
    void sendLog(const QString& text);
    void sendError(const QString& text);
    void sendPong();
    void sendHeadsetConnected(const QString& name);
    void sendHeadsetRemoved(const QString& name);
    void sendHeadsetAvailable(const QString& name);

protected:
    // The commands, with the program's call id (-1 where the command had
    // none or an unreadable one). The frame logs no command itself: each
    // program sends its own "log" line per command, naming it and the id.
    virtual void setCallActivate(int callId) = 0;
    virtual void setCallHold(int callId) = 0;
    virtual void setCallUnhold(int callId) = 0;
    virtual void setCallIncoming(int callId) = 0;
    // By default the same as setCallIncoming.
    virtual void setCallIncomingSilent(int callId);
    virtual void setCallOutgoing(int callId) = 0;
    virtual void setCallMicrophoneMute(int callId) = 0;
    virtual void setCallMicrophoneUnmute(int callId) = 0;
    virtual void setCallLocalAnswer(int callId) = 0;
    virtual void setCallLocalHangup(int callId) = 0;
    virtual void setCallLocalReject(int callId) = 0;
    virtual void setCallRemoteAnswer(int callId) = 0;
    virtual void setCallRemoteHangup(int callId) = 0;
    virtual void setCallRemoteReject(int callId) = 0;
    // "test" (0 without a readable number).
    virtual void setTest(int number) = 0;
    // A client connected: each accepted connection, not only the first.
    virtual void init() = 0;
    // The idle time passed without data: release the kit and end the event
    // loop (QCoreApplication::quit), at once or once the kit has stopped.
    virtual void finish() = 0;

private Q_SLOTS:
    void clientReadyRead();
    void clientConnect();
    void finishProcess();

private:
    bool listen();
    void accept(QLocalSocket* connection);
    void dispatch(const QJsonObject& command);
    void sendCall(const QString& type, int callId);
    void sendText(const QString& type, const QString& key, const QString& text);
    void send(const QJsonObject& event);

    QCoreApplication m_application;
    QLocalServer m_server;
    const QString m_serverName;
    QPointer<QLocalSocket> m_client;
    QTimer m_idleTimer;
    jsonStreamReader m_reader;
};

// The whole of a bridge program's main: the frame's sdkProcess, built from
// the command line, run.
template <class Process>
int runSdkProcess(int& argc, char** argv, const QString& defaultName)
{
    Process process(argc, argv, abstractSdkProcess::serverNameFromArguments(argc, argv, defaultName));
    return process.run();
}

} // namespace zuv
