// The calls manager against the platform stand-in: the start-up list and the
// "UserCalls" pushes merged into the call list, softphone calls the platform
// does not list yet, the live-call rule, the automatic opening of call
// details, live transcripts and the notification buttons.
#include "calls/call.h"
#include "calls/callsfeature.h"
#include "calls/phonedevice.h"
#include "calls/transcriptionmessage.h"
#include "settings/user.h"
#include "tests/calls/callrecords.h"
#include "tests/calls/platformsession.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using callPointer = QSharedPointer<zuv::call>;

QJsonObject talking(const QString& channel, const QString& device = QStringLiteral("desk-1"))
{
    return callWith(QJsonArray{leg(channel, zuv::ChannelStatus::Up, device)});
}

} // namespace

class tst_callsmanager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void startUpListsPlatformCalls();
    void failedStartUpIsRetried();
    void snapshotsKeepItemsInPlace();
    void recordFindsLegGivenEarlierInSnapshot();
    void softphoneCallSurvivesUntilListed();
    void liveCallRule_data();
    void liveCallRule();
    void liveCallChecksOnceForAWholeList();
    void callDetailsOpened_data();
    void callDetailsOpened();
    void transcriptSegmentsInOrderOnce();
    void transcriptionStartedWithoutMeta();
    void notificationButtons_data();
    void notificationButtons();

private:
    // Puts the calls on the platform and waits until the manager listed them.
    bool putCalls(const QList<std::pair<QString, QJsonObject>>& calls);
    // A round trip to the stand-in, then the queued events: whatever it
    // pushed before has arrived and has been merged.
    void settle();
    QStringList channelRequests();

    platformSession m_session;
    fakePlatformProcess& m_platform = m_session.platform;
    manualClock m_time;
    // The devices every new feature lists.
    zuv::list m_devices;
    std::unique_ptr<zuvPref::user> m_shared;
    zuv::featureServices m_services;
    std::unique_ptr<zuv::callsFeature> m_feature;

    // A new feature with the devices; its manager not started.
    void startFeature();
    zuv::calls* manager() { return m_feature->callsManager(); }
    zuv::list& calls() { return *m_feature->calls(); }
};

void tst_callsmanager::initTestCase()
{
    QVERIFY(m_session.start(&m_time));

    // The platform lists the same devices: the start-up reply rebuilds the list.
    QJsonArray listed;
    for (const QString& id : {QStringLiteral("desk-1"), QStringLiteral("desk-2"), QStringLiteral("soft-1")}) {
        auto device = QSharedPointer<zuv::phoneDevice>::create();
        device->parseFromJSON({{"id", id}});
        m_devices.append(device);
        listed.append(QJsonObject{{"id", id}});
    }
    QVERIFY(m_platform.setReply(QStringLiteral("GET"), QStringLiteral("/user/accounts"), {{"json", listed}}));
    m_services.rest = m_session.rest.get();
    m_services.time = &m_time;
    m_services.events = m_session.events.get();
    m_services.sharedPreferences = [this] { return m_shared.get(); };
}

void tst_callsmanager::startFeature()
{
    m_feature = std::make_unique<zuv::callsFeature>(m_services, zuv::callsContext::neighbours{});
    m_feature->phoneDevices()->assign(&m_devices);
}

// Every test starts from a platform without calls and a new manager.
void tst_callsmanager::init()
{
    QVERIFY(m_session.channelReady());
    QVERIFY(m_session.endAllCalls());
    QVERIFY(m_platform.clearFailures());
    settle();
    m_shared = std::make_unique<zuvPref::user>();
    startFeature();
    QVERIFY(m_platform.clearRequests());
}

void tst_callsmanager::cleanup()
{
    m_feature.reset();
}

void tst_callsmanager::cleanupTestCase()
{
    m_session.events.reset();
}

bool tst_callsmanager::putCalls(const QList<std::pair<QString, QJsonObject>>& calls)
{
    for (const auto& [guid, record] : calls) {
        if (!m_session.putCall(record, guid))
            return false;
    }
    return m_platform.clearRequests();
}

void tst_callsmanager::settle()
{
    m_platform.calls();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QStringList tst_callsmanager::channelRequests()
{
    QStringList found;
    for (const QJsonValue& request : m_platform.requests()) {
        const QJsonObject r = request.toObject();
        if (r.value("path").toString().startsWith("/v1/channel/"))
            found << r.value("method").toString() + " " + r.value("path").toString();
    }
    return found;
}

void tst_callsmanager::startUpListsPlatformCalls()
{
    // Calls that were there before the manager started.
    m_feature.reset();
    QVERIFY(m_session.putCall(talking("ch-1"), "g-1"));
    QVERIFY(m_session.putCall(callWith(QJsonArray{leg("ch-2", zuv::ChannelStatus::Ring)}), "g-2"));
    startFeature();
    QCOMPARE(calls().count(), 0);

    manager()->init();
    QTRY_COMPARE_WITH_TIMEOUT(calls().count(), 2, 5000);
    QVERIFY(findCall(calls(), "g-1")->isAncestor());
    QCOMPARE(findCall(calls(), "g-2")->direction(), QStringLiteral("IN"));
    QCOMPARE(m_platform.requestsTo("GET", "/v1/user/calls").count(), 1);
}

// The platform is down at start-up: the list is asked for again after 1 s,
// then 2 s, and fills once it answers.
void tst_callsmanager::failedStartUpIsRetried()
{
    QVERIFY(putCalls({{"g-1", talking("ch-1")}}));
    calls().clear();
    QVERIFY(m_platform.setFailure("GET", "/user/calls", 503, 0, 2));

    const logTail log;
    manager()->init();
    const auto attempts = [this] { return m_platform.requestsTo("GET", "/v1/user/calls").count(); };
    // The clock moves on only once the client has taken the refusal and
    // armed its retry; the stand-in's record of the request comes earlier.
    const auto retriesArmed = [&log] { return log.text().count("start-up request failed, retrying\x1f user/calls"); };
    QTRY_COMPARE(attempts(), 1);
    QTRY_COMPARE(retriesArmed(), 1);
    m_time.advance(999);
    settle();
    QCOMPARE(attempts(), 1);
    m_time.advance(1);
    QTRY_COMPARE(attempts(), 2);
    QTRY_COMPARE(retriesArmed(), 2);
    m_time.advance(1999);
    settle();
    QCOMPARE(attempts(), 2);
    QCOMPARE(calls().count(), 0);
    m_time.advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(calls().count(), 1, 5000);
    QCOMPARE(attempts(), 3);

    // Answered: nothing more is asked.
    m_time.advance(120000);
    settle();
    QCOMPARE(attempts(), 3);
}

void tst_callsmanager::snapshotsKeepItemsInPlace()
{
    QVERIFY(putCalls({{"g-1", talking("ch-1")}, {"g-2", talking("ch-2", "desk-2")}}));
    const callPointer first = findCall(calls(), "g-1");
    const callPointer second = findCall(calls(), "g-2");
    QSignalSpy inserted(&calls(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&calls(), &QAbstractItemModel::rowsRemoved);

    // The same calls again, one changed: the same items, updated in place.
    QVERIFY(putCalls({{"g-1", with(talking("ch-1"), "did", "0800")}}));
    QCOMPARE(calls().count(), 2);
    QCOMPARE(findCall(calls(), "g-1"), first);
    QCOMPARE(findCall(calls(), "g-2"), second);
    QCOMPARE(first->did(), QStringLiteral("0800"));
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(removed.count(), 0);

    // A call missing from the snapshot goes; the other stays.
    QVERIFY(m_session.pushed([this] { return m_platform.endCall("g-2") >= 0; }));
    QCOMPARE(calls().count(), 1);
    QCOMPARE(findCall(calls(), "g-1"), first);

    // An empty snapshot empties the list.
    QVERIFY(m_session.pushed([this] { return m_platform.endCall("g-1") >= 0; }));
    QCOMPARE(calls().count(), 0);
}

// Records of one snapshot merge in turn: a leg one record gives a call is
// what a later record of the same snapshot finds it by.
void tst_callsmanager::recordFindsLegGivenEarlierInSnapshot()
{
    QVERIFY(putCalls({{"g-1", talking("ch-1")}}));
    const callPointer kept = findCall(calls(), "g-1");
    const QJsonArray legs{leg("ch-1", zuv::ChannelStatus::Up), leg("ch-2", zuv::ChannelStatus::Up)};
    const QJsonObject records{{"g-1", callWith(legs)}, {"g-2", talking("ch-2")}};
    const QJsonArray event{QJsonObject{{"name", "UserCalls"}, {"payload", QJsonObject{{"calls", records}}}}};

    QVERIFY(m_session.pushed([&] { return m_platform.pushEvents(event) == 1; }));
    QCOMPARE(calls().count(), 1);
    QCOMPARE(calls().getAt(0), kept);
}

// A call the softphone placed is listed by the platform only later: until
// then snapshots keep it; once listed with its program call id it is the
// same item, and then it goes with the platform's list.
void tst_callsmanager::softphoneCallSurvivesUntilListed()
{
    auto own = callPointer::create(m_feature.get());
    QJsonObject ownLeg = leg("", zuv::ChannelStatus::Up, "soft-1");
    ownLeg.remove("id");
    ownLeg.insert("pjsip_callid", 100);
    own->parseFromJSON(callWith(QJsonArray{ownLeg}, "OUT"));
    manager()->addSoftphoneCall(own);
    QCOMPARE(calls().count(), 1);

    QVERIFY(putCalls({{"g-1", talking("ch-1")}}));
    QCOMPARE(calls().count(), 2);
    QVERIFY(calls().getAt(0) == own);

    QJsonObject listedLeg = leg("ch-9", zuv::ChannelStatus::Up, "soft-1");
    listedLeg.insert("pjsip_callid", 100);
    QVERIFY(putCalls({{"g-100", callWith(QJsonArray{listedLeg}, "OUT")}}));
    QCOMPARE(calls().count(), 2);
    QCOMPARE(findCall(calls(), "g-100"), own);

    QVERIFY(m_session.pushed([this] { return m_platform.endCall("g-100") >= 0; }));
    QCOMPARE(calls().count(), 1);
    QVERIFY(!findCall(calls(), "g-100"));

    // Ended by the engine before the platform listed it.
    auto other = callPointer::create(m_feature.get());
    other->parseFromJSON(callWith(QJsonArray{ownLeg}, "OUT"));
    manager()->addSoftphoneCall(other);
    manager()->forgetSoftphoneCall(other);
    QVERIFY(m_session.pushed([this] { return m_platform.endCall("g-1") >= 0; }));
    QCOMPARE(calls().count(), 0);
}

void tst_callsmanager::liveCallRule_data()
{
    QTest::addColumn<QString>("firstDevice");
    QTest::addColumn<QString>("secondDevice");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("holds");

    QTest::newRow("same device, the selected call stays live")
        << "desk-1" << "desk-1" << "g-2" << QStringList{"POST /v1/channel/ch-1/hold"};
    QTest::newRow("same device, none selected: the first stays live")
        << "desk-1" << "desk-1" << "" << QStringList{"POST /v1/channel/ch-2/hold"};
    QTest::newRow("different devices: nothing held") << "desk-1" << "desk-2" << "g-2" << QStringList{};
}

void tst_callsmanager::liveCallRule()
{
    QFETCH(QString, firstDevice);
    QFETCH(QString, secondDevice);
    QFETCH(QString, selected);
    QFETCH(QStringList, holds);

    // The user's choice holds whenever the list changes.
    zuv::callsFeature* feature = m_feature.get();
    connect(feature->calls(), &zuv::list::countChanged, feature,
            [feature, selected] { feature->setSelectedCall(findCall(*feature->calls(), selected)); });
    QVERIFY(m_platform.clearRequests());
    QVERIFY(m_session.putCall(talking("ch-1", firstDevice), "g-1"));
    QVERIFY(m_session.putCall(talking("ch-2", secondDevice), "g-2"));
    manager()->selectedCallChanged();
    if (!holds.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(channelRequests(), holds, 5000);
    settle();
    QCOMPARE(channelRequests(), holds);
    if (!holds.isEmpty()) {
        const QString held = holds.first().contains("ch-1") ? "g-1" : "g-2";
        QTRY_VERIFY_WITH_TIMEOUT(findCall(calls(), held)->hold(), 5000);
    }
}

// A start-up list changes the count of live calls row by row; the checks
// that walk every call run once on the whole list.
void tst_callsmanager::liveCallChecksOnceForAWholeList()
{
    m_feature.reset();
    for (const char* n : {"1", "2", "3", "4"})
        QVERIFY(m_session.putCall(talking(QStringLiteral("ch-") + n, QStringLiteral("desk-") + n),
                                  QStringLiteral("g-") + n));
    startFeature();
    QVERIFY(m_platform.clearRequests());
    QSignalSpy checked(manager(), &zuv::calls::transcriptionStartedChanged);

    manager()->init();
    QTRY_COMPARE_WITH_TIMEOUT(calls().count(), 4, 5000);
    settle();
    // One for the merge's transcripts, one for the live calls; a check per
    // joining call would make five.
    QCOMPARE_LE(checked.count(), 2);
    QCOMPARE(channelRequests(), QStringList());
}

void tst_callsmanager::callDetailsOpened_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("opened");

    QTest::newRow("inout: once, although listed again") << "inout" << "IN" << false << 1;
    QTest::newRow("out, outgoing call") << "out" << "OUT" << false << 1;
    QTest::newRow("in, outgoing call") << "in" << "OUT" << false << 0;
    QTest::newRow("inAnswered, still ringing") << "inAnswered" << "IN" << false << 0;
    QTest::newRow("inAnswered, answered") << "inAnswered" << "IN" << true << 1;
    QTest::newRow("outAnswered, incoming answered") << "outAnswered" << "IN" << true << 0;
    QTest::newRow("inoutAnswered, answered") << "inoutAnswered" << "OUT" << true << 1;
    QTest::newRow("never") << "never" << "IN" << true << 0;
    QTest::newRow("unknown value") << "In" << "IN" << true << 0;
    QTest::newRow("no account selected") << "" << "IN" << true << 0;
}

void tst_callsmanager::callDetailsOpened()
{
    QFETCH(QString, trigger);
    QFETCH(QString, direction);
    QFETCH(bool, answer);
    QFETCH(int, opened);

    if (trigger.isEmpty())
        m_shared.reset();
    else
        m_shared->setShowInteractionsTrigger(trigger);
    QSignalSpy requested(manager(), &zuv::calls::callDetailsRequested);
    const QJsonObject ringing = callWith(QJsonArray{leg("ch-1", zuv::ChannelStatus::Ring)}, direction);
    QVERIFY(putCalls({{"g-1", ringing}}));
    QVERIFY(putCalls({{"g-1", with(ringing, "did", "0800")}}));
    if (answer) {
        QVERIFY(putCalls({{"g-1", callWith(QJsonArray{leg("ch-1", zuv::ChannelStatus::Up)}, direction)}}));
        QVERIFY(findCall(calls(), "g-1")->activeChannel());
        // Answered once more: the one-shot connection is used up.
        QVERIFY(putCalls({{"g-1", callWith(QJsonArray{leg("ch-2", zuv::ChannelStatus::Up)}, direction)}}));
    }
    QCOMPARE(requested.count(), opened);
    for (const QList<QVariant>& arguments : requested)
        QCOMPARE(arguments.at(0).value<zuv::call*>(), findCall(calls(), "g-1").data());
}

// Started, three segments, stopped: the call's live transcript holds the
// three segments in order, each once.
void tst_callsmanager::transcriptSegmentsInOrderOnce()
{
    QVERIFY(putCalls({{"g-1", talking("ch-1")}}));
    QSignalSpy changed(manager(), &zuv::calls::transcriptionStartedChanged);
    QVERIFY(!manager()->transcriptionStarted());

    QVERIFY(m_platform.pushTranscription("g-1", {{"event", "started"}, {"transcriptId", "t-1"}}) >= 0);
    for (const QString& text : QStringList{"one", "two", "three"})
        QVERIFY(m_platform.pushTranscription("g-1", {{"event", "segment"}, {"text", text}, {"speakerId", "s"}}) >= 0);
    QVERIFY(m_platform.pushTranscription("g-1", {{"event", "stopped"}}) >= 0);
    const zuv::list* segments = findCall(calls(), "g-1")->transcriptionMessages();
    QTRY_COMPARE_WITH_TIMEOUT(segments->count(), 3, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 3, 5000);
    settle();

    QStringList texts;
    for (int row = 0; row < segments->count(); ++row)
        texts << segments->getAt(row).objectCast<zuv::transcriptionMessage>()->text();
    QCOMPARE(texts, (QStringList{"one", "two", "three"}));
    QCOMPARE(findCall(calls(), "g-1")->transcriptionId(), QStringLiteral("t-1"));
    QVERIFY(manager()->transcriptionStarted());
    // The live segments are the transcript: the snapshot that brings its id
    // fetches nothing (a stored copy could repeat a segment that follows live).
    QCOMPARE(m_platform.requestsTo("GET", "/v1/transcript/t-1").count(), 0);
}

void tst_callsmanager::transcriptionStartedWithoutMeta()
{
    QVERIFY(putCalls({{"g-1", talking("ch-1")}}));
    QSignalSpy changed(manager(), &zuv::calls::transcriptionStartedChanged);
    Q_EMIT m_session.events->transcriptionStarted({{"transcript_id", "t-2"}, {"call_id", "g-1"}});
    QCOMPARE(changed.count(), 1);
    QVERIFY(findCall(calls(), "g-1")->transcriptionId().isEmpty());
    // A segment of a transcript no call has is dropped; so is one that names
    // no transcript, which every call without one would match.
    const logTail log;
    Q_EMIT m_session.events->transcriptionSegmentAdded({{"transcript_id", "t-2"}, {"segment_id", "1"}});
    Q_EMIT m_session.events->transcriptionSegmentAdded({{"segment_id", "2"}, {"text", "lost"}});
    Q_EMIT m_session.events->transcriptionSegmentAdded({{"transcript_id", ""}, {"segment_id", "3"}});
    QCOMPARE(findCall(calls(), "g-1")->transcriptionMessages()->count(), 0);
    QCOMPARE(log.text().count("transcription segment without transcript id dropped"), 2);
}

void tst_callsmanager::notificationButtons_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("itemId");
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("sent");

    using zuv::NotificationAction;
    const QJsonObject ringing = callWith(QJsonArray{leg("ch-1", zuv::ChannelStatus::Ring)});
    const int answer = NotificationAction::Answer;
    QTest::newRow("answer") << ringing << "g-1" << answer << QStringList{"POST /v1/channel/ch-1/answer"};
    QTest::newRow("hang up") << ringing << "g-1" << int(NotificationAction::Hangup)
                             << QStringList{"DELETE /v1/channel/ch-1"};
    QTest::newRow("answer a call in conversation") << talking("ch-1") << "g-1" << answer << QStringList{};
    QTest::newRow("another call") << ringing << "g-2" << answer << QStringList{};
    QTest::newRow("body click") << ringing << "g-1" << int(NotificationAction::Open) << QStringList{};
}

void tst_callsmanager::notificationButtons()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, itemId);
    QFETCH(int, action);
    QFETCH(QStringList, sent);

    QVERIFY(putCalls({{"g-1", record}}));
    manager()->actOnNotification(zuv::NotificationOrigin::IncomingCall, itemId, zuv::NotificationAction::Enum(action),
                                 {});
    if (!sent.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(channelRequests(), sent, 5000);
    settle();
    QCOMPARE(channelRequests(), sent);
}

QTEST_MAIN(tst_callsmanager)
#include "tst_callsmanager.moc"
