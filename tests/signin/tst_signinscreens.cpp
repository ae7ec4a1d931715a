#include "base/authstatus.h"
#include "backend/auth.h"
#include "backend/connectionmanager.h"
#include "backend/websocket.h"
#include "settings/settings.h"
#include "tests/app/platformapp.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using zuv::application;
using zuv::AuthStatus;

// The sign-in screens of the program signing in to the platform stand-in,
// driven as a user drives them: clicks and typed keys.
class tst_signinscreens : public QObject
{
    Q_OBJECT

public:
    tst_signinscreens(application& app, fakePlatformProcess& platform)
        : m_app(app)
        , m_platform(platform)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void firstStartShowsTheNewUserForm();
    void wrongPasswordShowsTheError();
    void twoFactorCodeSignsIn();
    void refusedSessionAsksForThePassword();
    void lostEventChannelShowsTheBar();
    void storedAccountSignsInWithItsToken();

private:
    QQuickItem* item(const QString& name) const
    {
        return m_view.rootObject()->findChild<QQuickItem*>(name);
    }
    QString formName() const { return item("auth")->property("formName").toString(); }
    // The shown message line of the form.
    QString message() const
    {
        for (const QQuickItem* line : m_view.rootObject()->findChildren<QQuickItem*>("authMessage"))
            if (line->isVisible())
                return line->property("text").toString();
        return {};
    }
    void click(const QString& name)
    {
        QQuickItem* target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(&m_view, Qt::LeftButton, {}, centre.toPoint());
    }
    void type(const QString& field, const QString& text)
    {
        // A desktop notice of the program may have come up meanwhile, a
        // window of its own that the offscreen platform makes active.
        m_view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&m_view));
        click(field);
        QTRY_VERIFY(item(field)->hasActiveFocus());
        QTest::keyClick(&m_view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&m_view, Qt::Key_Delete);
        for (const QChar character : text)
            QTest::keyClick(&m_view, character.toLatin1());
    }
    AuthStatus::Enum status() const { return m_app.auth()->status(); }
    bool bar() const { return item("connectionLostIndicator")->isVisible(); }
    bool loadingScreen() const { return item("dataLoaderScreen")->isVisible(); }

    application& m_app;
    fakePlatformProcess& m_platform;
    QQuickView m_view;
};

void tst_signinscreens::initTestCase()
{
    m_app.start();
    m_app.prepareEngine(*m_view.engine());
    const QString source = qEnvironmentVariable("ZUV_TEST_SOURCE_DIR");
    m_view.setSource(QUrl::fromLocalFile(source + "/tests/components/ComponentRoot.qml"));
    QVERIFY2(m_view.status() == QQuickView::Ready, qPrintable(m_view.errors().isEmpty() ? QString() : m_view.errors().first().toString()));
    m_view.rootObject()->setProperty("cases", QUrl::fromLocalFile(source + "/tests/signin/SignInScreens.qml"));
    m_view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_view, scaledMs(5000)));
    QTRY_VERIFY(item("auth"));
}

// A warning of the documents is a fault of theirs.
void tst_signinscreens::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^qrc:/ui/")));
}

// No stored account yet: the form asks for an address and a password.
void tst_signinscreens::firstStartShowsTheNewUserForm()
{
    QCOMPARE(formName(), QStringLiteral("NewUserAuth"));
    QVERIFY(!item("loginButton")->isEnabled());
    type("emailField", QStringLiteral("demo@example.com"));
    QVERIFY(!item("loginButton")->isEnabled());
    QVERIFY(!loadingScreen());
}

// While the platform has not answered, the form says it is connecting and
// its button waits; the refusal is told.
void tst_signinscreens::wrongPasswordShowsTheError()
{
    type("emailField", QStringLiteral("demo@example.com"));
    type("passwordField", QStringLiteral("wrong"));
    QVERIFY(item("loginButton")->isEnabled());
    QVERIFY(!item("connectingIndicator")->isVisible());
    QVERIFY(m_platform.setFailure(QStringLiteral("POST"), QStringLiteral("/oauth2/user-credentials"), 0, 2000, 1));
    QTest::keyClick(&m_view, Qt::Key_Return);
    QVERIFY(item("connectingIndicator")->isVisible());
    QVERIFY(!item("loginButton")->isEnabled());
    QTRY_COMPARE(status(), AuthStatus::CredentialsError);
    QTRY_COMPARE(message(), QStringLiteral("Invalid username or password. Please try again"));
    QVERIFY(!item("connectingIndicator")->isVisible());
    QVERIFY(item("loginButton")->isEnabled());
    QVERIFY(item("auth")->isVisible());
}

// The platform asks for a code: the form for it replaces the password form;
// a wrong code is told, the right one signs in and the workspace loads.
void tst_signinscreens::twoFactorCodeSignsIn()
{
    type("emailField", QStringLiteral("tfa@example.com"));
    type("passwordField", QStringLiteral("demo"));
    click("loginButton");
    QTRY_COMPARE(formName(), QStringLiteral("TFACode"));
    QVERIFY(message().isEmpty());

    // Digits only.
    type("codeField", QStringLiteral("12a-3"));
    QCOMPARE(item("codeField")->property("text").toString(), QStringLiteral("123"));
    QTest::keyClick(&m_view, Qt::Key_Enter);
    QTRY_COMPARE(status(), AuthStatus::TFACodeError);
    QTRY_COMPARE(message(), QStringLiteral("Invalid code. Please try again"));

    // The screen waits for the sign-in's data: its idle probe never runs
    // while the start chain loads, not even in the turn of the sign-in, when
    // the views hear of it before the chain does.
    const zuv::startChain* chain = m_app.modules()->startChain();
    const QObject* probe = m_view.rootObject()->findChild<QObject*>("idleProbe");
    bool probedWhileLoading = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (probe->property("running").toBool() && chain->loading())
            probedWhileLoading = true;
    });
    watch.start(5);
    type("codeField", QStringLiteral("123456"));
    QTest::keyClick(&m_view, Qt::Key_Return);
    QTRY_COMPARE(status(), AuthStatus::Success);
    QTRY_VERIFY(loadingScreen());
    QVERIFY(!bar());
    QObject* watchdog = m_view.rootObject()->findChild<QObject*>("watchdog");
    QVERIFY(watchdog->property("running").toBool());
    QCOMPARE(watchdog->property("interval").toInt(), 60000);

    // No manager the program has waits for data yet: the screen goes once
    // the program is idle, long before the watchdog.
    QSignalSpy closed(item("dataLoaderScreen"), SIGNAL(closed()));
    QVERIFY(closed.wait(scaledMs(30000)));
    QVERIFY(!probedWhileLoading);
    QVERIFY(!loadingScreen());
    QVERIFY(!watchdog->property("running").toBool());
}

// The platform refuses the session's refresh token: the screen comes back
// with the stored account's form (not the form of the first sign-in) and asks
// for the password; signing in again works.
void tst_signinscreens::refusedSessionAsksForThePassword()
{
    QCOMPARE(status(), AuthStatus::Success);
    QVERIFY(m_platform.setFailure(QStringLiteral("POST"), QStringLiteral("/oauth2/refresh-token"), 401, 0, 1));
    m_app.connectionManager()->refreshTokenRequest();
    QTRY_COMPARE(status(), AuthStatus::RefreshTokenError);
    QTRY_VERIFY(item("auth")->isVisible());
    QCOMPARE(formName(), QStringLiteral("LoginPassAuth"));
    QCOMPARE(item("userDropdown")->property("displayText").toString(), QStringLiteral("tfa@example.com"));
    QCOMPARE(message(), QStringLiteral("Token expired. Please re-enter password"));

    type("passwordField", QStringLiteral("demo"));
    QTest::keyClick(&m_view, Qt::Key_Return);
    QTRY_COMPARE(formName(), QStringLiteral("TFACode"));
    type("codeField", QStringLiteral("123456"));
    QTest::keyClick(&m_view, Qt::Key_Return);
    QTRY_COMPARE(status(), AuthStatus::Success);
}

// The bar shows while the event channel is down after a sign-in and goes
// when it is back; the reconnection does not bring the loading screen back.
void tst_signinscreens::lostEventChannelShowsTheBar()
{
    QCOMPARE(status(), AuthStatus::Success);
    QTRY_VERIFY_WITH_TIMEOUT(!loadingScreen(), 30000);
    QVERIFY(m_app.connectionManager()->connected());
    QVERIFY(!bar());

    QVERIFY(m_platform.dropEventConnections() > 0);
    QTRY_VERIFY(bar());
    QCOMPARE(status(), AuthStatus::Success);
    QTRY_COMPARE(item("connectionLostIndicator")->height(), 20.0);

    // What the reconnect timer does, without waiting for it.
    QSignalSpy statusSpy(m_app.auth(), &zuv::auth::statusChanged);
    m_app.websocket()->initConnection();
    QTRY_VERIFY(!bar());
    QVERIFY(!statusSpy.isEmpty());
    QCOMPARE(status(), AuthStatus::Success);
    QTRY_VERIFY_WITH_TIMEOUT(!loadingScreen(), 30000);
}

// With an account stored, the sign-in screen shows its form; with the
// account's refresh token the password is not asked for, and auto login
// signs in on the screen's creation.
void tst_signinscreens::storedAccountSignsInWithItsToken()
{
    // A new screen, shown as at the next start.
    QQuickItem* loader = item("authLoader");
    loader->setProperty("active", false);
    QTRY_VERIFY(!item("auth"));
    loader->setProperty("visible", true);
    m_app.settings()->setAutoLogin(false);
    loader->setProperty("active", true);
    QTRY_VERIFY(item("auth"));
    QCOMPARE(formName(), QStringLiteral("LoginPassAuth"));
    QVERIFY(!item("passwordField")->isVisible());
    QCOMPARE(item("userDropdown")->property("displayText").toString(), QStringLiteral("tfa@example.com"));

    QVERIFY(m_platform.clearRequests());
    QSignalSpy statusSpy(m_app.auth(), &zuv::auth::statusChanged);
    click("autoLoginSwitch");
    QVERIFY(m_app.settings()->autoLogin());
    loader->setProperty("active", false);
    loader->setProperty("active", true);
    QTRY_VERIFY(!statusSpy.isEmpty());
    QTRY_COMPARE(status(), AuthStatus::Success);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").size(), 1);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/oauth2/user-credentials").size(), 0);
}

int main(int argc, char** argv)
{
    // A first start: no account stored from an earlier run.
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8() + '/' + name);
    return runWithPlatform<tst_signinscreens>(argc, argv);
}

#include "tst_signinscreens.moc"
