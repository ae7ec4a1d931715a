// The headsets manager between the SIP facade (fake engine on its own SIP
// thread) and bridge doubles started as its bridge programs: the sign-in
// gate, call events to headset commands, headset buttons to the facade, the
// dial requests a bridge may make, the families attached, and the selected
// call.
#include "sip/sip.h"
#include "tests/sip/headsetrig.h"
#include "tests/support/fakesipfacade.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

using namespace zuv;
using engine::callState;

namespace {

// The account's domain, and also the domain in the caller's address below.
const QString host = QStringLiteral("sip.example.org");
const QString caller = QStringLiteral("sip:200@sip.example.org");

} // namespace

// Each test builds a fake engine with its facade, then a rig with the manager and the bridge
// doubles, and drives the chain from either end: engine states go in and headset commands are read
// at the bridge, or bridge messages go in and engine requests are read back. Call ids in the tests
// are the facade's, which are the engine's slot plus 100, so slot 0 is call 100.
class tst_headsetsmanager : public QObject
{
    Q_OBJECT

private:
    // Short, so that socket paths stay within the system's limit.
    QTemporaryDir m_runtime;
    std::unique_ptr<fakeSipFacade> m_fake;
    // Declared after m_fake because it is built on that object's facade; members are destroyed in
    // reverse order, so the rig goes first.
    std::unique_ptr<headsetRig> m_rig;

    // The facade started with an account, and the manager with doubles of installed.
    [[nodiscard]] bool start(const QList<HeadsetType::Enum>& installed)
    {
        // A fresh engine for each start, so slots and recorded requests do not carry over from an
        // earlier test. When the fake does not start, the function returns before a rig is made,
        // so callers must check the result before they touch m_rig.
        m_fake = std::make_unique<fakeSipFacade>();
        if (!m_fake->start())
            return false;
        m_fake->facade()->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(), QStringLiteral("udp"),
                             5060);
        m_rig = std::make_unique<headsetRig>(m_fake->facade(), installed);
        return true;
    }

    // A signed-in user whose choice is Jabra, with a Jabra headset attached.
    [[nodiscard]] bool startWithJabra()
    {
        if (!start({HeadsetType::Jabra}))
            return false;
        // The choice and the sign-in come before the bridge reports its headset, so a test that
        // starts here has passed the sign-in gate before its first call.
        m_rig->choose(HeadsetType::Jabra);
        m_rig->signIn();
        return m_rig->connectBridge(HeadsetType::Jabra) && m_rig->report(HeadsetType::Jabra, true);
    }

    // Rings a call in the engine and returns the facade's id for it. The slot is written on the
    // SIP thread through a reference to a local, so this relies on onSipThread returning only
    // after the function has run.
    int incomingCall()
    {
        int slot = -1;
        m_fake->onSipThread([&] { slot = m_fake->engine()->incomingCall(QStringLiteral("Bob"), caller); });
        return slot + 100;
    }

    // Takes the facade's id and turns it back into the engine's slot, so 101 changes slot 1. The
    // state is set on the SIP thread, where the engine lives.
    void setCallState(int callId, callState state, int status = 0, qint64 connectedMs = 0)
    {
        m_fake->onSipThread([&] { m_fake->engine()->setCallState(callId - 100, state, status, connectedMs); });
    }

    // The engine's operations of that name, with their call's slot, status
    // code and argument.
    QStringList engineRequests(const QString& operation)
    {
        // The list is filled on the SIP thread, so the engine's records are not read while that
        // thread adds to them. An entry reads like "answer 0 200"; trimming drops the blank left
        // at the end when the argument is empty, which lets waitForAnswer compare whole entries.
        QStringList made;
        m_fake->onSipThread([&] {
            for (const auto& r : m_fake->engine()->requests(operation))
                made.append(QStringLiteral("%1 %2 %3 %4")
                                .arg(r.operation)
                                .arg(r.slot)
                                .arg(r.param.statusCode)
                                .arg(r.argument)
                                .trimmed());
        });
        return made;
    }

    // An incoming call, answered and in conversation; its id.
    int answeredCall()
    {
        // The steps follow a real call: it rings, the user answers through the facade, and only
        // then does the engine confirm it and start its media. Both mute tests bring the media up
        // before they mute.
        const int callId = incomingCall();
        m_fake->facade()->answer(callId);
        setCallState(callId, callState::confirmed, 200);
        m_fake->onSipThread([&] { m_fake->engine()->setMediaState(callId - 100, engine::mediaStatus::active); });
        return callId;
    }

    // Polls until at least one such request is recorded. Earlier requests count too, so this is of
    // use only for the first one of its name in a test.
    bool waitForEngine(const QString& operation)
    {
        return QTest::qWaitFor([&] { return !engineRequests(operation).isEmpty(); }, scaledMs(headsetRig::waitMs));
    }

    // The answer of the call with 200, not the ringing it starts with.
    bool waitForAnswer(int callId)
    {
        // For call 100 this is "answer 0 200". The list is searched for the whole entry, so the
        // same answer on another slot does not match.
        const QString answer = QStringLiteral("answer %1 200").arg(callId - 100);
        return QTest::qWaitFor([&] { return engineRequests(QStringLiteral("answer")).contains(answer); },
                               scaledMs(headsetRig::waitMs));
    }

    // Counts the answers with 200 over all calls: "answer 0 180" and "answer 1 200" together give
    // 1.
    int answers()
    {
        return int(engineRequests(QStringLiteral("answer")).filter(QStringLiteral(" 200")).size());
    }

    // Sends the bytes as the Jabra bridge would. Nothing here waits for the manager to read them,
    // so a test must wait for an effect before it checks the outcome.
    void fromJabra(const QByteArray& message)
    {
        m_rig->bridges[HeadsetType::Jabra].send(message);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        // Must be set before the first rig is made, as the sockets are to lie in this directory.
        // encodeName gives the path in the bytes the file system uses.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    // Qt Test runs this after each test function and each data row, failed ones included, so no
    // row sees the calls or choices of another. The rig goes first because it still refers to the
    // facade owned by the fake.
    void cleanup()
    {
        m_rig.reset();
        m_fake.reset();
    }

    void nothingReachesABridgeBeforeSignIn()
    {
        QVERIFY(start({HeadsetType::Jabra}));
        m_rig->choose(HeadsetType::Jabra);
        QVERIFY(m_rig->connectBridge(HeadsetType::Jabra));
        QVERIFY(m_rig->report(HeadsetType::Jabra, true));
        const int early = incomingCall();
        // Sent while nobody is signed in, so this accept must be dropped and not kept for later.
        fromJabra(headsetCommand("callAccepted", early));
        setCallState(early, callState::disconnected);
        m_fake->settle();
        // Neither the ringing nor the end of the early call may show up here, although the bridge
        // is connected, its family chosen and its headset attached.
        QCOMPARE(m_rig->roundTrip(HeadsetType::Jabra), QByteArray());

        // The accept of the early call came first on the same stream: once
        // the later one is answered, the early one would have been too.
        m_rig->signIn();
        const int later = incomingCall();
        fromJabra(headsetCommand("callAccepted", later));
        QCOMPARE(m_rig->commands(HeadsetType::Jabra, headsetCommand("callIncoming", later)),
                 headsetCommand("callIncoming", later));
        QVERIFY(waitForAnswer(later));
        // An accept held back until sign-in would have added a second answer.
        QCOMPARE(answers(), 1);
    }

    void incomingCallRingsByRingToneChoice_data()
    {
        QTest::addColumn<bool>("ringTone");
        QTest::addColumn<QByteArray>("command");
        QTest::newRow("ring tone") << true << QByteArray("callIncoming");
        QTest::newRow("silent") << false << QByteArray("callIncomingSilent");
    }

    void incomingCallRingsByRingToneChoice()
    {
        QFETCH(bool, ringTone);
        QFETCH(QByteArray, command);
        QVERIFY(startWithJabra());
        // Set after sign-in and attachment. Whatever the value was before, one of the two rows
        // changes it, so the manager has to follow a change made while it runs.
        m_rig->audio()->setPlayJabraRingTone(ringTone);
        const int callId = incomingCall();
        QCOMPARE(m_rig->commands(HeadsetType::Jabra, headsetCommand(command, callId)), headsetCommand(command, callId));
    }

    // Each end of a call goes out paired with its direction: an outgoing
    // call ends locally, an incoming one remotely.
    void callEventsBecomeCommands_data()
    {
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QStringList>("commands");
        // The commands are listed in the order they must reach the bridge; the test joins them,
        // each with the call's id, into one byte string.
        QTest::newRow("incoming, answered, ended") << false << true
                                                   << QStringList{"callIncoming", "callLocalAnswer", "callRemoteHangup"};
        QTest::newRow("incoming, never answered") << false << false << QStringList{"callIncoming", "callRemoteReject"};
        QTest::newRow("outgoing, answered, ended") << true << true
                                                   << QStringList{"callOutgoing", "callRemoteAnswer", "callLocalHangup"};
        QTest::newRow("outgoing, refused") << true << false << QStringList{"callOutgoing", "callLocalReject"};
    }

    void callEventsBecomeCommands()
    {
        QFETCH(bool, outgoing);
        QFETCH(bool, connected);
        QFETCH(QStringList, commands);
        QVERIFY(startWithJabra());
        // makeCall hands no id back here, so the outgoing rows count on the first call of a fresh
        // engine taking slot 0, which is id 100. The incoming rows overwrite it.
        int callId = 100;
        if (outgoing)
            m_fake->facade()->makeCall(QStringLiteral("201"));
        else
            callId = incomingCall();
        // An incoming call is answered by the user before the engine confirms it; for an outgoing
        // one the confirmation itself is the far end's answer.
        if (connected) {
            if (!outgoing)
                m_fake->facade()->answer(callId);
            setCallState(callId, callState::confirmed, 200);
        }
        // A call that was never connected ends with 486 (busy here) and no connected time, an
        // answered one with 200 after 1000 ms. The manager has to tell a reject from a hang-up by
        // this.
        setCallState(callId, callState::disconnected, connected ? 200 : 486, connected ? 1000 : 0);
        QByteArray expected;
        for (const QString& command : std::as_const(commands))
            expected += headsetCommand(qPrintable(command), callId);
        // Comparing the joined bytes checks the order as well: a missing, swapped or additional
        // command in between fails the row.
        QCOMPARE(m_rig->commands(HeadsetType::Jabra, expected), expected);
    }

    void headsetButtonsReachTheCall()
    {
        QVERIFY(startWithJabra());
        const int callId = incomingCall();
        fromJabra(headsetCommand("callAccepted", callId));
        QVERIFY(waitForAnswer(callId));
        setCallState(callId, callState::confirmed, 200);
        m_fake->onSipThread([&] { m_fake->engine()->setMediaState(callId - 100, engine::mediaStatus::active); });

        // Both spies exist before the first button message, so neither signal can slip past
        // unrecorded.
        QSignalSpy muted(m_fake->facade(), &sip::microphoneMuted);
        QSignalSpy unmuted(m_fake->facade(), &sip::microphoneUnmuted);
        fromJabra(headsetCommand("callMuted", callId));
        QVERIFY(muted.wait(scaledMs(headsetRig::waitMs)));
        fromJabra(headsetCommand("callUnmuted", callId));
        QVERIFY(unmuted.wait(scaledMs(headsetRig::waitMs)));
        // Sent only after the unmute has been seen, so the call is still up while the mute buttons
        // are tried.
        fromJabra(headsetCommand("callDisconnected", callId));
        QVERIFY(waitForEngine(QStringLiteral("hangup")));
        QCOMPARE(muted.first().first().toInt(), callId);
        QCOMPARE(unmuted.first().first().toInt(), callId);
        // One press must lead to one hang-up, not to a request for each event that follows from
        // it.
        QCOMPARE(engineRequests(QStringLiteral("hangup")).size(), 1);
    }

    // With one call the headset follows the program's mute; with none or
    // several it cannot tell which call is meant.
    void microphoneMuteReachesTheHeadset_data()
    {
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("sent");
        QTest::newRow("one call") << 1 << true;
        QTest::newRow("no call listed") << 0 << false;
        QTest::newRow("two calls") << 2 << false;
    }

    void microphoneMuteReachesTheHeadset()
    {
        QFETCH(int, listed);
        QFETCH(bool, sent);
        QVERIFY(startWithJabra());
        // Only the number of entries matters here. The engine has exactly one call in every row,
        // so the rows differ in the call list alone.
        for (int i = 0; i < listed; ++i)
            m_rig->calls.append(QSharedPointer<selectedCallDouble>::create());
        const int callId = answeredCall();
        // Waiting for the unmute is enough for both requests, since the mute was asked for first.
        QSignalSpy unmuted(m_fake->facade(), &sip::microphoneUnmuted);
        m_fake->facade()->muteMicrophone(callId);
        m_fake->facade()->unmuteMicrophone(callId);
        QVERIFY(unmuted.wait(scaledMs(headsetRig::waitMs)));
        // The hang-up goes out whatever the count: it closes what came before.
        setCallState(callId, callState::disconnected, 200, 1000);
        QByteArray expected = headsetCommand("callIncoming", callId) + headsetCommand("callLocalAnswer", callId);
        // With one call listed the pair stands between the answer and the hang-up; with none or
        // two the hang-up must follow the answer directly.
        if (sent)
            expected += headsetCommand("callMicrophoneMute", callId) + headsetCommand("callMicrophoneUnmute", callId);
        expected += headsetCommand("callRemoteHangup", callId);
        QCOMPARE(m_rig->commands(HeadsetType::Jabra, expected), expected);
    }

    // A bridge is outside input: it dials only a number a phone could dial,
    // and only from a family the user enabled.
    void dialRequests_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("attached");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("dialled");
        // Held as int because the column is declared as int, and Qt Test checks the type of each
        // value against its column. The test casts it back to the enum.
        const int jabra = HeadsetType::Jabra;
        const int automatic = HeadsetType::Automatic;
        QTest::newRow("number") << jabra << true << "+4930123" << true;
        QTest::newRow("service code") << jabra << true << "*21#" << true;
        QTest::newRow("chosen family without headset") << jabra << false << "201" << true;
        QTest::newRow("letters") << jabra << true << "alice" << false;
        QTest::newRow("parameter") << jabra << true << "201;user=phone" << false;
        QTest::newRow("empty") << jabra << true << "" << false;
        QTest::newRow("spaces") << jabra << true << "+49 30 123" << false;
        QTest::newRow("line feed") << jabra << true << "201\n" << false;
        QTest::newRow("no headset chosen") << int(HeadsetType::None) << true << "201" << false;
        QTest::newRow("other family chosen") << int(HeadsetType::Epos) << true << "201" << false;
        QTest::newRow("automatic, headset attached") << automatic << true << "201" << true;
        QTest::newRow("automatic, no headset") << automatic << false << "201" << false;
    }

    void dialRequests()
    {
        QFETCH(int, choice);
        QFETCH(bool, attached);
        QFETCH(QString, number);
        QFETCH(bool, dialled);
        QVERIFY(start({HeadsetType::Jabra}));
        m_rig->choose(HeadsetType::Enum(choice));
        m_rig->signIn();
        QVERIFY(m_rig->connectBridge(HeadsetType::Jabra));
        if (attached)
            QVERIFY(m_rig->report(HeadsetType::Jabra, true));
        // Built through QJsonDocument so that odd numbers still make valid JSON: the line feed in
        // "201\n" travels as an escape. That row therefore tests the check of the number and not
        // the stream parser.
        fromJabra(QJsonDocument(QJsonObject{{"number", number}, {"type", "callOriginated"}}).toJson(QJsonDocument::Compact));
        if (dialled) {
            // The number is looked for inside the recorded request, as the dialled address holds
            // more than the number; "*21#" has to appear as "*21%23".
            QVERIFY(waitForEngine(QStringLiteral("makeCall")));
            // "#" goes into the address escaped.
            QVERIFY(engineRequests(QStringLiteral("makeCall")).first().contains(QString(number).replace(QLatin1Char('#'), QLatin1String("%23"))));
        } else {
            // The log line proves that the request was read and refused. Without this wait the
            // empty list below would also pass when the message had simply not arrived yet.
            QVERIFY(m_rig->waitForLog(QStringLiteral("Headset dial request dropped")));
            m_fake->settle();
            QCOMPARE(engineRequests(QStringLiteral("makeCall")), QStringList{});
        }
    }

    void automaticChoiceCountsEveryFamily()
    {
        QVERIFY(start({HeadsetType::Jabra, HeadsetType::Epos}));
        m_rig->choose(HeadsetType::Automatic);
        m_rig->signIn();
        QVERIFY(m_rig->connectBridge(HeadsetType::Jabra));
        QVERIFY(m_rig->connectBridge(HeadsetType::Epos));
        headsetsManager& manager = *m_rig->manager;
        // Connected bridges are not enough; a headset must be reported on one of them.
        QVERIFY(!manager.isHeadsetConnected());
        QVERIFY(m_rig->report(HeadsetType::Jabra, true));
        QVERIFY(manager.isHeadsetConnected());
        QVERIFY(m_rig->report(HeadsetType::Epos, true));
        QVERIFY(m_rig->report(HeadsetType::Jabra, false));
        // Jabra's headset is gone but the EPOS one remains, so the state must be kept for each
        // family; a single flag cleared by the last report would fail here.
        QVERIFY(manager.isHeadsetConnected());
        QVERIFY(m_rig->report(HeadsetType::Epos, false));
        QVERIFY(!manager.isHeadsetConnected());

        // Chosen alone, EPOS is not connected by a Jabra headset, and the
        // Jabra headset hears nothing.
        QVERIFY(m_rig->report(HeadsetType::Jabra, true));
        // Made before the choice changes, so that the switch from connected to not connected is
        // caught.
        QSignalSpy changed(&manager, &headsetsManager::isHeadsetConnectedChanged);
        m_rig->choose(HeadsetType::Epos);
        QVERIFY(changed.wait(scaledMs(headsetRig::waitMs)));
        QVERIFY(!manager.isHeadsetConnected());
        QVERIFY(m_rig->report(HeadsetType::Epos, true));
        QVERIFY(manager.isHeadsetConnected());
        const int callId = incomingCall();
        const QByteArray toEpos = headsetCommand("callIncoming", callId);
        // Checked before the Jabra side, so the call has already passed through the manager when
        // the Jabra bridge is found to have received nothing.
        QCOMPARE(m_rig->commands(HeadsetType::Epos, toEpos), toEpos);
        QCOMPARE(m_rig->roundTrip(HeadsetType::Jabra), QByteArray());
    }

    void selectedCallIsActivated()
    {
        QVERIFY(startWithJabra());
        headsetsManager& manager = *m_rig->manager;
        // These pointers own the doubles for the whole test, while the rig's selection is only
        // given their plain addresses.
        auto first = QSharedPointer<selectedCallDouble>::create();
        auto second = QSharedPointer<selectedCallDouble>::create();
        second->setSipCallId(101);

        // Without its SIP channel the call is activated once it has one.
        m_rig->selection.call = first.data();
        // No id is set yet, so neither of these calls may send anything; calling twice also checks
        // that the later id leads to one activation, not two.
        manager.selectedCallChanged();
        manager.selectedCallChanged();
        first->setSipCallId(100);
        // Selected again, or changed again: already active.
        manager.selectedCallChanged();
        first->setSipCallId(100);
        // The second call has had its id from the start, so it is activated as soon as it is
        // selected.
        m_rig->selection.call = second.data();
        manager.selectedCallChanged();
        // A change of a call no longer selected looks at the selected one.
        first->setSipCallId(102);
        // Clearing the selection must also forget which call was active. That is why selecting the
        // second call again sends 101 a second time.
        m_rig->selection.call.clear();
        manager.selectedCallChanged();
        m_rig->selection.call = second.data();
        manager.selectedCallChanged();

        // Three commands from all the steps above: 100 when the first call gets its id, 101 on
        // selecting the second, and 101 again after the cleared selection.
        const QByteArray expected =
            headsetCommand("callActivate", 100) + headsetCommand("callActivate", 101) + headsetCommand("callActivate", 101);
        QCOMPARE(m_rig->commands(HeadsetType::Jabra, expected), expected);
    }
};

// Runs the tests with a core application only, so no display is needed, while the event loop still
// serves sockets and queued signals.
QTEST_GUILESS_MAIN(tst_headsetsmanager)
#include "tst_headsetsmanager.moc"
