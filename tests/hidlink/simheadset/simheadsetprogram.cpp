/*
 * Runs the simheadset program as a child process and talks to it over its control socket. start()
 * has to succeed before ask() or the state calls are of use, as it launches the process and
 * connects m_control. Waiting is done by polling the control's device list.
 */
#include "simheadsetprogram.h"

#include "tests/support/timescale.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QDir>
#include <QThread>

simHeadsetProgram::simHeadsetProgram()
    // Short, in the temporary folder: the nodes are sockets, whose paths
    // have little room, and a test's runtime folder lies deep.
    : m_dir(QDir::tempPath() + QStringLiteral("/zuvsim-XXXXXX"))
{
    // Warnings on the error channel then come out of output() too.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

simHeadsetProgram::~simHeadsetProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        // Asks politely first and kills only after the scaled ten seconds; the last wait reaps a
        // killed process.
        if (!m_process.waitForFinished(scaledMs(10000)))
            m_process.kill();
        m_process.waitForFinished(scaledMs(10000));
    }
}

bool simHeadsetProgram::start(int headsets)
{
    const QString control = m_dir.filePath(QStringLiteral("control"));
    m_process.start(QStringLiteral(ZUV_SIMHEADSET),
                    {QStringLiteral("--headsets"), QString::number(headsets), QStringLiteral("--control"), control,
                     folder()});
    return m_process.waitForStarted(scaledMs(10000)) && m_control.connectTo(control);
}

QString simHeadsetProgram::folder() const
{
    return m_dir.filePath(QStringLiteral("h"));
}

QJsonObject simHeadsetProgram::ask(const QJsonObject& command)
{
    return m_control.ask(QJsonDocument(command).toJson(QJsonDocument::Compact));
}

QJsonObject simHeadsetProgram::state(int id)
{
    for (const QJsonValue& device : m_control.devices()) {
        if (device.toObject().value(QStringLiteral("id")).toInt() == id)
            return device.toObject();
    }
    return {};
}

bool simHeadsetProgram::waitForState(int id, const std::function<bool(const QJsonObject&)>& test, int timeoutMs)
{
    QDeadlineTimer deadline(scaledMs(timeoutMs));
    // The state is asked for before the deadline is looked at, so even a timeout of 0 gets one
    // try. An unknown id gives the test an empty object.
    while (!test(state(id))) {
        if (deadline.hasExpired())
            return false;
        // The headset tells nobody when a report arrives: ask again shortly.
        QThread::msleep(10);
    }
    return true;
}

bool simHeadsetProgram::waitForState(int id, const QString& flag, const QJsonValue& value, int timeoutMs)
{
    // A missing flag reads as undefined, which equals neither true nor false: waiting for false
    // needs the flag to be present.
    return waitForState(id, [&](const QJsonObject& device) { return device.value(flag) == value; }, timeoutMs);
}

QByteArray simHeadsetProgram::output()
{
    return m_process.readAll();
}
