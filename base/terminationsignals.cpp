/*
 * Carries a termination signal from the signal handler into Qt's event loop over a socket pair.
 * onSignal() writes the signal's number to one end; the notifier on the other end calls
 * received(), which quits. The pair is file-wide state because a signal handler is given no
 * object.
 */
#include "base/terminationsignals.h"

#include "base/logger.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zuv {

namespace {

constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

// The handler may only write to a descriptor: the event loop reads the other end.
int pipeEnds[2] = {-1, -1};

void setAction(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts are resumed instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int number : handled)
        sigaction(number, &action, nullptr);
}

void onSignal(int number)
{
    // The numbers fit a byte: SIGTERM is 15.
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const auto written = ::write(pipeEnds[0], &byte, 1);
    // The next one is not asked nicely.
    setAction(SIG_DFL);
}

} // namespace

terminationSignals::terminationSignals(QObject* parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0) {
        logger::instance()->warning(logger::classModule(this), "termination signals are not handled");
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(pipeEnds[1], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &terminationSignals::received);
    // Installed last, so the handler cannot run before the pair and the notifier exist.
    setAction(onSignal);
}

terminationSignals::~terminationSignals()
{
    if (!m_notifier)
        return;
    // The default action returns before the ends close, so a late signal cannot write to a closed
    // descriptor. The notifier goes before the descriptor it watches.
    setAction(SIG_DFL);
    m_notifier.reset();
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void terminationSignals::received()
{
    char byte = 0;
    if (::read(pipeEnds[1], &byte, 1) != 1)
        return;
    logger::instance()->info(logger::classModule(this), "termination signal, quitting",
                             QString::number(static_cast<int>(byte)));
    QCoreApplication::quit();
}

} // namespace zuv
