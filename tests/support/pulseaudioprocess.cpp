#include "tests/support/pulseaudioprocess.h"

#include "tests/support/waitfor.h"

#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QtMath>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray readyLine = "Daemon startup complete.";
constexpr int toolTimeoutMs = 10000;
constexpr int feedPeriodMs = 10;
// Written ahead of real time, so that a late tick of the test's loop leaves no gap.
constexpr int feedAheadMs = 60;
constexpr double toneHz = 440.0;

} // namespace

pulseAudioProcess::pulseAudioProcess(QObject* parent)
    : QObject(parent)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { m_log += m_process.readAllStandardOutput(); });
    m_feed.setTimerType(Qt::PreciseTimer);
    connect(&m_feed, &QTimer::timeout, this, &pulseAudioProcess::feedMicrophone);
}

pulseAudioProcess::~pulseAudioProcess()
{
    stop();
}

QString pulseAudioProcess::serverAddress() const
{
    return QStringLiteral("unix:") + m_folder.filePath(QStringLiteral("native"));
}

bool pulseAudioProcess::start(int timeoutMs)
{
    stop();
    m_error.clear();
    m_log.clear();
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no private folder for pulseaudio: ") + m_folder.path();
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty()) {
        m_error = QStringLiteral("pulseaudio is not installed (scripts/install-deps installs it)");
        return false;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_folder.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_folder.path());
    environment.remove(QStringLiteral("PULSE_SERVER"));
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(m_folder.path());
    const QString pipe = m_folder.filePath(QStringLiteral("microphone"));
    m_process.start(QStringLiteral("pulseaudio"),
                    {"-n", "--daemonize=no", "--exit-idle-time=-1", "--log-target=stderr", "--log-level=info",
                     "-L", QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=")
                               + m_folder.filePath(QStringLiteral("native")),
                     "-L", QStringLiteral("module-pipe-source source_name=microphone format=s16le rate=%1 channels=1 "
                                          "source_properties=device.description=%2 file=")
                                   .arg(microphoneRate)
                                   .arg(QLatin1String(microphoneDescription))
                               + pipe});
    waitFor(timeoutMs, [this](QEventLoop& loop) {
        connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [this, &loop] {
            if (m_log.contains(readyLine))
                loop.quit();
        });
        connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        connect(&m_process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    });
    m_log += m_process.readAllStandardOutput();
    if (m_process.state() != QProcess::Running || !m_log.contains(readyLine) || m_log.contains("Failed to load module")) {
        m_error = QStringLiteral("pulseaudio did not start:\n") + QString::fromUtf8(m_log);
        stop();
        return false;
    }
    // Read and write, so that opening never waits for the server's side.
    const int fd = ::open(pipe.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 || !m_pipe.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        m_error = QStringLiteral("cannot open the microphone's pipe ") + pipe;
        stop();
        return false;
    }
    m_fed.start();
    m_samplesFed = 0;
    m_feed.start(feedPeriodMs);
    return true;
}

void pulseAudioProcess::stop()
{
    m_feed.stop();
    m_pipe.close();
    m_sinkModules.clear();
    m_process.stop();
}

bool pulseAudioProcess::pactl(const QStringList& arguments, QByteArray* output)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PULSE_SERVER"), serverAddress());
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("pactl"), arguments);
    const bool ok = tool.waitForFinished(toolTimeoutMs) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (output)
        *output = tool.readAllStandardOutput().trimmed();
    if (!ok)
        m_error = QStringLiteral("pactl %1 failed: %2").arg(arguments.join(QLatin1Char(' ')),
                                                          QString::fromUtf8(tool.readAllStandardError()));
    return ok;
}

bool pulseAudioProcess::addSink(const QString& name, const QString& description)
{
    QByteArray module;
    if (!pactl({"load-module", "module-null-sink", QStringLiteral("sink_name=") + name,
                QStringLiteral("sink_properties=device.description=") + description},
               &module))
        return false;
    m_sinkModules.insert(name, module);
    return true;
}

bool pulseAudioProcess::removeSink(const QString& name)
{
    if (!m_sinkModules.contains(name)) {
        m_error = QStringLiteral("no sink ") + name;
        return false;
    }
    return pactl({"unload-module", QString::fromLatin1(m_sinkModules.take(name))});
}

void pulseAudioProcess::playTone(int amplitude)
{
    m_amplitude = amplitude;
}

void pulseAudioProcess::feedMicrophone()
{
    const qint64 due = (m_fed.elapsed() + feedAheadMs) * microphoneRate / 1000;
    if (due <= m_samplesFed)
        return;
    QByteArray chunk;
    chunk.reserve(int((due - m_samplesFed) * 2));
    for (qint64 n = m_samplesFed; n < due; ++n) {
        const auto sample = qint16(qRound(m_amplitude * qSin(2 * M_PI * toneHz * double(n) / microphoneRate)));
        chunk.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff));
    }
    // A full pipe means the server is behind: those samples are dropped, as a device would.
    m_pipe.write(chunk);
    m_samplesFed = due;
}
