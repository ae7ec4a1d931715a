// A sound fetched into the cache against a local HTTP peer: audio within
// the cap lands whole; a body of another type or one byte past the cap
// fails and leaves nothing in the cache.
#include "backend/restapimanager.h"
#include "routing/sounddownload.h"
#include "tests/routing/testroutingcontext.h"
#include "tests/support/httpstub.h"
#include "tests/support/timescale.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Serves one filled body per data row from an HTTP stub, starts the fetch and waits for whichever
// callback comes first. The callback count, the failure text and the cache folder's entries are
// then checked against the row, where an empty reason marks a sound that must be kept.
constexpr int waitMs = 30000;

} // namespace

class tst_sounddownload : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void download_data();
    void download();
};

void tst_sounddownload::download_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<qint64>("size");
    // What the failure names; empty for a sound that is kept.
    QTest::addColumn<QString>("reason");

    QTest::newRow("a sound") << QByteArray("audio/wav") << qint64(5000) << QString();
    QTest::newRow("spoken text") << QByteArray("audio/mpeg") << qint64(300) << QString();
    QTest::newRow("a web page") << QByteArray("text/html; charset=utf-8") << qint64(300)
                                << QString("unexpected content type text/html");
    QTest::newRow("past the cap") << QByteArray("audio/wav") << zuv::soundDownload::maxBytes + 1
                                  << QString("larger than");
}

void tst_sounddownload::download()
{
    QFETCH(QByteArray, type);
    QFETCH(qint64, size);
    QFETCH(QString, reason);
    const bool kept = reason.isEmpty();
    httpStub stub;
    stub.answerFilled(200, type, size, 'w');
    // Set before the REST manager is made, so the stub's address is in place whenever the manager
    // reads it.
    qputenv("ZUV_API_URL", stub.apiUrl().toUtf8());
    zuv::restAPIManager rest;
    QTemporaryDir folder;
    testRoutingContext context;
    context.services.rest = &rest;
    context.services.cacheDir = folder.filePath("cache");
    const QString target = context.services.cacheDir + "/sound41.wav";

    int written = 0;
    QString failure;
    zuv::soundDownload::start(
        this, context.made(), {"sound", "41", "file", "wav"}, target, [&written] { ++written; },
        [&failure](const QString& data) { failure = data; });
    // Either callback ends the wait, so a wrong outcome fails in the checks below instead of
    // running into the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(written == 1 || !failure.isEmpty(), scaledMs(waitMs));

    QCOMPARE(written, kept ? 1 : 0);
    // The row holds only part of the message, such as "larger than", so the text is searched and
    // not compared whole.
    QVERIFY2(kept ? failure.isEmpty() : failure.contains(reason), qPrintable(failure));
    // A folder that does not exist lists no entries either, so a failed fetch may leave the folder
    // unmade or empty.
    const QStringList entries =
        QDir(context.services.cacheDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(entries, kept ? QStringList{"sound41.wav"} : QStringList());
    if (kept) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(size, 'w'));
    }
}

QTEST_GUILESS_MAIN(tst_sounddownload)
#include "tst_sounddownload.moc"
