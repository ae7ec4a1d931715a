/*
 * Puts the program in a process group of its own, remembers that group once it has started, and
 * signals the whole group in stop(). The two waiting calls run an event loop that the process's
 * own signals end early, and report the state found afterwards.
 */
#include "tests/support/peerprocess.h"

#include "tests/support/waitfor.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr int termTimeoutMs = 5000;

} // namespace

peerProcess::peerProcess(QObject* parent)
    : QProcess(parent)
{
    setChildProcessModifier([] {
        ::setpgid(0, 0);
        // SIGTERM rather than SIGKILL: kamailio's main process then ends its children.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
    // The child made itself a group leader, so its process id is also the group's id.
    connect(this, &QProcess::started, this, [this] { m_group = processId(); });
}

peerProcess::~peerProcess()
{
    stop();
}

void peerProcess::stop()
{
    if (m_group <= 0)
        return;
    const pid_t group = pid_t(m_group);
    // Cleared before signalling, so a second stop(), such as the destructor's, sends nothing to an
    // id that may belong to others by then.
    m_group = 0;
    if (state() != QProcess::NotRunning) {
        ::kill(-group, SIGTERM);
        if (!waitForFinished(termTimeoutMs))
            ::kill(-group, SIGKILL);
        waitForFinished();
    }
    // Children the program left behind when it ended on its own.
    ::kill(-group, SIGKILL);
}

bool peerProcess::waitForEnd(int timeoutMs)
{
    if (state() != QProcess::NotRunning)
        waitFor(timeoutMs, [this](QEventLoop& loop) {
            connect(this, &QProcess::finished, &loop, &QEventLoop::quit);
        });
    return state() == QProcess::NotRunning;
}

void peerProcess::keepOutput()
{
    setProcessChannelMode(QProcess::MergedChannels);
    connect(this, &QProcess::readyReadStandardOutput, this, [this] { m_output += readAllStandardOutput(); });
    connect(this, &QProcess::stateChanged, this, [this](QProcess::ProcessState state) {
        if (state == QProcess::Starting)
            m_output.clear();
    });
}

bool peerProcess::waitForOutput(const QByteArray& text, int timeoutMs)
{
    m_output += readAllStandardOutput();
    if (!m_output.contains(text) && state() != QProcess::NotRunning) {
        waitFor(timeoutMs, [this, &text](QEventLoop& loop) {
            // This relies on keepOutput() having been called: its slot was connected earlier and
            // runs first, so m_output already holds the new text here. The loop as context ends
            // the connection with it.
            connect(this, &QProcess::readyReadStandardOutput, &loop, [this, &text, &loop] {
                if (m_output.contains(text))
                    loop.quit();
            });
            connect(this, &QProcess::finished, &loop, &QEventLoop::quit);
            connect(this, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        });
    }
    m_output += readAllStandardOutput();
    return state() == QProcess::Running && m_output.contains(text);
}
