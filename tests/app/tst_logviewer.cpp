/*
 * Drives the one logger of the process through what a log viewer needs and checks the result in
 * the visible rows, the module names, the clipboard and the files on disk. Since the tests share
 * that logger, init() brings it back to today's file and puts a fresh copy of the older fixture
 * into the log folder before each of them. New records are looked for in the lists only after
 * events have been processed, and in a file only after a flush, which readAll() does itself.
 */
#include "base/list.h"
#include "base/listproxy.h"
#include "base/logger.h"
#include "base/logmodulename.h"
#include "base/logrecord.h"
#include "tests/support/tickingclock.h"

#include <QClipboard>
#include <QSet>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <algorithm>

using zuv::logger;
using zuv::logRecord;

namespace {

// Put on the clipboard before each test, so a copy that was refused can be told from one that gave
// empty text.
constexpr auto clipboardSentinel = "clipboard untouched";

// Flushes first, so records the logger has not yet written out are in what is read. A file that
// cannot be opened reads as empty.
QByteArray readAll(const QString& path)
{
    logger::instance()->flush();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString olderFixture()
{
    // The variable has to name the source folder. If it is unset the path starts at "/tests", and
    // initTestCase() stops the run unless the fixture is there.
    return qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + "/tests/fixtures/logs/01-12-2026.log";
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// Descriptions of the visible rows, top to bottom.
QStringList visibleDescriptions()
{
    QStringList descriptions;
    // Goes through the proxy, so the module filter and the newest-first order are part of what the
    // tests compare.
    const zuv::listProxy* visible = logger::instance()->visibleRecords();
    for (int row = 0; row < visible->count(); ++row)
        descriptions << visible->getAt(row).dynamicCast<logRecord>()->description();
    return descriptions;
}

QStringList moduleNames()
{
    QStringList names;
    const zuv::list* modules = logger::instance()->modulesNames();
    for (int row = 0; row < modules->count(); ++row)
        names << modules->displayText(row);
    return names;
}

zuv::logModuleName* moduleItem(const QString& name)
{
    // The shared pointer ends with this line and the plain one returned keeps nothing alive, so
    // callers use it at once and look the item up again each time.
    return logger::instance()->modulesNames()->getById(name).dynamicCast<zuv::logModuleName>().data();
}

} // namespace

// The log viewer's side of the logger: reading day files back, the module
// filter, copying, emptying the log, and holding today's records back while
// an older file is shown.
class tst_logviewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void parser_data();
    void parser();
    void olderFileHoldsTodaysRecordsUntilResumed();
    void todaysFileAsUrlKeepsLogging();
    void moduleFilter();
    void copyRows_data();
    void copyRows();
    void copyWholeFile();
    void readsWhileOtherThreadsWrite();
    void longFileShowsItsNewestRecords_data();
    void longFileShowsItsNewestRecords();
    void cleanEmptiesTheLog();
    void cleanKeepsFilesOutsideTheLogsFolder();
    void openLogsFolder();

public Q_SLOTS:
    // QDesktopServices calls this by name in openLogsFolder(). It keeps the URL instead of opening
    // anything.
    void openedUrl(const QUrl& url) { m_openedUrl = url; }

private:
    QString copyOlderFixture() const;

    // Where init() puts the copy of the fixture: inside the log folder, so the logger takes it for
    // one of its own day files.
    QString m_olderFile;
    QUrl m_openedUrl;
};

void tst_logviewer::initTestCase()
{
    QVERIFY(QFile::exists(olderFixture()));
    // Gives today's file a record before init() loads it for the first time and copies the fixture
    // next to it.
    logger::instance()->info("viewerTest", "first record of the run");
    m_olderFile = logger::instance()->logFilePath() + "/01-12-2026.log";
}

// Every test starts on today's file, with the fixture as it is stored.
void tst_logviewer::init()
{
    // Today's file is loaded before the older one is replaced, so the logger is not showing that
    // file while it changes.
    logger::instance()->loadFile(logger::instance()->logFileName());
    // QFile::copy() does not overwrite, so a copy left by the test before has to go first.
    QFile::remove(m_olderFile);
    QVERIFY(QFile::copy(olderFixture(), m_olderFile));
    QGuiApplication::clipboard()->setText(clipboardSentinel);
}

void tst_logviewer::parser_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("fields"); // thread, module, description, data

    // Fields are parted by \x1f and a blank, in the order time, level, thread, module,
    // description, data. The date has the day first: 02-12-2026 is the second of December.
    QTest::newRow("six fields") << "02-12-2026 13:14:15\x1f 1\x1f 77\x1f mod\x1f what\x1f {\"a\":1}"
                                << "2026-12-02T13:14:15" << 1 << QStringList{"77", "mod", "what", "{\"a\":1}"};
    // The text ends right after the last separator, which still makes six fields, the sixth being
    // empty.
    QTest::newRow("empty data kept") << "02-12-2026 13:14:15\x1f 2\x1f 77\x1f mod\x1f what\x1f "
                                     << "2026-12-02T13:14:15" << 2 << QStringList{"77", "mod", "what", ""};
    // A bad level costs only the level, which becomes 0; the other fields are kept.
    QTest::newRow("level not a number") << "02-12-2026 13:14:15\x1f x\x1f 77\x1f mod\x1f what\x1f d"
                                        << "2026-12-02T13:14:15" << 0 << QStringList{"77", "mod", "what", "d"};
    // With a field missing nothing is taken over, not even the good time: the record has an
    // invalid time, level 0 and empty texts.
    QTest::newRow("five fields") << "02-12-2026 13:14:15\x1f 1\x1f 77\x1f mod\x1f what" << QString() << 0
                                 << QStringList{"", "", "", ""};
    // A field too many is treated the same way and is not joined to the data.
    QTest::newRow("seven fields") << "02-12-2026 13:14:15\x1f 1\x1f 77\x1f mod\x1f a\x1f b\x1f c" << QString() << 0
                                  << QStringList{"", "", "", ""};
    // Inside "m\x1fod" no blank follows the separator character, so it stays part of the module
    // name and the count is still six. The escape ends before the "o", which is no hex digit.
    QTest::newRow("separator without blank is text") << "02-12-2026 13:14:15\x1f 1\x1f 77\x1f m\x1fod\x1f what\x1f "
                                                     << "2026-12-02T13:14:15" << 1
                                                     << QStringList{"77", "m\x1fod", "what", ""};
}

void tst_logviewer::parser()
{
    QFETCH(QString, text);
    QFETCH(QString, dateTime);
    QFETCH(int, level);
    QFETCH(QStringList, fields);
    const auto record = logRecord::parse(text);
    // For a refused record the expected text is empty and gives an invalid time, and two invalid
    // times compare equal.
    QCOMPARE(record->dateTime(), QDateTime::fromString(dateTime, Qt::ISODate));
    QCOMPARE(record->level(), level);
    QCOMPARE(record->threadId(), fields.at(0));
    QCOMPARE(record->moduleName(), fields.at(1));
    QCOMPARE(record->description(), fields.at(2));
    QCOMPARE(record->data(), fields.at(3));
}

// While yesterday's file is shown, today's records go to today's file only;
// back on today's file each of them is listed exactly once.
void tst_logviewer::olderFileHoldsTodaysRecordsUntilResumed()
{
    logger* log = logger::instance();
    // Counts changes of the shown file: one for the older file, none while records are made, one
    // more on the way back.
    QSignalSpy nameChanged(log, &logger::currentLogFileNameChanged);
    log->loadFile(QUrl::fromLocalFile(m_olderFile).toString());
    QCOMPARE(log->currentLogFileName(), m_olderFile);
    QCOMPARE(nameChanged.count(), 1);
    // Newest first. The empty description is the damaged line, which keeps its row but adds no
    // module name.
    const QStringList older = {"info of B", "", "two\nlines", "warning of B", "first of A"};
    QCOMPARE(visibleDescriptions(), older);
    QCOMPARE(moduleNames(), (QStringList{"moduleA", "moduleB"}));
    const auto damaged = log->visibleRecords()->getAt(1).dynamicCast<logRecord>();
    QVERIFY(!damaged->dateTime().isValid());
    QCOMPARE(damaged->type(), QString("debug"));
    // A byte that is not valid UTF-8 shows as the replacement character and does not spoil the
    // record.
    QCOMPARE(log->visibleRecords()->getAt(2).dynamicCast<logRecord>()->data(), QString("caf\uFFFD"));

    log->warning("whileShown", "made while the older file is shown");
    // The second record comes from another thread, as both ways in have to be held back.
    QThread* worker = QThread::create([] { logger::instance()->error("whileShown", "made on a worker meanwhile"); });
    worker->start();
    // The thread must have ended before it is deleted; Qt aborts when a running one is destroyed.
    QVERIFY(worker->wait(scaledMs(10000)));
    delete worker;
    // Gives records still queued the chance to arrive, so an unchanged list means they are held
    // back and not merely late.
    QCoreApplication::processEvents();
    QCOMPARE(visibleDescriptions(), older);
    QCOMPARE(readAll(m_olderFile), readAll(olderFixture()));
    const QByteArray today = readAll(log->logFileName());
    QVERIFY(today.contains("made while the older file is shown"));
    QVERIFY(today.contains("made on a worker meanwhile"));
    QCOMPARE(nameChanged.count(), 1);

    log->loadFile(log->logFileName());
    QCOMPARE(nameChanged.count(), 2);
    QCOMPARE(log->currentLogFileName(), log->logFileName());
    log->info("whileShown", "after resuming");
    QCoreApplication::processEvents();
    const QStringList shown = visibleDescriptions();
    QCOMPARE(shown.mid(0, 3), (QStringList{"after resuming", "made on a worker meanwhile",
                                           "made while the older file is shown"}));
    // A record both read from the file and delivered as a new one would be listed twice.
    QCOMPARE(shown.count("made while the older file is shown"), 1);
    QVERIFY(moduleNames().contains("whileShown"));
}

// A file dialog hands over a URL: today's file named so is today's file.
void tst_logviewer::todaysFileAsUrlKeepsLogging()
{
    logger* log = logger::instance();
    // The name comes in as a file URL but has to compare equal to the plain path, or the logger
    // would take today's file for an older one and hold new records back.
    log->loadFile(QUrl::fromLocalFile(log->logFileName()).toString());
    QCOMPARE(log->currentLogFileName(), log->logFileName());
    log->info("urlTest", "logged after loading today's file by URL");
    QCoreApplication::processEvents();
    QCOMPARE(visibleDescriptions().value(0), QString("logged after loading today's file by URL"));
}

// A record whose module has no item (a damaged line) stays visible; ticking
// one module shows its records at once.
void tst_logviewer::moduleFilter()
{
    logger* log = logger::instance();
    log->loadFile(m_olderFile);
    log->showAllModules(false);
    QCOMPARE(visibleDescriptions(), QStringList{""});
    QVERIFY(!moduleItem("moduleB")->checked());

    // Adds the two records of moduleA around nothing else: the damaged row stays on top, as the
    // order of the file is kept.
    moduleItem("moduleA")->setChecked(true);
    QCOMPARE(visibleDescriptions(), (QStringList{"", "two\nlines", "first of A"}));

    log->showAllModules(true);
    QCOMPARE(visibleDescriptions().size(), 5);
}

void tst_logviewer::copyRows_data()
{
    QTest::addColumn<int>("begin");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("expected");
    // The damaged record as copied: its invalid time gives an empty text, its level is 0 and the
    // other four fields are empty.
    const QString damaged = " | 0 |  |  |  | \n";
    const QString twoLines = "01-12-2026 08:00:02 | 2 | 102 | moduleA | two\nlines | caf\uFFFD\n";
    const QString firstOfA = "01-12-2026 08:00:00 | 0 | 101 | moduleA | first of A | \n";
    // With moduleB hidden the rows are 0 damaged, 1 "two lines" and 2 "first of A". In the whole
    // list row 1 would be the damaged record.
    QTest::newRow("one row of the filtered view") << 1 << 1 << twoLines;
    // The end row is included: 0 to 2 copies three records.
    QTest::newRow("range") << 0 << 2 << damaged + twoLines + firstOfA;
    QTest::newRow("begin after end") << 2 << 1 << QString(clipboardSentinel);
    QTest::newRow("no row") << -1 << 1 << QString(clipboardSentinel);
    // Three rows are visible, so 3 is the first row that does not exist. The request is refused as
    // a whole and not cut down to rows 1 and 2.
    QTest::newRow("past the visible rows") << 1 << 3 << QString(clipboardSentinel);
}

// With moduleB hidden, rows are those of the view, not of the whole list.
void tst_logviewer::copyRows()
{
    QFETCH(int, begin);
    QFETCH(int, end);
    QFETCH(QString, expected);
    logger::instance()->loadFile(m_olderFile);
    // Follows the load, because the item is looked up among the modules of the file shown.
    moduleItem("moduleB")->setChecked(false);
    logger::instance()->copyRowsToClipboard(begin, end);
    QCOMPARE(clipboardText(), expected);
}

// The whole file, also today's while it is being written: a read reopens the
// file and the next record still lands at its end.
void tst_logviewer::copyWholeFile()
{
    logger* log = logger::instance();
    log->loadFile(m_olderFile);
    log->copyToClipboard();
    // The fixture holds a byte that is not valid UTF-8, so the expected text is decoded too and
    // gets the same replacement character.
    QCOMPARE(clipboardText(), QString::fromUtf8(readAll(olderFixture())));

    log->loadFile(log->logFileName());
    log->info("copyTest", "before the copy");
    // No flush by the test comes before this, so the copy itself has to bring in the record just
    // made.
    log->copyToClipboard();
    QCOMPARE(clipboardText(), QString::fromUtf8(readAll(log->logFileName())));
    // The record has no data: after the last separator and its blank comes the end mark \x1e at
    // once.
    QVERIFY(clipboardText().endsWith("before the copy\x1f \x1e\n"));
    log->info("copyTest", "after the copy");
    const QByteArray today = readAll(log->logFileName());
    // Compares in bytes, as one character may take several in UTF-8. What was copied must still be
    // the start of the file, with the new record behind it.
    QCOMPARE(today.left(clipboardText().toUtf8().size()), clipboardText().toUtf8());
    QVERIFY(today.endsWith("after the copy\x1f \x1e\n"));
}

// Loading today's file while four threads write: every record reaches the
// file whole, and the list after the last load holds each once.
void tst_logviewer::readsWhileOtherThreadsWrite()
{
    logger* log = logger::instance();
    constexpr int threads = 4;
    constexpr int perThread = 400;
    tickingClock clock;
    log->setTimeSource(&clock);
    // Declared after the clock and therefore run before the clock is destroyed, also when a check
    // fails and returns early. The logger would otherwise be left with a pointer to a dead clock.
    const auto machineTime = qScopeGuard([] { logger::instance()->setTimeSource(zuv::timeSource::system()); });
    QList<QThread*> workers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value, since the loop variable moves on while the
        // thread runs. Together with i it makes each text unique.
        workers << QThread::create([t] {
            for (int i = 0; i < perThread; ++i)
                logger::instance()->info("concurrent", QStringLiteral("t%1 r%2").arg(t).arg(i));
        });
    }
    for (QThread* worker : workers)
        worker->start();
    bool running = true;
    // Loads again and again as long as a single writer runs, so loads fall between and during the
    // writes. The last load may still miss the final records.
    while (running) {
        log->loadFile(log->logFileName());
        QCoreApplication::processEvents();
        running = std::any_of(workers.cbegin(), workers.cend(), [](QThread* worker) { return worker->isRunning(); });
    }
    for (QThread* worker : workers) {
        QVERIFY(worker->wait(scaledMs(10000)));
        delete worker;
    }
    // Brings in records the threads left queued after the last load.
    QCoreApplication::processEvents();
    const QRegularExpression concurrent("^t\\d r\\d+$");
    // The first round checks the list as the loads under way left it, the second the same file
    // loaded once all is quiet. Both need 4 * 400 = 1600 rows, and the set shows that none is
    // there twice.
    for (int load = 0; load < 2; ++load) {
        const QStringList shown = visibleDescriptions().filter(concurrent);
        QCOMPARE(shown.size(), threads * perThread);
        QCOMPARE(QSet<QString>(shown.cbegin(), shown.cend()).size(), threads * perThread);
        log->loadFile(log->logFileName());
    }
}

void tst_logviewer::longFileShowsItsNewestRecords_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("dataLength");
    QTest::addColumn<int>("shown");
    // With only 10 characters of data each, the number of records is the limit reached, and the
    // five oldest are left out.
    QTest::newRow("more records than the list keeps") << logger::keptRecords + 5 << 10 << logger::keptRecords;
    // Longer than what is read of its end: the read starts inside a record.
    constexpr int megabyte = 1024 * 1024;
    // Here the text is the limit. The division rounds down, as a record that fits only in part is
    // not listed: a limit of eight megabytes, say, would show 7 records of a megabyte and seven
    // characters, not 8.
    QTest::newRow("more text than the list keeps") << 20 << megabyte + 7 << int(logger::keptCharacters / (megabyte + 7));
}

// Only the newest records of a long file are listed, whole, newest first;
// the file keeps the rest.
void tst_logviewer::longFileShowsItsNewestRecords()
{
    QFETCH(int, records);
    QFETCH(int, dataLength);
    QFETCH(int, shown);
    const QString data(dataLength, QChar('d'));
    QFile file(m_olderFile);
    // Replaces the copy made by init(), which puts the fixture back before the next test.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (int i = 0; i < records; ++i)
        file.write(QStringLiteral("01-12-2026 08:00:00\x1f 0\x1f 101\x1f long\x1f record %1\x1f %2\x1e\n")
                       .arg(i)
                       .arg(data)
                       .toUtf8());
    file.close();

    logger::instance()->loadFile(m_olderFile);
    const QStringList descriptions = visibleDescriptions();
    QCOMPARE(descriptions.size(), shown);
    QCOMPARE(descriptions.first(), QStringLiteral("record %1").arg(records - 1));
    // Records are numbered from 0, so with 20 written and 7 shown the rows would run from "record
    // 19" down to "record 13".
    QCOMPARE(descriptions.last(), QStringLiteral("record %1").arg(records - shown));
    // The oldest row lies nearest to where reading began. Its valid time and full data show that a
    // record cut off there is dropped and not listed in part.
    const auto oldest = logger::instance()->visibleRecords()->getAt(shown - 1).dynamicCast<logRecord>();
    QVERIFY(oldest->dateTime().isValid());
    QCOMPARE(oldest->data(), data);
    QCOMPARE(moduleNames(), QStringList{"long"});
}

// The day file goes with the lists; the next record makes both again.
void tst_logviewer::cleanEmptiesTheLog()
{
    logger* log = logger::instance();
    log->info("cleanTest", "before cleaning");
    // Lets the record reach the lists before they are emptied; one still queued could turn up
    // after clean().
    QCoreApplication::processEvents();
    QVERIFY(QFile::exists(log->logFileName()));
    log->clean();
    QVERIFY(!QFile::exists(log->logFileName()));
    QCOMPARE(log->visibleRecords()->count(), 0);
    QCOMPARE(log->modulesNames()->count(), 0);

    log->info("cleanTest", "after cleaning");
    QCoreApplication::processEvents();
    QVERIFY(readAll(log->logFileName()).endsWith("after cleaning\x1f \x1e\n"));
    QVERIFY(!readAll(log->logFileName()).contains("before cleaning"));
    QCOMPARE(visibleDescriptions(), QStringList{"after cleaning"});
    QCOMPARE(moduleNames(), QStringList{"cleanTest"});
}

// A file opened from elsewhere is only read: cleaning empties the lists.
void tst_logviewer::cleanKeepsFilesOutsideTheLogsFolder()
{
    QTemporaryDir elsewhere;
    // Has the same name as the older file in the log folder, so only the folder can tell clean()
    // to leave it alone.
    const QString path = elsewhere.filePath("01-12-2026.log");
    QVERIFY(QFile::copy(olderFixture(), path));
    logger::instance()->loadFile(path);
    QCOMPARE(logger::instance()->visibleRecords()->count(), 5);
    logger::instance()->clean();
    QVERIFY(QFile::exists(path));
    QCOMPARE(logger::instance()->visibleRecords()->count(), 0);
    // An older file of the log itself goes.
    logger::instance()->loadFile(m_olderFile);
    logger::instance()->clean();
    QVERIFY(!QFile::exists(m_olderFile));
}

void tst_logviewer::openLogsFolder()
{
    // Takes over file URLs, so no file manager opens during the test. The handler is removed right
    // after the call, as it points to this object.
    QDesktopServices::setUrlHandler("file", this, "openedUrl");
    logger::instance()->openLogsFolder();
    QDesktopServices::unsetUrlHandler("file");
    QCOMPARE(m_openedUrl, QUrl::fromLocalFile(logger::instance()->logFilePath()));
}

// The clipboard needs a QGuiApplication, so the main without a GUI would not do here.
QTEST_MAIN(tst_logviewer)
#include "tst_logviewer.moc"
