/*
 * Checks over real TLS handshakes which server certificates the event channel accepts. The setup
 * writes an authority and three server certificates with the openssl program into a temporary
 * folder and makes that authority the process's trust. Each data row then starts a fresh platform
 * process with one certificate and points a new channel at it. Success is read from the platform's
 * own counters, refusal from the number of error records in the log.
 */
#include "base/listproxy.h"
#include "base/logger.h"
#include "base/logrecord.h"
#include "backend/websocket.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/manualclock.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using zuv::websocket;

namespace {

const QString token = QStringLiteral("tls-token-1");

// Counts the records described exactly as "websocket error" in the process-wide log. An entry that
// is not a logRecord casts to null and adds nothing.
int errorRecords()
{
    // Lets what is still queued for this thread run before the count is taken.
    QCoreApplication::processEvents();
    zuv::listProxy* records = zuv::logger::instance()->visibleRecords();
    int count = 0;
    for (int i = 0; i < records->count(); ++i) {
        const auto record = records->getAt(i).dynamicCast<zuv::logRecord>();
        count += record && record->description() == "websocket error";
    }
    return count;
}

} // namespace

// The channel only talks to a server whose certificate chains to a trusted
// authority and names the host it dialled. The authority here is made at test
// time and trusted through the process's default TLS configuration, which is
// where every socket of the program takes its trust from; the platform
// stand-in serves its event channel with each certificate in turn.
class tst_websockettls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void serverCertificate_data();
    void serverCertificate();

private:
    bool openssl(const QStringList& arguments);
    bool makeLeaf(const QString& name, const QString& subjectAltName);

    QTemporaryDir m_dir;
};

// Runs openssl to its end in the temporary folder, so callers can name files without a path. A
// program that cannot start, runs past the bound or exits with another code than 0 gives false,
// with its error text in the test log.
bool tst_websockettls::openssl(const QStringList& arguments)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForFinished(scaledMs(30000)) || process.exitCode() != 0) {
        qWarning("openssl %s: %s", qPrintable(arguments.join(' ')), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Makes name.key and name.crt, signed by the authority, so ca.crt and ca.key must exist already.
// The signing runs only if the key and request were made.
bool tst_websockettls::makeLeaf(const QString& name, const QString& subjectAltName)
{
    QFile extensions(m_dir.filePath(name + ".ext"));
    if (!extensions.open(QIODevice::WriteOnly))
        return false;
    // The names go in through this file at signing, because openssl x509 does not by default copy
    // extensions from a request.
    extensions.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\nsubjectAltName=" + subjectAltName.toUtf8() + "\n");
    // Closing flushes the text, which another process is about to read.
    extensions.close();
    return openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                    name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name})
           && openssl({"x509", "-req", "-in", name + ".csr", "-CA", "ca.crt", "-CAkey", "ca.key", "-CAcreateserial",
                       "-days", "2", "-out", name + ".crt", "-extfile", name + ".ext"});
}

void tst_websockettls::initTestCase()
{
    // A skip here skips the whole test, not only the setup.
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        QSKIP("openssl is not installed: the TLS checks need it to make their certificates");
    QVERIFY(m_dir.isValid());
    const QStringList newKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    QVERIFY(openssl(QStringList{"req", "-x509"} + newKey
                    + QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj", "/CN=zuv test CA",
                                  "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                                  "keyUsage=critical,keyCertSign,cRLSign"}));
    // The two refused certificates each have one flaw: "wronghost" chains to the authority but
    // names another host, "selfsigned" names the right host but has no authority behind it. A
    // refusal therefore shows which check worked.
    QVERIFY(makeLeaf("trusted", "DNS:localhost,IP:127.0.0.1"));
    QVERIFY(makeLeaf("wronghost", "DNS:wrong.example"));
    QVERIFY(openssl(QStringList{"req", "-x509"} + newKey
                    + QStringList{"-keyout", "selfsigned.key", "-out", "selfsigned.crt", "-days", "2", "-subj",
                                  "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"}));

    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(m_dir.filePath("ca.crt"));
    // An unreadable file gives an empty list, so this stops the setup before the trust is replaced
    // by nothing.
    QCOMPARE(authority.size(), 1);
    // Replaces the system's authorities rather than adding to them.
    trust.setCaCertificates(authority);
    QSslConfiguration::setDefaultConfiguration(trust);
}

void tst_websockettls::serverCertificate_data()
{
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("signed by the test authority") << "trusted" << true;
    QTest::newRow("self-signed") << "selfsigned" << false;
    QTest::newRow("for another host") << "wronghost" << false;
}

void tst_websockettls::serverCertificate()
{
    QFETCH(QString, certificate);
    QFETCH(bool, accepted);
    fakePlatformProcess platform;
    QVERIFY2(platform.start({"--token", token, "--events-cert", m_dir.filePath(certificate + ".crt"), "--events-key",
                             m_dir.filePath(certificate + ".key")}),
             qPrintable(platform.errorString()));
    QVERIFY(platform.eventsUrl().startsWith("wss://127.0.0.1:"));
    // Each row has its own platform process and so its own address, set before the channel is
    // made.
    qputenv("ZUV_EVENTS_URL", platform.eventsUrl().toUtf8());

    // Time stands still: no reconnection after a refusal.
    manualClock time;
    websocket channel(&time);
    channel.initialize();
    channel.setAccessToken(token);
    // The log outlives a row, so only the increase counts: if the self-signed row leaves 1 record,
    // the next refusal has to bring it to 2.
    const int errorsBefore = errorRecords();
    channel.initConnection();
    if (accepted) {
        QTRY_COMPARE_WITH_TIMEOUT(platform.eventChannelState()["authenticated"].toInt(), 1, 5000);
        // The platform's count can rise before the client has handled the answer, hence a second
        // wait.
        QTRY_VERIFY(channel.connected());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(errorRecords(), errorsBefore + 1, 5000);
        QVERIFY(!channel.connected());
        // The TLS handshake failed before the request with the token was sent.
        QCOMPARE(platform.eventChannelState()["connections"].toInt(), 0);
    }
}

QTEST_GUILESS_MAIN(tst_websockettls)
#include "tst_websockettls.moc"
