/*
 * Runs kamailio for a test and reads what it saw back from its log. start() makes the
 * certificates, writes the configuration into a private folder and launches the program on free
 * loopback ports until it logs its ready line. requests() and answerTimes() keep no state of their
 * own: each call parses the whole log again. Users, certificate names and the platform URL take
 * effect only at the next start(), which writes them out.
 */
#include "tests/support/kamailioprocess.h"

#include "tests/support/freeport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

constexpr int startAttempts = 3;
const QByteArray readyLine = "peers: listeners ready";

// A kamailio string literal; empty when text has characters it cannot carry.
QByteArray quoted(const QString& text)
{
    // Quotes and backslashes get a backslash in front, so a"b becomes "a\"b". Empty text still
    // gives the two quotes, which tells it apart from rejected text, for which nothing is
    // returned.
    QByteArray out = "\"";
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return {};
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += '\\';
        out += char(c.unicode());
    }
    return out + '"';
}

} // namespace

kamailioProcess::kamailioProcess(QObject* parent)
    : QObject(parent)
{
    // log(), and with it requests() and answerTimes(), reads the output back long after it was
    // written.
    m_process.keepOutput();
}

kamailioProcess::~kamailioProcess()
{
    stop();
}

void kamailioProcess::setUser(const QString& user, const QString& password)
{
    m_users.insert(user, password);
}

void kamailioProcess::setTlsServerNames(const QStringList& names)
{
    m_tlsNames = names;
}

bool kamailioProcess::start(int timeoutMs)
{
    stop();
    m_error.clear();
    if (!m_folder.isValid()) {
        m_error = QStringLiteral("no private folder for kamailio: ") + m_folder.path();
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("kamailio"), {QStringLiteral("/usr/sbin")}).isEmpty()) {
        m_error = QStringLiteral("kamailio is not installed (scripts/install-deps installs it)");
        return false;
    }
    // The certificates come before the configuration, since tls.cfg takes their paths.
    if (!m_certificates.create(m_folder.path(), m_tlsNames)) {
        m_error = m_certificates.errorString();
        return false;
    }
    if (!writeConfiguration())
        return false;
    // Another process may take a port between the check and kamailio's bind.
    for (int attempt = 0; attempt < startAttempts; ++attempt) {
        if (launch(timeoutMs))
            return true;
        // Only a process that has ended gets another try, with newly picked ports; one still
        // running has used up its time. The configuration needs no rewrite, as the ports go on the
        // command line.
        if (m_process.state() != QProcess::NotRunning)
            break;
    }
    stop();
    return false;
}

bool kamailioProcess::writeConfiguration()
{
    QFile source(QStringLiteral(ZUV_SIP_FIXTURES_DIR "/kamailio.cfg"));
    if (!source.open(QIODevice::ReadOnly) || !m_folder.write(QStringLiteral("kamailio.cfg"), source.readAll())) {
        m_error = QStringLiteral("could not copy kamailio.cfg into ") + m_folder.path();
        return false;
    }
    // Builds a route that starts with an empty password, overwrites it when the From user matches
    // a known one, and falls back to the harness password if it is still empty. With alice set to
    // "secret", alice gets "secret" and bob gets the harness password.
    QByteArray credentials = "route[CREDENTIALS] {\n\t$var(password) = \"\";\n";
    for (auto it = m_users.cbegin(); it != m_users.cend(); ++it) {
        const QByteArray user = quoted(it.key());
        const QByteArray password = quoted(it.value());
        // quoted() gives two bytes for empty text and none for text it rejects, so one size test
        // catches both. An empty password must not pass: the fallback below would replace it with
        // the harness password.
        if (user.size() <= 2 || password.size() <= 2) {
            m_error = QStringLiteral("user %1: name and password must be printable ASCII, not empty").arg(it.key());
            return false;
        }
        credentials += "\tif ($fU == " + user + ") {\n\t\t$var(password) = " + password + ";\n\t}\n";
    }
    m_harnessPassword = QUuid::createUuid().toString(QUuid::WithoutBraces);
    credentials += "\tif ($var(password) == \"\") {\n\t\t$var(password) = " + quoted(m_harnessPassword) + ";\n\t}\n}\n";
    const QByteArray tls = "[server:default]\nmethod = TLSv1.2+\nverify_certificate = no\nrequire_certificate = no\n"
                           "certificate = " + m_certificates.serverCertificatePath().toUtf8()
                           + "\nprivate_key = " + m_certificates.serverKeyPath().toUtf8() + "\n";
    // The file is written even without a URL, because the folder is kept between starts and a
    // define from an earlier one would otherwise stay in force.
    const QByteArray platform = m_platformCallsUrl.isEmpty()
                                    ? QByteArray()
                                    : "#!define PLATFORM_CALLS_URL " + quoted(m_platformCallsUrl) + "\n";
    if (!m_folder.write(QStringLiteral("credentials.cfg"), credentials) || !m_folder.write(QStringLiteral("tls.cfg"), tls)
        || !m_folder.write(QStringLiteral("platform.cfg"), platform)) {
        m_error = QStringLiteral("could not write kamailio's configuration into ") + m_folder.path();
        return false;
    }
    return true;
}

bool kamailioProcess::launch(int timeoutMs)
{
    // UDP and TCP share this number, so it has to be free for both; TLS gets a port of its own.
    m_port = freeLoopbackSipPort();
    m_tlsPort = freeLoopbackPort();
    const QString listen = QString::fromLatin1(host) + QLatin1Char(':');
    // -DD: no daemon, the children still fork (TCP and TLS need them); -E: log to stderr.
    m_process.setWorkingDirectory(m_folder.path());
    m_process.start(QStringLiteral("/usr/sbin/kamailio"),
                    {"-f", m_folder.filePath(QStringLiteral("kamailio.cfg")), "-DD", "-E", "-m", "32", "-M", "8",
                     "-Y", m_folder.path(), "-w", m_folder.path(),
                     "-l", QStringLiteral("udp:") + listen + QString::number(m_port),
                     "-l", QStringLiteral("tcp:") + listen + QString::number(m_port),
                     "-l", QStringLiteral("tls:") + listen + QString::number(m_tlsPort)});
    if (m_process.waitForOutput(readyLine, timeoutMs))
        return true;
    // Each failed attempt overwrites the error, so the caller sees the last one, with the log that
    // explains it.
    m_error = m_process.state() == QProcess::NotRunning
                  ? QStringLiteral("kamailio ended at start (%1):\n%2").arg(m_process.errorString(), log())
                  : QStringLiteral("kamailio did not report ready in time:\n") + log();
    return false;
}

void kamailioProcess::stop()
{
    m_process.stop();
}

bool kamailioProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

quint16 kamailioProcess::port(sipTransport transport) const
{
    return transport == sipTransport::tls ? m_tlsPort : m_port;
}

QString kamailioProcess::address(sipTransport transport) const
{
    return QString::fromLatin1(host) + QLatin1Char(':') + QString::number(port(transport));
}

QList<kamailioProcess::request> kamailioProcess::requests() const
{
    // Six fields parted by tabs, in the order of the members of request, so the captures can fill
    // it directly. The last field runs to the end of the line and may itself hold tabs.
    static const QRegularExpression line(QStringLiteral(
        "peers: request\t([^\t]*)\t([^\t]*)\t([^\t]*)\t([^\t]*)\t([^\t]*)\t([^\n]*)"));
    QList<request> seen;
    for (auto it = line.globalMatch(log()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        seen.append({m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5), m.captured(6)});
    }
    return seen;
}

QList<kamailioProcess::answerTime> kamailioProcess::answerTimes() const
{
    static const QRegularExpression line(QStringLiteral("peers: answer\t([^\t]*)\t(\\d+)\t(-?\\d+)"));
    QList<answerTime> answers;
    for (auto it = line.globalMatch(log()); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const answerTime answer{m.captured(1), m.captured(2).toInt(), m.captured(3).toLongLong()};
        // A call may have several answers of different status, but one entry for each. A 180 and
        // two 200s with the same Call-ID give two entries, and the 200 keeps the time of its first
        // arrival.
        const bool repeated = std::any_of(answers.cbegin(), answers.cend(), [&answer](const answerTime& seen) {
            return seen.callId == answer.callId && seen.status == answer.status;
        });
        if (!repeated)
            answers.append(answer);
    }
    return answers;
}
