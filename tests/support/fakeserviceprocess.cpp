/*
 * Runs a helper program for a test and talks to it over loopback HTTP. start() launches it and
 * collects its standard output until the caller's check accepts the text, the process ends or time
 * runs out. admin() works only once the caller has passed a port to setAdminPort(), and stop()
 * clears that port, so it must be set again after each start(). Failures of start() and admin()
 * leave their text in m_error.
 */
#include "tests/support/fakeserviceprocess.h"

#include "tests/support/waitfor.h"

#include <QNetworkProxy>
#include <QNetworkReply>

fakeServiceProcess::fakeServiceProcess(const QString& program, const QString& name, QObject* parent)
    : QObject(parent)
    , m_name(name)
{
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_process.setProgram(program);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

fakeServiceProcess::~fakeServiceProcess()
{
    stop();
}

bool fakeServiceProcess::start(const QStringList& arguments, int timeoutMs,
                               const std::function<bool(const QString&)>& ready)
{
    stop();
    m_stdout.clear();
    m_error.clear();
    m_process.setArguments(arguments + QStringList{"--exit-with-stdin"});
    m_process.start();
    bool isReady = false;
    waitFor(timeoutMs, [this, &ready, &isReady](QEventLoop& loop) {
        // Output can arrive in pieces, so ready gets all the text since the start, not just the
        // newest chunk. The loop is the context object, so these connections end with it.
        connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [this, &ready, &isReady, &loop] {
            m_stdout += m_process.readAllStandardOutput();
            isReady = ready(QString::fromUtf8(m_stdout));
            if (isReady)
                loop.quit();
        });
        connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        connect(&m_process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    });
    if (isReady)
        return true;
    // The state must be read before stop(), after which the process would count as not running
    // either way and a timeout would look like a failed start.
    m_error = m_process.state() == QProcess::NotRunning
                  ? QStringLiteral("%1 did not start: %2").arg(m_name, m_process.errorString())
                  : QStringLiteral("%1 reported no ports in time").arg(m_name);
    stop();
    return false;
}

void fakeServiceProcess::stop()
{
    m_adminPort = 0;
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing its standard input ends the program; signals only when it hangs.
    m_process.closeWriteChannel();
    if (m_process.waitForFinished(scaledMs(3000)))
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(scaledMs(3000)))
        m_process.kill();
    m_process.waitForFinished(scaledMs(3000));
}

bool fakeServiceProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

std::optional<QByteArray> fakeServiceProcess::admin(const QByteArray& verb, const QString& path,
                                                    const QByteArray& body)
{
    if (!m_adminPort) {
        m_error = m_name + QStringLiteral(" is not running");
        return std::nullopt;
    }
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_adminPort).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
    waitFor(adminTimeoutMs, [reply](QEventLoop& loop) {
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    });
    // An abort finishes the reply with an error, so a timeout takes the same failure path below as
    // a refused request.
    if (!reply->isFinished())
        reply->abort();
    const QByteArray answer = reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (!ok)
        m_error = QStringLiteral("admin %1 %2: %3 %4").arg(QString::fromLatin1(verb), path, reply->errorString(),
                                                            QString::fromUtf8(answer));
    reply->deleteLater();
    return ok ? std::optional<QByteArray>(answer) : std::nullopt;
}
