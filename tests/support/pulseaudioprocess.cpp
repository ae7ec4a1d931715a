/*
 * Runs a pulseaudio daemon in a private folder and controls it through the pactl tool. start()
 * launches the daemon, waits for its ready line, opens the microphone's pipe and hands the
 * descriptor to a feeder thread, which writes samples until stopFeeding() joins it. The calling
 * thread and the feeder share two atomics, the run flag and the amplitude. stop() ends the feeder
 * before the daemon.
 */
#include "tests/support/pulseaudioprocess.h"


#include <QByteArray>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QtMath>

#include <chrono>

#include <fcntl.h>
#include <unistd.h>

namespace {

const QByteArray readyLine = "Daemon startup complete.";
constexpr int toolTimeoutMs = 10000;
constexpr auto feedPeriod = std::chrono::milliseconds(5);
constexpr double toneHz = 440.0;

} // namespace

pulseAudioProcess::pulseAudioProcess(QObject* parent)
    : QObject(parent)
{
    m_process.keepOutput();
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
    // Makes a restart possible: assigning to m_feeder while an earlier thread is still joinable
    // would terminate the program.
    stop();
    m_error.clear();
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
    // An inherited PULSE_SERVER would name some other server.
    environment.remove(QStringLiteral("PULSE_SERVER"));
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(m_folder.path());
    const QString pipe = m_folder.filePath(QStringLiteral("microphone"));
    // With -n the default startup script is skipped, so the two modules given with -L are the ones
    // asked for. The idle time of -1 keeps the server up without clients, and logging to stderr
    // brings the ready line into the output kept by m_process.
    m_process.start(QStringLiteral("pulseaudio"),
                    {"-n", "--daemonize=no", "--exit-idle-time=-1", "--log-target=stderr", "--log-level=info",
                     "-L", QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=")
                               + m_folder.filePath(QStringLiteral("native")),
                     "-L", QStringLiteral("module-pipe-source source_name=microphone format=s16le rate=%1 channels=1 "
                                          "source_properties=device.description=%2 file=")
                                   .arg(microphoneRate)
                                   .arg(QLatin1String(microphoneDescription))
                               + pipe});
    const bool ready = m_process.waitForOutput(readyLine, timeoutMs);
    // The ready line alone is not enough: a module that failed to load fails the start too, with
    // the whole log as the error text.
    if (!ready || m_process.output().contains("Failed to load module")) {
        m_error = QStringLiteral("pulseaudio did not start:\n") + QString::fromUtf8(m_process.output());
        stop();
        return false;
    }
    // Read and write, so that opening never waits for the server's side.
    const int fd = ::open(pipe.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_error = QStringLiteral("cannot open the microphone's pipe ") + pipe;
        stop();
        return false;
    }
    // Set before the thread exists, or its loop could see false and end at once.
    m_feeding = true;
    m_feeder = std::thread([this, fd] { feedMicrophone(fd); });
    return true;
}

void pulseAudioProcess::stop()
{
    stopFeeding();
    // The module numbers belong to the daemon being stopped and mean nothing to the next one.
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
    const bool ok = tool.waitForFinished(scaledMs(toolTimeoutMs)) && tool.exitStatus() == QProcess::NormalExit
                    && tool.exitCode() == 0;
    // Filled in on failure too, so callers go by the return value.
    if (output)
        *output = tool.readAllStandardOutput().trimmed();
    if (!ok)
        m_error = QStringLiteral("pactl %1 failed: %2").arg(arguments.join(QLatin1Char(' ')),
                                                          QString::fromUtf8(tool.readAllStandardError()));
    return ok;
}

bool pulseAudioProcess::addSink(const QString& name, const QString& description)
{
    // pactl prints the new module's index on load; it is kept by sink name because unloading asks
    // for that index.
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
    // take() forgets the sink even when the unloading fails, so a second call reports that there
    // is no such sink.
    return pactl({"unload-module", QString::fromLatin1(m_sinkModules.take(name))});
}

int pulseAudioProcess::connectionsOf(qint64 processId)
{
    QByteArray clients;
    if (!pactl({"list", "clients"}, &clients))
        return -1;
    return int(clients.count("application.process.id = \"" + QByteArray::number(processId) + '"'));
}

void pulseAudioProcess::playTone(int amplitude)
{
    m_amplitude = amplitude;
}

void pulseAudioProcess::stopFeeding()
{
    m_feeding = false;
    if (m_feeder.joinable())
        m_feeder.join();
}

void pulseAudioProcess::feedMicrophone(int fd)
{
    using clock = std::chrono::steady_clock;
    const auto started = clock::now();
    qint64 fed = 0;
    QByteArray chunk;
    while (m_feeding) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(clock::now() - started).count();
        // The total due since the start, not a share per round, so a late wake-up is made up for.
        // After 5 ms that is 5000 * 16000 / 1000000 = 80 samples, and if the next round comes at
        // 13 ms, 208 are due and 128 are added.
        const qint64 due = elapsed * microphoneRate / 1000000;
        chunk.clear();
        const int amplitude = m_amplitude;
        for (; fed < due; ++fed) {
            // The phase follows the running sample number, so the sine continues without a jump
            // from one chunk to the next, dropped ones included.
            const auto sample = qint16(qRound(amplitude * qSin(2 * M_PI * toneHz * double(fed) / microphoneRate)));
            // Low byte first, as s16le wants: 8000 is 0x1F40 and goes out as 0x40, 0x1F.
            chunk.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff));
        }
        // A full pipe means nobody listens: those samples are dropped, as a device would.
        if (!chunk.isEmpty() && ::write(fd, chunk.constData(), size_t(chunk.size())) < 0) {
            // Nothing to do: the next round writes what is due then.
        }
        std::this_thread::sleep_for(feedPeriod);
    }
    ::close(fd);
}
