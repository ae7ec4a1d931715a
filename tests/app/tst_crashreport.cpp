// A crash of a real process (the crashchild helper): the log keeps every
// record, a report is left in "sentry-db" when a DSN is set, and the next
// start sends it to the stand-in's envelope endpoint.
#include "base/crashreport.h"
#include "base/sentrydsn.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

struct run
{
    QProcess::ExitStatus status;
    // After a crash this is the number of the signal, which the SIGSEGV check relies on; after a
    // normal end it is the exit code.
    int code;
};

} // namespace

class tst_crashreport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void crashLeavesReportThatTheNextStartSends();
    void reportIsKeptUntilTheServiceAcceptsIt();
    void withoutDsnNothingIsReported();
    void crashKeepsEveryLoggedRecord();
    void dsn_data();
    void dsn();
    void reportBecomesEvent();
    void unreadableReportIsRefused();

private:
    run runChild(const QStringList& arguments, const QString& dsn);
    // The child's local data folder.
    QString localDir() const { return m_home->path() + "/data/crashchild/Varnis"; }
    QString reportFolder() const { return localDir() + "/sentry-db"; }
    // A folder that does not exist gives an empty list too, so an empty result means only that no
    // report is there.
    QStringList reports() const { return QDir(reportFolder()).entryList({"*.crash"}, QDir::Files); }
    QByteArray logText() const;

    // Owns the folder that all paths above are built from; it is null until init() has run.
    std::unique_ptr<QTemporaryDir> m_home;
};

void tst_crashreport::init()
{
    // Runs before each test function and each data row. Replacing the pointer deletes the previous
    // folder with its contents, so no report or log carries over.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

run tst_crashreport::runChild(const QStringList& arguments, const QString& dsn)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Moves the child's data below the temporary home, where localDir() looks for it. Both places
    // must change together.
    environment.insert("XDG_DATA_HOME", m_home->path() + "/data");
    // Set even when the DSN is empty, so that a value inherited from the surrounding environment
    // cannot reach the child.
    environment.insert("ZUV_CRASH_DSN", dsn);
    child.setProcessEnvironment(environment);
    // The child's output goes to the test's own output, so it cannot be read from the process
    // object.
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QStringLiteral(CRASHCHILD), arguments);
    if (!child.waitForFinished(scaledMs(30000)))
        child.kill();
    return {child.exitStatus(), child.exitCode()};
}

QByteArray tst_crashreport::logText() const
{
    // Joins the contents of all log files; one that cannot be opened is skipped, and a missing
    // folder gives an empty text.
    QByteArray text;
    for (const QFileInfo& file : QDir(localDir() + "/logs").entryInfoList({"*.log"}, QDir::Files)) {
        QFile log(file.absoluteFilePath());
        if (log.open(QIODevice::ReadOnly))
            text += log.readAll();
    }
    return text;
}

void tst_crashreport::crashLeavesReportThatTheNextStartSends()
{
    fakePlatformProcess platform;
    QVERIFY2(platform.start(), qPrintable(platform.errorString()));
    const run crashed = runChild({"crash", "20"}, platform.crashDsn());
    QCOMPARE(crashed.status, QProcess::CrashExit);
    QCOMPARE(crashed.code, SIGSEGV);
    QCOMPARE(reports().size(), 1);
    // The crashing process only leaves the file behind; the sending is left to the next start.
    QVERIFY(platform.ingested().isEmpty());

    const run next = runChild({"start"}, platform.crashDsn());
    QCOMPARE(next.status, QProcess::NormalExit);
    QCOMPARE(next.code, 0);
    QVERIFY(reports().isEmpty());
    const QJsonArray received = platform.ingested();
    QCOMPARE(received.size(), 1);
    const QJsonObject envelope = received.at(0).toObject();
    QCOMPARE(envelope["error"].toString(), QString());
    QCOMPARE(envelope["project"].toString(), QString("42"));
    QCOMPARE(envelope["key"].toString(), QString(fakePlatformProcess::crashKey));
    // A missing key or index in these chained lookups gives an undefined value, so an event of the
    // wrong shape fails at a comparison instead of crashing the test.
    const QJsonObject event = envelope["items"][0]["payload"].toObject();
    QCOMPARE(event["level"].toString(), QString("fatal"));
    QCOMPARE(event["release"].toString(), QString("Ostrand_Varnis@2.2.4"));
    QCOMPARE(event["environment"].toString(), QString("stable"));
    QCOMPARE(event["tags"].toObject()["pbx_user_id"].toString(), QString("4711"));
    const QJsonObject exception = event["exception"]["values"][0].toObject();
    QCOMPARE(exception["type"].toString(), QString("SIGSEGV"));
    QCOMPARE(exception["mechanism"]["meta"]["signal"]["number"].toInt(), SIGSEGV);
    QVERIFY(exception["stacktrace"]["frames"].toArray().size() > 2);
    // The child's own executable is among the modules, so its frames can be read.
    const QByteArray images = QJsonDocument(event["debug_meta"]["images"].toArray()).toJson();
    QVERIFY2(images.contains("crashchild"), images);
    const QJsonArray breadcrumbs = event["breadcrumbs"]["values"].toArray();
    QVERIFY(!breadcrumbs.isEmpty());
    // Breadcrumbs run from oldest to newest, so the record logged just before the crash is the
    // last one.
    const QJsonObject last = breadcrumbs.last().toObject();
    QCOMPARE(last["message"].toString(), QString("last words"));
    QCOMPARE(last["level"].toString(), QString("info"));
    QCOMPARE(last["category"].toString(), QString("crashchild"));
    // Data fields stay in the log.
    QVERIFY(!QJsonDocument(event).toJson().contains("data field"));
}

void tst_crashreport::reportIsKeptUntilTheServiceAcceptsIt()
{
    fakePlatformProcess platform;
    QVERIFY2(platform.start(), qPrintable(platform.errorString()));
    const QString dsn = platform.crashDsn();
    QCOMPARE(runChild({"crash", "1"}, dsn).status, QProcess::CrashExit);
    QCOMPARE(reports().size(), 1);
    // Nobody answers at the DSN's address.
    platform.stop();
    // A failed delivery must not fail the start: the exit code stays 0 and the report stays in
    // place for another try.
    QCOMPARE(runChild({"start"}, dsn).code, 0);
    QCOMPARE(reports().size(), 1);
    QVERIFY(logText().contains("crash-report service did not accept an envelope"));

    QVERIFY2(platform.start(), qPrintable(platform.errorString()));
    QCOMPARE(runChild({"start"}, platform.crashDsn()).code, 0);
    QCOMPARE(platform.ingested().size(), 1);
    QVERIFY(reports().isEmpty());
}

// No DSN: no report is written, a pending one is neither sent nor removed,
// (the program's start records say that reporting is off).
void tst_crashreport::withoutDsnNothingIsReported()
{
    fakePlatformProcess platform;
    QVERIFY2(platform.start(), qPrintable(platform.errorString()));
    QCOMPARE(runChild({"crash", "1"}, QString()).status, QProcess::CrashExit);
    QVERIFY(reports().isEmpty());
    // This crash has a DSN, so it leaves the pending report that the start without one must not
    // touch.
    QCOMPARE(runChild({"crash", "1"}, platform.crashDsn()).status, QProcess::CrashExit);
    QCOMPARE(reports().size(), 1);

    QCOMPARE(runChild({"start"}, QString()).code, 0);
    QCOMPARE(reports().size(), 1);
    QVERIFY(platform.ingested().isEmpty());
    // Wider than the check before it: no request of any kind may have arrived, not just no
    // envelope.
    QVERIFY(platform.requests().isEmpty());
}

void tst_crashreport::crashKeepsEveryLoggedRecord()
{
    constexpr int records = 10000;
    QCOMPARE(runChild({"crash", QString::number(records)}, QString()).status, QProcess::CrashExit);
    const QByteArray log = logText();
    // The separators on both sides belong to the needle, so "record 1" is not found inside "record
    // 10".
    for (int i = 0; i < records; ++i)
        QVERIFY2(log.contains("\x1f record " + QByteArray::number(i) + "\x1f "), qPrintable(QString::number(i)));
    QVERIFY(log.contains("\x1f last words\x1f "));
    // Each record ends with this mark: records 0 to 9999 and the "last words" make 10001. A lost,
    // doubled or additional record changes the count.
    QCOMPARE(log.count("\x1e\n"), records + 1);
}

// An empty envelopeUrl marks a text that the parser must refuse.
void tst_crashreport::dsn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("envelopeUrl");
    const QString key = "0123456789abcdef0123456789abcdef";
    QTest::newRow("https") << "https://" + key + "@o1.ingest.example/42"
                           << "https://o1.ingest.example/api/42/envelope/";
    // The last path segment is the project and whatever precedes it stays in front of "api":
    // "/sentry/7" becomes "/sentry/api/7/envelope/". The port is kept.
    QTest::newRow("path prefix and port") << "https://" + key + "@h.example:8443/sentry/7"
                                          << "https://h.example:8443/sentry/api/7/envelope/";
    QTest::newRow("http on loopback") << "http://" + key + "@127.0.0.1:9000/1" << "http://127.0.0.1:9000/api/1/envelope/";
    // Differs from the accepted row above in its host: plain http is taken for the loopback
    // address but not for this one.
    QTest::newRow("http elsewhere") << "http://" + key + "@h.example/42" << QString();
    QTest::newRow("upper-case key") << "https://" + key.toUpper() + "@h.example/42" << QString();
    QTest::newRow("short key") << "https://0123abcd@h.example/42" << QString();
    QTest::newRow("no key") << "https://h.example/42" << QString();
    QTest::newRow("no project") << "https://" + key + "@h.example/" << QString();
    QTest::newRow("project not a number") << "https://" + key + "@h.example/abc" << QString();
    QTest::newRow("not a URL") << "nonsense" << QString();
}

void tst_crashreport::dsn()
{
    QFETCH(QString, text);
    QFETCH(QString, envelopeUrl);
    QString error;
    const zuv::sentryDsn dsn = zuv::sentryDsn::parse(text, &error);
    QCOMPARE(dsn.isValid(), !envelopeUrl.isEmpty());
    QCOMPARE(dsn.envelopeUrl().toString(), envelopeUrl);
    // The error text and validity must agree in both directions: a refusal gives a reason, a
    // success leaves the text empty.
    QCOMPARE(error.isEmpty(), dsn.isValid());
    if (dsn.isValid())
        QVERIFY(dsn.authHeader().contains("sentry_version=7, ") && dsn.authHeader().endsWith(text.mid(text.indexOf("//") + 2, 32).toLatin1()));
}

// Frames outermost first, the mappings of one file merged into one module,
// only executable files listed, the context and breadcrumbs taken over.
void tst_crashreport::reportBecomesEvent()
{
    // Each oddity here has a check below: a broken breadcrumb between two good ones, three
    // mappings of one file, a font without an executable mapping, a library with a space in its
    // path, and a stack that is no file.
    const QByteArray report =
        "signal 6\ncode -6\naddress 0x0\nthread 77\ntime 1765700000\n"
        "context {\"release\":\"r@1\",\"tags\":{\"pbx_user_id\":\"9\"}}\n"
        "frame 0x10\nframe 0x20\nframe 0x30\n"
        "breadcrumb {\"message\":\"a\"}\nbreadcrumb {broken\nbreadcrumb {\"message\":\"b\"}\n"
        "maps\n"
        "55e000000000-55e000001000 r--p 00000000 08:01 12 /opt/zuv/zuv\n"
        "55e000001000-55e000005000 r-xp 00001000 08:01 12 /opt/zuv/zuv\n"
        "55e000005000-55e000006000 rw-p 00005000 08:01 12 /opt/zuv/zuv\n"
        "7f0000000000-7f0000002000 r--p 00000000 08:01 13 /usr/share/fonts/a font.ttf\n"
        "7f0000100000-7f0000200000 r-xp 00000000 08:01 14 /usr/lib/lib a.so\n"
        "7ffd00000000-7ffd00001000 rw-p 00000000 00:00 0 [stack]\n";
    QString error;
    const QJsonObject event = zuv::crashReport::toEvent(report, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(event["timestamp"].toInteger(), 1765700000);
    QCOMPARE(event["release"].toString(), QString("r@1"));
    QCOMPARE(event["tags"].toObject()["pbx_user_id"].toString(), QString("9"));
    const QJsonObject exception = event["exception"]["values"][0].toObject();
    QCOMPARE(exception["type"].toString(), QString("SIGABRT"));
    // The default of true makes a missing field fail as well.
    QCOMPARE(exception["mechanism"]["handled"].toBool(true), false);
    const QJsonArray frames = exception["stacktrace"]["frames"].toArray();
    QCOMPARE(frames.size(), 3);
    // The report lists the innermost frame first, so the order is reversed: 0x10, 0x20, 0x30
    // becomes 0x30, 0x20, 0x10.
    QCOMPARE(frames.first()["instruction_addr"].toString(), QString("0x30"));
    QCOMPARE(frames.last()["instruction_addr"].toString(), QString("0x10"));
    const QJsonArray images = event["debug_meta"]["images"].toArray();
    QCOMPARE(images.size(), 2);
    QCOMPARE(images[0]["code_file"].toString(), QString("/opt/zuv/zuv"));
    QCOMPARE(images[0]["image_addr"].toString(), QString("0x55e000000000"));
    // The module spans all three mappings, not just the executable one: 0x55e000006000 minus
    // 0x55e000000000 is 0x6000.
    QCOMPARE(images[0]["image_size"].toInt(), 0x6000);
    QCOMPARE(images[1]["code_file"].toString(), QString("/usr/lib/lib a.so"));
    const QJsonArray breadcrumbs = event["breadcrumbs"]["values"].toArray();
    // The line with broken JSON is dropped on its own; the breadcrumb after it is still taken over
    // and the conversion reports no error.
    QCOMPARE(breadcrumbs.size(), 2);
    QCOMPARE(breadcrumbs[1]["message"].toString(), QString("b"));
}

void tst_crashreport::unreadableReportIsRefused()
{
    // An empty report, one without any known line, and one whose signal is not a number although a
    // frame follows. Each must give an empty event together with an error text.
    for (const QByteArray& report : {QByteArray(), QByteArray("garbage\n"), QByteArray("signal x\nframe 0x1\n")}) {
        QString error;
        QVERIFY(zuv::crashReport::toEvent(report, &error).isEmpty());
        QVERIFY(!error.isEmpty());
    }
}

// Runs with a core application only, so the test itself needs no display.
QTEST_GUILESS_MAIN(tst_crashreport)
#include "tst_crashreport.moc"
