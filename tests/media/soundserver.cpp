/*
 * Runs a private PulseAudio daemon from a generated script. start() writes the script into the
 * given folder, launches the daemon in the foreground, reads its log until startup is reported,
 * and only then points this process at its socket. The destructor ends the daemon, so the object
 * has to outlive whatever plays or records through it.
 */
#include "tests/media/soundserver.h"

#include "tests/media/childprocess.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

constexpr int startTimeoutMs = 15000;

QByteArray script(const QString& socket, const QList<soundServer::sink>& sinks)
{
    QByteArray text;
    for (const soundServer::sink& sink : sinks) {
        QString description = sink.description;
        description.replace(' ', "\\ ");
        text += "load-module module-null-sink sink_name=" + sink.name.toUtf8() +
                " sink_properties=device.description=\"" + description.toUtf8() + "\"\n";
    }
    // Qt lists no monitor as an input, so the microphone is the monitor of
    // a sink of its own that always plays the sine, remapped into a source.
    text += "load-module module-null-sink sink_name=zuvfeed sink_properties=device.description=\"Microphone\\ feed\"\n";
    // Needs the zuvfeed sink loaded above, as the remapped source needs its monitor.
    text += "load-module module-sine sink=zuvfeed frequency=440\n";
    text += "load-module module-remap-source source_name=zuvmicrophone master=zuvfeed.monitor\n";
    text += "load-module module-native-protocol-unix auth-anonymous=1 socket=" + socket.toUtf8() + "\n";
    if (!sinks.isEmpty())
        text += "set-default-sink " + sinks.first().name.toUtf8() + "\n";
    text += "set-default-source zuvmicrophone\n";
    return text;
}

} // namespace

soundServer::~soundServer()
{
    childProcess::end(m_daemon);
}

bool soundServer::start(const QString& folder, const QList<sink>& sinks)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (daemon.isEmpty()) {
        m_error = QStringLiteral("pulseaudio is not installed (scripts/install-deps installs it)");
        return false;
    }
    const QString socket = folder + "/native";
    QFile scriptFile(folder + "/server.pa");
    if (!QDir().mkpath(folder + "/runtime") || !scriptFile.open(QIODevice::WriteOnly) ||
        scriptFile.write(script(socket, sinks)) < 0) {
        m_error = QStringLiteral("could not write the server's script in ") + folder;
        return false;
    }
    scriptFile.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the daemon alone, to keep its runtime and state files apart from those of the user's
    // own server.
    environment.insert("PULSE_RUNTIME_PATH", folder + "/runtime");
    environment.insert("PULSE_STATE_PATH", folder + "/runtime");
    m_daemon.setProcessEnvironment(environment);
    // The log goes to stderr; merging the channels lets readAll() below see it.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // -n leaves out the default script, so only the modules of -F are loaded, and the idle time of
    // -1 keeps the daemon up without clients.
    m_daemon.start(daemon, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--realtime=no",
                            "--high-priority=no", "--log-target=stderr", "--log-level=info", "-F",
                            scriptFile.fileName()});
    QByteArray output;
    while (!output.contains("Daemon startup complete.")) {
        // The limit applies to each wait for output, not to the whole startup. The wait also fails
        // when the daemon exits, and the log so far becomes the error text.
        if (!m_daemon.waitForReadyRead(scaledMs(startTimeoutMs))) {
            m_error = QStringLiteral("pulseaudio did not start: ") + QString::fromLocal8Bit(output);
            return false;
        }
        output += m_daemon.readAll();
    }
    // From now on its chatter is of no interest, but must not fill the pipe.
    QObject::connect(&m_daemon, &QProcess::readyRead, [this] { m_daemon.readAll(); });
    qputenv("PULSE_SERVER", "unix:" + socket.toUtf8());
    return true;
}
