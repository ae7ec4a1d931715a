// Call control against the platform stand-in: each operation of a call goes
// out as its request (method, path, body), the snapshot the platform pushes
// afterwards is merged into the kept call as the call list does it, and a
// refused operation leaves the call as it was and says so.
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "calls/call.h"
#include "calls/callscontext.h"
#include "calls/channel.h"
#include "calls/phonedevice.h"
#include "tests/calls/callrecords.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using callPointer = QSharedPointer<zuv::call>;
using operation = std::function<void(zuv::call&)>;
// What the kept calls show once the platform's snapshot after the operation
// was merged.
using outcome = std::function<bool(const zuv::list&)>;

// The records differ in one respect each. A leg id or recording id given here turns up again in
// the expected request path, such as "ch-1" or "rec-9".
const QJsonObject ringing = callWith({leg("ch-1", zuv::ChannelStatus::Ring)});
const QJsonObject talking = callWith({leg("ch-1", zuv::ChannelStatus::Up)});
// A different leg id from talking, so that join and merge show in their paths which leg comes
// first.
const QJsonObject secondTalking = callWith({leg("ch-2", zuv::ChannelStatus::Up)});
const QJsonObject held = with(talking, "hold", QJsonObject{{"duration", 0}});
const QJsonObject transferring = with(talking, "atxfer", QJsonObject{{"id", "atx-7"}, {"exten", "205"}});
const QJsonObject recording = with(talking, "recording", QJsonObject{{"id", "rec-9"}, {"duration", 0}});

} // namespace

// Both function types travel through QTest data columns, which requires them to be known as
// meta-types.
Q_DECLARE_METATYPE(operation)
Q_DECLARE_METATYPE(outcome)

class tst_callcontrol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void operationSendsItsRequest_data();
    void operationSendsItsRequest();
    void refusedOperationChangesNothing_data();
    void refusedOperationChangesNothing();
    void holdShownOnceAccepted();
    void transferResumesHeldCallFirst();
    void nothingSentWithoutWhatItNeeds_data();
    void nothingSentWithoutWhatItNeeds();

private:
    // Puts the calls on the platform and waits until the pushed snapshot
    // made them the kept calls.
    bool putCalls(const QJsonObject& calls);
    // The owner of the call list's merge, reduced to what these tests need:
    // a fresh call per record, merged into the kept one or adopted.
    void merge(const QJsonObject& payload);
    // A round trip to the stand-in, then the queued events: whatever it
    // pushed before has arrived.
    void settle();
    QJsonArray channelRequests();

    fakePlatformProcess m_platform;
    manualClock m_time;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<zuv::websocket> m_events;
    zuv::callsContext m_context{{}, {}};
    // The selected phone device.
    QSharedPointer<zuv::phoneDevice> m_deskPhone = QSharedPointer<zuv::phoneDevice>::create();
    zuv::list& m_calls = *m_context.calls();
    // Counts the snapshots received. A test notes the number before an operation and can then tell
    // whether a new snapshot came.
    int m_snapshots = 0;
};

void tst_callcontrol::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    qputenv("ZUV_EVENTS_URL", m_platform.eventsUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    m_events = std::make_unique<zuv::websocket>(&m_time);
    // Connected before the channel opens, so that no early snapshot passes unmerged.
    connect(m_events.get(), &zuv::websocket::userCallsEvent, this, &tst_callcontrol::merge);
    m_events->initialize();
    m_events->setAccessToken(fakePlatformProcess::defaultToken);
    m_events->initConnection();
    QTRY_VERIFY_WITH_TIMEOUT(m_events->connected(), 10000);
    // An open connection is not enough. The test waits until the platform itself counts one
    // authenticated channel, as the tests depend on the snapshots pushed over it.
    QTRY_COMPARE_WITH_TIMEOUT(m_platform.eventChannelState().value("authenticated").toInt(), 1, 10000);

    m_context.services().rest = m_rest.get();
    m_context.services().time = &m_time;
    m_deskPhone->setId(QStringLiteral("desk-2"));
    m_context.phoneDevices()->append(m_deskPhone);
    // The selected device decides which leg answer() takes when several ring. The row with two
    // ringing legs gives its second leg this device's id.
    m_context.setSelectedPhoneDevice(m_deskPhone);
}

// The platform's calls of the last test end (a reset would also drop the
// event channel).
void tst_callcontrol::init()
{
    const QJsonObject left = m_platform.calls().value(fakePlatformProcess::defaultToken).toObject();
    for (auto it = left.begin(); it != left.end(); ++it)
        QVERIFY(m_platform.endCall(it.key()) >= 0);
    // A failure set by the test before would otherwise also hit the requests of the next one.
    QVERIFY(m_platform.clearFailures());
    // Comes before the list is emptied. A snapshot taken between the ends of two calls still names
    // the second, and merged after the clear it would put that call back.
    settle();
    m_calls.clear();
}

void tst_callcontrol::cleanupTestCase()
{
    m_calls.clear();
    m_events.reset();
}

void tst_callcontrol::merge(const QJsonObject& payload)
{
    // The whole merge runs in one slot call, so a test waiting for this number to rise sees the
    // list only after the merge is complete.
    ++m_snapshots;
    const QJsonObject calls = payload.value("calls").toObject();
    // Mark and sweep: all calls are marked, those in the snapshot are updated or newly appended,
    // and removeDeprecated() drops the rest. With g-1 and g-2 kept and a snapshot that names only
    // g-1, g-2 goes.
    m_calls.setAllDeprecated();
    for (auto it = calls.begin(); it != calls.end(); ++it) {
        auto fresh = callPointer::create(&m_context);
        fresh->setCallGuid(it.key());
        fresh->parseFromJSON(it.value().toObject());
        // The guid decides. A known call keeps its object, so pointers and signal spies held by a
        // test stay valid across snapshots, and the fresh object is let go after the merge.
        if (const callPointer kept = findCall(m_calls, it.key())) {
            kept->update(fresh);
        } else {
            m_calls.append(fresh);
            // Only an adopted call is connected; one that was merely merged from must not react on
            // its own.
            fresh->connectSignals();
        }
    }
    m_calls.removeDeprecated();
}

// Expects an empty list, as init() leaves it, because it waits for the number of calls alone.
bool tst_callcontrol::putCalls(const QJsonObject& calls)
{
    for (auto it = calls.begin(); it != calls.end(); ++it) {
        if (m_platform.putCall(it.value().toObject(), it.key()) != it.key())
            return false;
    }
    // The requests are cleared last, once the calls have arrived, so that channelRequests() later
    // returns only what the tested operation sent.
    return QTest::qWaitFor([&] { return m_calls.count() == calls.count(); }, scaledMs(5000))
           && m_platform.clearRequests();
}

void tst_callcontrol::settle()
{
    // The answer itself is not used. What counts is the round trip, after which the events pushed
    // earlier are waiting to be processed.
    m_platform.calls();
    QCoreApplication::processEvents();
}

QJsonArray tst_callcontrol::channelRequests()
{
    QJsonArray found;
    for (const QJsonValue& request : m_platform.requests()) {
        const QString path = request.toObject().value("path").toString();
        if (path.startsWith("/v1/channel/") || path.startsWith("/v1/recording/"))
            found.append(request);
    }
    return found;
}

void tst_callcontrol::operationSendsItsRequest_data()
{
    QTest::addColumn<QJsonObject>("calls");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<operation>("run");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("body");
    QTest::addColumn<outcome>("then");

    // Turns a check on one call into one on the whole list. It is false when g-1 is gone, so a row
    // that expects the call to stay cannot pass without it.
    const auto g1 = [](const std::function<bool(zuv::call&)>& check) {
        // The check is captured by value because the row keeps the outcome after this function has
        // returned and its locals are gone.
        return outcome([check](const zuv::list& calls) {
            const callPointer kept = findCall(calls, "g-1");
            return kept && check(*kept);
        });
    };
    const outcome g1Gone = [](const zuv::list& calls) { return !findCall(calls, "g-1"); };
    const QJsonObject twoRinging =
        callWith({leg("ch-1", zuv::ChannelStatus::Ring), leg("ch-2", zuv::ChannelStatus::Ring, "desk-2")});
    const QJsonObject twoCalls{{"g-1", talking}, {"g-2", secondTalking}};

    QTest::newRow("answer the only ringing leg")
        << QJsonObject{{"g-1", ringing}} << "" << operation([](zuv::call& c) { c.answer(); }) << "POST"
        << "/v1/channel/ch-1/answer" << ""
        << g1([](zuv::call& c) { return c.activeChannel() && c.activeChannel()->id() == "ch-1"; });
    // Both legs ring, and the second is on the selected device "desk-2", so the request names ch-2
    // although ch-1 comes first.
    QTest::newRow("answer: the leg on the selected device")
        << QJsonObject{{"g-1", twoRinging}} << "" << operation([](zuv::call& c) { c.answer(); }) << "POST"
        << "/v1/channel/ch-2/answer" << ""
        << g1([](zuv::call& c) { return c.activeChannel() && c.activeChannel()->id() == "ch-2"; });
    // A leg given by id overrides the preference for the selected device.
    QTest::newRow("answer a named leg")
        << QJsonObject{{"g-1", twoRinging}} << "" << operation([](zuv::call& c) { c.answer("ch-1"); }) << "POST"
        << "/v1/channel/ch-1/answer" << ""
        << g1([](zuv::call& c) { return c.activeChannel() && c.activeChannel()->id() == "ch-1"; });
    QTest::newRow("hang up") << QJsonObject{{"g-1", ringing}} << "" << operation([](zuv::call& c) { c.hangup(); })
                             << "DELETE" << "/v1/channel/ch-1" << "" << g1Gone;
    // Waits for the lock on the hold button as well as for the hold itself, as the two need not
    // change at the same moment.
    QTest::newRow("hold") << QJsonObject{{"g-1", talking}} << "" << operation([](zuv::call& c) { c.toggleHold(); })
                          << "POST" << "/v1/channel/ch-1/hold" << ""
                          << g1([](zuv::call& c) { return c.hold() && !c.holdBlocked(); });
    QTest::newRow("resume") << QJsonObject{{"g-1", held}} << "" << operation([](zuv::call& c) { c.setHold(false); })
                            << "DELETE" << "/v1/channel/ch-1/hold" << ""
                            << g1([](zuv::call& c) { return !c.hold(); });
    // The leading plus becomes "00", the space, the hyphen and the "#" are dropped, and the "*"
    // stays: "+46 70-123*4#" is sent as 004670123*4.
    QTest::newRow("blind transfer: the number sanitised")
        << QJsonObject{{"g-1", talking}} << ""
        << operation([](zuv::call& c) { c.startBlindTransfer("+46 70-123*4#"); }) << "POST"
        << "/v1/channel/ch-1/transfer" << "exten=004670123*4" << g1Gone;
    // The platform makes up the transfer's id, so only its prefix can be checked.
    QTest::newRow("attended transfer")
        << QJsonObject{{"g-1", talking}} << "" << operation([](zuv::call& c) { c.startAttendantTransfer("205"); })
        << "POST" << "/v1/channel/ch-1/atxfer" << "exten=205"
        << g1([](zuv::call& c) { return c.atxferId().startsWith("atx-"); });
    QTest::newRow("complete the attended transfer")
        << QJsonObject{{"g-1", transferring}} << "" << operation([](zuv::call& c) { c.acceptTransfer(); }) << "POST"
        << "/v1/channel/ch-1/atxfer/transfer" << "" << g1Gone;
    QTest::newRow("cancel the attended transfer")
        << QJsonObject{{"g-1", transferring}} << "" << operation([](zuv::call& c) { c.cancelTransfer(); })
        << "DELETE" << "/v1/channel/ch-1/atxfer" << ""
        << g1([](zuv::call& c) { return c.atxferId().isEmpty(); });
    // The slashes are escaped to %2F and the space to %20. Left as they are, "/../" would change
    // which path the request reaches.
    QTest::newRow("wait on a colleague: the id stays one segment")
        << QJsonObject{{"g-1", talking}} << "" << operation([](zuv::call& c) { c.waitOnUser("u 7/../8"); })
        << "POST" << "/v1/channel/ch-1/waiton/u%207%2F..%2F8" << "" << g1Gone;
    QTest::newRow("start recording")
        << QJsonObject{{"g-1", talking}} << "" << operation([](zuv::call& c) { c.startRecording(); }) << "POST"
        << "/v1/channel/ch-1/record" << ""
        << g1([](zuv::call& c) { return c.recordingId().startsWith("rec-"); });
    // Stopping goes by the recording's id, not the leg's, hence the different path and the second
    // prefix in channelRequests().
    QTest::newRow("stop recording")
        << QJsonObject{{"g-1", recording}} << "" << operation([](zuv::call& c) { c.stopRecording(); }) << "POST"
        << "/v1/recording/live/rec-9/stop" << ""
        << g1([](zuv::call& c) { return c.recordingId().isEmpty(); });
    // A tone changes nothing that the call shows, so the outcome only asks that the call is still
    // there and not held. The body is the point of this row: a bare "#" becomes %23.
    QTest::newRow("DTMF: the key form-escaped")
        << QJsonObject{{"g-1", talking}} << "" << operation([](zuv::call& c) { c.playDtmf("#"); }) << "POST"
        << "/v1/channel/ch-1/dtmf" << "digit=%23" << g1([](zuv::call& c) { return !c.hold(); });
    // The operation runs on g-1 while g-2 is selected, yet ch-2 leads the path. Both calls then
    // leave this user's list.
    QTest::newRow("join: the selected call's leg first")
        << twoCalls << "g-2" << operation([](zuv::call& c) { c.joinWithSelectedCall(); }) << "POST"
        << "/v1/channel/ch-2/join/ch-1" << "" << outcome([](const zuv::list& calls) { return calls.count() == 0; });
    // The opposite order to joining: ch-1, the leg of the call it runs on, leads. That call stays
    // and takes over the other's contact, which makes two.
    QTest::newRow("merge: this call's leg first")
        << twoCalls << "g-2" << operation([](zuv::call& c) { c.mergeWithSelectedCall(); }) << "POST"
        << "/v1/channel/ch-1/merge/ch-2" << ""
        << outcome([](const zuv::list& calls) {
               const callPointer kept = findCall(calls, "g-1");
               return calls.count() == 1 && kept && kept->callContacts()->count() == 2;
           });
    // Escaping "&" and "=" keeps the whole id in one form field. The space goes out as %20, and
    // the new leg must carry the id exactly as it was given.
    QTest::newRow("move to a device: the id form-escaped")
        << QJsonObject{{"g-1", callWith({leg("ch-1", zuv::ChannelStatus::Up)}, "OUT")}} << ""
        << operation([](zuv::call& c) { c.moveToDevice("desk 2&x=1"); }) << "POST"
        << "/v1/channel/ch-1/move-to/account" << "pbx_account_id=desk%202%26x%3D1"
        << g1([](zuv::call& c) {
               // The moved outgoing call's new leg rings for this user.
               return c.channels()->count() == 2 && c.ringChannels()->rowCount() == 1
                   && c.ringingChannel()->phoneDeviceId() == "desk 2&x=1";
           });
}

void tst_callcontrol::operationSendsItsRequest()
{
    QFETCH(QJsonObject, calls);
    QFETCH(QString, selected);
    QFETCH(operation, run);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, body);
    QFETCH(outcome, then);
    QVERIFY(putCalls(calls));
    // Possible only after putCalls(), since the kept calls do not exist before. Rows with an empty
    // name look up a guid that no call has.
    m_context.setSelectedCall(findCall(m_calls, selected));
    const callPointer subject = findCall(m_calls, "g-1");
    QSignalSpy failed(subject.data(), &zuv::call::controlFailed);
    // Noted before the operation runs, so that the wait below is for a snapshot that follows it.
    const int snapshots = m_snapshots;

    run(*subject);
    // Waiting for the snapshot first matters where the outcome holds from the start, as "not held"
    // does for the DTMF row. The requests are then read after the platform has acted.
    QTRY_VERIFY(m_snapshots > snapshots);
    QTRY_VERIFY(then(m_calls));

    const QJsonArray sent = channelRequests();
    // Exactly one request: an operation sent twice would leave the same outcome but fail here.
    QCOMPARE(sent.size(), 1);
    const QJsonObject request = sent.first().toObject();
    QCOMPARE(request.value("method").toString(), method);
    QCOMPARE(request.value("path").toString(), path);
    QCOMPARE(request.value("body").toString(), body);
    QCOMPARE(request.value("status").toInt(), 200);
    QCOMPARE(failed.size(), 0);
}

void tst_callcontrol::refusedOperationChangesNothing_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("failingMethod");
    // An empty path means that no failure is set up and the platform refuses on its own account,
    // with the status given in the row.
    QTest::addColumn<QString>("failingPath");
    QTest::addColumn<operation>("run");
    QTest::addColumn<QString>("operationName");
    QTest::addColumn<int>("status");

    QTest::newRow("hold fails") << talking << "POST" << "/channel/{id}/hold"
                                << operation([](zuv::call& c) { c.toggleHold(); }) << "hold" << 503;
    // From a held call the same toggle sends a DELETE. The operation reported is still "hold", for
    // both directions.
    QTest::newRow("resume fails") << held << "DELETE" << "/channel/{id}/hold"
                                  << operation([](zuv::call& c) { c.toggleHold(); }) << "hold" << 503;
    QTest::newRow("answer fails") << ringing << "POST" << "/channel/{id}/answer"
                                  << operation([](zuv::call& c) { c.answer(); }) << "answer" << 500;
    // The platform's own refusal: a recording runs already.
    QTest::newRow("record refused") << recording << "" << ""
                                    << operation([](zuv::call& c) { c.startRecording(); }) << "startRecording"
                                    << 409;
    // The id is not one of the call's legs, although it ends in "ch-1". Taken as a path to resolve
    // it would reach that leg; as a single segment it gives 404.
    QTest::newRow("hang up a leg the user does not have")
        << talking << "" << "" << operation([](zuv::call& c) { c.hangup("x/../ch-1"); }) << "hangup" << 404;
    // The text must arrive as one value, which is no key and brings a 400. Sent unescaped it would
    // read as two digit fields.
    QTest::newRow("DTMF refused: not a key") << talking << "" << ""
                                             << operation([](zuv::call& c) { c.playDtmf("1&digit=2"); }) << "dtmf"
                                             << 400;
}

void tst_callcontrol::refusedOperationChangesNothing()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, failingMethod);
    QFETCH(QString, failingPath);
    QFETCH(operation, run);
    QFETCH(QString, operationName);
    QFETCH(int, status);
    QVERIFY(putCalls({{"g-1", record}}));
    if (!failingPath.isEmpty())
        QVERIFY(m_platform.setFailure(failingMethod, failingPath, status));
    const callPointer subject = findCall(m_calls, "g-1");
    // Collects what a user would see of the call, so that one comparison before and after covers
    // hold, its lock, the recording, the active leg and the number of legs.
    const auto shown = [&subject] {
        // A call that only rings may have no active leg; an empty id then stands for none.
        return QVariantList{subject->hold(), subject->holdBlocked(), subject->recordingId(),
                            subject->activeChannel() ? subject->activeChannel()->id() : QString(),
                            subject->channels()->count()};
    };
    const QVariantList before = shown();
    QSignalSpy failed(subject.data(), &zuv::call::controlFailed);
    QSignalSpy changed(subject.data(), &zuv::call::dataChanged);
    const int snapshots = m_snapshots;
    // Opened before the operation so that the log line of the failure falls within it.
    logTail log;

    run(*subject);
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(failed.first(), (QVariantList{operationName, status}));
    // Gives a late snapshot or change time to arrive; without it the checks that nothing changed
    // could pass too early.
    settle();
    QCOMPARE(shown(), before);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(m_snapshots, snapshots);
    // The log line must carry the same operation name and status as the signal. The space after
    // \x1f also ends the hex escape in the literal.
    QVERIFY2(log.text().contains((operationName + " request failed\x1f http status: " + QString::number(status))
                                     .toUtf8()),
             log.text().constData());
}

// Held shows only once the platform took the request; while it is on its
// way a second toggle sends nothing.
void tst_callcontrol::holdShownOnceAccepted()
{
    QVERIFY(putCalls({{"g-1", talking}}));
    // Status 0 lets the request succeed, as the hold that follows shows. The 300 is a delay that
    // keeps it on its way while the toggles below are tried.
    QVERIFY(m_platform.setFailure("POST", "/channel/{id}/hold", 0, 300));
    const callPointer subject = findCall(m_calls, "g-1");
    QSignalSpy blocked(subject.data(), &zuv::call::holdBlockedChanged);

    subject->toggleHold();
    QVERIFY(!subject->hold());
    // The lock is set within toggleHold() itself, before control returns to the event loop, so
    // even an immediate second click finds it.
    QVERIFY(subject->holdBlocked());
    QCOMPARE(blocked.size(), 1);
    subject->toggleHold();
    // An explicit setHold(false) is held back by the same lock as a toggle.
    subject->setHold(false);
    QTRY_VERIFY(subject->hold());
    QTRY_VERIFY(!subject->holdBlocked());
    settle();
    // One request for three attempts. The count is taken after the lock is released and the events
    // have settled, so a request merely put off would show too.
    QCOMPARE(channelRequests().size(), 1);
}

// A transfer of a held call resumes it first; both requests go out.
void tst_callcontrol::transferResumesHeldCallFirst()
{
    QVERIFY(putCalls({{"g-1", held}}));
    const callPointer subject = findCall(m_calls, "g-1");
    subject->startBlindTransfer("205");
    QTRY_COMPARE(channelRequests().size(), 2);
    QStringList sent;
    for (const QJsonValue& request : channelRequests())
        sent.append(request["method"].toString() + ' ' + request["path"].toString());
    // In the order the platform received them.
    QCOMPARE(sent, (QStringList{"DELETE /v1/channel/ch-1/hold", "POST /v1/channel/ch-1/transfer"}));
}

void tst_callcontrol::nothingSentWithoutWhatItNeeds_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<operation>("run");
    // An empty warning means that the operation may do nothing without a word; only the missing
    // request is then checked.
    QTest::addColumn<QString>("warning");

    // A ringing leg of an outgoing call is normally the other side's wait, not a call to this
    // user. It can be answered here only once the call was moved to a device.
    const QJsonObject outgoingRinging = callWith({leg("ch-1", zuv::ChannelStatus::Ring)}, "OUT");
    QTest::newRow("answer an outgoing call not moved")
        << outgoingRinging << operation([](zuv::call& c) { c.answer(); }) << "";
    QTest::newRow("blind transfer without a number")
        << talking << operation([](zuv::call& c) { c.startBlindTransfer(""); }) << "missing number for transfer";
    // The ringing leg is made the active one by hand, so that the transfer finds a leg and gets as
    // far as checking its status.
    QTest::newRow("blind transfer of a ringing leg")
        << ringing << operation([](zuv::call& c) {
               c.setActiveChannel(c.ringingChannel());
               c.startBlindTransfer("205");
           })
        << "channel status must be 'Up' to make a transfer";
    // Here the call is left as it came, with no active leg, so the transfer stops earlier and
    // gives the other warning.
    QTest::newRow("attended transfer without a leg in conversation")
        << ringing << operation([](zuv::call& c) { c.startAttendantTransfer("205"); })
        << "missing channel id for transfer";
    // The test below selects g-1, the very call the operation runs on, so there is no second leg
    // to join.
    QTest::newRow("join with itself") << talking << operation([](zuv::call& c) { c.joinWithSelectedCall(); }) << "";
    QTest::newRow("stop recording without one") << talking << operation([](zuv::call& c) { c.stopRecording(); })
                                                << "";
    QTest::newRow("mute a call without a softphone leg")
        << talking << operation([](zuv::call& c) { c.setMicrophoneMuted(true); }) << "";
}

void tst_callcontrol::nothingSentWithoutWhatItNeeds()
{
    QFETCH(QJsonObject, record);
    QFETCH(operation, run);
    QFETCH(QString, warning);
    QVERIFY(putCalls({{"g-1", record}}));
    // Needed by the row that joins a call with itself; it is set for every row.
    m_context.setSelectedCall(findCall(m_calls, "g-1"));
    const callPointer subject = findCall(m_calls, "g-1");
    logTail log;
    run(*subject);
    settle();
    QCOMPARE(channelRequests().size(), 0);
    // The warning is matched together with the separators around it, so it must fill a whole field
    // of the log line and not just be part of a longer text.
    if (!warning.isEmpty())
        QVERIFY2(log.text().contains(("\x1f " + warning + "\x1f ").toUtf8()), log.text().constData());
}

QTEST_MAIN(tst_callcontrol)
#include "tst_callcontrol.moc"
