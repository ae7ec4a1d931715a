// Downloaded files: cache names only from safe ids, whole writes through a
// temporary file that replace (never follow) a planted link and leave
// nothing behind on failure, the download's start without a request, and
// bodies from a local HTTP peer streamed to disk, refused for their type,
// size or status, with the cache readable by the user only.
#include "backend/restapimanager.h"
#include "messaging/downloadfile.h"
#include "messaging/downloadstream.h"
#include "tests/messaging/testmessagingcontext.h"
#include "tests/support/httpstub.h"
#include "tests/support/timescale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

constexpr int waitMs = 10000;

// A whole body through the stream into target, the cache's way. Empty or
// what failed.
QString writeWhole(const QString& target, const QByteArray& body)
{
    zuv::downloadStream stream(target, body.size(), true);
    QString error = stream.open();
    if (error.isEmpty())
        error = stream.append(body);
    return error.isEmpty() ? stream.commit() : error;
}

// A download of recording 7 against the stub, into the cache or a chosen file.
struct downloadRig
{
    downloadRig()
    {
        qputenv("ZUV_API_URL", stub.apiUrl().toUtf8());
        rest = std::make_unique<zuv::restAPIManager>();
        context.setRest(rest.get());
        context.setCacheFolder(folder.filePath("cache"));
    }

    void start(QObject* item, qint64 maxBytes, const QUrl& chosen = {})
    {
        zuv::downloadFile::start(context, item,
                                 {{"recording", "stored", "7", "wav"}, "recording_", "7", ".wav", "recording", "No",
                                  maxBytes},
                                 false, chosen, [this] { ++ended; }, [this](bool, const QString& path) { written = path; });
    }
    QStringList cacheEntries() const
    {
        return QDir(context.cacheDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    httpStub stub;
    QTemporaryDir folder;
    std::unique_ptr<zuv::restAPIManager> rest;
    testMessagingContext context;
    int ended = 0;
    QString written;
};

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
    void downloads_data();
    void downloads();
    void bodyStreamsToDisk();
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
    QCOMPARE(writeWhole(target, "first"), QString());
    QCOMPARE(contents(target), QByteArray("first"));
    QCOMPARE(writeWhole(target, "second, longer"), QString());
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

    QCOMPARE(writeWhole(target, "audio"), QString());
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

    QVERIFY(!writeWhole(folder.filePath(name), "audio").isEmpty());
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
    context.setCacheFolder(folder.path());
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

void tst_downloadfile::downloads_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("kept");

    QTest::newRow("audio into the cache") << 200 << QByteArray("audio/wav") << 1000 << false << true;
    QTest::newRow("audio into a chosen file") << 200 << QByteArray("audio/x-wav; rate=8000") << 600 << true << true;
    QTest::newRow("unnamed bytes") << 200 << QByteArray("application/octet-stream") << 10 << false << true;
    QTest::newRow("a web page") << 200 << QByteArray("text/html") << 10 << false << false;
    QTest::newRow("a web page for a chosen file") << 200 << QByteArray("text/html") << 10 << true << false;
    QTest::newRow("over the cap") << 200 << QByteArray("audio/wav") << 1001 << false << false;
    QTest::newRow("refused") << 404 << QByteArray("audio/wav") << 10 << false << false;
}

// A whole body of audio within the cap lands in the file, the cache one
// and its folder readable by the user only; anything else leaves nothing
// and tells the user.
void tst_downloadfile::downloads()
{
    QFETCH(int, status);
    QFETCH(QByteArray, type);
    QFETCH(int, size);
    QFETCH(bool, chosen);
    QFETCH(bool, kept);
    downloadRig rig;
    const QByteArray body(size, 'a');
    rig.stub.answer(status, type, body);
    const QString chosenFile = rig.folder.filePath("cache/chosen.wav");
    if (chosen)
        QVERIFY(QDir().mkpath(rig.context.cacheDir()));
    rig.start(this, 1000, chosen ? QUrl::fromLocalFile(chosenFile) : QUrl());
    QTRY_COMPARE_WITH_TIMEOUT(rig.ended, 1, scaledMs(waitMs));

    const QString target = chosen ? chosenFile : rig.folder.filePath("cache/recording_7.wav");
    QCOMPARE(rig.written, kept ? target : QString());
    QCOMPARE(rig.context.shown.size(), kept ? 0 : 1);
    QCOMPARE(rig.cacheEntries(), kept ? QStringList{QFileInfo(target).fileName()} : QStringList());
    if (!kept)
        return;
    QCOMPARE(contents(target), body);
    // The user's own bits repeat the owner's.
    const QFileDevice::Permissions ownBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    const QFileDevice::Permissions userOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions saved = userOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QCOMPARE(QFileInfo(target).permissions() & ~ownBits, chosen ? saved : userOnly);
    if (!chosen)
        QCOMPARE(QFileInfo(rig.context.cacheDir()).permissions() & ~ownBits, userOnly | QFileDevice::ExeOwner);
}

// The body goes to disk as it comes: while its end is still held back, the
// part received is already in the temporary file.
void tst_downloadfile::bodyStreamsToDisk()
{
    downloadRig rig;
    QByteArray body(400000, 'b');
    body[0] = 'R';
    rig.stub.answer(200, "audio/wav", body, 100000);
    rig.start(this, 1000000);
    // The file being written may have no name yet: it is found among the
    // open files.
    const auto partial = [&rig] {
        const QString cache = rig.context.cacheDir() + u'/';
        const QDir open("/proc/self/fd");
        for (const QFileInfo& fd : open.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            // The file keeps a small buffer of its own.
            if (fd.symLinkTarget().startsWith(cache) && fd.size() > 250000)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(partial(), scaledMs(waitMs));
    QCOMPARE(rig.ended, 0);
    rig.stub.release();
    QTRY_COMPARE_WITH_TIMEOUT(rig.ended, 1, scaledMs(waitMs));
    QCOMPARE(rig.written, rig.folder.filePath("cache/recording_7.wav"));
    QCOMPARE(contents(rig.written), body);
    QCOMPARE(rig.cacheEntries(), QStringList{"recording_7.wav"});
}

QTEST_GUILESS_MAIN(tst_downloadfile)
#include "tst_downloadfile.moc"
