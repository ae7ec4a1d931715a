// The rule by which a connector looks a call's remote party up: which
// changes open the record and which only look it up silently, over ring,
// answer and hang-up, the call's direction, the phone devices it rings on
// and the connector's switches.
#include "calls/call.h"
#include "calls/callscontext.h"
#include "calls/phonedevice.h"
#include "integrations/calltrigger.h"
#include "settings/hubspotintegration.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

using callPointer = QSharedPointer<zuv::call>;

// The look-ups the trigger asked for, in order: "open" or "silent".
using lookUps = QStringList;

// The leg's id comes from the device, so a ringing and an answered record on one device name the
// same leg. "answer" is 1 in both, which leaves "state" as the only difference between them.
QJsonObject leg(const QString& device, int state)
{
    return {{"id", "leg-" + device}, {"pbx_account_id", device}, {"state", state}, {"answer", 1}};
}

QJsonObject record(const QString& direction, const QString& number, const QString& device, int state)
{
    return {{"direction", direction},
            {"local", QJsonArray{leg(device, state)}},
            {"remote", QJsonArray{QJsonObject{{"name", "Ada"}, {"number", number}}}}};
}

// The two values of a leg's "state" in these tests. A call moves from ring to up by being made
// anew from a second record, not by changing the first one.
constexpr int ring = 5;
constexpr int up = 6;

} // namespace

class tst_calltrigger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void ringAnswerHangUp_data();
    void ringAnswerHangUp();
    void anEndedCallFiresAgainOnlyForItsNumber();
    void noNumberNoLookUp();

private:
    callPointer made(const QJsonObject& json);
    // One change of the call: the look-ups it caused.
    lookUps change(zuv::call& changed);
    // The adopted call goes, as the call list lets it go.
    lookUps hangUp(callPointer& ending);

    zuv::callsContext m_context{{}, {}};
    // A reference into m_context, so it has to stay declared after it: members are initialised in
    // the order of declaration.
    zuv::list& m_devices = *m_context.phoneDevices();
    zuvPref::hubspotIntegration m_section;
    // Keyed by number, so two call objects with the same number share the events already fired.
    // ringAnswerHangUp() relies on this when it plays ring and answer with separate calls.
    zuv::callTrigger m_trigger{zuv::callTrigger::keyedBy::number};
};

void tst_calltrigger::initTestCase()
{
    // These ids are the ones the legs carry as "pbx_account_id" and the rows list as selected
    // devices. They are added once and serve every test.
    for (const QString id : {"soft", "desk"}) {
        auto device = QSharedPointer<zuv::phoneDevice>::create();
        device->parseFromJSON(QJsonObject{{"id", id}});
        m_devices.append(device);
    }
}

callPointer tst_calltrigger::made(const QJsonObject& json)
{
    auto item = callPointer::create(&m_context);
    item->parseFromJSON(json);
    return item;
}

lookUps tst_calltrigger::change(zuv::call& changed)
{
    lookUps asked;
    // The callback writes to a local list that is returned straight away, so only look-ups asked
    // for before evaluate() returns are counted. An empty list means no look-up at all, which
    // differs from a "silent" one.
    m_trigger.evaluate(changed, &m_section, [&asked](bool autoOpen) { asked << (autoOpen ? "open" : "silent"); });
    return asked;
}

lookUps tst_calltrigger::hangUp(callPointer& ending)
{
    lookUps asked;
    zuv::call* raw = ending.data();
    // The direct connection runs the lambda inside the signal's emission, while the call can still
    // be read and the local list still exists. A queued one would come too late for both.
    QObject::connect(raw, &zuv::call::aboutToDelete, raw, [this, raw, &asked] { asked << change(*raw); },
                     Qt::DirectConnection);
    raw->connectSignals();
    // The parameter is a reference so that this clears the test's own pointer. It must be the last
    // one to the call: with another copy alive the call would not go, and the list would come back
    // empty.
    ending.reset();
    return asked;
}

void tst_calltrigger::ringAnswerHangUp_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("device");
    // Empty: every phone device counts.
    QTest::addColumn<QStringList>("selectedDevices");
    // incoming, outgoing, incomingAnswer, outgoingAnswer, hangup; "off": disabled.
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<lookUps>("atRing");
    QTest::addColumn<lookUps>("atAnswer");
    QTest::addColumn<lookUps>("atHangUp");

    const QStringList all;
    const lookUps open{"open"};
    const lookUps silent{"silent"};
    // "incoming" is set as well, to show that a disabled section outweighs its events: not even a
    // silent look-up is left.
    QTest::newRow("switched off") << "IN" << "soft" << all << QStringList{"off", "incoming"} << lookUps() << lookUps()
                                  << lookUps();
    QTest::newRow("no events: silent look-ups") << "IN" << "soft" << all << QStringList() << silent << silent << silent;
    QTest::newRow("incoming rings") << "IN" << "soft" << all << QStringList{"incoming"} << open << silent << silent;
    QTest::newRow("incoming rings and is answered")
        << "IN" << "soft" << all << QStringList{"incoming", "incomingAnswer"} << open << open << silent;
    QTest::newRow("incoming answered") << "IN" << "soft" << all << QStringList{"incomingAnswer"} << silent << open
                                       << silent;
    QTest::newRow("incoming on a selected device")
        << "IN" << "desk" << QStringList{"desk"} << QStringList{"incoming"} << open << silent << silent;
    // A device that is not selected takes away the opening at ring, answer and hang-up alike, yet
    // the silent look-ups stay.
    QTest::newRow("incoming on another device")
        << "IN" << "soft" << QStringList{"desk"} << QStringList{"incoming", "incomingAnswer", "hangup"} << silent
        << silent << silent;
    QTest::newRow("outgoing starts") << "OUT" << "soft" << all << QStringList{"outgoing"} << open << silent << silent;
    QTest::newRow("outgoing answered") << "OUT" << "soft" << all << QStringList{"outgoingAnswer"} << silent << open
                                       << silent;
    // The direction picks the switch: an outgoing call passes by both incoming ones, although they
    // are on.
    QTest::newRow("incoming events on an outgoing call")
        << "OUT" << "soft" << all << QStringList{"incoming", "incomingAnswer"} << silent << silent << silent;
    QTest::newRow("hang-up") << "IN" << "soft" << all << QStringList{"hangup"} << silent << silent << open;
    QTest::newRow("answered and hung up")
        << "OUT" << "soft" << all << QStringList{"outgoingAnswer", "hangup"} << silent << open << open;
}

// Each event opens the record once per number: the same change again
// opens nothing more.
void tst_calltrigger::ringAnswerHangUp()
{
    QFETCH(QString, direction);
    QFETCH(QString, device);
    QFETCH(QStringList, selectedDevices);
    QFETCH(QStringList, events);
    QFETCH(lookUps, atRing);
    QFETCH(lookUps, atAnswer);
    QFETCH(lookUps, atHangUp);
    // "off" is no event but a mark in the events column, turned into the section's main switch
    // here.
    m_section.setEnabled(!events.contains("off"));
    m_section.setTriggerOnAllPhoneDevices(selectedDevices.isEmpty());
    m_section.setPhoneDevicesIds(selectedDevices);
    m_section.setTriggerOnIncomingCall(events.contains("incoming"));
    m_section.setTriggerOnOutgoingCall(events.contains("outgoing"));
    m_section.setTriggerOnIncomingCallAnswer(events.contains("incomingAnswer"));
    m_section.setTriggerOnOutgoingCallAnswer(events.contains("outgoingAnswer"));
    m_section.setTriggerOnHangupCall(events.contains("hangup"));
    // The rows share one trigger and one number. A row that stopped at a failed check would
    // otherwise leave its fired events to the next.
    m_trigger.clear();

    const callPointer ringing = made(record(direction, "+4670123", device, ring));
    QCOMPARE(change(*ringing), atRing);
    // A repeated change is silent whatever the first one gave, except in the switched-off row,
    // where it stays empty. For "incoming rings", atRing is "open" and the repeat is "silent".
    const lookUps again = atRing.isEmpty() ? lookUps() : lookUps{"silent"};
    QCOMPARE(change(*ringing), again);
    // A second call with the same number, now up. In the row "incoming rings" it gives "silent",
    // as the answer has no switch of its own on.
    callPointer answered = made(record(direction, "+4670123", device, up));
    QCOMPARE(change(*answered), atAnswer);
    QCOMPARE(change(*answered), again);
    QCOMPARE(hangUp(answered), atHangUp);
}

// A call's end forgets the events of its number, and only of its number: a
// new call from it opens the record again, a live call whose number begins
// with it does not.
void tst_calltrigger::anEndedCallFiresAgainOnlyForItsNumber()
{
    // The section is shared and keeps what the last data row set, which had the outgoing answer
    // and hang-up events on. Hang-up must be off here, or the end of the shorter call would open
    // the record.
    m_section.setEnabled(true);
    m_section.setTriggerOnAllPhoneDevices(true);
    m_section.setTriggerOnIncomingCall(true);
    m_section.setTriggerOnIncomingCallAnswer(false);
    m_section.setTriggerOnOutgoingCallAnswer(false);
    m_section.setTriggerOnHangupCall(false);
    m_trigger.clear();
    // "1234" begins with "123", so forgetting by prefix instead of by the whole number would show:
    // the longer call would open again below.
    const callPointer longer = made(record("IN", "1234", "soft", ring));
    QCOMPARE(change(*longer), lookUps{"open"});
    callPointer shorter = made(record("IN", "123", "soft", ring));
    QCOMPARE(change(*shorter), lookUps{"open"});

    // The call's end still looks up, silently as the hang-up event is off, and then the events of
    // "123" are forgotten.
    QCOMPARE(hangUp(shorter), lookUps{"silent"});
    QCOMPARE(change(*longer), lookUps{"silent"});
    const callPointer again = made(record("IN", "123", "soft", ring));
    QCOMPARE(change(*again), lookUps{"open"});
}

void tst_calltrigger::noNumberNoLookUp()
{
    m_section.setEnabled(true);
    m_section.setTriggerOnAllPhoneDevices(true);
    m_trigger.clear();
    // Two ways to have no number: a remote party with an empty one, then no remote party at all.
    // With the section on, any number would give at least a "silent", so the empty list proves
    // that nothing was asked.
    QJsonObject withoutNumber = record("IN", "", "soft", ring);
    QCOMPARE(change(*made(withoutNumber)), lookUps());
    withoutNumber.remove("remote");
    QCOMPARE(change(*made(withoutNumber)), lookUps());
}

QTEST_GUILESS_MAIN(tst_calltrigger)
#include "tst_calltrigger.moc"
