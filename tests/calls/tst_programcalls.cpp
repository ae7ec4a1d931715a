// The program's calls end to end: the application signed in to the platform
// stand-in, its softphone provisioned for a kamailio on loopback, and sipp
// answering the numbers dialled. Runs on an X server of its own (xvfb-run),
// where the mark-to-dial hotkey can be pressed as a user presses it.
#include "base/listitem.h"
#include "backend/auth.h"
#include "calls/call.h"
#include "calls/calls.h"
#include "calls/mark2dial.h"
#include "tests/app/platformapp.h"
#include "tests/calls/xselection.h"
#include "tests/support/sippeers.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>

using zuv::application;

namespace {

const QString demoUser = QStringLiteral("demo@example.com");
const QString softphoneUser = QStringLiteral("demo-101");
const QString softphoneDevice = QStringLiteral("101");

} // namespace

class tst_programcalls : public QObject
{
    Q_OBJECT

public:
    tst_programcalls(application& app, fakePlatformProcess& platform)
        : m_app(app)
        , m_platform(platform)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void linkBeforeSignInIsDialledOnceSignedIn();
    void dialBoxCallsThroughTheSoftphone();
    void markedNumberIsDialled();

private:
    zuv::list* calls() { return m_app.modules()->callsFeature()->calls(); }
    zuv::call* callAt(int row) { return qobject_cast<zuv::call*>(calls()->getAt(row).data()); }
    // The listed call with that GUID, or with that SIP call id when guid is empty.
    zuv::call* findCall(const QString& guid, int sipCallId = -1);
    // Types into the dial box and presses Enter, as the user dials.
    void dial(const QString& number);
    // A sipp registered as number that answers one call and plays a sound.
    sippProcess* answerer(const QString& number);
    // Once far answered the softphone's INVITE, hangs up the listed call that
    // has the INVITE's program call id; far sees the BYE.
    void hangUpWhenAnswered(sippProcess* far);

    application& m_app;
    fakePlatformProcess& m_platform;
    sipPeers m_peers;
    QQuickView m_view;
};

void tst_programcalls::initTestCase()
{
    const QString password = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_peers.proxy().setUser(softphoneUser, password);
    QVERIFY2(m_peers.start(), qPrintable(m_peers.errorString()));
    const QJsonObject provisioning{{"pbx_account_id", softphoneDevice},
                                   {"hostname", kamailioProcess::host},
                                   {"port", m_peers.proxy().port(sipTransport::udp)},
                                   {"transport", "udp"},
                                   {"srtp", "no"},
                                   {"username", softphoneUser},
                                   {"password", password}};
    QVERIFY(m_platform.setReply(QStringLiteral("GET"), QStringLiteral("/user/provisioning"),
                                {{"json", provisioning}}));
    // A call the platform lists already at the sign-in, on the desk phone.
    const QJsonObject listed{{"direction", "IN"},
                             {"local", QJsonArray{QJsonObject{{"id", "ch-desk"}, {"pbx_account_id", "102"},
                                                               {"state", 6}}}},
                             {"remote", QJsonArray{QJsonObject{{"name", "Ada Lovelace"}, {"number", "+4930555010"}}}}};
    QVERIFY(!m_platform.putCall(listed, QStringLiteral("listed-at-start"), demoUser).isEmpty());

    m_app.start();
    m_app.prepareEngine(*m_view.engine());
    const QString source = qEnvironmentVariable("ZUV_TEST_SOURCE_DIR");
    m_view.setSource(QUrl::fromLocalFile(source + "/tests/components/FrameRoot.qml"));
    QVERIFY2(m_view.status() == QQuickView::Ready,
             qPrintable(m_view.errors().isEmpty() ? QString() : m_view.errors().first().toString()));
    m_view.rootObject()->setProperty("cases", QUrl::fromLocalFile(source + "/tests/calls/DialBox.qml"));
    m_view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_view, scaledMs(5000)));
    QTRY_VERIFY(m_view.rootObject()->findChild<QQuickItem*>("__field"));
}

// A warning of the documents is a fault of theirs.
void tst_programcalls::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^qrc:/ui/")));
}

zuv::call* tst_programcalls::findCall(const QString& guid, int sipCallId)
{
    for (int row = 0; row < calls()->rowCount(); ++row) {
        zuv::call* item = callAt(row);
        if (guid.isEmpty() ? item->sipCallId() == sipCallId : item->callGuid() == guid)
            return item;
    }
    return nullptr;
}

void tst_programcalls::dial(const QString& number)
{
    auto* field = m_view.rootObject()->findChild<QQuickItem*>("__field");
    QVERIFY(field);
    field->forceActiveFocus();
    QTRY_VERIFY(field->hasActiveFocus());
    for (const QChar character : number)
        QTest::keyClick(&m_view, character.toLatin1());
    QTest::keyClick(&m_view, Qt::Key_Return);
}

sippProcess* tst_programcalls::answerer(const QString& number)
{
    sippProcess* sipp = m_peers.answerAs(QStringLiteral("demo-answer"), number, sipTransport::udp);
    if (!sipp)
        qWarning("%s", qPrintable(m_peers.errorString()));
    return sipp;
}

void tst_programcalls::hangUpWhenAnswered(sippProcess* far)
{
    QTRY_VERIFY_WITH_TIMEOUT(!far->received(QStringLiteral("ACK")).startLine().isEmpty(), 10000);
    bool numeric = false;
    const int id = far->received(QStringLiteral("INVITE")).header(QStringLiteral("X-PJSIP-CallId")).toInt(&numeric);
    QVERIFY(numeric);
    QTRY_VERIFY(findCall({}, id));
    findCall({}, id)->hangup();
    QVERIFY2(far->waitForFinished() && far->succeeded(), qPrintable(far->report()));
    QTRY_VERIFY(!findCall({}, id));
}

// A tel: link opened while signed out waits; the sign-in provisions and
// registers the softphone, lists the platform's calls and selects the
// softphone, and the link's number is dialled through it, not by the platform.
void tst_programcalls::linkBeforeSignInIsDialledOnceSignedIn()
{
    sippProcess* far = answerer(QStringLiteral("200"));
    QVERIFY(far);
    m_app.calltoProtocolHandler(QUrl(QStringLiteral("tel:200")));
    QCOMPARE(m_app.models()->pendingCmdlActions()->rowCount(), 1);

    m_app.auth()->login(demoUser, QStringLiteral("demo"));
    QTRY_COMPARE_WITH_TIMEOUT(m_app.sip()->registrationState(), SipRegistrationState::Registered, 20000);
    const QList<kamailioProcess::request> seen = m_peers.proxy().requests();
    QVERIFY(std::any_of(seen.cbegin(), seen.cend(), [](const kamailioProcess::request& r) {
        return r.method == QLatin1String("REGISTER") && r.from == softphoneUser;
    }));
    QTRY_VERIFY(findCall(QStringLiteral("listed-at-start")));

    // The program's first call.
    QTRY_VERIFY_WITH_TIMEOUT(!far->received(QStringLiteral("INVITE")).startLine().isEmpty(), 10000);
    QCOMPARE(far->received(QStringLiteral("INVITE")).header(QStringLiteral("X-PJSIP-CallId")), QStringLiteral("100"));
    hangUpWhenAnswered(far);
    QCOMPARE(m_app.models()->pendingCmdlActions()->rowCount(), 0);
    QVERIFY(m_app.modules()->callsFeature()->selectedPhoneDevice());
    QCOMPARE(m_app.modules()->callsFeature()->selectedPhoneDevice()->id(), softphoneDevice);
    QCOMPARE(m_platform.requestsTo(QStringLiteral("POST"), QStringLiteral("/v1/account/101/call")).size(), 0);
    QVERIFY(findCall(QStringLiteral("listed-at-start")));
}

// The number typed into the dial box reaches the far end through the
// softphone, with the program's id of the call.
void tst_programcalls::dialBoxCallsThroughTheSoftphone()
{
    sippProcess* far = answerer(QStringLiteral("201"));
    QVERIFY(far);
    const int before = calls()->rowCount();
    dial(QStringLiteral("201"));
    QTRY_COMPARE(calls()->rowCount(), before + 1);
    QCOMPARE(m_view.rootObject()->findChild<QQuickItem*>("__field")->property("text").toString(), QString());
    hangUpWhenAnswered(far);
    QTRY_COMPARE(calls()->rowCount(), before);
}

// A number marked in another window is dialled when the hotkey is pressed;
// the clipboard keeps what was copied.
void tst_programcalls::markedNumberIsDialled()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    sippProcess* far = answerer(QStringLiteral("203"));
    QVERIFY(far);
    const selectionOwner copied(QStringLiteral("clipboard"), QStringLiteral("copied earlier"));
    QTRY_COMPARE(selectionText(QStringLiteral("clipboard")), QStringLiteral("copied earlier"));
    const selectionOwner marked(QStringLiteral("primary"), QStringLiteral("Call me: 203"));
    QTRY_COMPARE(selectionText(QStringLiteral("primary")), QStringLiteral("Call me: 203"));

    // The user's shortcut as a new account has it.
    QCOMPARE(m_app.modules()->calls()->markToDial()->shortcutSequence(), QStringLiteral("Ctrl+."));
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+period")}), 0);
    hangUpWhenAnswered(far);
    QCOMPARE(selectionText(QStringLiteral("clipboard")), QStringLiteral("copied earlier"));
}

int main(int argc, char** argv)
{
    // A first start: no account stored from an earlier run.
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8() + '/' + name);
    return runWithPlatform<tst_programcalls>(argc, argv);
}

#include "tst_programcalls.moc"
