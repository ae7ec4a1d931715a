#pragma once

#include "base/timesource.h"
#include "sip/headsettype.h"
#include "base/jsonstreamreader.h"

#include <QJsonObject>
#include <QLocalSocket>
#include <QObject>
#include <QProcess>

#include <memory>

namespace zuv {

class timer;

// Supervises the bridge program of one headset family: starts it, keeps it
// running, connects to the local socket it serves, writes commands to it
// and hands each message the bridge writes back to its owner. The socket
// lives in a private folder; a peer of another user is refused. The bridge
// ends with the program, even when the program crashes; an sdk therefore
// lives on the GUI thread (see start).
class sdk : public QObject
{
    Q_OBJECT

public:
    // The program is programFolder/headsetProgramName(type); its socket is
    // socketFolder/headsetServerName(type), handed to it as its one argument.
    sdk(HeadsetType::Enum type, const QString& programFolder, const QString& socketFolder,
        timeSource* time = timeSource::system(), QObject* parent = nullptr);
    ~sdk() override;

    HeadsetType::Enum type() const { return m_type; }
    QString serverName() const { return m_serverName; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool headsetAttached() const { return m_headsetAttached; }
    void setHeadsetAttached(bool attached) { m_headsetAttached = attached; }

    void sendCommand(const QString& command, int callId);
    void sendTest(int number);
    // Starts the bridge, which is kept running from then on. Called on the
    // GUI thread (see start in the source).
    void start();

Q_SIGNALS:
    void error(const QString& text);
    void log(const QString& text);
    // One whole message the bridge wrote.
    void messageReceived(const QJsonObject& message);

private Q_SLOTS:
    void connectSocket();

private:
    void connectProcess();
    void connectSocketSignals();
    void processError(QProcess::ProcessError processError);
    void processFinished(int exitCode);
    void processOutput();
    void socketConnected();
    void socketDisconnected();
    void socketError();
    void socketReadable();
    // Reports reason and closes the connection; it is made again later.
    void dropConnection(const QString& reason);
    void ping();
    void restart();
    // Writes one message when the socket is connected to a trusted peer;
    // reports and drops it otherwise.
    void write(const QJsonObject& message);
    bool processRunning() const { return m_process.state() != QProcess::NotRunning; }
    QString label() const { return headsetDisplayName(m_type); }

    const HeadsetType::Enum m_type;
    const QString m_serverName;
    QProcess m_process;
    QLocalSocket m_socket;
    jsonStreamReader m_reader;
    std::unique_ptr<timer> m_pingTimer;
    std::unique_ptr<timer> m_restartTimer;
    std::unique_ptr<timer> m_connectTimer;
    bool m_enabled = false;
    bool m_headsetAttached = false;
    // Set once the connected peer proved to be this user.
    bool m_peerTrusted = false;
};

} // namespace zuv
