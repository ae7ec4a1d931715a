#include "tests/platform/fakelogindprocess.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace {

constexpr int answerTimeoutMs = 10000;

QByteArray senderWord(fakeLogindProcess::sender from)
{
    switch (from) {
    case fakeLogindProcess::sender::logind: return "logind";
    case fakeLogindProcess::sender::stranger: return "stranger";
    case fakeLogindProcess::sender::elsewhere: return "elsewhere";
    }
    return {};
}

} // namespace

fakeLogindProcess::~fakeLogindProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // It ends with its input.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(scaledMs(5000)))
        m_process.kill();
    m_process.waitForFinished();
}

bool fakeLogindProcess::start(const QString& busAddress)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral(FAKELOGIND_EXECUTABLE), {busAddress});
    return expectLine("ready");
}

bool fakeLogindProcess::prepareForSleep(bool start, sender from)
{
    m_process.write(senderWord(from) + (start ? " sleep\n" : " wake\n"));
    return expectLine("done");
}

bool fakeLogindProcess::settle()
{
    // The bus answers in order: what it passed on before this answer has
    // been read, and its deliveries are posted to this thread.
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.interface() || !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")).isValid())
        return false;
    QCoreApplication::processEvents();
    return true;
}

bool fakeLogindProcess::expectLine(const QByteArray& expected)
{
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(scaledMs(answerTimeoutMs))) {
            m_error = QStringLiteral("fakelogind did not answer: ") + m_process.errorString();
            return false;
        }
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (line != expected) {
        m_error = QStringLiteral("fakelogind answered \"%1\"").arg(QString::fromUtf8(line));
        return false;
    }
    return true;
}
