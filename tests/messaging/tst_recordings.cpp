// The recordings manager against the platform stand-in, whose pushes arrive
// over the real event channel, on a manual clock: paging to the end, the
// search debounce, a stale page dropped, live recordings with and without a
// duration, the unread counter, removals that wait for the platform, a new
// start, and downloads written once, replayed from the cache and left
// unwritten when refused or cut.
#include "tests/support/timescale.h"

#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "messaging/recording.h"
#include "messaging/recordings.h"
#include "settings/notifications.h"
#include "tests/calls/platformsession.h"
#include "tests/messaging/testmessagingcontext.h"
#include "tests/support/manualclock.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using recordingPtr = QSharedPointer<zuv::recording>;

#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(platformSession::waitMs))

const QString pagePath = QStringLiteral("/v1/user/recordings");

// The manager on a context of its own, its clock standing still.
struct recordingsRig
{
    explicit recordingsRig(platformSession& session)
    {
        context.setRest(session.rest.get());
        context.setClock(&clock);
        context.setCacheFolder(cache.path());
        for (int user = 1001; user <= 1008; ++user) {
            const QString id = QString::number(user);
            context.addContact(id + "_user", id, "User" + id, "Surname");
        }
        manager = std::make_unique<zuv::recordings>(context, session.events.get());
    }

    int rows() const { return context.recordingList.count(); }
    recordingPtr at(int row) const { return context.recordingList.getAt(row).objectCast<zuv::recording>(); }
    QStringList ids() const
    {
        QStringList result;
        for (int row = 0; row < rows(); ++row)
            result.append(at(row)->id());
        return result;
    }

    manualClock clock;
    QTemporaryDir cache;
    testMessagingContext context;
    QAbstractItemModelTester tester{&context.recordingList, QAbstractItemModelTester::FailureReportingMode::QtTest};
    std::unique_ptr<zuv::recordings> manager;
};

QStringList idsOf(const QJsonArray& rows)
{
    QStringList ids;
    for (const QJsonValue& row : rows)
        ids.append(row["id"].toString());
    return ids;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_recordings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pagingToTheEnd();
    void searchDebounce();
    void stalePageDropped();
    void liveRecordings_data();
    void liveRecordings();
    void unreadCounter();
    void resetUnreadAfterAnswer_data();
    void resetUnreadAfterAnswer();
    void removal_data();
    void removal();
    void startAgain();
    void removeAll();
    void downloads();
    void replayFromCacheWithPlatformGone();

private:
    // Starts the list and waits for its first page.
    bool load();
    QStringList recordingsOnStandIn();
    // The event arrived over the channel and its handler has run.
    bool pushedRecording(const std::function<bool()>& push);

    platformSession m_session;
    std::unique_ptr<recordingsRig> m_rig;
};

// The stand-in is not reset between the tests: a reset drops the event
// channel. Tests read what they need off the stand-in.
void tst_recordings::initTestCase()
{
    QVERIFY(m_session.start());
}

void tst_recordings::init()
{
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(m_session.platform.clearRequests());
    m_rig = std::make_unique<recordingsRig>(m_session);
}

void tst_recordings::cleanup()
{
    m_rig.reset();
}

bool tst_recordings::load()
{
    m_rig->manager->init();
    return QTest::qWaitFor([this] { return m_rig->rows() > 0 && !m_rig->manager->loading(); },
                           scaledMs(6 * platformSession::waitMs));
}

QStringList tst_recordings::recordingsOnStandIn()
{
    return idsOf(m_session.platform.voicemailState().value("recordings").toArray());
}

bool tst_recordings::pushedRecording(const std::function<bool()>& push)
{
    QSignalSpy arrived(m_session.events.get(), &zuv::websocket::recordingEvent);
    if (!push() || !QTest::qWaitFor([&] { return !arrived.isEmpty(); }, scaledMs(platformSession::waitMs)))
        return false;
    QCoreApplication::processEvents();
    return true;
}

// Pages of 50 in the platform's order, one request at a time, until the
// rows reach the platform's count; then nothing more is asked.
void tst_recordings::pagingToTheEnd()
{
    const QStringList expected = recordingsOnStandIn();
    QVERIFY(expected.size() > 2 * zuv::recordings::pageSize);
    QVERIFY(load());
    QCOMPARE(m_rig->rows(), zuv::recordings::pageSize);
    QCOMPARE(m_rig->manager->allRowsCount(), expected.size());
    QVERIFY(m_rig->context.unreadRecordingsCount() >= 0);

    while (m_rig->rows() < expected.size()) {
        const int held = m_rig->rows();
        m_rig->manager->requestNextRows();
        m_rig->manager->requestNextRows();
        WAIT_FOR(m_rig->rows() > held && !m_rig->manager->loading());
    }
    m_rig->manager->requestNextRows();
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->ids(), expected);

    const QJsonArray asked = m_session.platform.requestsTo("GET", pagePath);
    QCOMPARE(asked.size(), 3);
    for (int page = 0; page < asked.size(); ++page)
        QCOMPARE(asked.at(page)["query"].toString(),
                 QString("limit=50&order=DESC&limit_from=%1&search=").arg(page * 50));
}

// The list empties at once; the page is asked 2000 ms after the last change,
// with the search text encoded as one value.
void tst_recordings::searchDebounce()
{
    QVERIFY(load());
    QVERIFY(m_session.platform.clearRequests());
    QSignalSpy changed(m_rig->manager.get(), &zuv::recordings::searchTextChanged);

    m_rig->manager->setSearchText("U");
    QCOMPARE(m_rig->rows(), 0);
    m_rig->clock.advance(1500);
    m_rig->manager->setSearchText("User & co");
    m_rig->manager->setSearchText("User & co");
    QCOMPARE(changed.count(), 2);
    m_rig->clock.advance(1999);
    QVERIFY(!m_rig->manager->loading());
    QCoreApplication::processEvents();
    QCOMPARE(m_session.platform.requestsTo("GET", pagePath).size(), 0);
    m_rig->clock.advance(1);
    WAIT_FOR(!m_rig->manager->loading());
    const QJsonArray asked = m_session.platform.requestsTo("GET", pagePath);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0)["query"].toString(), QString("limit=50&order=DESC&limit_from=0&search=User%20%26%20co"));
    QCOMPARE(m_rig->manager->searchText(), QString("User & co"));
    QCOMPARE(m_rig->manager->allRowsCount(), 0);
    QCOMPARE(m_rig->rows(), 0);
}

// A page asked before a new search answers after the search's page: it
// is dropped, and the list holds the search's rows only.
void tst_recordings::stalePageDropped()
{
    const QJsonArray onStandIn = m_session.platform.voicemailState().value("recordings").toArray();
    QVERIFY(onStandIn.size() > 60);
    const QString search = onStandIn.at(60)["remote_callerid"].toString();
    QStringList expected;
    for (const QJsonValue& row : onStandIn) {
        if (row["remote_callerid"].toString().contains(search, Qt::CaseInsensitive)
            || row["remote_name"].toString().contains(search, Qt::CaseInsensitive))
            expected.append(row["id"].toString());
    }

    QVERIFY(m_session.platform.setFailure("GET", "/user/recordings", 0, 300, 1));
    QSignalSpy answered(m_session.rest.get(), &QNetworkAccessManager::finished);
    m_rig->manager->init();
    QVERIFY(m_rig->manager->loading());
    m_rig->manager->setSearchText(search);
    m_rig->clock.advance(zuv::recordings::reloadDelayMs);
    WAIT_FOR(answered.count() == 2);
    QCoreApplication::processEvents();

    QVERIFY(!m_rig->manager->loading());
    QCOMPARE(m_rig->ids(), expected);
    QCOMPARE(m_rig->manager->allRowsCount(), expected.size());
}

void tst_recordings::liveRecordings_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<bool>("listed");

    const QJsonObject named{{"remote_name", "Nils Nilsson"}, {"remote_callerid", "+4631123"}, {"duration", 42}};
    QTest::newRow("with duration") << named << "" << true << true;
    QTest::newRow("during a search") << named << "nothing like it" << true << true;
    QTest::newRow("notices off") << named << "" << false << true;
    QTest::newRow("without duration") << QJsonObject{{"duration", QJsonValue()}} << "" << true << false;
    QTest::newRow("duration not a number") << QJsonObject{{"duration", "long"}} << "" << true << false;
}

// A recording with a duration goes on top, whatever the search, counts as
// unread and is announced when the user wants it; one without is dropped.
void tst_recordings::liveRecordings()
{
    QFETCH(QJsonObject, fields);
    QFETCH(QString, search);
    QFETCH(bool, notify);
    QFETCH(bool, listed);
    QVERIFY(load());
    if (!search.isEmpty()) {
        m_rig->manager->setSearchText(search);
        m_rig->clock.advance(zuv::recordings::reloadDelayMs);
        WAIT_FOR(!m_rig->manager->loading());
    }
    m_rig->context.preferences.notifications()->setNewRecording(notify);
    const int rows = m_rig->rows();
    const int all = m_rig->manager->allRowsCount();
    const int unread = m_rig->context.unreadRecordingsCount();

    QJsonObject added;
    QVERIFY(pushedRecording([&] {
        added = m_session.platform.addRecording(fields);
        return !added.isEmpty();
    }));

    QCOMPARE(m_rig->rows(), rows + (listed ? 1 : 0));
    QCOMPARE(m_rig->manager->allRowsCount(), all + (listed ? 1 : 0));
    QCOMPARE(m_rig->context.unreadRecordingsCount(), unread + (listed ? 1 : 0));
    QCOMPARE(m_rig->context.shown.size(), listed && notify ? 1 : 0);
    if (!listed)
        return;
    QCOMPARE(m_rig->at(0)->id(), added["id"].toString());
    QCOMPARE(m_rig->at(0)->duration(), 42);
    if (!notify)
        return;
    const auto& notice = m_rig->context.shown.at(0);
    QCOMPARE(notice.id, "recording" + added["id"].toString());
    QCOMPARE(notice.type, QString("default"));
    QCOMPARE(notice.timeout, 7000);
    const QJsonObject data{{"itemId", added["id"]},  {"origin", zuv::NotificationOrigin::Recording},     {"headerText", "Recording"},
                           {"subHeaderText", "Nils Nilsson"}, {"iconName", "voicemail.svg"}, {"buttonName", ""}};
    QCOMPARE(notice.data, data);

    // A click on it opens the recordings; other actions do nothing.
    const auto act = [&](zuv::NotificationAction::Enum action) {
        m_rig->manager->actOnNotification(zuv::NotificationOrigin::Recording, added["id"].toString(), action, {});
    };
    act(zuv::NotificationAction::Press);
    act(zuv::NotificationAction::Open);
    QCOMPARE(m_rig->context.navigations.size(), 1);
    QCOMPARE(m_rig->context.navigations.at(0).module, QString("recordings"));
}

// "UnreadCount" sets the counter when it names recordings, else leaves it.
void tst_recordings::unreadCounter()
{
    m_rig->context.setUnreadRecordingsCount(3);
    const auto pushed = [this](const QJsonObject& counters) {
        QSignalSpy arrived(m_session.events.get(), &zuv::websocket::unreadCountEvent);
        return m_session.platform.pushUnreadCounts(counters) > 0
            && QTest::qWaitFor([&] { return !arrived.isEmpty(); }, scaledMs(platformSession::waitMs));
    };
    QVERIFY(pushed({{"voicemail", 9}}));
    QCOMPARE(m_rig->context.unreadRecordingsCount(), 3);
    QVERIFY(pushed({{"recording", 7}, {"voicemail", 9}}));
    QCOMPARE(m_rig->context.unreadRecordingsCount(), 7);
}

void tst_recordings::resetUnreadAfterAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("after");
    QTest::newRow("taken") << 0 << 0;
    QTest::newRow("refused") << 500 << 4;
}

void tst_recordings::resetUnreadAfterAnswer()
{
    QFETCH(int, status);
    QFETCH(int, after);
    QVERIFY(m_session.platform.setFailure("POST", "/unread/recording/all", status, 100, 1));
    QSignalSpy answered(m_session.rest.get(), &QNetworkAccessManager::finished);
    m_rig->context.setUnreadRecordingsCount(4);
    m_rig->manager->qmlResetUnreadRecordingsCounter();
    QCOMPARE(m_rig->context.unreadRecordingsCount(), 4);
    WAIT_FOR(answered.count() == 1);
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->context.unreadRecordingsCount(), after);
    QCOMPARE(m_session.platform.requestsTo("POST", "/v1/unread/recording/all").size(), 1);
}

void tst_recordings::removal_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("taken") << 0;
    QTest::newRow("refused") << 500;
}

// The row goes only once the platform has removed it; a refusal keeps it
// and tells the user.
void tst_recordings::removal()
{
    QFETCH(int, status);
    QVERIFY(load());
    QVERIFY(m_session.platform.setFailure("DELETE", "/recording/stored/{id}", status, 0, 1));
    const recordingPtr second = m_rig->at(1);
    const int all = m_rig->manager->allRowsCount();
    QSignalSpy answered(m_session.rest.get(), &QNetworkAccessManager::finished);
    m_rig->manager->qmlRemoveRecording(second.data());
    WAIT_FOR(answered.count() == 1);
    QCoreApplication::processEvents();

    const bool taken = status == 0;
    QCOMPARE(m_rig->context.recordingList.contains(second->id()), !taken);
    QCOMPARE(m_rig->manager->allRowsCount(), all - (taken ? 1 : 0));
    QCOMPARE(recordingsOnStandIn().contains(second->id()), !taken);
    QCOMPARE(m_rig->context.shown.size(), taken ? 0 : 1);
    if (!taken)
        QCOMPARE(m_rig->context.shown.at(0).data.value("headerText").toString(), QString("Recording not removed"));
}

// After another sign-in the list starts empty, the counter at 0, before
// the first page comes again.
void tst_recordings::startAgain()
{
    QVERIFY(load());
    m_rig->context.setUnreadRecordingsCount(5);
    QVERIFY(m_session.platform.setFailure("GET", "/user/recordings", 0, 100, 1));
    m_rig->manager->init();
    QCOMPARE(m_rig->rows(), 0);
    QCOMPARE(m_rig->context.unreadRecordingsCount(), 0);
    QCOMPARE(m_rig->manager->allRowsCount(), zuv::recordings::pageSize);
    WAIT_FOR(m_rig->rows() == zuv::recordings::pageSize && !m_rig->manager->loading());
    QCOMPARE(m_rig->ids(), recordingsOnStandIn().mid(0, zuv::recordings::pageSize));
}

// Refused, everything stays and the user is told; taken, the list empties.
void tst_recordings::removeAll()
{
    QVERIFY(load());
    const int rows = m_rig->rows();
    QVERIFY(m_session.platform.setFailure("DELETE", "/user/recordings", 500, 0, 1));
    QSignalSpy answered(m_session.rest.get(), &QNetworkAccessManager::finished);
    m_rig->manager->qmlRemoveAll();
    WAIT_FOR(answered.count() == 1);
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->rows(), rows);
    QCOMPARE(m_rig->context.shown.size(), 1);
    QVERIFY(!recordingsOnStandIn().isEmpty());

    m_rig->context.setUnreadRecordingsCount(2);
    m_rig->manager->qmlRemoveAll();
    WAIT_FOR(answered.count() == 2);
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->rows(), 0);
    QCOMPARE(m_rig->context.unreadRecordingsCount(), 0);
    QCOMPARE(m_rig->manager->allRowsCount(), zuv::recordings::pageSize);
    QVERIFY(recordingsOnStandIn().isEmpty());
}

// A play is fetched once into the cache and then announced from there; a
// refused or cut download writes nothing and keeps a chosen file as it was.
void tst_recordings::downloads()
{
    m_rig->context.preferences.notifications()->setNewRecording(false);
    for (int i = 0; i < 3; ++i)
        QVERIFY(pushedRecording([this] { return !m_session.platform.addRecording({{"duration", 30}}).isEmpty(); }));
    QCOMPARE(m_rig->rows(), 3);
    const QString cache = m_rig->cache.path();
    // What the download announced once it ended.
    const auto fetch = [](const recordingPtr& item, const QUrl& fileName) {
        QSignalSpy finished(item.data(), &zuv::recording::downloadFinished);
        item->setDownloading(true);
        item->download(true, fileName);
        if (!QTest::qWaitFor([&] { return !item->downloading(); }, scaledMs(platformSession::waitMs)))
            return QList<QList<QVariant>>{{"never ended"}};
        return QList<QList<QVariant>>(finished);
    };

    const recordingPtr played = m_rig->at(0);
    const QString cached = cache + "/recording_" + played->id() + ".wav";
    for (int play = 0; play < 2; ++play) {
        const QList<QList<QVariant>> finished = fetch(played, {});
        QCOMPARE(finished, (QList<QList<QVariant>>{{true, cached}}));
    }
    QCOMPARE(m_session.platform.requestsTo("GET", "/v1/recording/stored/" + played->id() + "/wav").size(), 1);
    const QByteArray audio = contents(cached);
    QVERIFY(audio.startsWith("RIFF"));
    QCOMPARE(audio.size(), 24044);

    // Refused and cut downloads of a play, and a cut save over a file.
    const recordingPtr other = m_rig->at(1);
    QVERIFY(m_session.platform.setFailure("GET", "/recording/stored/{id}/wav", 404, 0, 1));
    QVERIFY(fetch(other, {}).isEmpty());
    QVERIFY(m_session.platform.cutNextDownloads(2));
    QVERIFY(fetch(other, {}).isEmpty());
    const QString chosen = cache + "/chosen.wav";
    {
        QFile old(chosen);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    QVERIFY(fetch(other, QUrl::fromLocalFile(chosen)).isEmpty());
    QCOMPARE(contents(chosen), QByteArray("old"));
    QCOMPARE(QDir(cache).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"chosen.wav", "recording_" + played->id() + ".wav"}));
    QCOMPARE(m_rig->context.shown.size(), 3);

    // A chosen file is always fetched, even when the cache has the audio.
    QCOMPARE(fetch(played, QUrl::fromLocalFile(chosen)), (QList<QList<QVariant>>{{true, chosen}}));
    QCOMPARE(contents(chosen), audio);
}

// With the platform gone, a play of cached audio still plays; a save
// cannot be made and leaves nothing.
void tst_recordings::replayFromCacheWithPlatformGone()
{
    QVERIFY(pushedRecording([this] { return !m_session.platform.addRecording({{"duration", 30}}).isEmpty(); }));
    const recordingPtr item = m_rig->at(0);
    QSignalSpy finished(item.data(), &zuv::recording::downloadFinished);
    item->download(false);
    WAIT_FOR(finished.count() == 1);
    m_session.platform.stop();

    item->setDownloading(true);
    item->download(true);
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1), (QList<QVariant>{true, m_rig->cache.path() + "/recording_" + item->id() + ".wav"}));
    QVERIFY(!item->downloading());

    const QString chosen = m_rig->cache.path() + "/saved.wav";
    item->setDownloading(true);
    item->download(false, QUrl::fromLocalFile(chosen));
    WAIT_FOR(!item->downloading());
    QCOMPARE(finished.count(), 2);
    QVERIFY(!QFile::exists(chosen));
}

QTEST_MAIN(tst_recordings)
#include "tst_recordings.moc"
