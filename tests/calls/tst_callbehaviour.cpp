// What a kept call does by itself: the incoming-call notification, the
// user's automations at their moments (a caller's name reaching a program
// only as one argument), the one-second counters on a manual clock, and the
// ring and waiting tones on a sound server of the test's own.
#include "media/tone.h"
#include "base/notificationorigin.h"
#include "base/secondtick.h"
#include "calls/call.h"
#include "calls/callscontext.h"
#include "calls/callcontact.h"
#include "calls/channel.h"
#include "calls/phonedevice.h"
#include "settings/audio.h"
#include "settings/autom.h"
#include "settings/notifications.h"
#include "settings/user.h"
#include "tests/media/sinewave.h"
#include "tests/media/soundserver.h"
#include "tests/messaging/featureshelldouble.h"
#include "tests/settings/argvrecord.h"
#include "tests/support/manualclock.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using callPointer = QSharedPointer<zuv::call>;
using ruleSetup = std::function<void(zuv::list&)>;

// The default answer of 1 marks a leg the platform can answer. One row below passes 0, and there
// the incoming trigger must stay quiet.
QJsonObject leg(const QString& id, int state, const QString& device = QStringLiteral("desk-1"), int answer = 1)
{
    return {{"id", id}, {"state", state}, {"answer", answer}, {"pbx_account_id", device}};
}

// The defaults reappear in the expectations: "Ada" and "0701" as the notification's texts, "0800"
// as $(INCOMING_PSTN_NUMBER). An empty remote array gives a call without a remote party.
QJsonObject callWith(const QJsonArray& legs, const QString& direction = QStringLiteral("IN"),
                     const QJsonArray& remote = {QJsonObject{{"name", "Ada"}, {"number", "0701"}}})
{
    return {{"direction", direction}, {"did", "0800"}, {"local", legs}, {"remote", remote}};
}

// Both records carry leg "ch-1", so merging talking into a call made from ringing reads as the
// same leg being answered, not as a new leg.
const QJsonObject ringing = callWith({leg("ch-1", zuv::ChannelStatus::Ring)});
const QJsonObject talking = callWith({leg("ch-1", zuv::ChannelStatus::Up)});

// A rule that copies text when the triggers set by setUp match; every
// device unless it names some.
QSharedPointer<zuvPref::autom> clipboardRule(const QString& text,
                                             const std::function<void(zuvPref::autom&)>& setUp)
{
    auto rule = QSharedPointer<zuvPref::autom>::create();
    rule->setActionType(2);
    rule->setClipboardContentTemplate(text);
    rule->setTriggerOnAllPhoneDevices(true);
    // Runs last so that a row can override the defaults above, as the device rows do when they
    // switch off the trigger for all devices.
    setUp(*rule);
    return rule;
}

} // namespace

// QTest can hold the rule set-up in a data column and fetch it again only if the type is known to
// the meta-type system.
Q_DECLARE_METATYPE(ruleSetup)

class tst_callbehaviour : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase once, and init and cleanup around each test function and each data
    // row. A row therefore starts with new preferences and an empty call list, while the clock,
    // the sound server and the devices live on.
    void initTestCase();
    void init();
    void cleanup();
    void incomingNotification();
    void notificationWaitsForInactiveWindow();
    void notificationSwitchedOffStillAnnounced();
    void automationMoments_data();
    void automationMoments();
    void automationByHandRunsAgain();
    void hostileCallerNameIsOneArgument();
    void countersEachSecond();
    void ringToneStopsOnAnswer();
    void waitingToneOnSecondCall();
    void twoRingingCallsRingEach();
    void onlyWaitingToneWhenRingToneOff();

private:
    // A fresh call from the record, kept in the list and adopted as the
    // owner of the call list does it.
    callPointer adopted(const QJsonObject& record, const QString& guid = QStringLiteral("g-1"));
    // Merges a newer record into the kept call.
    void updated(const callPointer& kept, const QJsonObject& record);
    QString toneFile(const QString& name) const { return m_folder.filePath(name); }

    // Declared first and so destroyed last: the sound server is started in this folder, and the
    // tone files lie in it.
    QTemporaryDir m_folder;
    soundServer m_sound;
    manualClock m_time;
    featureShellDouble m_shell;
    // Declared after the clock and the shell, whose raw pointers it is given, and before the two
    // references below, which are bound through it.
    zuv::callsContext m_context{{}, {}};
    zuv::list& m_devices = *m_context.phoneDevices();
    zuv::list& m_calls = *m_context.calls();
    std::unique_ptr<zuvPref::user> m_local;
    std::unique_ptr<zuvPref::user> m_shared;
    QStringList m_copied;
};

void tst_callbehaviour::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The server runs in the temporary folder, so the tones do not depend on the sound set-up of
    // the machine that runs the test.
    QVERIFY2(m_sound.start(m_folder.path(), {{"zuvring", "Ring Speaker"}}), qPrintable(m_sound.errorString()));
    // The two tones need different file names, because the tests tell a ring tone from a waiting
    // tone by the end of its source path.
    QVERIFY(sineWave::write(toneFile("ring.wav"), 1));
    QVERIFY(sineWave::write(toneFile("waiting.wav"), 1));

    // The records' legs use "desk-1" by default. "soft-1" is there for the hang-up row, where a
    // rule bound to a device that the call did not use must not run.
    for (const QString& id : {QStringLiteral("desk-1"), QStringLiteral("soft-1")}) {
        auto device = QSharedPointer<zuv::phoneDevice>::create();
        device->parseFromJSON({{"id", id}});
        m_devices.append(device);
    }

    m_context.services().time = &m_time;
    // The lambdas read the members at each call, so init() can replace the preference objects for
    // every test without registering the services again.
    m_context.services().localPreferences = [this] { return m_local.get(); };
    m_context.services().sharedPreferences = [this] { return m_shared.get(); };
    m_context.services().shell = &m_shell;
    // Each change of the clipboard adds an entry, even when the text is the same. That lets a test
    // tell a rule that ran twice, {"A", "A"}, from one that ran once.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { m_copied.append(QGuiApplication::clipboard()->text()); });
}

void tst_callbehaviour::init()
{
    // New preference objects drop the rules and switches of the test before, for example a ring
    // tone that was switched off.
    m_local = std::make_unique<zuvPref::user>();
    m_shared = std::make_unique<zuvPref::user>();
    zuvPref::audio* audio = m_local->audio();
    audio->setPlayRingTone(true);
    audio->setPlayWaitingTone(true);
    audio->setRingToneFile(toneFile("ring.wav"));
    audio->setWaitingToneFile(toneFile("waiting.wav"));
    // An inactive window is the usual case here, since an active one holds the announcement back.
    m_shell.windowActive = false;
    m_shell.shown.clear();
    m_shell.removed.clear();
    m_copied.clear();
}

void tst_callbehaviour::cleanup()
{
    // Runs after the test function has returned, when its local pointers are gone too. The calls
    // leave the list while the preferences they ran with still exist; init() replaces those next.
    m_calls.clear();
}

// The order matters to the tests: the call has its id and record before it enters the list, and
// its signals are connected last. Rules for the start of a call have run by the time this returns,
// since the tests compare the copied texts at once, without waiting.
callPointer tst_callbehaviour::adopted(const QJsonObject& record, const QString& guid)
{
    auto item = callPointer::create(&m_context);
    item->setCallGuid(guid);
    item->parseFromJSON(record);
    m_calls.append(item);
    item->connectSignals();
    return item;
}

// The newer record goes into a second call object with the same guid, which is merged and then let
// go. It is neither appended nor connected, so only the kept call stands in the list.
void tst_callbehaviour::updated(const callPointer& kept, const QJsonObject& record)
{
    auto fresh = callPointer::create(&m_context);
    fresh->setCallGuid(kept->callGuid());
    fresh->parseFromJSON(record);
    kept->update(fresh);
}

// The ringing call is announced once with what the notification shows and
// offers; its answer and its end take the notification away.
void tst_callbehaviour::incomingNotification()
{
    callPointer subject = adopted(ringing);
    // The spy starts after adoption, so it counts only what the two explicit notifyIncoming()
    // calls below bring about.
    QSignalSpy announced(subject.data(), &zuv::call::incomingAnnounced);
    subject->notifyIncoming();
    subject->notifyIncoming();
    QCOMPARE(announced.size(), 1);
    QCOMPARE(m_shell.shown.size(), 1);
    // The id is "incomingCall" followed by the guid, here "g-1". The removals further down must
    // name the same id.
    QCOMPARE(m_shell.shown.first().id, "incomingCallg-1");
    QCOMPARE(m_shell.shown.first().type, "withCall");
    QCOMPARE(m_shell.shown.first().timeout, 99999);
    const QJsonObject expected{{"itemId", "g-1"},
                               {"origin", zuv::NotificationOrigin::IncomingCall},
                               {"headerText", "Incoming call"},
                               {"subHeaderText", "Ada"},
                               {"contentText", "0701"},
                               {"iconName", "call.svg"},
                               {"canAnswer", true}};
    QCOMPARE(m_shell.shown.first().data, expected);

    updated(subject, talking);
    QCOMPARE(m_shell.removed, QStringList{"incomingCallg-1"});
    // The list and the local pointer each hold a reference. Both must go before the call is
    // destroyed, which is why subject is not const here.
    m_calls.clear();
    subject.reset();
    // The end asks for removal again although the answer has already done so, which makes two
    // entries with the same id.
    QCOMPARE(m_shell.removed, (QStringList{"incomingCallg-1", "incomingCallg-1"}));
}

// Whoever looks at the window sees the call there; once the window lost
// focus the call is announced.
void tst_callbehaviour::notificationWaitsForInactiveWindow()
{
    m_shell.windowActive = true;
    const callPointer subject = adopted(ringing);
    QSignalSpy announced(subject.data(), &zuv::call::incomingAnnounced);
    subject->notifyIncoming();
    QCOMPARE(announced.size(), 0);
    // The same call is tried again: the attempt that was held back must not have used up its
    // single announcement.
    m_shell.windowActive = false;
    subject->notifyIncoming();
    QCOMPARE(announced.size(), 1);
    QCOMPARE(m_shell.shown.size(), 1);
}

void tst_callbehaviour::notificationSwitchedOffStillAnnounced()
{
    // The switch is read from the shared preferences, not the local ones. It stops only the
    // shell's notification, and the signal still goes out.
    m_shared->notifications()->setIncomingCall(false);
    const callPointer subject = adopted(ringing);
    QSignalSpy announced(subject.data(), &zuv::call::incomingAnnounced);
    subject->notifyIncoming();
    QCOMPARE(announced.size(), 1);
    QVERIFY(m_shell.shown.isEmpty());
}

void tst_callbehaviour::automationMoments_data()
{
    QTest::addColumn<ruleSetup>("rules");
    QTest::addColumn<QJsonObject>("first");
    QTest::addColumn<QJsonObject>("then");
    // What was copied after adoption, after the newer record, after the end.
    QTest::addColumn<QStringList>("atStart");
    QTest::addColumn<QStringList>("afterUpdate");
    QTest::addColumn<QStringList>("atEnd");

    // Wrapped in ruleSetup explicitly because a data column takes exactly its declared type; a
    // bare lambda has a type of its own.
    const auto incomingAndHangup = ruleSetup([](zuv::list& rules) {
        rules.append(clipboardRule("A", [](zuvPref::autom& r) {
            r.setTriggerOnIncomingCall(true);
            r.setTriggerOnHangupCall(true);
        }));
    });
    // One rule with two matching triggers runs once per call: "A" is copied at the ring, and the
    // hang-up adds no second "A".
    QTest::newRow("incoming and hang-up: once, at ring")
        << incomingAndHangup << ringing << talking << QStringList{"A"} << QStringList{"A"} << QStringList{"A"};
    // The call is already up when it is first seen, so neither its arrival nor the change to
    // answered was observed, and both rules stay quiet.
    QTest::newRow("first seen answered: no incoming, no incoming-answer")
        << ruleSetup([](zuv::list& rules) {
               rules.append(clipboardRule("A", [](zuvPref::autom& r) { r.setTriggerOnIncomingCall(true); }));
               rules.append(clipboardRule("C", [](zuvPref::autom& r) { r.setTriggerOnIncomingCallAnswer(true); }));
           })
        << talking << talking << QStringList{} << QStringList{} << QStringList{};
    // Two separate rules on the same moment both run, in the order of the list, which gives "C1"
    // and then "C2".
    QTest::newRow("every incoming-answer rule runs on the answer")
        << ruleSetup([](zuv::list& rules) {
               rules.append(clipboardRule("C1", [](zuvPref::autom& r) { r.setTriggerOnIncomingCallAnswer(true); }));
               rules.append(clipboardRule("C2", [](zuvPref::autom& r) { r.setTriggerOnIncomingCallAnswer(true); }));
           })
        << ringing << talking << QStringList{} << QStringList{"C1", "C2"} << QStringList{"C1", "C2"};
    // The rule matches when the call is placed and would match again on the answer, but its one
    // run is spent, so "B" stays single.
    QTest::newRow("outgoing with its answer trigger: once, when placed")
        << ruleSetup([](zuv::list& rules) {
               rules.append(clipboardRule("B", [](zuvPref::autom& r) {
                   r.setTriggerOnOutgoingCall(true);
                   r.setTriggerOnOutgoingCallAnswer(true);
               }));
           })
        << callWith({leg("ch-1", zuv::ChannelStatus::Ringing)}, "OUT")
        << callWith({leg("ch-1", zuv::ChannelStatus::Up)}, "OUT") << QStringList{"B"} << QStringList{"B"}
        << QStringList{"B"};
    // The call's only leg is on "desk-1". At the end the "soft" rule is passed over, while "desk"
    // and "all" run in list order; before the end nothing is copied.
    QTest::newRow("hang-up: only rules of a device the call used")
        << ruleSetup([](zuv::list& rules) {
               rules.append(clipboardRule("soft", [](zuvPref::autom& r) {
                   r.setTriggerOnHangupCall(true);
                   // Takes back the setting for all devices that clipboardRule made before it
                   // called this lambda.
                   r.setTriggerOnAllPhoneDevices(false);
                   r.addPhoneDeviceId("soft-1");
               }));
               rules.append(clipboardRule("desk", [](zuvPref::autom& r) {
                   r.setTriggerOnHangupCall(true);
                   r.setTriggerOnAllPhoneDevices(false);
                   r.addPhoneDeviceId("desk-1");
               }));
               rules.append(clipboardRule("all", [](zuvPref::autom& r) { r.setTriggerOnHangupCall(true); }));
           })
        << talking << talking << QStringList{} << QStringList{} << QStringList{"desk", "all"};
    QTest::newRow("ringing on a desk phone the platform cannot answer: no incoming trigger")
        << ruleSetup([](zuv::list& rules) {
               rules.append(clipboardRule("A", [](zuvPref::autom& r) { r.setTriggerOnIncomingCall(true); }));
           })
        << callWith({leg("ch-1", zuv::ChannelStatus::Ring, "desk-1", 0)})
        << callWith({leg("ch-1", zuv::ChannelStatus::Ring, "desk-1", 0)}) << QStringList{} << QStringList{}
        << QStringList{};
    // Without a remote party $(CALLERNAME) has no value and stays in the text as written, while
    // the called number still comes from the record's "did".
    QTest::newRow("no remote party: only the platform's numbers")
        << ruleSetup([](zuv::list& rules) {
               rules.append(clipboardRule("$(INCOMING_PSTN_NUMBER)|$(CALLERNAME)",
                                          [](zuvPref::autom& r) { r.setTriggerOnHangupCall(true); }));
           })
        << callWith({leg("ch-1", zuv::ChannelStatus::Up)}, "IN", {})
        << callWith({leg("ch-1", zuv::ChannelStatus::Up)}, "IN", {}) << QStringList{} << QStringList{}
        << QStringList{"0800|$(CALLERNAME)"};
}

void tst_callbehaviour::automationMoments()
{
    QFETCH(ruleSetup, rules);
    QFETCH(QJsonObject, first);
    QFETCH(QJsonObject, then);
    QFETCH(QStringList, atStart);
    QFETCH(QStringList, afterUpdate);
    QFETCH(QStringList, atEnd);
    // The rules must be in place before the call is adopted, because the moments of an incoming or
    // placed call fall within adoption.
    rules(*m_local->automations());

    callPointer subject = adopted(first);
    QCOMPARE(m_copied, atStart);
    updated(subject, then);
    // Each second of the call passes the rules again.
    m_time.advance(3000);
    // Three seconds have passed since the update, and a rule that had already run must not have
    // added another entry in that time.
    QCOMPARE(m_copied, afterUpdate);
    m_calls.clear();
    // Drops the last reference the test holds. The hang-up moment belongs to the end of the call
    // object, so the copied texts are compared only after this.
    subject.reset();
    QCOMPARE(m_copied, atEnd);
}

void tst_callbehaviour::automationByHandRunsAgain()
{
    const auto rule = clipboardRule("A", [](zuvPref::autom& r) { r.setTriggerOnIncomingCall(true); });
    m_local->automations()->append(rule);
    const callPointer subject = adopted(ringing);
    QCOMPARE(m_copied, QStringList{"A"});
    // The rule has already run for this call by itself. A start by hand is not held to one run per
    // call, so a second "A" follows.
    subject->triggerAutomation(rule->id());
    QCOMPARE(m_copied, (QStringList{"A", "A"}));
}

// The caller chooses the name: it reaches the program as one argument,
// whatever it holds, and starts nothing else.
void tst_callbehaviour::hostileCallerNameIsOneArgument()
{
    // The name holds what a shell or an argument splitter would act on: quotes, spaces,
    // separators, backticks, a command substitution and a word that looks like an option.
    const QString hostileName = QStringLiteral("Eve\" $(touch x); touch y `id` & --evil '");
    const QString hostileNumber = QStringLiteral("070 1;touch z");
    const QString record = m_folder.filePath("argv");
    // The started program inherits the environment. The test then waits for its argument list at
    // this path, so the variable must be set before the call is adopted.
    qputenv("ZUV_ARGV_RECORD", QFile::encodeName(record));
    auto rule = QSharedPointer<zuvPref::autom>::create();
    rule->setActionType(0);
    rule->setActionTarget(QStringLiteral(ARGV_RECORDER));
    // The name's placeholder stands bare and the number's stands in quotes; both must give exactly
    // one argument. The raw string needs its own delimiter because the text contains a closing
    // bracket followed by a quote, which would end a plain one.
    rule->setActionTargetArgs(R"x(--name $(CALLERNAME) --number "$(REMOTE_NUMBER)" $(INCOMING_PSTN_NUMBER))x");
    rule->setTriggerOnIncomingCall(true);
    rule->setTriggerOnAllPhoneDevices(true);
    m_local->automations()->append(rule);

    adopted(callWith({leg("ch-1", zuv::ChannelStatus::Ring)}, "IN",
                     {QJsonObject{{"name", hostileName}, {"number", hostileNumber}}}));
    // The program runs as a process of its own, so its record appears some time after adoption.
    QTRY_VERIFY(QFile::exists(record));
    const std::optional<QStringList> argv = recordedArguments(record);
    QVERIFY(argv);
    // Five arguments, although name and number contain spaces. A split before substitution keeps
    // them whole; a split after it would give more.
    QCOMPARE(*argv, (QStringList{"--name", hostileName, "--number", hostileNumber, "0800"}));
    // These are the files that the touch commands in the name and number would leave in the
    // working directory if something had run them.
    for (const char* stray : {"x", "y", "z"})
        QVERIFY2(!QFile::exists(QDir::current().filePath(stray)), stray);
}

// The counters go on each second, through newer records too; recording
// time only while recording.
void tst_callbehaviour::countersEachSecond()
{
    QJsonObject record = talking;
    record.insert("duration", 10);
    record.insert("talktime", 5);
    const callPointer subject = adopted(record);
    // Three ticks take the duration from 10 to 13 and the talk time from 5 to 8. Without a
    // recording its counter stays at 0.
    m_time.advance(3000);
    QCOMPARE(subject->duration(), 13);
    QCOMPARE(subject->talktime(), 8);
    QCOMPARE(subject->recordingDuration(), 0);

    record.insert("duration", 20);
    record.insert("recording", QJsonObject{{"id", "rec-1"}, {"duration", 2}});
    // The newer record arrives half-way through a second. The tick keeps its rhythm, so after
    // another 500 ms the merged 20 becomes 21 and the recording's 2 becomes 3.
    m_time.advance(500);
    updated(subject, record);
    m_time.advance(500);
    QCOMPARE(subject->duration(), 21);
    QCOMPARE(subject->recordingDuration(), 3);

    // A ringing call has no talk time yet.
    const callPointer second = adopted(ringing, "g-2");
    // This second counts for both calls: the new one goes from 0 to 1 and the first from 21 to 22,
    // the value checked below while the window is hidden.
    m_time.advance(1000);
    QCOMPARE(second->duration(), 1);
    QCOMPARE(second->talktime(), 0);

    // The shared second rests while the window is hidden; the counters
    // count the time that passed meanwhile as it shows again.
    zuv::secondTick* shared = m_time.second();
    shared->setShown(false);
    m_time.advance(10000);
    QCOMPARE(subject->duration(), 22);
    // Showing the window makes up for the 10 hidden seconds at once, with no further tick: 22
    // becomes 32 and 1 becomes 11.
    shared->setShown(true);
    QCOMPARE(subject->duration(), 32);
    QCOMPARE(second->duration(), 11);
}

void tst_callbehaviour::ringToneStopsOnAnswer()
{
    const callPointer subject = adopted(ringing);
    QVERIFY(subject->ringTone());
    // Playing is reported by the sound server and takes a moment, so it is waited for, while the
    // tone object itself must be there right after adoption.
    QTRY_VERIFY(subject->ringTone()->isPlaying());
    QVERIFY(subject->ringTone()->source().endsWith("/ring.wav"));
    updated(subject, talking);
    QTRY_VERIFY(!subject->ringTone()->isPlaying());
}

void tst_callbehaviour::waitingToneOnSecondCall()
{
    // The returned pointer is dropped, as the list keeps the call alive. This conversation is what
    // makes the next call wait instead of ring.
    adopted(talking);
    const callPointer second = adopted(callWith({leg("ch-2", zuv::ChannelStatus::Ring)}), "g-2");
    QVERIFY(second->ringTone());
    QTRY_VERIFY(second->ringTone()->isPlaying());
    QVERIFY(second->ringTone()->source().endsWith("/waiting.wav"));
}

// A ringing call is not the conversation that the waiting tone is for.
void tst_callbehaviour::twoRingingCallsRingEach()
{
    const callPointer first = adopted(ringing);
    const callPointer second = adopted(callWith({leg("ch-2", zuv::ChannelStatus::Ring)}), "g-2");
    for (const callPointer& each : {first, second}) {
        QVERIFY(each->ringTone());
        QTRY_VERIFY(each->ringTone()->isPlaying());
        QVERIFY(each->ringTone()->source().endsWith("/ring.wav"));
    }
}

void tst_callbehaviour::onlyWaitingToneWhenRingToneOff()
{
    m_local->audio()->setPlayRingTone(false);
    const callPointer alone = adopted(ringing);
    // Either no tone object or a silent one will do; what counts is that nothing plays.
    QVERIFY(!alone->ringTone() || !alone->ringTone()->isPlaying());
    // Empties the list so that the ringing call does not stand beside the two calls of the second
    // part, which uses "g-1" again.
    m_calls.clear();

    adopted(talking);
    const callPointer second = adopted(callWith({leg("ch-2", zuv::ChannelStatus::Ring)}), "g-2");
    QVERIFY(second->ringTone());
    QTRY_VERIFY(second->ringTone()->isPlaying());
    QVERIFY(second->ringTone()->source().endsWith("/waiting.wav"));
}

// The clipboard needs a GUI application, which this macro creates; the variant without a GUI would
// not do.
QTEST_MAIN(tst_callbehaviour)
#include "tst_callbehaviour.moc"
