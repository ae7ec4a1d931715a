// The call item's on-demand lists against the platform stand-in: when the
// earlier calls, the call travel and the transcript are fetched, the paths
// they go to, and how the replies fill the lists.
#include "backend/permissions.h"
#include "backend/restapimanager.h"
#include "calls/call.h"
#include "calls/callcontact.h"
#include "calls/callhistory.h"
#include "calls/calltravel.h"
#include "calls/jsonrecord.h"
#include "calls/transcriptionmessage.h"
#include "settings/user.h"
#include "tests/calls/callsfixtures.h"
#include "tests/calls/directoryentry.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using callPointer = QSharedPointer<zuv::call>;

// A remote number that would climb out of its path segment if it were not encoded.
const QString hostileNumber = QStringLiteral("0701/../x y");
const QString hostileNumberPath = QStringLiteral("/v1/user/call/0701%2F..%2Fx%20y");

QString fixture(const QString& name)
{
    return QString::fromUtf8(callsFixture(name));
}

QJsonObject jsonReply(const QString& body)
{
    return {{"body", body}, {"contentType", "application/json"}};
}

QJsonObject callRecord(int legState, const QString& transcriptId = QString())
{
    QJsonObject record{{"direction", "IN"},
                       {"local", QJsonArray{QJsonObject{{"id", "ch-1"}, {"state", legState}, {"answer", 1}}}},
                       {"remote", QJsonArray{QJsonObject{{"name", "Ada"}, {"number", hostileNumber}}}}};
    if (!transcriptId.isEmpty())
        record.insert("transcript_id", transcriptId);
    return record;
}

QStringList paths(const QJsonArray& requests)
{
    QStringList result;
    for (const QJsonValue& request : requests)
        result.append(request.toObject().value("path").toString());
    return result;
}

} // namespace

class tst_callfetch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void historyOncePerAdoptedCall();
    void noHistoryWithoutRemoteParty();
    void whenCallTravelIsFetched_data();
    void whenCallTravelIsFetched();
    void colleagueFromCallTravel_data();
    void colleagueFromCallTravel();
    void transcriptOncePerId();
    void replyAfterCallIsGone();

private:
    // A fresh call from the record, as the owner of the call list parses it.
    callPointer parsed(const QJsonObject& record, const QString& guid);
    // Reloads the permissions with or without the call-travel right.
    bool loadPermissions(bool callTravel);
    // The paths of the requests so far that start with prefix.
    QStringList requestPaths(const QString& prefix);

    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<zuv::permissions> m_permissions;
    std::unique_ptr<zuvPref::user> m_user;
    bool m_userSelected = true;
    directoryFixture m_fixture;
    zuv::callsContext& m_context = m_fixture.context;
    // The feature's view shows the calls whose route has a step.
    zuv::list& m_calls = *m_context.calls();
    zuv::listProxy& m_callsWithCallTravel = *m_context.callsWithCallTravel();
};

void tst_callfetch::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    m_permissions = std::make_unique<zuv::permissions>(m_rest.get());
    m_permissions->setOwnUserIdSource([] { return QStringLiteral("u1"); });

    m_fixture.directory.append(entryDouble::person("u7_user", "Ada", "Lundqvist"));
    m_fixture.directory.append(entryDouble::person("u8_user", "Bo", ""));

    m_context.services().rest = m_rest.get();
    m_context.services().acl = m_permissions.get();
    m_context.services().sharedPreferences = [this] { return m_userSelected ? m_user.get() : nullptr; };
}

void tst_callfetch::init()
{
    zuv::jsonRecord::forgetReports();
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
    QVERIFY(m_platform.setReply("GET", "/user/call/{number}", jsonReply(fixture("history-reply.json"))));
    QVERIFY(m_platform.setReply("GET", "/user/calltravel/{guid}", jsonReply(fixture("calltravel-reply.json"))));
    QVERIFY(m_platform.setReply("GET", "/transcript/{id}", jsonReply(fixture("transcript-reply.json"))));
    QVERIFY(loadPermissions(true));
    m_user = std::make_unique<zuvPref::user>();
    m_user->setShowCallTravel(true);
    m_user->setFullscreenMode(false);
    m_user->setShowUserInfoOnAnsweringMissedCall(true);
    m_userSelected = true;
    m_calls.clear();
    QVERIFY(m_platform.clearRequests());
}

void tst_callfetch::cleanupTestCase()
{
    m_calls.clear();
}

callPointer tst_callfetch::parsed(const QJsonObject& record, const QString& guid)
{
    auto item = callPointer::create(&m_context);
    item->setCallGuid(guid);
    item->parseFromJSON(record);
    return item;
}

bool tst_callfetch::loadPermissions(bool callTravel)
{
    const QJsonArray general{
        QJsonObject{{"permission", callTravel ? 2 : 0}, {"type", "call_travel"}, {"namespace", "user"}}};
    if (!m_platform.setReply("GET", "/user/{id}/acl/permission", {{"json", QJsonObject{{"general", general}}}}))
        return false;
    QSignalSpy initialized(m_permissions.get(), &zuv::permissions::initialized);
    m_permissions->init();
    return initialized.wait(scaledMs(5000)) && m_permissions->callTravelPermitted() == callTravel;
}

QStringList tst_callfetch::requestPaths(const QString& prefix)
{
    QStringList result;
    for (const QString& path : paths(m_platform.requests())) {
        if (path.startsWith(prefix))
            result.append(path);
    }
    return result;
}

// The earlier calls with the remote number come once, for the kept call
// only; the number stays one path segment however it reads.
void tst_callfetch::historyOncePerAdoptedCall()
{
    const callPointer subject = parsed(callRecord(zuv::ChannelStatus::Ring), "g-1");
    subject->requestHistory();
    m_calls.append(subject);
    subject->connectSignals();
    QTRY_COMPARE(subject->history()->count(), 2);

    logTail log;
    subject->requestHistory();
    subject->connectSignals();
    QCOMPARE(requestPaths("/v1/user/call/"), QStringList{hostileNumberPath});

    // Earlier calls show the colleague who took part, on either side.
    const auto first = subject->history()->getAt(0).objectCast<zuv::callHistory>();
    const auto second = subject->history()->getAt(1).objectCast<zuv::callHistory>();
    QCOMPARE(ids(*subject->history()), (QStringList{"h1", "h2"}));
    QCOMPARE(first->remoteNumber(), hostileNumber);
    QCOMPARE(first->remoteName(), QString("Ada Lundqvist"));
    QCOMPARE(second->remoteNumber(), hostileNumber);
    QCOMPARE(second->remoteName(), QString("Bo"));
}

void tst_callfetch::noHistoryWithoutRemoteParty()
{
    QJsonObject record = callRecord(zuv::ChannelStatus::Ring);
    record.remove("remote");
    const callPointer silent = parsed(record, "g-2");
    m_calls.append(silent);
    silent->connectSignals();
    // The route of the same call comes; the history would have gone first.
    QTRY_COMPARE(silent->callTravel()->count(), 4);
    QCOMPARE(requestPaths("/v1/user/call/"), QStringList{});
}

void tst_callfetch::whenCallTravelIsFetched_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("showCallTravel");
    QTest::addColumn<bool>("fullscreen");
    QTest::addColumn<bool>("permitted");
    QTest::addColumn<int>("legState");
    QTest::addColumn<bool>("fetched");

    const int ring = zuv::ChannelStatus::Ring;
    const int up = zuv::ChannelStatus::Up;
    QTest::newRow("ringing for this user") << true << true << false << true << ring << true;
    QTest::newRow("answered") << true << true << false << true << up << false;
    QTest::newRow("answered, full-screen mode") << true << true << true << true << up << true;
    QTest::newRow("switched off") << true << false << true << true << ring << false;
    QTest::newRow("not permitted") << true << true << true << false << ring << false;
    QTest::newRow("no account selected") << false << true << true << true << ring << false;
}

void tst_callfetch::whenCallTravelIsFetched()
{
    QFETCH(bool, permitted);
    QFETCH(int, legState);
    QFETCH(bool, fetched);
    QFETCH(bool, selected);
    QFETCH(bool, showCallTravel);
    QFETCH(bool, fullscreen);
    m_userSelected = selected;
    m_user->setShowCallTravel(showCallTravel);
    m_user->setFullscreenMode(fullscreen);
    QVERIFY(loadPermissions(permitted));

    // A copy made only to be merged asks for nothing.
    const callPointer kept = parsed(callRecord(legState), "g-3");
    const callPointer copy = parsed(callRecord(legState), "g-3");
    copy->requestCallTravel();
    m_calls.append(kept);
    kept->connectSignals();
    // Each snapshot of a ringing call asks again, so the route stays current.
    kept->update(copy);

    // The history goes out before the route in the same turn.
    QTRY_COMPARE(kept->history()->count(), 2);
    if (fetched)
        QTRY_COMPARE(kept->callTravel()->count(), 4);
    const QStringList expected = fetched ? QStringList{"/v1/user/calltravel/g-3", "/v1/user/calltravel/g-3"}
                                         : QStringList{};
    QTRY_COMPARE(requestPaths("/v1/user/calltravel/"), expected);
}

void tst_callfetch::colleagueFromCallTravel_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("showUserInfo");
    QTest::addColumn<QString>("colleague");

    // The last two colleagues are not in the directory; the one before is.
    QTest::newRow("last known colleague") << "calltravel-reply.json" << true << "u7_user";
    QTest::newRow("preference off") << "calltravel-reply.json" << false << "";
    // A route of one step is not searched, but the view still refilters.
    QTest::newRow("single step") << "calltravel-single.json" << true << "";
}

void tst_callfetch::colleagueFromCallTravel()
{
    QFETCH(QString, reply);
    QFETCH(bool, showUserInfo);
    QFETCH(QString, colleague);
    QVERIFY(m_platform.setReply("GET", "/user/calltravel/{guid}", jsonReply(fixture(reply))));
    m_user->setShowUserInfoOnAnsweringMissedCall(showUserInfo);

    const callPointer subject = parsed(callRecord(zuv::ChannelStatus::Ring), "g-4");
    m_calls.append(subject);
    QCOMPARE(m_callsWithCallTravel.rowCount(), 0);
    subject->connectSignals();
    QTRY_COMPARE(m_callsWithCallTravel.rowCount(), 1);

    QCOMPARE(subject->showUserDetails(), !colleague.isEmpty());
    QCOMPARE(subject->userToShow() ? subject->userToShow()->id() : QString(), colleague);
    // The route of a live call runs on at its last step.
    const auto last = subject->callTravel()->getAt(subject->callTravel()->count() - 1).objectCast<zuv::callTravel>();
    QVERIFY(last && last->isRunning());
}

// The kept call fetches a transcript once per id, with the stored-segment
// reader, and a new transcript replaces the segments; the copies that each
// snapshot makes fetch nothing.
void tst_callfetch::transcriptOncePerId()
{
    const QString laterId = QStringLiteral("tr 2/x");
    QVERIFY(m_platform.setReply("GET", "/transcript/tr%202%2Fx", jsonReply(fixture("transcript-later.json"))));

    const callPointer kept = parsed(callRecord(zuv::ChannelStatus::Up, "tr-1"), "g-5");
    m_calls.append(kept);
    kept->connectSignals();
    QTRY_COMPARE(ids(*kept->transcriptionMessages()), (QStringList{"s1", "s2", "s3"}));
    const auto first = kept->transcriptionMessages()->getAt(0).objectCast<zuv::transcriptionMessage>();
    QCOMPARE(first->text(), QString("Hello, this is Ada."));
    QCOMPARE(first->speakerId(), QString("Speaker 2"));
    QCOMPARE(first->transcriptId(), QString("tr-1"));

    for (int snapshot = 0; snapshot < 3; ++snapshot)
        QVERIFY(kept->update(parsed(callRecord(zuv::ChannelStatus::Up, "tr-1"), "g-5")));
    QVERIFY(kept->update(parsed(callRecord(zuv::ChannelStatus::Up, laterId), "g-5")));
    QTRY_COMPARE(ids(*kept->transcriptionMessages()), (QStringList{"t1", "t2"}));
    QCOMPARE(kept->transcriptionId(), laterId);
    QCOMPARE(requestPaths("/v1/transcript/"), (QStringList{"/v1/transcript/tr-1", "/v1/transcript/tr%202%2Fx"}));

    // A reply without segments keeps what the call has, and says so.
    QVERIFY(m_platform.setReply("GET", "/transcript/{id}", jsonReply("{}")));
    logTail log;
    QSignalSpy replies(m_rest.get(), &QNetworkAccessManager::finished);
    QVERIFY(kept->update(parsed(callRecord(zuv::ChannelStatus::Up, "tr-3"), "g-5")));
    QVERIFY(replies.wait(scaledMs(5000)));
    QCoreApplication::processEvents();
    QCOMPARE(ids(*kept->transcriptionMessages()), (QStringList{"t1", "t2"}));
    QVERIFY(log.text().contains("class zuv::call\x1f unreadable value\x1f text: undefined"));
}

// A reply whose call has gone is dropped without touching it.
void tst_callfetch::replyAfterCallIsGone()
{
    QVERIFY(m_platform.setFailure("GET", "/transcript/tr-9", 0, 200));
    auto subject = parsed(callRecord(zuv::ChannelStatus::Up, "tr-9"), "g-6");
    subject->connectSignals();
    QTRY_COMPARE(requestPaths("/v1/transcript/"), QStringList{"/v1/transcript/tr-9"});
    QSignalSpy replies(m_rest.get(), &QNetworkAccessManager::finished);
    subject.reset();
    QVERIFY(replies.wait(scaledMs(5000)));
    QCoreApplication::processEvents();
}

QTEST_GUILESS_MAIN(tst_callfetch)
#include "tst_callfetch.moc"
