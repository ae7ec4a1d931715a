// The call-control core through the exports, on a fake transport that
// records output reports and feeds input reports: connecting in the three
// modes, the host's call and mute state turned into outputs, buttons and
// call-control data turned into events, the application-ID protocol,
// refusals at the boundary, losing and getting back a headset, and the
// threads that meet in the core.
#include "callcontrolharness.h"
#include "hidlink/callcontrol.h"
#include "hidlink/devicemanager.h"
#include "hidlink/platform.h"
#include "logcapture.h"

#include <QTest>

#include <atomic>
#include <random>
#include <string>
#include <thread>

namespace {

using bytes = std::vector<uint8_t>;
using events = std::vector<int>;

// One counter for the whole run, so that two calls of nextSerial() do not give the same serial:
// HS1, then HS2. A test that plugs a headset under a fresh serial does not meet one from an
// earlier test.
int serialNumber = 0;

std::string nextSerial()
{
    return "HS" + std::to_string(++serialNumber);
}

// One row of the input table. buttonsToEvents() connects in the mode, sets the call state, feeds
// the reports one by one and compares the events of the whole sequence, in order, with the
// expected list.
struct buttonCase {
    const char* name;
    headsetMode mode;
    int32_t callState;
    // The outer vector is the order of sending; an inner vector holds the values that travel
    // together in one report.
    std::vector<std::vector<fakeValue>> reports;
    events expected;
};

// Value 1 is hook up and 0 is hook down. A hook-down row sends 1 first, so that the 0 is a change.
fakeValue hook(uint8_t value)
{
    return button(usages::telephony, 0x20, value);
}

fakeValue vendorButton(uint16_t usage, uint8_t value)
{
    return button(usages::vendor, usage, value);
}

// Builds data under the ID the headset assigned. Tests that need ID 0, as in the answer to an ID
// request, or a different ID call ccReport() themselves.
fakeValue cc(uint8_t code, uint8_t value)
{
    return ccReport(assignedAppId, code, value);
}

// Mode × call state × button → events.
std::vector<buttonCase> buttonCases()
{
    // The same button means different things by call state: hook(1) answers while ringing and does
    // nothing while idle, and hook(0) ends an active or outgoing call but not a held one.
    // Telephony buttons count as changes, so a second hook(1) adds no event; replicant data counts
    // as messages, so cc(10, 0) sent twice gives EVENT_TERMINATE twice.
    return {
        {"telephony hook up while ringing answers", telephonyMode, STATE_INCOMING, {{hook(1)}}, {EVENT_ANSWER}},
        {"telephony hook up while idle does nothing", telephonyMode, STATE_IDLE, {{hook(1)}}, {}},
        {"telephony hook down in a call terminates", telephonyMode, STATE_ACTIVE, {{hook(1)}, {hook(0)}},
         {EVENT_TERMINATE}},
        {"telephony hook down while outgoing terminates", telephonyMode, STATE_OUTGOING, {{hook(1)}, {hook(0)}},
         {EVENT_TERMINATE}},
        {"telephony hook down while held does nothing", telephonyMode, STATE_HELD, {{hook(1)}, {hook(0)}}, {}},
        {"telephony hook repeated fires once", telephonyMode, STATE_INCOMING, {{hook(1)}, {hook(1)}},
         {EVENT_ANSWER}},
        {"telephony mute toggles from unmuted", telephonyMode, STATE_ACTIVE,
         {{button(usages::telephony, 0x2F, 1)}}, {EVENT_MUTE}},
        {"telephony flash", telephonyMode, STATE_ACTIVE, {{button(usages::telephony, 0x21, 1)}}, {EVENT_FLASH}},
        {"telephony redial", telephonyMode, STATE_IDLE, {{button(usages::telephony, 0x24, 1)}}, {EVENT_REDIAL}},
        {"exclusive talk while ringing answers", exclusiveMode, STATE_INCOMING, {{vendorButton(0xB7, 1)}},
         {EVENT_ANSWER}},
        {"exclusive talk in a call terminates", exclusiveMode, STATE_ACTIVE, {{vendorButton(0xB7, 1)}},
         {EVENT_TERMINATE}},
        {"exclusive reject while ringing", exclusiveMode, STATE_INCOMING, {{vendorButton(0xDD, 1)}},
         {EVENT_REJECT}},
        {"exclusive reject with a second call ringing", exclusiveMode, STATE_ACTIVE_AND_INCOMING,
         {{vendorButton(0xDD, 1)}}, {EVENT_REJECT}},
        {"exclusive reject in a call does nothing", exclusiveMode, STATE_ACTIVE, {{vendorButton(0xDD, 1)}}, {}},
        {"exclusive flash", exclusiveMode, STATE_ACTIVE, {{vendorButton(0xB3, 1)}}, {EVENT_FLASH}},
        {"exclusive ignores the telephony hook", exclusiveMode, STATE_INCOMING, {{hook(1)}}, {}},
        {"replicant hook up while ringing answers", replicantMode, STATE_INCOMING, {{cc(10, 1)}}, {EVENT_ANSWER}},
        {"replicant hook down in a call terminates", replicantMode, STATE_ACTIVE, {{cc(10, 0)}},
         {EVENT_TERMINATE}},
        {"replicant data repeated fires each time", replicantMode, STATE_ACTIVE, {{cc(10, 0)}, {cc(10, 0)}},
         {EVENT_TERMINATE, EVENT_TERMINATE}},
        {"replicant mute on and off", replicantMode, STATE_ACTIVE, {{cc(11, 1)}, {cc(11, 0)}},
         {EVENT_MUTE, EVENT_UNMUTE}},
        {"replicant hold and resume", replicantMode, STATE_ACTIVE, {{cc(16, 1)}, {cc(16, 0)}},
         {EVENT_HOLD, EVENT_RESUME}},
        {"replicant reject while ringing", replicantMode, STATE_INCOMING, {{cc(14, 1)}}, {EVENT_REJECT}},
        {"replicant reject while outgoing does nothing", replicantMode, STATE_OUTGOING, {{cc(14, 1)}}, {}},
        {"replicant redial and flash", replicantMode, STATE_IDLE, {{cc(13, 1)}, {cc(12, 1)}},
         {EVENT_REDIAL, EVENT_FLASH}},
        {"replicant ignores the telephony page", replicantMode, STATE_INCOMING, {{hook(1)}}, {}},
    };
}

// One row of the output table. A row is checked through the values left on the headset or, in
// replicant mode, through the list of messages written; usages that a row does not name are not
// looked at.
struct outputCase {
    const char* name;
    headsetMode mode;
    // Set one after another with no wait in between, so the outputs describe the headset after the
    // last state, not the steps on the way.
    std::vector<int32_t> states;
    // mode 1 and 2: the last value written per usage
    std::vector<std::pair<fakeTransport::usageKey, uint8_t>> outputs;
    // mode 4: the call-control data written after the connect
    std::vector<bytes> ccData;
};

// Page and usage pairs, the key under which the fake transport records a written value. The led
// pairs are looked up in telephony mode, the vendor pairs in exclusive mode.
constexpr fakeTransport::usageKey ledHook{usages::led, 0x17}, ledRing{usages::led, 0x18}, ledHold{usages::led, 0x20},
    activeCall{usages::vendor, 0xDC}, vendorRing{usages::vendor, 0x9E}, vendorHold{usages::vendor, 0x22},
    routing{usages::vendor, 0x54};

// Mode × call states → output reports.
std::vector<outputCase> outputCases()
{
    // The hook light stays 1 while a second call rings and goes to 0 when the call is held.
    // Routing is 1 during an exclusive call and 2 after it, not 0. The replicant lists are in
    // order of writing: ringing and then active gives code 15 with 1, code 15 with 0, and last
    // code 10 with 1.
    return {
        {"telephony ringing", telephonyMode, {STATE_INCOMING}, {{ledRing, 1}, {ledHook, 0}, {ledHold, 0}}, {}},
        {"telephony answered", telephonyMode, {STATE_INCOMING, STATE_ACTIVE}, {{ledRing, 0}, {ledHook, 1}}, {}},
        {"telephony second call rings", telephonyMode, {STATE_ACTIVE, STATE_ACTIVE_AND_INCOMING},
         {{ledRing, 1}, {ledHook, 1}}, {}},
        {"telephony held", telephonyMode, {STATE_ACTIVE, STATE_HELD}, {{ledHook, 0}, {ledHold, 1}}, {}},
        {"telephony active and held", telephonyMode, {STATE_ACTIVE_AND_HELD}, {{ledHook, 1}, {ledHold, 0}}, {}},
        {"telephony call ended", telephonyMode, {STATE_ACTIVE, STATE_IDLE}, {{ledHook, 0}, {ledRing, 0}}, {}},
        {"exclusive ringing", exclusiveMode, {STATE_INCOMING}, {{vendorRing, 1}}, {}},
        {"exclusive answered", exclusiveMode, {STATE_INCOMING, STATE_ACTIVE},
         {{vendorRing, 0}, {activeCall, 1}, {routing, 1}}, {}},
        {"exclusive call ended", exclusiveMode, {STATE_ACTIVE, STATE_IDLE}, {{activeCall, 0}, {routing, 2}}, {}},
        {"exclusive active and held keeps the call", exclusiveMode, {STATE_INCOMING, STATE_ACTIVE_AND_HELD},
         {{vendorRing, 0}, {activeCall, 1}, {routing, 1}}, {}},
        {"replicant ringing", replicantMode, {STATE_INCOMING}, {}, {{assignedAppId, 15, 1}}},
        {"replicant answered", replicantMode, {STATE_INCOMING, STATE_ACTIVE}, {},
         {{assignedAppId, 15, 1}, {assignedAppId, 15, 0}, {assignedAppId, 10, 1}}},
        {"replicant active and held", replicantMode, {STATE_ACTIVE_AND_HELD}, {},
         {{assignedAppId, 16, 1}, {assignedAppId, 10, 1}}},
        {"replicant held", replicantMode, {STATE_ACTIVE, STATE_HELD}, {},
         {{assignedAppId, 10, 1}, {assignedAppId, 16, 1}, {assignedAppId, 10, 0}}},
    };
}

// Leaves out the first message, the ID request {0, 0, 0} written while connecting, so that the
// list begins with what the test caused. At least one message must have been recorded, because
// erasing begin() of an empty vector is undefined.
std::vector<bytes> ccDataAfterConnect()
{
    std::vector<bytes> written = fakeTransport::instance().ccData();
    written.erase(written.begin());
    return written;
}

} // namespace

// The tests share one fake transport and the library's global state. They can compare complete
// event lists only because cleanup() disconnects and empties both recorders after each of them.
class tst_hidcallcontrol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Before a handler is registered nothing connects and nothing is told.
    void initTestCase()
    {
        // Comes before the other library calls, so that they already run on the fake transport.
        platform_use_transport(&fakeTransport::table);
        QVERIFY(!disconnect_headset());
        fakeTransport::instance().plug("early", descriptorFor(telephonyMode));
        QVERIFY(!connect_headset("early"));
        // The connect above was refused with no log handler set; it is repeated with the sink in
        // place so that its message can be read.
        os_platform_logging_handler(logCapture::sink);
        QVERIFY(!connect_headset("early"));
        QVERIFY(logCapture::has("3 [HLNK] Error: No event handler registered."));
        QVERIFY(!fakeTransport::instance().isOpen());
        QVERIFY(register_event_handler(eventRecorder::handler));
        // Registering the handler does not deliver anything late for the two refused connects.
        QVERIFY(eventRecorder::events().empty());
    }

    // Runs after each test function and after each data row, also when the test has failed and
    // returned early.
    void cleanup()
    {
        // Has to succeed even if the test has disconnected already or did not connect at all; only
        // before a handler was registered, in initTestCase(), is false expected.
        QVERIFY(disconnect_headset());
        // The device may close after disconnect_headset() has returned. Emptying the recorders
        // before that could let a late event or message slip into the next test.
        QTRY_VERIFY_WITH_TIMEOUT(!fakeTransport::instance().isOpen(), longWaitMs);
        eventRecorder::taken();
        logCapture::taken();
    }

    void buttonsToEvents()
    {
        for (const buttonCase& row : buttonCases()) {
            connectInMode(row.mode, nextSerial());
            // A QVERIFY that fails inside a helper returns from the helper only, so the caller has
            // to ask for the failure and stop by itself.
            if (QTest::currentTestFailed())
                return;
            // The rows run inside one test function, so the row name is passed as the message to
            // tell which one failed. The first failing row ends the loop.
            QVERIFY2(set_call_state(row.callState), row.name);
            for (const std::vector<fakeValue>& report : row.reports)
                fakeTransport::instance().input(report);
            // Inputs reach the handler on the thread that delivers them.
            QVERIFY2(eventRecorder::taken() == row.expected, row.name);
            // The next row connects a headset of its own, so a button still held down in this row
            // is not the starting point of the next.
            QVERIFY(disconnect_headset());
        }
    }

    // Plays the states of each row to the library and then polls the fake headset, since a write
    // may come later than the return of set_call_state().
    void callStatesToOutputs()
    {
        fakeTransport& headset = fakeTransport::instance();
        for (const outputCase& row : outputCases()) {
            connectInMode(row.mode, nextSerial());
            if (QTest::currentTestFailed())
                return;
            for (const int32_t state : row.states)
                QVERIFY2(set_call_state(state), row.name);
            // A recorded value is compared as a byte vector, so the usage must have been written
            // with exactly one byte.
            for (const auto& [usage, value] : row.outputs)
                QTRY_VERIFY2_WITH_TIMEOUT(headset.output(usage.first, usage.second) == bytes{value}, row.name,
                                          longWaitMs);
            // The complete list is compared, so a missing message or one out of order fails the
            // row. The other modes are judged by their outputs alone.
            if (row.mode == replicantMode)
                QTRY_VERIFY2_WITH_TIMEOUT(ccDataAfterConnect() == row.ccData, row.name, longWaitMs);
            QVERIFY(disconnect_headset());
        }
    }

    // Ring goes off first; the hook follows in a report of its own.
    void hookFollowsRing()
    {
        connectInMode(telephonyMode, nextSerial());
        if (QTest::currentTestFailed())
            return;
        fakeTransport& headset = fakeTransport::instance();
        QVERIFY(set_call_state(STATE_INCOMING));
        // Waiting for the ringing report keeps the counting exact: one report for ringing, two
        // more for the answer, three in all.
        QTRY_VERIFY_WITH_TIMEOUT(headset.writes().size() == 1, longWaitMs);
        QVERIFY(set_call_state(STATE_ACTIVE));
        QTRY_VERIFY_WITH_TIMEOUT(headset.writes().size() == 3, longWaitMs);
        const auto writes = headset.writes();
        // A recorded write holds the ring and the hook together. The second one has the ring at 0
        // with the hook still 0; the third repeats ring 0 and brings hook 1.
        QCOMPARE(writes[1].at(ledRing), bytes{0});
        QCOMPARE(writes[1].at(ledHook), bytes{0});
        QCOMPARE(writes[2].at(ledRing), bytes{0});
        QCOMPARE(writes[2].at(ledHook), bytes{1});
    }

    // A call ended before the answered call's off-hook went out: the hook
    // goes off after it, and the headset is left on hook.
    void hookEndsInTheLastState()
    {
        connectInMode(telephonyMode, nextSerial());
        if (QTest::currentTestFailed())
            return;
        fakeTransport& headset = fakeTransport::instance();
        // The three states follow each other without a wait, so the later ones can arrive while
        // the reports of the earlier ones are still to be written.
        QVERIFY(set_call_state(STATE_INCOMING));
        QVERIFY(set_call_state(STATE_ACTIVE));
        QVERIFY(set_call_state(STATE_IDLE));
        // Four reports are expected: ring on, ring off, hook on, hook off. The call that ended at
        // once is not skipped, and the last report agrees with the idle state.
        QTRY_VERIFY_WITH_TIMEOUT(headset.writes().size() == 4, longWaitMs);
        const auto writes = headset.writes();
        QCOMPARE(writes[2].at(ledHook), bytes{1});
        QCOMPARE(writes[3].at(ledHook), bytes{0});
    }

    // In exclusive mode a repeated active state sends the call again, and
    // the hold request is a momentary value that the next report clears.
    void exclusiveOutputs()
    {
        connectInMode(exclusiveMode, nextSerial());
        if (QTest::currentTestFailed())
            return;
        fakeTransport& headset = fakeTransport::instance();
        QVERIFY(set_call_state(STATE_ACTIVE));
        QTRY_VERIFY_WITH_TIMEOUT(headset.output(routing.first, routing.second) == bytes{1}, longWaitMs);
        // Counted once the routing value has arrived, so that the two further writes awaited below
        // belong to the repeated state.
        const size_t before = headset.writes().size();
        QVERIFY(set_call_state(STATE_ACTIVE));
        QTRY_VERIFY_WITH_TIMEOUT(headset.writes().size() == before + 2, longWaitMs);
        // The hold value is looked for before the next host call, because the report for that call
        // already carries it as 0.
        QVERIFY(set_call_state(STATE_HELD));
        QTRY_VERIFY_WITH_TIMEOUT(headset.output(vendorHold.first, vendorHold.second) == bytes{1}, longWaitMs);
        QVERIFY(set_mute_state(1));
        // The host's mute state 1 goes out as the value 2 on this usage, the same value that
        // exclusiveMuteFromTheHeadset() reads back as muted.
        QTRY_VERIFY_WITH_TIMEOUT(headset.output(usages::vendor, 0xB5) == bytes{2}, longWaitMs);
        QCOMPARE(headset.output(vendorHold.first, vendorHold.second), bytes{0});
    }

    // Exclusive control lost during a call: the headset is shared through
    // application IDs from then on, and its telephony buttons stay live
    // until the call's off-hook goes out as 0.
    void exclusiveControlLostInACall()
    {
        connectInMode(exclusiveMode, nextSerial());
        if (QTest::currentTestFailed())
            return;
        fakeTransport& headset = fakeTransport::instance();
        QVERIFY(set_call_state(STATE_ACTIVE));
        QTRY_COMPARE_WITH_TIMEOUT(headset.output(activeCall.first, activeCall.second), bytes{1}, longWaitMs);
        // The feature is set before the input report that announces the change, so that a read
        // prompted by the report finds 0.
        headset.setFeature(usages::vendor, 0x8F, 0);
        headset.input({vendorButton(0x8F, 1)});
        // {0, 0, 0} is the request for an application ID. The input that follows answers it: ID 0,
        // code 0 and the new ID as the value.
        QTRY_COMPARE_WITH_TIMEOUT(headset.ccData(), (std::vector<bytes>{{0, 0, 0}}), longWaitMs);
        headset.input({ccReport(0, 0, assignedAppId)});
        // The change to shared use is quiet: the application, connected already, is told neither
        // of a disconnect nor of a second connect.
        QVERIFY(eventRecorder::events().empty());
        // Up and then down in the running call gives one EVENT_TERMINATE, although the hook
        // arrives on the telephony page, which replicant mode otherwise ignores.
        headset.input({hook(1)});
        headset.input({hook(0)});
        QCOMPARE(eventRecorder::taken(), events{EVENT_TERMINATE});
        QVERIFY(set_call_state(STATE_IDLE));
        // Code 10 with 0 is the off-hook going out as 0, the point from which the telephony
        // buttons no longer count.
        QTRY_COMPARE_WITH_TIMEOUT(headset.ccData().back(), (bytes{assignedAppId, 10, 0}), longWaitMs);
        // The same two hook reports in a new call now give no event, unlike the pair sent before
        // the idle state.
        QVERIFY(set_call_state(STATE_ACTIVE));
        headset.input({hook(1)});
        headset.input({hook(0)});
        QVERIFY(eventRecorder::events().empty());
    }

    // The headset's own mute: it says it changed, the library reads the
    // state and reports it; a state in between is read again, 25 times at
    // most, and reported once.
    void exclusiveMuteFromTheHeadset()
    {
        connectInMode(exclusiveMode, nextSerial());
        if (QTest::currentTestFailed())
            return;
        fakeTransport& headset = fakeTransport::instance();
        // The input only says that something changed; the state itself is this feature value, so
        // it has to be in place first. The value 2 gives EVENT_MUTE.
        headset.setFeature(usages::vendor, 0xB5, 2);
        headset.input({vendorButton(0x9C, 1)});
        // Looks at the events without taking them, so the comparison at the end sees the mute and
        // the unmute in one list.
        QTRY_VERIFY_WITH_TIMEOUT(eventRecorder::events() == events{EVENT_MUTE}, longWaitMs);
        // Any change of the changed flag has the state read again.
        headset.setFeature(usages::vendor, 0xB5, 1);
        headset.input({vendorButton(0x9C, 0)});
        // The value 1 is read again until the attempts run out. By the time this message is
        // logged, a single EVENT_UNMUTE has been reported, not one for each read.
        QTRY_VERIFY_WITH_TIMEOUT(logCapture::has("failed to set mute after 25 attempts."), longWaitMs);
        QCOMPARE(eventRecorder::taken(), (events{EVENT_MUTE, EVENT_UNMUTE}));
    }

    // Takes one connection through ping, new registration, a message for another ID and release.
    // The steps build on each other: the written messages add up, so the expected sizes 2 and 3
    // hold only in this order.
    void applicationIdProtocol()
    {
        const std::string serial = nextSerial();
        connectInMode(replicantMode, serial);
        if (QTest::currentTestFailed())
            return;
        fakeTransport& headset = fakeTransport::instance();
        // Ping: pong with the assigned id.
        headset.input({cc(3, 0)});
        QTRY_VERIFY_WITH_TIMEOUT(ccDataAfterConnect() == (std::vector<bytes>{{assignedAppId, 3, 0}}), longWaitMs);
        // Re-register: a new request after a random delay, answered quietly.
        headset.input({cc(1, 0)});
        // The size is polled first and the content compared afterwards, so a wrong message shows
        // up as a difference and not as a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(ccDataAfterConnect().size() == 2, longWaitMs);
        QCOMPARE(ccDataAfterConnect().back(), (bytes{0, 0, 0}));
        // Assigns 9 in place of the first ID. The ringing message {9, 15, 1} below shows that
        // later outputs use it.
        headset.input({ccReport(0, 0, 9)});
        QVERIFY(set_call_state(STATE_INCOMING));
        QTRY_VERIFY_WITH_TIMEOUT(ccDataAfterConnect().size() == 3, longWaitMs);
        QCOMPARE(ccDataAfterConnect().back(), (bytes{9, 15, 1}));
        // Another application's id is not ours.
        headset.input({ccReport(assignedAppId, 10, 1)});
        // The ID assigned at first belongs to nobody here any more, so the opcode 10 that would
        // answer the ringing call is logged as not handled and gives no event.
        QVERIFY(logCapture::has("Failed to handle opcode 10 for device"));
        QVERIFY(eventRecorder::events().empty());
        // Released by the headset: no mode, so no outputs.
        headset.input({ccReport(9, 4, 0)});
        // The refused state is how the release shows; the application gets no event for it.
        QVERIFY(!set_call_state(STATE_ACTIVE));
        QVERIFY(eventRecorder::events().empty());
    }

    // Disconnecting gives the application ID back; the headset's drop status
    // ends the connection for the application.
    void applicationIdReleaseAndDrop()
    {
        // The two halves need a connection each: the first ends with the application leaving, the
        // second with the headset dropping it.
        connectInMode(replicantMode, nextSerial());
        if (QTest::currentTestFailed())
            return;
        QVERIFY(disconnect_headset());
        // Code 4 under the assigned ID gives it back. It is polled for, as it may be written after
        // disconnect_headset() has returned.
        QTRY_VERIFY_WITH_TIMEOUT(ccDataAfterConnect() == (std::vector<bytes>{{assignedAppId, 4, 0}}), longWaitMs);

        connectInMode(replicantMode, nextSerial());
        if (QTest::currentTestFailed())
            return;
        // Code 2 carries a status, here 3. The event is there as soon as input() returns, because
        // the handler runs on the thread that delivers the report.
        fakeTransport::instance().input({cc(2, 3)});
        QCOMPARE(eventRecorder::taken(), events{EVENT_DISCONNECT});
        QVERIFY(!set_call_state(STATE_ACTIVE));
    }

    // The answer to the request decides the mode, or fails the connection.
    void applicationIdAnswers_data()
    {
        QTest::addColumn<bytes>("answer");
        QTest::addColumn<int>("event");
        // Whether set_call_state() has to succeed after the answer, which tells a settled
        // connection from a failed one.
        QTest::addColumn<bool>("drivesOutputs");
        // An answer is an ID, a code and a value. With code 2 the values 2 and 1 settle the
        // connection and 5 refuses it; the unknown code 9 fails it too, so the application is not
        // left waiting.
        QTest::newRow("status exclusive") << bytes{0, 2, 2} << int(EVENT_CONNECT_SUCCESS) << true;
        QTest::newRow("status telephony") << bytes{0, 2, 1} << int(EVENT_CONNECT_SUCCESS) << true;
        QTest::newRow("status refused") << bytes{0, 2, 5} << int(EVENT_CONNECT_FAILED) << false;
        QTest::newRow("unknown opcode") << bytes{0, 9, 0} << int(EVENT_CONNECT_FAILED) << false;
    }

    void applicationIdAnswers()
    {
        QFETCH(bytes, answer);
        QFETCH(int, event);
        QFETCH(bool, drivesOutputs);
        fakeTransport& headset = fakeTransport::instance();
        const std::string serial = nextSerial();
        // Connects by hand and not through connectInMode(), since the test itself supplies the
        // answer to the ID request.
        headset.plug(serial, descriptorFor(replicantMode));
        eventRecorder::taken();
        // True is expected even for the rows that fail later: the call only starts the connection,
        // and the answer settles it.
        QVERIFY(connect_headset(serial.c_str()));
        // The answer is fed only after the request has been recorded; sent earlier, it would
        // answer nothing.
        QTRY_VERIFY_WITH_TIMEOUT(headset.ccData().size() == 1, longWaitMs);
        headset.input({{usages::ccData, 0xC1, answer}});
        QTRY_COMPARE_WITH_TIMEOUT(eventRecorder::events(), events{event}, longWaitMs);
        eventRecorder::taken();
        QCOMPARE(bool(set_call_state(STATE_IDLE)), drivesOutputs);
    }

    // A second application joins a shared headset with an ID of its own
    // (quietly: the headset is connected already); the first one leaving
    // does not take the headset from it.
    void sharedHeadset()
    {
        const std::string serial = nextSerial();
        connectInMode(replicantMode, serial);
        if (QTest::currentTestFailed())
            return;
        fakeTransport& headset = fakeTransport::instance();
        // A second application inside the same process, driven through the functions that take a
        // context, while the first one uses the plain exports.
        app_context* second = get_app_context(0);
        QVERIFY(second);
        // Static, so that the lambda can reach it without a capture and still convert to a plain
        // function pointer.
        static std::atomic<int> secondEvents{0};
        // The added 100 keeps an event apart from the starting 0, even one whose own value is 0.
        app_context_set_handler(second, [](int event) { secondEvents = event + 100; });
        QVERIFY(headset_connect(second, serial.c_str(), 0));
        QTRY_VERIFY_WITH_TIMEOUT(ccDataAfterConnect() == (std::vector<bytes>{{0, 0, 0}}), longWaitMs);
        // Gives the second application the ID 8. From here on, the ID in a message decides which
        // of the two it is for.
        headset.input({ccReport(0, 0, 8)});
        QCOMPARE(secondEvents.load(), 0);
        QVERIFY(disconnect_headset());
        QVERIFY(core_set_call_state(app_context_id(second), STATE_INCOMING));
        // Four messages in all: the two ID requests, the release by the first application, and the
        // ringing of the second one under ID 8.
        QTRY_VERIFY_WITH_TIMEOUT(headset.ccData().size() == 4, longWaitMs);
        QCOMPARE(headset.ccData()[2], (bytes{assignedAppId, 4, 0}));
        QCOMPARE(headset.ccData()[3], (bytes{8, 15, 1}));
        headset.input({ccReport(8, 10, 1)});
        QCOMPARE(secondEvents.load(), EVENT_ANSWER + 100);
        // The answer under ID 8 reached the second handler alone; the first application's recorder
        // stays empty.
        QVERIFY(eventRecorder::events().empty());
        QVERIFY(headset.isOpen());
        // cleanup() disconnects the first application only, so the second context is disconnected
        // and released here, in that order.
        QVERIFY(headset_disconnect(second));
        QVERIFY(release_app_context(second));
    }

    void connectRefusals_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<bool>("bluetooth");
        QTest::addColumn<QByteArray>("message");
        // 200 and 201 characters are refused with different messages, so the two rows pin down the
        // boundary between the two checks.
        QTest::newRow("serial of 201") << QByteArray(201, 'S') << false << QByteArray("Invalid serial number");
        QTest::newRow("serial of 200") << QByteArray(200, 'S') << false
                                       << QByteArray("Serial number length is invalid.");
        QTest::newRow("empty serial") << QByteArray() << false << QByteArray("Device id not provided.");
        // One character more than the 17 of an address such as the one in bluetoothEndsFailed().
        QTest::newRow("address of 18") << QByteArray(18, 'A') << true
                                        << QByteArray("Invalid Bluetooth address length");
        QTest::newRow("unknown serial") << QByteArray("nobody") << false
                                         << QByteArray("Failed to open device: Serial number not matched.");
    }

    void connectRefusals()
    {
        QFETCH(QByteArray, id);
        QFETCH(bool, bluetooth);
        QFETCH(QByteArray, message);
        // For the empty row constData() gives an empty string, not a null pointer.
        const bool opened = bluetooth ? connect_bt_headset(id.constData()) : connect_headset(id.constData());
        QVERIFY(!opened);
        // A refusal is told twice, by the return value and by one event. The event is there when
        // the call returns, so nothing is polled.
        QCOMPARE(eventRecorder::taken(), events{EVENT_CONNECT_FAILED});
        QVERIFY(logCapture::has("3 [HLNK] " + message));
    }

    void vendorNotSupported()
    {
        // The descriptor is the one the telephony tests connect with, so the vendor ID in the last
        // argument is what causes the refusal.
        fakeTransport::instance().plug("other vendor", descriptorFor(telephonyMode), 0x1234);
        QVERIFY(!connect_headset("other vendor"));
        QCOMPARE(eventRecorder::taken(), events{EVENT_CONNECT_FAILED});
        QVERIFY(logCapture::has("Device vendor ID not supported."));
    }

    // A Bluetooth headset cannot carry call control in this build: the
    // application-ID request fails it from the platform thread.
    void bluetoothEndsFailed()
    {
        // The connect is accepted at first and returns true; the failure comes later as an event,
        // which is why it is polled for.
        QVERIFY(connect_bt_headset("00:11:22:33:44:55"));
        QTRY_COMPARE_WITH_TIMEOUT(eventRecorder::events(), events{EVENT_CONNECT_FAILED}, longWaitMs);
        eventRecorder::taken();
    }

    // The legacy page alone never settles; connecting again is refused.
    void legacyOnlyStaysConnecting()
    {
        fakeTransport::instance().plug("legacy", legacyCollection());
        QVERIFY(connect_headset("legacy"));
        // Refused because the connection has no mode yet, though the connect itself was accepted.
        QVERIFY(!set_call_state(STATE_IDLE));
        QVERIFY(!connect_headset("legacy"));
        // The one event belongs to the second connect; the first, still pending, has reported
        // neither success nor failure.
        QCOMPARE(eventRecorder::taken(), events{EVENT_CONNECT_FAILED});
        QVERIFY(logCapture::has("must not be in a connecting state when connect is requested."));
    }

    // Once a legacy button is seen, the standard hook is its echo.
    void legacyButtonsTakeOver()
    {
        fakeTransport& headset = fakeTransport::instance();
        const std::string serial = nextSerial();
        // One device with both collections. The telephony collection lets the connect succeed at
        // once, which the legacy one alone does not do.
        headset.plug(serial, telephonyCollection() + legacyCollection());
        QVERIFY(connect_headset(serial.c_str()));
        QCOMPARE(eventRecorder::taken(), events{EVENT_CONNECT_SUCCESS});
        QVERIFY(set_call_state(STATE_INCOMING));
        // Both reports come while the call rings, and either alone could answer it. One
        // EVENT_ANSWER shows that the hook after the legacy button was dropped.
        headset.input({button(usages::legacy, 0xB7, 1)});
        headset.input({hook(1)});
        QCOMPARE(eventRecorder::taken(), events{EVENT_ANSWER});
    }

    // Tries the values in three situations: with no device, with one that stays connecting, and
    // with a connected one.
    void stateAndMuteValues()
    {
        QVERIFY(!set_call_state(STATE_IDLE));
        QVERIFY(logCapture::has("set_call_state: Invalid handle provided."));
        fakeTransport::instance().plug("legacy again", legacyCollection());
        QVERIFY(connect_headset("legacy again"));
        // 7 is not a known state, as the message shows, but what is reported here is the missing
        // connection.
        QVERIFY(!set_call_state(7));
        QVERIFY(logCapture::has("Failed to set call state to UNKNOWN_STATE, the device is not connected"));
        QVERIFY(disconnect_headset());
        connectInMode(telephonyMode, nextSerial());
        if (QTest::currentTestFailed())
            return;
        // Empties the log after connecting, so that the check for silence covers just the two
        // refused calls that follow.
        logCapture::taken();
        QVERIFY(!set_call_state(7));
        // Mute takes 0 or 1. When connected, an unknown state or mute value is refused without a
        // message.
        QVERIFY(!set_mute_state(2));
        QVERIFY(logCapture::taken().isEmpty());
        QVERIFY(set_mute_state(1));
        QTRY_COMPARE_WITH_TIMEOUT(fakeTransport::instance().output(usages::led, 0x09), bytes{1}, longWaitMs);
    }

    // The handler may call the library back, from the connecting thread and
    // from the receive thread alike.
    void handlerCallsBack()
    {
        // A static member function of a local struct converts to the plain function pointer that
        // register_event_handler() takes.
        struct callingBack {
            static void handler(int event)
            {
                // Recorded before calling back, so that the order of events can still be compared
                // at the end.
                eventRecorder::handler(event);
                if (event == EVENT_CONNECT_SUCCESS)
                    set_call_state(STATE_INCOMING);
                else if (event == EVENT_ANSWER)
                    set_call_state(STATE_ACTIVE);
            }
        };
        QVERIFY(register_event_handler(callingBack::handler));
        fakeTransport& headset = fakeTransport::instance();
        const std::string serial = nextSerial();
        headset.plug(serial, descriptorFor(telephonyMode));
        // The connect reports success, the handler sets the ringing state from inside that call,
        // and the ring light goes on. The hook then gives EVENT_ANSWER, and the handler sets the
        // active state from the receiving side. A lock held across the handler could block either
        // callback.
        QVERIFY(connect_headset(serial.c_str()));
        QTRY_COMPARE_WITH_TIMEOUT(headset.output(ledRing.first, ledRing.second), bytes{1}, longWaitMs);
        headset.input({hook(1)});
        QTRY_COMPARE_WITH_TIMEOUT(headset.output(ledHook.first, ledHook.second), bytes{1}, longWaitMs);
        QCOMPARE(eventRecorder::taken(), (events{EVENT_CONNECT_SUCCESS, EVENT_ANSWER}));
        // Puts the recording handler back, because the tests that follow must not have states set
        // behind their backs.
        QVERIFY(register_event_handler(eventRecorder::handler));
    }

    // Unplugged in a call: the exception, then DISCONNECT; plugged in and
    // connected again, the call state drives the new headset's lights.
    void unplugDuringACall()
    {
        const std::string serial = nextSerial();
        connectInMode(telephonyMode, serial);
        if (QTest::currentTestFailed())
            return;
        fakeTransport& headset = fakeTransport::instance();
        QVERIFY(set_call_state(STATE_ACTIVE));
        // Waits until the light is on, so that the headset goes away in a call it has already been
        // told of.
        QTRY_COMPARE_WITH_TIMEOUT(headset.output(ledHook.first, ledHook.second), bytes{1}, longWaitMs);
        headset.unplug();
        QTRY_COMPARE_WITH_TIMEOUT(eventRecorder::events(), events{EVENT_DISCONNECT}, longWaitMs);
        eventRecorder::taken();
        // Waited for apart from the event: the application may hear of the loss before the device
        // is closed.
        QTRY_VERIFY_WITH_TIMEOUT(!headset.isOpen(), longWaitMs);
        QVERIFY(!set_call_state(STATE_ACTIVE));

        headset.plug(serial, descriptorFor(telephonyMode));
        QVERIFY(connect_headset(serial.c_str()));
        QCOMPARE(eventRecorder::taken(), events{EVENT_CONNECT_SUCCESS});
        QVERIFY(set_call_state(STATE_ACTIVE));
        QTRY_COMPARE_WITH_TIMEOUT(headset.output(ledHook.first, ledHook.second), bytes{1}, longWaitMs);
    }

    // Whatever a headset sends: the known reports and mutations of them
    // (other bytes, other lengths), mixed with the host's calls, in every
    // mode. Nothing crashes or leaks (the sanitizer builds run it too), and
    // the library still connects afterwards.
    void randomHeadsetTraffic()
    {
        // The seed is fixed and the output of mt19937 is defined by the standard, so a failing run
        // can be repeated with the same numbers.
        std::mt19937 random(69);
        const std::vector<fakeValue> corpus = {
            ccReport(0, 0, assignedAppId), ccReport(assignedAppId, 2, 2), ccReport(assignedAppId, 2, 3),
            ccReport(0, 2, 1), cc(3, 0), cc(4, 0), cc(1, 0), cc(10, 1), cc(11, 1), cc(16, 0), hook(1), hook(0),
            vendorButton(0xB7, 1), vendorButton(0x9C, 1), vendorButton(0x8F, 1), button(usages::telephony, 0x2F, 1),
        };
        fakeTransport& headset = fakeTransport::instance();
        for (const headsetMode mode : {telephonyMode, exclusiveMode, replicantMode}) {
            connectInMode(mode, nextSerial());
            if (QTest::currentTestFailed())
                return;
            for (int i = 0; i < 3000; ++i) {
                // A copy, so the changes made below do not spread into the corpus.
                fakeValue value = corpus[random() % corpus.size()];
                // The byte is changed before the length. After a resize to 0 the modulo would
                // divide by zero; the corpus values must therefore have at least one byte.
                if (random() % 2)
                    value.data[random() % value.data.size()] = uint8_t(random());
                // About one report in eight gets a length of 0 to 4 bytes, shorter or longer than
                // the usual three of call-control data.
                if (random() % 8 == 0)
                    value.data.resize(random() % 5);
                headset.input({value});
                // Gives -1 to 7, so values that are no call state are mixed in. The result is
                // ignored here, because a mutated report may have ended the connection.
                if (random() % 16 == 0)
                    set_call_state(int32_t(random() % 9) - 1);
                if (random() % 32 == 0)
                    set_mute_state(uint8_t(random() % 3));
            }
            QVERIFY(disconnect_headset());
        }
        // A complete connect after the noise; cleanup() closes it.
        connectInMode(telephonyMode, nextSerial());
    }

    // Buttons from the receive thread while the host changes state,
    // disconnects, connects again and the headset is unplugged: every
    // context a thread uses is alive (ThreadSanitizer and AddressSanitizer
    // builds check it).
    void threadsMeetInTheCore()
    {
        fakeTransport& headset = fakeTransport::instance();
        const std::string serial = nextSerial();
        for (int round = 0; round < 20; ++round) {
            // Plugged anew in each round, since the odd rounds end with the headset unplugged.
            headset.plug(serial, descriptorFor(replicantMode));
            eventRecorder::taken();
            // Returns while the ID request may still be unanswered, so the receiver's reports can
            // also meet a connection that is being set up.
            QVERIFY(connect_headset(serial.c_str()));
            // Declared before the thread that refers to it, and read and written from two threads,
            // hence atomic.
            std::atomic<bool> stop{false};
            // No QVERIFY may stand between here and join(): its early return would destroy a
            // joinable std::thread, which terminates the process.
            std::thread receiver([&headset, &stop] {
                for (uint8_t i = 0; !stop; ++i) {
                    // Mixes ID answers with hook data. i = 3 gives ID 0, code 0, value 1, the form
                    // that assigns an ID; i = 2 gives code 10 with 0 under the assigned ID. The
                    // counter wraps from 255 to 0.
                    headset.input({ccReport(i % 2 ? 0 : assignedAppId, uint8_t(i % 3 ? 10 : 0), uint8_t(i % 2))});
                    headset.input({ccReport(assignedAppId, 3, 0)});
                }
            });
            // Results are not checked, because it depends on timing whether the connection is
            // ready for a state.
            for (int32_t state = 0; state <= STATE_HELD; ++state) {
                set_call_state(state);
                set_mute_state(uint8_t(state % 2));
            }
            // Odd rounds lose the headset, even rounds leave it, both while the receiver is still
            // sending; stop is set only afterwards so that the two overlap.
            if (round % 2)
                headset.unplug();
            else
                disconnect_headset();
            stop = true;
            receiver.join();
            // Needed after an unplug, and repeated harmlessly in the even rounds. The close is
            // then awaited, so that the next round does not plug into an open device.
            disconnect_headset();
            QTRY_VERIFY_WITH_TIMEOUT(!headset.isOpen(), longWaitMs);
        }
        // And the library still works.
        connectInMode(telephonyMode, nextSerial());
    }
};

// The guiless main needs no display. The .moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(tst_hidcallcontrol)
#include "tst_hidcallcontrol.moc"
