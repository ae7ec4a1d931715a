// Downloaded files: cache names only from safe ids, whole writes through a
// temporary file that replace (never follow) a planted link and leave
// nothing behind on failure, and the download's start without a request.
#include "messaging/downloadfile.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool plant(const QString& path, const QByteArray& body)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(body) == body.size();
}

} // namespace

class tst_downloadfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cacheNames_data();
    void cacheNames();
    void writeReplacesWhole();
    void plantedLinkIsReplacedNotFollowed();
    void failedWriteLeavesNothing_data();
    void failedWriteLeavesNothing();
    void startWithoutRequest();
};

void tst_downloadfile::cacheNames_data()
{
    QTest::addColumn<QString>("cacheDir");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("expected");

    QTest::newRow("digits") << "/c" << "42" << "/c/recording_42.wav";
    QTest::newRow("letters, underscore, dash") << "/c" << "aB_9-x" << "/c/recording_aB_9-x.wav";
    QTest::newRow("empty id") << "/c" << "" << "";
    QTest::newRow("parent folder") << "/c" << "../../etc/passwd" << "";
    QTest::newRow("slash") << "/c" << "a/b" << "";
    QTest::newRow("backslash") << "/c" << "a\\b" << "";
    QTest::newRow("dot") << "/c" << "x.wav" << "";
    QTest::newRow("space") << "/c" << "4 2" << "";
    QTest::newRow("newline") << "/c" << "42\n" << "";
    QTest::newRow("percent") << "/c" << "%2e%2e" << "";
    QTest::newRow("not ASCII") << "/c" << QString::fromUtf8("4\u00e92") << "";
    QTest::newRow("no cache folder") << "" << "42" << "";
}

void tst_downloadfile::cacheNames()
{
    QFETCH(QString, cacheDir);
    QFETCH(QString, id);
    QFETCH(QString, expected);
    QCOMPARE(zuv::downloadFile::cachePath(this, cacheDir, "recording_", id, ".wav"), expected);
}

void tst_downloadfile::writeReplacesWhole()
{
    QTemporaryDir folder;
    const QString target = folder.filePath("a.wav");
    QCOMPARE(zuv::downloadFile::write(target, "first"), QString());
    QCOMPARE(contents(target), QByteArray("first"));
    QCOMPARE(zuv::downloadFile::write(target, "second, longer"), QString());
    QCOMPARE(contents(target), QByteArray("second, longer"));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.wav"});
}

// A link planted where the file goes must not make the write land elsewhere.
void tst_downloadfile::plantedLinkIsReplacedNotFollowed()
{
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    QVERIFY(plant(victim, "precious"));
    const QString target = folder.filePath("save.wav");
    QVERIFY(QFile::link(victim, target));

    QCOMPARE(zuv::downloadFile::write(target, "audio"), QString());
    QCOMPARE(contents(victim), QByteArray("precious"));
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(contents(target), QByteArray("audio"));
}

void tst_downloadfile::failedWriteLeavesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a folder in the way") << "taken";
    QTest::newRow("missing folder") << "missing/a.wav";
}

// Nothing new in the folder and what was there is as it was.
void tst_downloadfile::failedWriteLeavesNothing()
{
    QFETCH(QString, name);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir("taken"));
    QVERIFY(plant(folder.filePath("taken/inside"), "kept"));
    QVERIFY(plant(folder.filePath("old.wav"), "old"));

    QVERIFY(!zuv::downloadFile::write(folder.filePath(name), "audio").isEmpty());
    const QStringList expected{"old.wav", "taken"};
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), expected);
    QCOMPARE(contents(folder.filePath("taken/inside")), QByteArray("kept"));
    QCOMPARE(contents(folder.filePath("old.wav")), QByteArray("old"));
}

// Without a REST manager only a play of a file already in the cache can
// succeed; everything else ends at once, tells the user and writes nothing.
void tst_downloadfile::startWithoutRequest()
{
    QTemporaryDir folder;
    testMessagingContext context;
    context.cacheFolder = folder.path();
    QVERIFY(plant(folder.filePath("recording_7.wav"), "cached"));
    QVERIFY(QFile::link(folder.filePath("recording_7.wav"), folder.filePath("recording_8.wav")));

    struct row
    {
        QString id;
        QUrl fileName;
        QString written;
    };
    const QList<row> rows{
        {"7", {}, folder.filePath("recording_7.wav")},
        // A link in the cache is no file of ours: it is fetched again.
        {"8", {}, {}},
        {"9", {}, {}},
        {"../7", {}, {}},
        // A chosen file is always downloaded.
        {"7", QUrl::fromLocalFile(folder.filePath("chosen.wav")), {}},
    };
    for (const row& r : rows) {
        context.shown.clear();
        int ended = 0;
        QString written;
        bool autoplay = false;
        zuv::downloadFile::start(context, this,
                                 {{"recording", "stored", r.id, "wav"}, "recording_", r.id, ".wav", "recording", "No"},
                                 true, r.fileName, [&ended] { ++ended; },
                                 [&](bool play, const QString& path) {
                                     autoplay = play;
                                     written = path;
                                 });
        QCOMPARE(ended, 1);
        QCOMPARE(written, r.written);
        QCOMPARE(autoplay, !r.written.isEmpty());
        QCOMPARE(context.shown.size(), r.written.isEmpty() ? 1 : 0);
    }
    QVERIFY(!QFile::exists(folder.filePath("chosen.wav")));
    QCOMPARE(contents(folder.filePath("recording_7.wav")), QByteArray("cached"));
}

QTEST_GUILESS_MAIN(tst_downloadfile)
#include "tst_downloadfile.moc"
