/*
 * Runs a bridge as a child process and watches it from the test's event loop. The environment and
 * arguments are handed over at start, and the server name is kept to look for the socket file.
 */
#include "tests/bridges/bridgeprogram.h"

#include "tests/support/timescale.h"

#include <QFileInfo>
#include <QTest>

bridgeProgram::bridgeProgram(const QString& program)
    : m_environment(QProcessEnvironment::systemEnvironment())
{
    m_process.setProgram(program);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

bridgeProgram::~bridgeProgram()
{
    if (running()) {
        m_process.kill();
        // Waits for the killed process to be gone before the process object is destroyed.
        m_process.waitForFinished();
    }
}

void bridgeProgram::setEnvironment(const QString& name, const QString& value)
{
    m_environment.insert(name, value);
}

bool bridgeProgram::start(const QString& serverName, const QStringList& arguments)
{
    m_serverName = serverName;
    m_process.setProcessEnvironment(m_environment);
    m_process.setArguments(arguments);
    m_process.start();
    return m_process.waitForStarted(scaledMs(10000));
}

bool bridgeProgram::waitForListening(int timeoutMs)
{
    // An early end stops the wait too, and the last check turns it into false. A socket file left
    // from before satisfies the wait at once.
    return QTest::qWaitFor([&] { return QFileInfo(m_serverName).exists() || !running(); }, scaledMs(timeoutMs))
        && running();
}

bool bridgeProgram::waitForExit(int exitCode, int timeoutMs)
{
    if (!QTest::qWaitFor([&] { return !running(); }, scaledMs(timeoutMs)))
        return false;
    // A crash is a failure whatever its exit code.
    return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == exitCode;
}

QByteArray bridgeProgram::output()
{
    // readAll hands over only new bytes, so they are added to what earlier calls got.
    m_output += m_process.readAll();
    return m_output;
}
