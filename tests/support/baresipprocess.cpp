/*
 * Runs baresip as a child process with a generated configuration and judges its state by what it
 * prints. start() writes the files and calls startOnce(), which waits for the registration text
 * and then opens the control connection. The constructor's handler collects the output in
 * m_output, which both methods search. The settings for answering and tone are read while the
 * configuration is written, so a change takes effect with the next start(). Once started, the test
 * drives the phone through m_control.
 */
#include "tests/support/baresipprocess.h"

#include "tests/support/freeport.h"
#include "tests/support/waitfor.h"

#include <QDataStream>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// startOnce() takes this text in the output as the sign that the account has registered.
const QByteArray registered = "[1 binding]";

// One second of 8 kHz mono silence: baresip needs an audio source to answer.
QByteArray silentWave()
{
    // 8000 samples of 2 bytes make 16000 bytes of data. The RIFF size leaves out its own 8-byte
    // header, hence 36 + 16000 = 16036 for a file of 16044 bytes.
    constexpr quint32 rate = 8000;
    constexpr quint32 dataBytes = rate * 2;
    QByteArray wave;
    QDataStream out(&wave, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // Written raw because streaming a char pointer with << would put a length in front of the
    // text.
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // PCM, mono, rate, bytes per second, block size, bits per sample
    out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    return wave + QByteArray(dataBytes, '\0');
}

} // namespace

baresipProcess::baresipProcess(QObject* parent)
    : QObject(parent)
{
    // Error output has to arrive in m_output too, since startOnce() and start() search that one
    // buffer for their texts. This handler is connected before the lambda in startOnce(), so the
    // lambda sees the newest output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, [this] { m_output += m_process.readAllStandardOutput(); });
}

baresipProcess::~baresipProcess()
{
    stop();
}

bool baresipProcess::writeConfiguration(const QString& user, const QString& password, const QString& registrar)
{
    // Both ports are picked anew on each call, so a further attempt in start() does not insist on
    // a port that was taken.
    m_port = freeLoopbackSipPort();
    m_controlPort = freeLoopbackPort();
    // The tone source runs at 48 kHz in stereo only; baresip resamples it.
    const QByteArray source = m_sendsTone
        ? QByteArray("module ausine.so\n"
                     "audio_source ausine,440\n"
                     "ausrc_srate 48000\n"
                     "ausrc_channels 2\n")
        : "audio_source aufile," + m_folder.filePath(QStringLiteral("silence.wav")).toUtf8() + "\n";
    const QByteArray config = "poll_method epoll\n"
                              "sip_listen 127.0.0.1:" + QByteArray::number(m_port) + "\n"
                              "module_path /usr/lib/baresip/modules\n"
                              "module account.so\n"
                              "module menu.so\n" // answers the calls of an account with answermode=auto
                              "module g711.so\n"
                              "module aufile.so\n"
                              "module ctrl_tcp.so\n"
                              "ctrl_tcp_listen 127.0.0.1:" + QByteArray::number(m_controlPort) + "\n"
                              + source +
                              "audio_player aufile,/dev/null\n"
                              "audio_alert aufile,/dev/null\n";
    const QByteArray answerMode = m_answersAtOnce ? "auto" : "manual";
    const QByteArray account = "<sip:" + user.toUtf8() + '@' + registrar.toUtf8() + ";transport=udp>;auth_pass="
                               + password.toUtf8() + ";answermode=" + answerMode + ";regint=300\n";
    // The files are written in turn and the first failure skips the rest. The silent file is
    // written even when the tone is the source.
    if (m_folder.write(QStringLiteral("config"), config) && m_folder.write(QStringLiteral("accounts"), account)
        && m_folder.write(QStringLiteral("silence.wav"), silentWave()))
        return true;
    m_error = QStringLiteral("could not write baresip's configuration into ") + m_folder.path();
    return false;
}

bool baresipProcess::start(const QString& user, const QString& password, const QString& registrar, int timeoutMs)
{
    // Ends an earlier run first, so that its output cannot mix with that of the new one after the
    // clearing below.
    stop();
    m_output.clear();
    m_error.clear();
    if (QStandardPaths::findExecutable(QStringLiteral("baresip")).isEmpty()) {
        m_error = QStringLiteral("baresip is not installed (scripts/install-deps installs baresip-core)");
        return false;
    }
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no private folder for baresip: ") + m_folder.path();
        return false;
    }
    // The free port is only free when it was picked: a test running beside
    // this one may bind it first, so a taken port gets another try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A failed write returns at once with its own message in m_error; another attempt is made
        // just for a taken port. timeoutMs applies to each attempt anew.
        if (!writeConfiguration(user, password, registrar))
            return false;
        if (startOnce(timeoutMs))
            return true;
        if (!m_output.contains("Address already in use"))
            break;
        // Without this, the old text would end the next attempt's wait at its first output and
        // make a different failure look like a taken port.
        m_output.clear();
    }
    m_error = QStringLiteral("baresip did not register:\n") + output();
    return false;
}

bool baresipProcess::startOnce(int timeoutMs)
{
    m_process.setWorkingDirectory(m_folder.path());
    m_process.start(QStringLiteral("baresip"), {"-f", m_folder.path()});
    // Ends on registration, on a taken port, when the process finishes, or at the timeout. The
    // loop does not tell which, so the check below looks at the state and the output again.
    waitFor(timeoutMs, [this](QEventLoop& loop) {
        connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [this, &loop] {
            if (m_output.contains(registered) || m_output.contains("Address already in use"))
                loop.quit();
        });
        connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    });
    // The order matters: the control connection, which has a wait of its own, is tried just for a
    // running and registered process.
    if (m_process.state() == QProcess::Running && m_output.contains(registered) && m_control.connectTo(m_controlPort))
        return true;
    // Leaves no process behind for the next attempt. m_output is kept, because start() still
    // searches it for the reason.
    stop();
    return false;
}

int baresipProcess::receivedRtpPackets()
{
    // -1 stands for a refused or unanswered command, whereas an answer without any "rcvd=" gives
    // 0. Two sources with "rcvd=120" and "rcvd=30" add up to 150.
    const std::optional<QString> statistics = m_control.command(QStringLiteral("audio_debug"));
    if (!statistics)
        return -1;
    // "rcvd=<packets>" of each far-end source of the call's RTCP session.
    static const QRegularExpression received(QStringLiteral("rcvd=(\\d+)"));
    int packets = 0;
    for (const QRegularExpressionMatch& match : received.globalMatch(*statistics))
        packets += match.captured(1).toInt();
    return packets;
}

void baresipProcess::stop()
{
    m_process.stop();
}
