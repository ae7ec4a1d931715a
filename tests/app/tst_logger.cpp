#include "base/list.h"
#include "base/listproxy.h"
#include "base/logger.h"
#include "base/logmodulename.h"
#include "base/logrecord.h"
#include "base/redaction.h"
#include "base/repeatfilter.h"
#include "tests/support/manualclock.h"
#include "tests/support/tickingclock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

using zuv::logger;

namespace {

QByteArray todaysFile()
{
    logger::instance()->flush();
    QFile file(logger::instance()->logFileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QByteArray> records(const QByteArray& content)
{
    QList<QByteArray> result = content.split('\x1e');
    result.removeLast(); // what follows the last record end
    for (QByteArray& record : result) {
        if (record.startsWith('\n'))
            record.remove(0, 1);
    }
    return result;
}

// The logger on a ticking clock until the end of the scope.
struct tickingTime
{
    tickingTime() { logger::instance()->setTimeSource(&clock); }
    ~tickingTime() { logger::instance()->setTimeSource(zuv::timeSource::system()); }
    tickingClock clock;
};

void setModified(const QString& path, int daysAgo)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.flush();
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-daysAgo), QFileDevice::FileModificationTime));
}

} // namespace

class tst_logger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void retentionAtStart();
    void recordBytes();
    void consoleCopy_data();
    void consoleCopy();
    void levels_data();
    void levels();
    void noiseIsDroppedBelowWarning();
    void qtMessagesUseQtInternals();
    void secretsNeverReachTheFile();
    void redaction_data();
    void redaction();
    void recordListsAndModuleFilter();
    void switchesSignalOnlyOnChange();
    void concurrentRecordsDoNotInterleave();
    void recordsKeepTheirOrder();
    void repeatsAreSummedUp();
    void moduleFloodIsCapped();
    void keptRecordsAreBounded();

private:
    QString m_logsFolder;
};

// Old files are laid out before the logger exists: it clears them at start.
void tst_logger::initTestCase()
{
    m_logsFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/Varnis/logs";
    QVERIFY(QDir().mkpath(m_logsFolder));
    setModified(m_logsFolder + "/01-01-2020.log", 8);
    setModified(m_logsFolder + "/02-01-2020.log", 6);
    setModified(m_logsFolder + "/old.txt", 30);
    QCOMPARE(logger::instance()->logFilePath(), m_logsFolder);
}

void tst_logger::retentionAtStart()
{
    QVERIFY(!QFile::exists(m_logsFolder + "/01-01-2020.log"));
    QVERIFY(QFile::exists(m_logsFolder + "/02-01-2020.log"));
    QVERIFY(QFile::exists(m_logsFolder + "/old.txt"));
}

// The first record creates the day file: user-only, since records tell
// who called whom; then every record's exact bytes.
void tst_logger::recordBytes()
{
    QFile::remove(logger::instance()->logFileName());
    QSignalSpy fileChanged(logger::instance(), &logger::currentLogFileNameChanged);
    const QDateTime before = QDateTime::currentDateTime();
    logger::instance()->info("golden", "two\nlines", "å ж 😀");

    const QString expectedName = QDate::currentDate().toString("dd-MM-yyyy") + ".log";
    QCOMPARE(QFileInfo(logger::instance()->currentLogFileName()).fileName(), expectedName);
    QCOMPARE(fileChanged.count(), 1);
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(logger::instance()->currentLogFileName()).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, 0600u);

    const QByteArray content = todaysFile();
    const QByteArray tail = QByteArray("\x1f 0\x1f ") + QByteArray::number(gettid())
                            + "\x1f golden\x1f two\nlines\x1f " + QString("å ж 😀").toUtf8() + "\x1e\n";
    QVERIFY2(content.endsWith(tail), content.right(80).toHex(' '));
    const QByteArray stamp = content.mid(content.size() - tail.size() - 19, 19);
    const QDateTime written = QDateTime::fromString(QString::fromLatin1(stamp), "dd-MM-yyyy hh:mm:ss");
    QVERIFY(written.isValid());
    QVERIFY(qAbs(written.secsTo(before)) <= 2);
}

// Each record goes on to the handler installed before the logger (here the
// test's own): time, thread, description, and the data when there is any.
void tst_logger::consoleCopy_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("tail");
    QTest::newRow("with data") << "å data" << " | å data";
    QTest::newRow("without data") << QString() << QString();
}

void tst_logger::consoleCopy()
{
    QFETCH(QString, data);
    QFETCH(QString, tail);
    const QString pattern = QStringLiteral("^\\d\\d:\\d\\d:\\d\\d \\| %1 \\| console copy%2$")
                                .arg(gettid())
                                .arg(QRegularExpression::escape(tail));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(pattern));
    logger::instance()->info("console", "console copy", data);
}

void tst_logger::levels_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("info is 0") << "info" << "m" << QByteArray("\x1f 0\x1f ");
    QTest::newRow("debug is 0") << "debug" << "m" << QByteArray("\x1f 0\x1f ");
    QTest::newRow("warning is 1") << "warning" << "m" << QByteArray("\x1f 1\x1f ");
    QTest::newRow("error is 2") << "error" << "m" << QByteArray("\x1f 2\x1f ");
    QTest::newRow("empty module") << "warning" << "" << QByteArray("\x1f qtInternals\x1f ");
}

void tst_logger::levels()
{
    QFETCH(QString, call);
    QFETCH(QString, module);
    QFETCH(QByteArray, expected);
    const QString description = QStringLiteral("level %1 %2").arg(call, QTest::currentDataTag());
    QVERIFY(QMetaObject::invokeMethod(logger::instance(), call.toLatin1(), Q_ARG(QString, module),
                                      Q_ARG(QString, description)));
    const QByteArray last = records(todaysFile()).constLast();
    QVERIFY2(last.contains(description.toUtf8()), last);
    QVERIFY2(last.contains(expected), last);
}

void tst_logger::noiseIsDroppedBelowWarning()
{
    logger::instance()->debug("audio", "pool", "free buff 12");
    logger::instance()->info("audio", "calloc buff: 3");
    logger::instance()->warning("audio", "pool", "free buff 13");
    const QByteArray content = todaysFile();
    QVERIFY(!content.contains("free buff 12"));
    QVERIFY(!content.contains("calloc buff: 3"));
    QVERIFY(content.contains("free buff 13"));
}

void tst_logger::qtMessagesUseQtInternals()
{
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No file name specified"));
    QFile unnamed;
    QVERIFY(!unnamed.open(QIODevice::ReadOnly));
    const QByteArray last = records(todaysFile()).constLast();
    QVERIFY2(last.contains("\x1f 1\x1f "), last);
    QVERIFY2(last.contains("\x1f qtInternals\x1f "), last);
    QVERIFY2(last.contains("No file name specified"), last);
}

void tst_logger::secretsNeverReachTheFile()
{
    logger::instance()->info("rest", "request Bearer eyJhbGciOi.secretpart.sig",
                             R"({"refresh_token":"rt-123456","user":"ann","password":"hunter2","to":"0046701234567"})");
    const QByteArray content = todaysFile();
    QVERIFY(!content.contains("0046701234567"));
    QVERIFY(!content.contains("secretpart"));
    QVERIFY(!content.contains("rt-123456"));
    QVERIFY(!content.contains("hunter2"));
    QVERIFY(content.contains(R"("user":"ann")"));
}

void tst_logger::redaction_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("header") << "Authorization: Bearer abc.def-ghi_jkl=" << "Authorization: ***";
    QTest::newRow("free bearer") << "sent bearer abc.def to x" << "sent bearer *** to x";
    QTest::newRow("json string") << R"({"accessToken": "abc", "id": 5})" << R"({"accessToken": "***", "id": 5})";
    QTest::newRow("json escaped quote") << R"({"password":"a\"b","n":1})" << R"({"password":"***","n":1})";
    QTest::newRow("json number") << R"({"sipPassword":12345})" << R"({"sipPassword":"***"})";
    QTest::newRow("form") << "username=ann&password=p%40ss&x=1" << "username=ann&password=***&x=1";
    QTest::newRow("query") << "https://h/p?access_token=abc&q=1" << "https://h/p?access_token=***&q=1";
    QTest::newRow("cookie header") << "Cookie: session=abc; other=def\nAccept: x" << "Cookie: ***\nAccept: x";
    QTest::newRow("set-cookie") << "Set-Cookie: id=1; HttpOnly" << "Set-Cookie: ***";
    QTest::newRow("url user info") << "sip://ann:s3cret@pbx.local" << "sip://ann:***@pbx.local";
    QTest::newRow("api key header") << "X-Api-Key: k-123" << "X-Api-Key: ***";
    QTest::newRow("event channel url") << "wss://ev.example:443/ws/042/eyJ.a-b_c/websocket"
                                       << "wss://ev.example:443/ws/042/***/websocket";
    QTest::newRow("saml poll path") << "url: https://h/v1/saml/authed/ann%2Bx%40corp.example/c%2B1%2Fab%3D%3D code: 204"
                                    << "url: https://h/v1/saml/authed/ann%2Bx%40corp.example/*** code: 204";
    QTest::newRow("json inside a json string")
        << R"(a["{\"event\":\"x\",\"access_token\":\"eyJ.secret.sig\"}"])"
        << R"(a["{\"event\":\"x\",\"access_token\":\"***\"}"])";
    QTest::newRow("header inside a line") << "request headers Authorization: Basic dXNlcjpwYXNz"
                                          << "request headers Authorization: ***";
    QTest::newRow("mixed case secret") << R"({"clientSECRET":"s1"})" << R"({"clientSECRET":"***"})";
    QTest::newRow("pwd at the end of the text") << "login db_pwd=x" << "login db_pwd=***";
    QTest::newRow("credential") << R"({"Credentials": "c1"})" << R"({"Credentials": "***"})";
    QTest::newRow("plain text untouched") << "basic settings loaded for ann@example" << "basic settings loaded for ann@example";
    QTest::newRow("keys of other fields untouched") << R"({"key":"Ctrl+K","tokens":[]})" << R"({"key":"Ctrl+K","tokens":"***"})";
    QTest::newRow("phone number keeps its last digits") << "call to +46701234567 failed" << "call to +***567 failed";
    QTest::newRow("six digits stay") << "code 123456, port 5060" << "code 123456, port 5060";
    QTest::newRow("seven digits") << "1234567" << "***567";
    QTest::newRow("sip address") << "sip:0046701234567@pbx.example;user=phone" << "sip:***567@pbx.example;user=phone";
    QTest::newRow("a thousand digits") << "tel:" + QString(1073, QChar('7')) << "tel:***777";
    QTest::newRow("several numbers") << R"({"from":"0701234567","to":"0709876543"})" << R"({"from":"***567","to":"***543"})";
    QTest::newRow("other scripts' digits") << QString::fromUtf8("٠١٢٣٤٥٦٧")
                                          << QString::fromUtf8("***٥٦٧");
    QTest::newRow("digits inside an id untouched") << "id a1234567b, x_12345678, 1234567z" << "id a1234567b, x_12345678, 1234567z";
    QTest::newRow("URL-encoded numbers") << "tel:%2B46701234567, x=%0A0701234567%2C"
                                         << "tel:%2B***567, x=%0A***567%2C";
    QTest::newRow("mailto subject and body")
        << "Unable to launch 'mailto:?subject=Call%20from%20%2B46701234567&body=Hello%20there' now"
        << "Unable to launch 'mailto:?***' now";
    QTest::newRow("number beside a secret") << "password=hunter2 for 0046701234567" << "password=*** for ***567";
}

void tst_logger::redaction()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(zuv::redaction::mask(text), expected);
}

void tst_logger::recordListsAndModuleFilter()
{
    logger* log = logger::instance();
    QCoreApplication::processEvents();
    log->info("filterA", "first of A");
    log->info("filterB", "first of B");
    QCoreApplication::processEvents();

    zuv::listProxy* visible = log->visibleRecords();
    QCOMPARE(visible->displayText(0), QString()); // records have no display text
    auto newest = visible->getAt(0).dynamicCast<zuv::logRecord>();
    QVERIFY(newest);
    QCOMPARE(newest->description(), QString("first of B"));
    QCOMPARE(newest->type(), QString("debug"));

    const int a = log->modulesNames()->findIndex("filterA");
    const int b = log->modulesNames()->findIndex("filterB");
    QVERIFY(a >= 0 && b == a + 1);

    log->modulesNames()->getById("filterB").dynamicCast<zuv::logModuleName>()->setChecked(false);
    visible->invalidate();
    newest = visible->getAt(0).dynamicCast<zuv::logRecord>();
    QCOMPARE(newest->description(), QString("first of A"));
}

void tst_logger::switchesSignalOnlyOnChange()
{
    logger* log = logger::instance();
    QSignalSpy spy(log, &logger::logIntegrationsEventsChanged);
    log->setLogIntegrationsEvents(true);
    log->setLogIntegrationsEvents(true);
    QCOMPARE(spy.count(), 1);
    QVERIFY(log->logIntegrationsEvents());
}

// Half the threads log through the logger, half through Qt's messages: all
// records arrive whole, and neither path can lock out the other.
void tst_logger::concurrentRecordsDoNotInterleave()
{
    constexpr int threads = 8;
    constexpr int perThread = 1500;
    const tickingTime ticking;
    const int before = records(todaysFile()).size();
    QList<QThread*> workers;
    for (int t = 0; t < threads; ++t) {
        workers << QThread::create([t] {
            for (int i = 0; i < perThread; ++i) {
                const QString text = QStringLiteral("thread %1 record %2 ").arg(t).arg(i) + QString(40, QChar('x'));
                if (t % 2)
                    logger::instance()->warning("stress", text, "data");
                else
                    QMessageLogger().warning("%s", qPrintable(text));
            }
        });
    }
    for (QThread* worker : workers)
        worker->start();
    for (QThread* worker : workers) {
        QVERIFY(worker->wait(scaledMs(30000)));
        delete worker;
    }

    const QList<QByteArray> all = records(todaysFile());
    QCOMPARE(all.size() - before, threads * perThread);
    static const QRegularExpression shape(
        "^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\x1f 1\x1f \\d+\x1f [^\x1f]+\x1f thread \\d+ record \\d+ x{40}\x1f (data)?$");
    QSet<QString> seen;
    for (qsizetype i = before; i < all.size(); ++i) {
        const QString record = QString::fromUtf8(all.at(i));
        QVERIFY2(shape.match(record).hasMatch(), qPrintable(record));
        seen.insert(record.section("thread ", 1).section(' ', 0, 2));
    }
    QCOMPARE(seen.size(), threads * perThread);

    // Records made on the workers reach the viewer's list through the event loop.
    QTRY_VERIFY(logger::instance()->visibleRecords()->getAt(0).dynamicCast<zuv::logRecord>()->description().startsWith("thread"));
}

// More than the writer's queue holds, with a record too long to queue in
// the middle: every record arrives whole, in the order it was logged.
void tst_logger::recordsKeepTheirOrder()
{
    constexpr int perSide = 30000;
    const tickingTime ticking;
    const QString filler(80, QChar('o'));
    const QString longData(3 * 1024 * 1024, QChar('L'));
    const int before = records(todaysFile()).size();
    for (int i = 0; i < 2 * perSide; ++i) {
        logger::instance()->info("order", QStringLiteral("order %1 ").arg(i) + filler);
        if (i == perSide)
            logger::instance()->info("order", "long one", longData);
    }
    const QList<QByteArray> all = records(todaysFile());
    QCOMPARE(all.size() - before, 2 * perSide + 1);
    int expected = 0;
    for (qsizetype i = before; i < all.size(); ++i) {
        const QByteArray description = all.at(i).split('\x1f').value(4);
        if (description == " long one") {
            QCOMPARE(expected, perSide + 1);
            QVERIFY(all.at(i).endsWith(longData.toLatin1()));
            continue;
        }
        QCOMPARE(description, " order " + QByteArray::number(expected++) + ' ' + filler.toLatin1());
    }
}

// Within its window a record repeated in a burst is written a few times;
// the next record after the window says how many more there were.
void tst_logger::repeatsAreSummedUp()
{
    manualClock clock;
    logger::instance()->setTimeSource(&clock);
    const auto machineTime = qScopeGuard([] { logger::instance()->setTimeSource(zuv::timeSource::system()); });
    const int before = records(todaysFile()).size();
    const int burst = zuv::repeatFilter::passedPerWindow + 35;
    for (int i = 0; i < burst; ++i)
        logger::instance()->warning("repeats", "device lost", "headset 1");
    QCOMPARE(records(todaysFile()).size() - before, zuv::repeatFilter::passedPerWindow);

    clock.advance(zuv::repeatFilter::windowMs);
    logger::instance()->info("repeats", "after the burst");
    const QList<QByteArray> all = records(todaysFile());
    QCOMPARE(all.size() - before, zuv::repeatFilter::passedPerWindow + 2);
    QVERIFY2(all.at(all.size() - 2).endsWith(" 1 " + QByteArray::number(gettid())
                                             + " repeats device lost repeated 35 more times"),
             all.at(all.size() - 2));
    QVERIFY(all.last().endsWith("after the burst "));
}

// Distinct records of one module in a flood: a second's share is written,
// the rest summed up after the second; other modules are not held back.
void tst_logger::moduleFloodIsCapped()
{
    manualClock clock;
    logger::instance()->setTimeSource(&clock);
    const auto machineTime = qScopeGuard([] { logger::instance()->setTimeSource(zuv::timeSource::system()); });
    constexpr int flood = 5000;
    const int before = records(todaysFile()).size();
    for (int i = 0; i < flood; ++i) {
        logger::instance()->info("class zuv::websocket", "unknown event", QStringLiteral("event %1").arg(i));
        if (i == flood / 2)
            logger::instance()->info("calm", "still written");
    }
    QList<QByteArray> all = records(todaysFile());
    QCOMPARE(all.size() - before, logger::recordsPerModuleSecond + 1);
    QVERIFY(all.last().contains("still written"));
    QVERIFY(all.at(all.size() - 2).endsWith("event " + QByteArray::number(logger::recordsPerModuleSecond - 1)));

    clock.advance(zuv::repeatFilter::windowMs);
    logger::instance()->info("calm", "after the flood");
    all = records(todaysFile());
    QCOMPARE(all.size() - before, logger::recordsPerModuleSecond + 3);
    const QByteArray summary = all.at(all.size() - 2);
    QVERIFY2(summary.contains("class zuv::websocket") && summary.contains("log flood")
                 && summary.endsWith(QByteArray::number(flood - logger::recordsPerModuleSecond) + " more records held back"),
             summary);
    QVERIFY(all.last().contains("after the flood"));
}

// A bridge logging 100,000 lines from its own thread while the main thread
// is busy: the file gets them all, the viewer's list only the newest, and
// the main thread never holds more than the list does.
void tst_logger::keptRecordsAreBounded()
{
    constexpr int lines = 100000;
    const tickingTime ticking;
    const int before = records(todaysFile()).size();
    QThread* bridge = QThread::create([] {
        for (int i = 0; i < lines; ++i)
            logger::instance()->info("class zuv::headsetsManager", "Headset Log",
                                     QStringLiteral("bridge line %1 ").arg(i) + QString(60, QChar('b')));
    });
    bridge->start();
    QVERIFY(bridge->wait(scaledMs(60000)));
    delete bridge;
    QCoreApplication::processEvents();

    const auto* kept = qobject_cast<const zuv::list*>(logger::instance()->visibleRecords()->sourceModel());
    QCOMPARE(kept->count(), logger::keptRecords);
    qsizetype characters = 0;
    for (int row = 0; row < kept->count(); ++row)
        characters += kept->getAt(row).dynamicCast<zuv::logRecord>()->textSize();
    QVERIFY(characters <= logger::keptCharacters);
    const QString newest = QStringLiteral("bridge line %1 ").arg(lines - 1);
    QVERIFY(kept->getAt(0).dynamicCast<zuv::logRecord>()->data().startsWith(newest));
    QCOMPARE(records(todaysFile()).size() - before, lines);

    // One record longer than the list may hold is kept while it is the newest.
    const QString longData(logger::keptCharacters + 1, QChar('L'));
    logger::instance()->info("bounded", "long one", longData);
    QCoreApplication::processEvents();
    QCOMPARE(kept->count(), 1);
    logger::instance()->info("bounded", "after the long one");
    QCoreApplication::processEvents();
    QCOMPARE(kept->count(), 1);
    QCOMPARE(kept->getAt(0).dynamicCast<zuv::logRecord>()->description(), QString("after the long one"));
}

QTEST_GUILESS_MAIN(tst_logger)
#include "tst_logger.moc"
