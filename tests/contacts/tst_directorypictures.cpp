// Avatars and profile icons against the platform stand-in: each picture is
// fetched once into the cache folder and read from there afterwards; names,
// ids and paths from the platform that would leave the cache folder or the
// API are refused without a request or a file.
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "base/utility.h"
#include "contacts/avatar.h"
#include "contacts/icon.h"
#include "contacts/picturecache.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/contacts/directoryfixture.h"
#include "tests/support/directorycontextdouble.h"
#include "tests/support/logtail.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace {

// The REST manager with a record of every address it was asked for; the
// record is made when the request is sent, so a refused one shows at once.
class recordingRestManager : public zuv::restAPIManager
{
public:
    // Never cleared, so tests note its size before a step and look only at what was added since.
    QList<QUrl> sent;

protected:
    // Each get, post and the like of QNetworkAccessManager ends in this virtual, so one override
    // records requests whichever call started them.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        sent.append(request.url());
        return restAPIManager::createRequest(op, request, outgoingData);
    }
};

// Every path below the cache folder's parent, the cache folder included.
QStringList filesAroundTheCache()
{
    // With no slash at the end of cacheDir(), QFileInfo takes the folder's own name as a file name
    // and absolutePath() gives the folder above. Listing from there is what reveals a file written
    // under a name such as ../x.svg.
    const QString parent = QFileInfo(zuv::utility::cacheDir()).absolutePath();
    QStringList paths;
    QDirIterator it(parent, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // QDirIterator promises no order, so two listings compare reliably only once sorted.
    paths.sort();
    return paths;
}

QString cacheFile(const QString& name)
{
    return zuv::utility::cacheDir() + '/' + name;
}

// Any kind but "avatar" makes an icon. The record is parsed before the item is returned, so
// callers that expect a cached picture read cacheUrl at once, without running the event loop.
QSharedPointer<zuv::listItem> makePicture(const QString& kind, const QJsonObject& record,
                                          const zuv::directoryContext* context)
{
    QSharedPointer<zuv::listItem> item;
    if (kind == "avatar")
        item = QSharedPointer<zuv::avatar>::create(context);
    else
        item = QSharedPointer<zuv::icon>::create(context);
    item->parseFromJSON(record);
    return item;
}

QString cacheUrlOf(const zuv::listItem& item)
{
    // A property that does not exist also ends up as an empty string here, so an empty result
    // alone does not prove a refusal.
    return item.property("cacheUrl").toString();
}

} // namespace

class tst_directorypictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void downloadedOnce_data();
    void downloadedOnce();
    void notStored_data();
    void notStored();
    void refused_data();
    void refused();
    void storedOffTheReceiversThread();
    void dataRequestsGoFirst();
    // Last: stops the stand-in.
    void fromTheCacheWithoutThePlatform_data();
    void fromTheCacheWithoutThePlatform();
    void changedFileReadAgain();

private:
    fakePlatformProcess m_platform;
    std::unique_ptr<recordingRestManager> m_rest;
    directoryContextDouble m_context;
};

void tst_directorypictures::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // Set before the manager is built, so the variable is in place whenever the manager reads it.
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<recordingRestManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    m_context.restManager = m_rest.get();

    const QJsonObject svg{{"body", QString::fromUtf8(directoryFixtureText("busy.svg"))}, {"contentType", "image/svg+xml"}};
    // The placeholders let one reply serve ids 301, 302 and 600 upwards. The "no picture" reply
    // below names user 7 and avatar 500 outright, and notStored needs that exact address to win
    // over the pattern.
    QVERIFY(m_platform.setReply("GET", "/user/{id}/avatar/{avatarId}/image/png", {{"file", "avatar.png"}}));
    QVERIFY(m_platform.setReply("GET", "/user/7/avatar/500/image/png", {{"body", "no picture"}}));
    QVERIFY(m_platform.setReply("GET", "/resources/icon/{name}", svg));
    // An unfinished tag: bytes arrive, but no image can be read from them.
    QVERIFY(m_platform.setReply("GET", "/resources/icon/broken.svg", {{"body", "<svg"}}));
}

void tst_directorypictures::downloadedOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("avatar") << "avatar" << QJsonObject{{"id", "301"}, {"pbx_user_id", "7"}, {"active", true}}
                            << "/v1/user/7/avatar/301/image/png"
                            << "avatar_301.png";
    // The record says busy.png, yet the cached file is expected as busy.svg, so the ending does
    // not come from filename. The base name does, as the blocked.svg row of notStored_data shows,
    // whose url ends in busy.svg.
    QTest::newRow("icon") << "icon"
                          << QJsonObject{{"id", "2"}, {"filename", "busy.png"}, {"url", "/resources/icon/busy.svg"}}
                          << "/v1/resources/icon/busy.svg"
                          << "busy.svg";
    // The empty record marks this row: downloadedOnce then calls icon::defaultIcon and never looks
    // at the kind.
    QTest::newRow("default icon") << "icon" << QJsonObject() << "/v1/resources/icon/online.svg"
                                  << "online.svg";
}

void tst_directorypictures::downloadedOnce()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, record);
    QFETCH(QString, path);
    QFETCH(QString, fileName);

    const qsizetype sentBefore = m_rest->sent.size();
    const QSharedPointer<zuv::listItem> item = record.isEmpty() ? zuv::icon::defaultIcon(&m_context)
                                                                : makePicture(kind, record, &m_context);
    // The request goes out a turn later, after what the item's maker sends.
    QCOMPARE(m_rest->sent.size(), sentBefore);
    // The wait runs the event loop, which is also what lets the delayed request go out.
    QTRY_VERIFY(!cacheUrlOf(*item).isEmpty());
    const QString file = cacheFile(fileName);
    QCOMPARE(cacheUrlOf(*item), QUrl::fromLocalFile(file).toString());
    QVERIFY(cacheUrlOf(*item).startsWith("file:///"));
    // The svg rows load through Qt's SVG image plugin; without it this fails even for a whole
    // file.
    QVERIFY(!QImage(file).isNull());

    // A second item of the same picture takes it from the cache.
    const QSharedPointer<zuv::listItem> again = record.isEmpty() ? zuv::icon::defaultIcon(&m_context)
                                                                 : makePicture(kind, record, &m_context);
    // Compared without a wait: a picture found in the cache has to be set while the item is being
    // made.
    QCOMPARE(cacheUrlOf(*again), cacheUrlOf(*item));
    // Counted over the whole run so far. A second download would make it 2, and a file already in
    // the cache before this row would make it 0.
    const QJsonArray requests = m_platform.requestsTo("GET", path);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.at(0)["status"].toInt(), 200);
}

void tst_directorypictures::notStored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("warning");
    // A folder stands in the file's place.
    QTest::addColumn<bool>("blocked");

    QTest::newRow("avatar that is no image")
        << "avatar" << QJsonObject{{"id", "500"}, {"pbx_user_id", "7"}, {"active", true}} << "avatar_500.png"
        << "downloading avatar failed. Image not valid" << false;
    QTest::newRow("icon that is no image")
        << "icon" << QJsonObject{{"filename", "broken.svg"}, {"url", "/resources/icon/broken.svg"}} << "broken.svg"
        << "downloading icon failed. Image not valid" << false;
    // The url leads to a good picture, so only the folder in the file's place can make this row
    // fail to store it.
    QTest::newRow("icon that cannot be written")
        << "icon" << QJsonObject{{"filename", "blocked.svg"}, {"url", "/resources/icon/busy.svg"}} << "blocked.svg"
        << "downloading icon failed. Couldn't open file in write mode" << true;
}

void tst_directorypictures::notStored()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, record);
    QFETCH(QString, fileName);
    QFETCH(QString, warning);
    QFETCH(bool, blocked);

    // Opening a folder for writing fails everywhere, so the write error needs no change of
    // permissions.
    if (blocked)
        QVERIFY(QDir().mkpath(cacheFile(fileName)));
    logTail log;
    auto item = kind == "avatar" ? QSharedPointer<zuv::listItem>(QSharedPointer<zuv::avatar>::create(&m_context))
                                 : QSharedPointer<zuv::listItem>(QSharedPointer<zuv::icon>::create(&m_context));
    // The spy has to be attached before parsing, which is why the item is not made by makePicture
    // here.
    QSignalSpy handled(item.data(), kind == "avatar" ? SIGNAL(dataChanged()) : SIGNAL(cacheUrlChanged()));
    item->parseFromJSON(record);
    // Drops whatever parsing itself emitted. The download's result cannot be lost by this, since
    // no event loop has run since the item was parsed.
    handled.clear();

    QTRY_VERIFY(!handled.isEmpty());
    QVERIFY2(log.text().contains(warning.toUtf8()), log.text().constData());
    QCOMPARE(cacheUrlOf(*item), QString());
    // What came is kept on disk, as it came.
    QCOMPARE(QFileInfo(cacheFile(fileName)).isFile(), !blocked);
}

void tst_directorypictures::refused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("warning");

    // The rows vary one thing at a time: a bad file name comes with a url that is served, and a
    // bad url with a harmless name, u1.svg to u8.svg. The warning then shows which check refused
    // the record.
    const auto icon = [](const QString& fileName, const QString& url) {
        return QJsonObject{{"id", "9"}, {"filename", fileName}, {"url", url}};
    };
    const QString served = "/resources/icon/busy.svg";
    const char* badName = "refused icon file name";
    QTest::newRow("file name climbing up") << "icon" << icon("../x.svg", served) << badName;
    QTest::newRow("file name with a folder") << "icon" << icon("a/b.svg", served) << badName;
    QTest::newRow("absolute file name") << "icon" << icon("/abs.svg", served) << badName;
    QTest::newRow("file name ..") << "icon" << icon("..", served) << badName;
    // The string is ..\x.svg, which climbs only where the backslash separates folders; it is to be
    // refused on every platform.
    QTest::newRow("file name with a backslash") << "icon" << icon("..\\x.svg", served) << badName;
    QTest::newRow("no file name") << "icon" << icon("", served) << badName;

    const char* badUrl = "refused icon url";
    const QString port = QString::number(QUrl(m_platform.apiUrl()).port());
    // Right behind a bare host, an @ turns that host into user info, and what follows becomes the
    // host.
    QTest::newRow("url with @host") << "icon" << icon("u1.svg", "@127.0.0.1:" + port + "/v1" + served) << badUrl;
    // Looks like a path, but two leading slashes replace the host when the url is resolved,
    // keeping just the scheme.
    QTest::newRow("url with an authority") << "icon" << icon("u2.svg", "//127.0.0.1:" + port + "/v1" + served)
                                           << badUrl;
    QTest::newRow("url of another origin") << "icon" << icon("u3.svg", "http://other.example" + served) << badUrl;
    // Host and port are those of the API, so comparing them without the scheme would let this
    // pass.
    QTest::newRow("url of the same host, other scheme")
        << "icon" << icon("u4.svg", "https://127.0.0.1:" + port + "/v1" + served) << badUrl;
    QTest::newRow("url climbing out of the API") << "icon" << icon("u5.svg", "/../../x") << badUrl;
    // %2E and %2e both decode to a dot, so a search for literal dots would miss this climb.
    QTest::newRow("url climbing, encoded") << "icon" << icon("u6.svg", "/%2E%2E/%2e%2e/x") << badUrl;
    QTest::newRow("relative url") << "icon" << icon("u7.svg", "resources/icon/busy.svg") << badUrl;
    // Some URL readers treat a backslash as a slash, which would turn this into a url with a host
    // of its own.
    QTest::newRow("url with a backslash") << "icon" << icon("u8.svg", "/\\127.0.0.1/x") << badUrl;

    const char* badId = "refused avatar id";
    const auto avatar = [](const QString& id) {
        return QJsonObject{{"id", id}, {"pbx_user_id", "7"}, {"active", true}};
    };
    // Begins with digits, so a check of the start alone would accept it.
    QTest::newRow("avatar id climbing up") << "avatar" << avatar("12/../x") << badId;
    QTest::newRow("avatar id of letters") << "avatar" << avatar("abc") << badId;
    QTest::newRow("empty avatar id") << "avatar" << avatar("") << badId;
}

void tst_directorypictures::refused()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, record);
    QFETCH(QString, warning);

    zuv::logger::instance()->info("tst_directorypictures", "refused", QTest::currentDataTag());
    const QStringList filesBefore = filesAroundTheCache();
    const qsizetype sentBefore = m_rest->sent.size();
    logTail log;

    const QSharedPointer<zuv::listItem> item = makePicture(kind, record, &m_context);
    QCOMPARE(cacheUrlOf(*item), QString());
    // Downloads are sent a turn after the item is made. Without this turn, the check of sent would
    // pass even for a record that was let through.
    QCoreApplication::processEvents();
    QCOMPARE(m_rest->sent.mid(sentBefore), QList<QUrl>());
    QCOMPARE(filesAroundTheCache(), filesBefore);
    QVERIFY2(log.text().contains(warning.toUtf8()), log.text().constData());
}

// The reply is in while every pool thread is held: the GUI thread has not
// written the picture. Released, the pool writes it whole; the receiver,
// gone meanwhile, hears nothing.
void tst_directorypictures::storedOffTheReceiversThread()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    // Starts with no permits, so each job below blocks its thread; one job per thread leaves none
    // for the picture.
    QSemaphore held;
    const int threads = pool->maxThreadCount();
    for (int thread = 0; thread < threads; ++thread)
        pool->start([&held] { held.acquire(); });
    auto receiver = std::make_unique<QObject>();
    bool handled = false;
    const QString file = cacheFile("avatar_302.png");
    QSignalSpy replies(m_rest.get(), &QNetworkAccessManager::finished);
    zuv::pictureCache::download(m_rest.get(), m_platform.url("/user/7/avatar/302/image/png"), file, receiver.get(),
                                [&handled](zuv::pictureCache::outcome) { handled = true; });
    QTRY_COMPARE(replies.size(), 1);
    // Gives slots queued by the reply a chance to run, so a write on this thread would show in the
    // next check.
    QCoreApplication::processEvents();
    QVERIFY(!QFile::exists(file));
    // Destroyed before the pool is released, so the outcome can only come up once the receiver is
    // gone.
    receiver.reset();
    // One permit for each held job; with fewer, a thread would stay blocked and waitForDone would
    // time out.
    held.release(threads);
    QVERIFY(pool->waitForDone(60000));
    // A call queued for this thread would be delivered here, which gives the last check its
    // meaning.
    QCoreApplication::processEvents();
    QVERIFY(!QImage(file).isNull());
    QVERIFY(!handled);
}

// A directory load names hundreds of pictures: while they wait for the
// connections (six per host), a data request sent after them goes out before
// the pictures that are still waiting.
void tst_directorypictures::dataRequestsGoFirst()
{
    const QString picturePath = "/user/{id}/avatar/{avatarId}/image/png";
    // Slow pictures hold every connection while the rest wait.
    QVERIFY(m_platform.setFailure("GET", picturePath, 0, 300));
    QVERIFY(m_platform.setReply("GET", "/user/data", {{"body", "data"}}));
    QVERIFY(m_platform.clearRequests());
    auto receiver = std::make_unique<QObject>();
    // Twice the six connections, so six pictures are under way and six still wait.
    const int pictures = 12;
    int handled = 0;
    const int sentBefore = m_rest->sent.size();
    for (int picture = 0; picture < pictures; ++picture) {
        const QString id = QString::number(600 + picture);
        zuv::pictureCache::download(m_rest.get(), m_platform.url("/user/7/avatar/" + id + "/image/png"),
                                    cacheFile("avatar_" + id + ".png"), receiver.get(),
                                    [&handled](zuv::pictureCache::outcome) { ++handled; });
    }
    // A request counts as sent when it is handed to the manager, not when it gets a connection.
    // All twelve are thus queued before the data request exists, and plain first come, first
    // served would put that at index 12.
    QTRY_COMPARE(m_rest->sent.size() - sentBefore, pictures);
    bool dataArrived = false;
    auto data = std::make_unique<zuv::networkRequest>(QNetworkAccessManager::GetOperation,
                                                      QNetworkRequest(m_platform.url("/user/data")), QByteArray());
    connect(data.get(), &zuv::networkRequest::finished, this, [&dataArrived] { dataArrived = true; });
    // Ownership moves away and data is null afterwards, so the signal had to be connected before.
    m_rest->send(std::move(data));
    QTRY_VERIFY_WITH_TIMEOUT(dataArrived && handled == pictures, 60000);
    QVERIFY(m_platform.clearFailures());

    QStringList arrived;
    for (const QJsonValue& request : m_platform.requests())
        arrived.append(request["path"].toString());
    // A request that never arrived gives -1, which would pass the "at most 6" check, so it is
    // caught first.
    const qsizetype dataAt = arrived.indexOf("/v1/user/data");
    QVERIFY2(dataAt >= 0, qPrintable(arrived.join(' ')));
    // At the latest right after the pictures that held the connections.
    QVERIFY2(dataAt <= 6, qPrintable(arrived.join(' ')));
}

void tst_directorypictures::fromTheCacheWithoutThePlatform_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("avatar") << "avatar" << QJsonObject{{"id", "301"}, {"pbx_user_id", "7"}, {"active", true}}
                            << "avatar_301.png";
    QTest::newRow("icon") << "icon"
                          << QJsonObject{{"id", "2"}, {"filename", "busy.png"}, {"url", "/resources/icon/busy.svg"}}
                          << "busy.svg";
}

void tst_directorypictures::fromTheCacheWithoutThePlatform()
{
    QFETCH(QString, kind);
    QFETCH(QJsonObject, record);
    QFETCH(QString, fileName);

    m_platform.stop();
    const qsizetype sentBefore = m_rest->sent.size();
    const QSharedPointer<zuv::listItem> item = makePicture(kind, record, &m_context);
    QCOMPARE(cacheUrlOf(*item), QUrl::fromLocalFile(cacheFile(fileName)).toString());
    // A late request would go out in this turn and be recorded although the platform is down.
    QCoreApplication::processEvents();
    QCOMPARE(m_rest->sent.size(), sentBefore);
}

// A file once read as a picture is read again after it changed or went.
void tst_directorypictures::changedFileReadAgain()
{
    const QString path = cacheFile("changing.png");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));
    // Asked twice in a row, so that an answer remembered from the first read is tested as well.
    QCOMPARE(zuv::pictureCache::urlOf(path), QUrl::fromLocalFile(path).toString());
    QCOMPARE(zuv::pictureCache::urlOf(path), QUrl::fromLocalFile(path).toString());
    {
        // The block closes the file and so flushes it; before that, the ten bytes could still sit
        // in QFile's buffer while urlOf reads the old state. WriteOnly truncates, so nothing of
        // the PNG remains.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("no picture") > 0);
    }
    QCOMPARE(zuv::pictureCache::urlOf(path), QString());
    // The same picture at the same path: having been rejected once must not stick to the path.
    QVERIFY(picture.save(path));
    QCOMPARE(zuv::pictureCache::urlOf(path), QUrl::fromLocalFile(path).toString());
    QVERIFY(QFile::remove(path));
    QCOMPARE(zuv::pictureCache::urlOf(path), QString());
}

// The moc include below is needed because the Q_OBJECT class is defined in a source file, not a
// header.
QTEST_MAIN(tst_directorypictures)
#include "tst_directorypictures.moc"
