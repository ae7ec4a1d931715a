// A call whose leg is the softphone's shows what the softphone reports of
// that leg (the real facade on the fake engine): its mutes, whoever made
// them, and why it ended.
#include "base/list.h"
#include "calls/call.h"
#include "calls/callendnotices.h"
#include "calls/callscontext.h"
#include "sip/sip.h"
#include "tests/messaging/featureshelldouble.h"
#include "tests/support/fakesipfacade.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace zuv;

namespace {

using callPointer = QSharedPointer<zuv::call>;
using engine::callState;

} // namespace

// Each test function and data row gets a fresh facade, engine and context from init(). A test then
// makes one call with incomingCall(), acts on it from the item, the facade or the engine side,
// calls settle(), and only then compares, because the engine works on its own SIP thread.
class tst_callsoftphonereports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void mutesFollowTheSoftphone_data();
    void mutesFollowTheSoftphone();
    void theUserIsToldWhyTheCallEnded_data();
    void theUserIsToldWhyTheCallEnded();

private:
    // A ringing call from Ann on the softphone and its item; the call's id.
    int incomingCall();
    // Lets the requests made so far reach the engine and its reports come back.
    void settle() { m_fake->settle(); }

    // Declared ahead of the other members, so that default destruction also ends it last: the
    // context holds a plain pointer to its facade.
    std::unique_ptr<fakeSipFacade> m_fake;
    // One object for all rows, unlike the facade and the context, so init() and cleanup() put its
    // state back by hand.
    featureShellDouble m_shell;
    std::unique_ptr<zuv::callsContext> m_context;
    // The rows, as the strip shows them.
    zuv::list m_calls;
    // A second shared reference to the call listed in m_calls; the call goes only when both have
    // let go of it.
    callPointer m_item;
};

void tst_callsoftphonereports::init()
{
    m_fake = std::make_unique<fakeSipFacade>();
    QVERIFY(m_fake->start());
    m_fake->facade()->createAccount(QStringLiteral("sip.example.org"), QStringLiteral("alice"),
                                    QStringLiteral("secret"), QString(), QStringLiteral("udp"), 5060);
    // The shell is set before the context is made, since the context gets these services in its
    // constructor.
    zuv::featureServices shared;
    shared.shell = &m_shell;
    m_shell.windowActive = false;
    m_context = std::make_unique<zuv::callsContext>(shared, zuv::callsContext::neighbours{m_fake->facade()});
}

void tst_callsoftphonereports::cleanup()
{
    // The items were made with a pointer to the context, and the context with one to the facade,
    // so they go in that order: items, context, facade.
    m_calls.clear();
    m_item.reset();
    m_shell.shown.clear();
    m_context.reset();
    m_fake.reset();
}

int tst_callsoftphonereports::incomingCall()
{
    // A spy records only what is emitted after it is made, so it has to exist before the engine
    // raises the call.
    QSignalSpy incoming(m_fake->facade(), &sip::callIncoming);
    m_fake->onSipThread([this] {
        m_fake->engine()->incomingCall(QStringLiteral("Ann Example"), QStringLiteral("sip:+4612345@sip.example.org"));
    });
    settle();
    // QVERIFY returns without a value and can't be used in a function that returns int. The -1
    // makes the caller's check for callId >= 100 fail instead.
    if (incoming.size() != 1)
        return -1;
    const int callId = incoming.first().first().toInt();
    m_item = callPointer::create(m_context.get());
    // pjsip_callid carries the id the facade just reported, which ties this item to the
    // softphone's call.
    m_item->parseFromJSON(
        {{"direction", "IN"},
         {"local", QJsonArray{QJsonObject{{"id", "ch-1"}, {"state", 1}, {"pjsip_callid", callId}}}},
         {"remote", QJsonArray{QJsonObject{{"name", "Ann Example"}, {"number", "+4612345"}}}}});
    m_item->connectSignals();
    m_calls.append(m_item);
    return callId;
}

// Who mutes or unmutes, in turn (item: the call's own control, headset:
// the facade as a headset reaches it, lost: a request the engine has no call
// for), and the state the call shows after each.
void tst_callsoftphonereports::mutesFollowTheSoftphone_data()
{
    QTest::addColumn<QStringList>("steps");
    // One entry for each step: the test reads both lists with the same index, so they must have
    // the same length.
    QTest::addColumn<QList<bool>>("shown");
    QTest::newRow("headset unmutes what the call muted")
        << QStringList{"item mute", "headset unmute"} << QList<bool>{true, false};
    QTest::newRow("headset mutes, the call unmutes")
        << QStringList{"headset mute", "item unmute"} << QList<bool>{true, false};
    // Mutes don't add up: the second one leaves the call muted, and a single unmute ends it.
    QTest::newRow("headset mutes twice, unmutes once")
        << QStringList{"headset mute", "headset mute", "headset unmute"} << QList<bool>{true, true, false};
    // With the engine's call gone, the item's own request must not leave it showing muted, hence
    // false after both steps.
    QTest::newRow("the engine lost the call: the call still shows the truth")
        << QStringList{"lost", "item mute"} << QList<bool>{false, false};
}

void tst_callsoftphonereports::mutesFollowTheSoftphone()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, shown);
    const int callId = incomingCall();
    QVERIFY(callId >= 100);
    for (int i = 0; i < steps.size(); ++i) {
        const QString& step = steps.at(i);
        // The space in " mute" matters: "item unmute" also ends with "mute", but not with " mute",
        // so it gives false.
        if (step == QLatin1String("item mute") || step == QLatin1String("item unmute"))
            m_item->setMicrophoneMuted(step.endsWith(QLatin1String(" mute")));
        else if (step == QLatin1String("headset mute"))
            m_fake->facade()->muteMicrophone(callId);
        else if (step == QLatin1String("headset unmute"))
            m_fake->facade()->unmuteMicrophone(callId);
        else if (step == QLatin1String("lost"))
            m_fake->onSipThread([this, callId] {
                // The facade's ids run 100 above the engine's, so the facade's call 100 is call 0
                // here.
                m_fake->engine()->setCallState(callId - 100, callState::disconnected);
            });
        settle();
        QCOMPARE(m_item->microphoneMuted(), shown.at(i));
    }
}

// Where the window is (in front or not), whether the platform ended the
// row before the softphone's end arrived, and what the user is told: in the
// window always, on the desktop only while the window is not in front.
void tst_callsoftphonereports::theUserIsToldWhyTheCallEnded_data()
{
    // The end reason travels as an int and is cast back to SipCallEnd::Enum when the call is
    // ended.
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("windowActive");
    QTest::addColumn<bool>("rowGoneFirst");
    // Empty: no notice at all.
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("logged");
    QTest::newRow("we hang up") << int(SipCallEnd::Local) << 200 << QString() << true << false << false << QString()
                                << "Local, SIP status 200";
    QTest::newRow("far end hangs up") << int(SipCallEnd::RemoteHangup) << 200 << QString() << true << false << false
                                      << "The other party hung up" << "RemoteHangup, SIP status 200";
    QTest::newRow("far end hangs up, the window in front")
        << int(SipCallEnd::RemoteHangup) << 200 << QString() << true << true << false << "The other party hung up"
        << "RemoteHangup, SIP status 200";
    QTest::newRow("far end hangs up after the platform ended the row")
        << int(SipCallEnd::RemoteHangup) << 200 << QString() << true << false << true << "The other party hung up"
        << "RemoteHangup, SIP status 200";
    QTest::newRow("far end hangs up after the platform ended the row, the window in front")
        << int(SipCallEnd::RemoteHangup) << 200 << QString() << true << true << true << "The other party hung up"
        << "RemoteHangup, SIP status 200";
    // The phrase is given but not expected in the notice. In this table only Refused and Network
    // show the status and the far end's phrase.
    QTest::newRow("caller gives up") << int(SipCallEnd::RemoteCancel) << 487 << "Request Terminated" << false << false
                                     << false << "The caller hung up before the call was answered"
                                     << "RemoteCancel, SIP status 487";
    QTest::newRow("busy") << int(SipCallEnd::Refused) << 486 << "Busy Here" << false << false << false
                          << "The call was refused: 486 Busy Here" << "Refused, SIP status 486";
    // The line break and the control character each become one space, while the markup stays as
    // typed. The phrase is cut to 64 characters: 14 for "No <b>way</b> ", 49 x and the ellipsis.
    QTest::newRow("hostile phrase") << int(SipCallEnd::Refused) << 603
                                    << QStringLiteral("No\r\n<b>way</b>\x01") + QString(200, QLatin1Char('x'))
                                    << false << false << false
                                    << QStringLiteral("The call was refused: 603 No <b>way</b> ")
            + QString(49, QLatin1Char('x')) + QChar(0x2026)
                                    << "Refused, SIP status 603";
    QTest::newRow("no audio") << int(SipCallEnd::NoMedia) << 503 << "Media lost" << true << false << false
                              << "Ended because no audio arrived from the other party" << "NoMedia, SIP status 503";
    QTest::newRow("request timed out")
        << int(SipCallEnd::Network) << 408 << "Request Timeout" << false << false << false
        << "Ended because the connection to the phone system failed: 408 Request Timeout"
        << "Network, SIP status 408";
}

void tst_callsoftphonereports::theUserIsToldWhyTheCallEnded()
{
    QFETCH(int, reason);
    QFETCH(int, status);
    QFETCH(QString, phrase);
    QFETCH(bool, answered);
    QFETCH(bool, windowActive);
    QFETCH(bool, rowGoneFirst);
    QFETCH(QString, told);
    QFETCH(QString, logged);
    // Made before the call, so that it is there when the row joins the list and when it leaves.
    callEndNotices notices(*m_context, m_calls);
    QSignalSpy shown(&notices, &callEndNotices::changed);
    m_shell.windowActive = windowActive;
    const int callId = incomingCall();
    QVERIFY(callId >= 100);
    if (answered) {
        m_fake->facade()->answer(callId);
        m_fake->onSipThread([this, callId] {
            m_fake->engine()->setCallState(callId - 100, callState::confirmed, 200);
        });
    }
    // Both references must go for the call to be gone. The header is still expected to name Ann
    // Example afterwards.
    if (rowGoneFirst) {
        m_calls.clear();
        m_item.reset();
    }
    const logTail log;
    QSignalSpy hungUp(m_fake->facade(), &sip::callHangup);
    m_fake->onSipThread([&] {
        m_fake->engine()->endCall(callId - 100, SipCallEnd::Enum(reason), status, phrase, answered ? 1000 : 0);
    });
    settle();
    QCOMPARE(hungUp.size(), 1);

    const QString header = QStringLiteral("Call with Ann Example ended");
    QCOMPARE(notices.text(), told);
    QCOMPARE(notices.header(), told.isEmpty() ? QString() : header);
    // One end gives one change, and an end without a notice gives none.
    QCOMPARE(shown.size(), told.isEmpty() ? 0 : 1);
    if (told.isEmpty() || windowActive) {
        QCOMPARE(m_shell.shown.size(), 0);
    } else {
        QCOMPARE(m_shell.shown.size(), 1);
        QCOMPARE(m_shell.shown.first().type, QStringLiteral("default"));
        QCOMPARE(m_shell.shown.first().data.value("headerText").toString(), header);
        QCOMPARE(m_shell.shown.first().data.value("subHeaderText").toString(), told);
    }
    // One record that names the category and the status, never the party or the far end's words.
    const QByteArray text = log.text();
    QCOMPARE(text.count("call ended"), 1);
    // For call 100 the busy row expects "call 100: Refused, SIP status 486".
    QVERIFY2(text.contains(QStringLiteral("call %1: %2").arg(callId).arg(logged).toUtf8()), text.constData());
    // Without the plus sign, the digits are found in either way of writing the number.
    QVERIFY(!text.contains("4612345"));
    // Every text contains the empty string, so rows without a phrase have to skip the search.
    QVERIFY(phrase.isEmpty() || !text.contains(phrase.toUtf8()));

    // The notice goes when the user closes it.
    notices.dismiss();
    QCOMPARE(notices.text(), QString());
    QCOMPARE(notices.header(), QString());
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_callsoftphonereports)
#include "tst_callsoftphonereports.moc"
