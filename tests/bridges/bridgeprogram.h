#pragma once

#include <QProcess>
#include <QString>

// A bridge program run by a test: started with its server name as its one
// argument, as the headset supervisor starts it, with its console output
// kept. Killed at the end of the test if it still runs.
class bridgeProgram
{
public:
    explicit bridgeProgram(const QString& program);
    ~bridgeProgram();

    // Adds or replaces a variable of the program's environment.
    void setEnvironment(const QString& name, const QString& value);
    bool start(const QString& serverName) { return start(serverName, {serverName}); }
    // Started with these arguments, it should serve at serverName.
    bool start(const QString& serverName, const QStringList& arguments);
    // Waits until the program listens: its socket file is there.
    bool waitForListening(int timeoutMs = 10000);
    // Waits until the program has ended, with exitCode.
    bool waitForExit(int exitCode, int timeoutMs = 10000);
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Everything it wrote so far, both channels.
    QByteArray output();
    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QProcessEnvironment m_environment;
    QString m_serverName;
    QByteArray m_output;
};
