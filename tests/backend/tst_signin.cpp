// Signing in against the platform stand-in: password, two-factor code,
// stored refresh token and a command-line login; what reaches the event
// channel, what is persisted, that no secret reaches a file in clear, and a
// server that does not answer.
#include "base/list.h"
#include "base/logger.h"
#include "base/pendingcmdlaction.h"
#include "tests/backend/tst_signinrig.h"
#include "tests/support/freeport.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using zuv::AuthStatus;

namespace {

QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_signin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void passwordSignInSucceedsOnceChannelConnects();
    void refusedPasswordSendsNoRefresh();
    void twoFactorCode_data();
    void twoFactorCode();
    void storedRefreshTokenSignsIn();
    void commandLineLogin_data();
    void commandLineLogin();
    void resumeValidatesToken();
    void noSecretInLogOrSettingsFiles();
    void unansweredSignInIsTold_data();
    void unansweredSignInIsTold();

private:
    fakePlatformProcess m_platform;
    signin::browser m_browser;
    signin::machinePower m_power;
};

void tst_signin::initTestCase()
{
    QVERIFY2(m_power.start(), qPrintable(m_power.errorString()));
    QVERIFY2(signin::startPlatform(m_platform), qPrintable(m_platform.errorString()));
}

void tst_signin::init()
{
    QVERIFY2(signin::freshStart(m_platform), qPrintable(m_platform.errorString()));
}

void tst_signin::passwordSignInSucceedsOnceChannelConnects()
{
    signin::rig subject;
    QVERIFY(subject.signIn());

    // None at the start, then Success only with the channel connected.
    QCOMPARE(subject.statuses.first(), qMakePair(AuthStatus::None, false));
    QCOMPARE(subject.statuses.last(), qMakePair(AuthStatus::Success, true));
    QCOMPARE(subject.statuses.size(), 2);
    QVERIFY(subject.connection.connected());
    QCOMPARE(subject.rest.accessToken(), QStringLiteral("demo-access-token"));
    QCOMPARE(m_platform.eventChannelState()["authenticated"].toInt(), 1);

    const QJsonArray logins = m_platform.requestsTo("POST", "/v1/oauth2/user-credentials");
    QCOMPARE(logins.size(), 1);
    QCOMPARE(signin::formField(logins[0], "username"), signin::demoUser);
    QCOMPARE(signin::formField(logins[0], "client_id"), signin::clientId);
    QCOMPARE(signin::formField(logins[0], "grant_type"), QStringLiteral("password"));
    QCOMPARE(m_platform.requestsTo("GET", "/v1/company/pingpong").size(), 1);

    // The account is selected and holds the refresh token.
    QCOMPARE(subject.store.selectedUserShared()->login(), signin::demoUser);
    QCOMPARE(subject.store.selectedUserShared()->refreshToken(), QStringLiteral("demo-refresh-token"));
    QVERIFY(!subject.store.selectedUserShared()->isSaml());
}

void tst_signin::refusedPasswordSendsNoRefresh()
{
    signin::rig subject;
    QSignalSpy statusChanged(&subject.login, &zuv::auth::statusChanged);
    subject.login.login(signin::demoUser, QStringLiteral("wrong+pass/word"));
    QTRY_COMPARE(subject.login.status(), AuthStatus::CredentialsError);

    const QJsonArray logins = m_platform.requestsTo("POST", "/v1/oauth2/user-credentials");
    QCOMPARE(logins.size(), 1);
    QCOMPARE(signin::formField(logins[0], "password"), QStringLiteral("wrong+pass/word"));
    // The refusal is the user's typo, not an expired token: no refresh, now
    // or after the retry interval.
    QVERIFY(subject.settle());
    subject.time.advance(5000);
    QVERIFY(subject.settle());
    QCOMPARE(m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").size(), 0);
    QCOMPARE(statusChanged.size(), 2);
    QVERIFY(!subject.connection.connected());
}

void tst_signin::twoFactorCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<AuthStatus::Enum>("status");
    QTest::newRow("right code") << "123456" << AuthStatus::Success;
    QTest::newRow("wrong code") << "654321" << AuthStatus::TFACodeError;
}

void tst_signin::twoFactorCode()
{
    QFETCH(QString, code);
    QFETCH(AuthStatus::Enum, status);
    signin::rig subject;
    QSignalSpy codeRequired(&subject.connection, &zuv::connectionManager::tfaCodeRequired);
    subject.login.login(signin::tfaUser, signin::demoPassword);
    QVERIFY(codeRequired.wait(scaledMs(5000)));
    QCOMPARE(codeRequired.first(), (QVariantList{signin::tfaUser, signin::demoPassword}));
    // Asking for the code changes no status.
    QCOMPARE(subject.login.status(), AuthStatus::None);

    subject.login.tfaLogin(signin::tfaUser, signin::demoPassword, code);
    QTRY_COMPARE_WITH_TIMEOUT(subject.login.status(), status, 10000);
    const QJsonArray logins = m_platform.requestsTo("POST", "/v1/oauth2/user-credentials");
    QCOMPARE(logins.size(), 2);
    QCOMPARE(signin::formField(logins[0], "tfa"), QString());
    QCOMPARE(signin::formField(logins[1], "tfa"), code);
    QCOMPARE(codeRequired.size(), 1);
}

// A second run of the program signs in with the token the first one
// stored, without the password, once the credential store has answered.
void tst_signin::storedRefreshTokenSignsIn()
{
    {
        signin::rig first;
        QVERIFY(first.signIn());
        QTRY_VERIFY(!first.store.secretsPending());
    }
    QVERIFY(m_platform.clearRequests());

    signin::rig second;
    QCOMPARE(second.store.lastSelectedLogin(), signin::demoUser);
    QVERIFY(second.signIn(signin::demoUser, QString()));
    const QJsonArray refreshes = m_platform.requestsTo("POST", "/v1/oauth2/refresh-token");
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(signin::formField(refreshes[0], "refresh_token"), QStringLiteral("demo-refresh-token"));
    QCOMPARE(signin::formField(refreshes[0], "client_id"), signin::clientId);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/oauth2/user-credentials").size(), 0);
    // The refresh answered a new refresh token, which the account keeps.
    const QString renewed = second.store.selectedUserShared()->refreshToken();
    QVERIFY(renewed.startsWith("rt+"));
    QCOMPARE(second.rest.accessToken(), QStringLiteral("demo-access-token.1"));
}

void tst_signin::commandLineLogin_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<AuthStatus::Enum>("status");
    QTest::addColumn<int>("logins");
    QTest::newRow("user and password") << signin::demoUser + "__sep__" + signin::demoPassword << AuthStatus::Success << 1;
    QTest::newRow("no separator") << signin::demoUser + signin::demoPassword << AuthStatus::None << 0;
    QTest::newRow("two separators") << "a__sep__b__sep__c" << AuthStatus::None << 0;
}

void tst_signin::commandLineLogin()
{
    QFETCH(QString, data);
    QFETCH(AuthStatus::Enum, status);
    QFETCH(int, logins);
    signin::rig subject;
    zuv::list actions;
    actions.append(QSharedPointer<zuv::pendingCmdlAction>::create("call", "123"));
    actions.append(QSharedPointer<zuv::pendingCmdlAction>::create("login", data));
    zuv::auth login(&subject.connection, &subject.samlLogin, &subject.channel, &subject.store, &subject.rest, &actions);

    login.init();
    // Only the login action is taken; the call waits for the calls manager.
    QCOMPARE(actions.count(), 1);
    QCOMPARE(actions.getAt(0)->property("type").toString(), QStringLiteral("call"));
    QTRY_COMPARE_WITH_TIMEOUT(login.status(), status, 10000);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/oauth2/user-credentials").size(), logins);
}

// Suspend and resume come from logind, as on the desktop.
void tst_signin::resumeValidatesToken()
{
    signin::rig subject;
    // Signed out, a resume has no token to validate.
    QVERIFY(m_power.prepareForSleep(true));
    QVERIFY(m_power.prepareForSleep(false));
    QCOMPARE(subject.repliesInFlight(), 0);
    QVERIFY(subject.settle());
    QCOMPARE(m_platform.requests().size(), 0);

    QVERIFY(subject.signIn());
    QVERIFY(subject.settle());
    QVERIFY(m_platform.clearRequests());
    QVERIFY(m_power.prepareForSleep(true));
    QVERIFY(subject.services.osServices()->hibernated());
    QCOMPARE(subject.repliesInFlight(), 0);
    QVERIFY(subject.settle());
    QCOMPARE(m_platform.requests().size(), 0);
    QVERIFY(m_power.prepareForSleep(false));
    QTRY_COMPARE(m_platform.requestsTo("GET", "/v1/company/pingpong").size(), 1);
    QCOMPARE(signin::requestsUnder(m_platform, "POST", "/v1/oauth2").size(), 0);

    // A token the platform no longer accepts is refreshed on resume.
    QVERIFY(m_platform.setTokens({}));
    QVERIFY(m_power.prepareForSleep(true));
    QVERIFY(m_power.prepareForSleep(false));
    QTRY_COMPARE(m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(subject.login.status(), AuthStatus::Success, 10000);
    QCOMPARE(subject.rest.accessToken(), QStringLiteral("demo-access-token.1"));
}

// A password sign-in, a single sign-on with a failing poll (whose URL the
// REST manager logs) and a sign-out: the log and both settings files hold
// no token, password or cookie.
void tst_signin::noSecretInLogOrSettingsFiles()
{
    const QString password = QStringLiteral("Pa55+w/rd-q7");
    QStringList secrets{password};
    {
        signin::rig subject;
        QVERIFY(subject.signIn(QStringLiteral("secret.check@example.com"), password));
        secrets << subject.rest.accessToken() << subject.store.selectedUserShared()->refreshToken();

        QVERIFY(m_platform.setFailure("GET", "/saml/authed/{email}/{cookie}", 500, 0, 1));
        subject.statuses.clear();
        subject.samlLogin.login(signin::ssoUser);
        // A poll every 3000 ms: the failing one, two "not yet", the tokens.
        for (int poll = 0; poll < 3; ++poll) {
            QVERIFY(subject.settle());
            subject.time.advance(3000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(subject.statuses.contains(qMakePair(AuthStatus::Success, true)), 10000);
        const QJsonArray polls = signin::requestsUnder(m_platform, "GET", "/v1/saml/authed/");
        QVERIFY(polls.size() >= 2);
        secrets << QUrl::fromPercentEncoding(polls[0]["path"].toString().section('/', -1).toUtf8())
                << subject.rest.accessToken() << subject.store.selectedUserShared()->refreshToken();

        // Signing out: no automatic sign-in next time, settings written.
        subject.store.setAutoLogin(false);
        subject.store.save();
        QTRY_VERIFY(!subject.store.secretsPending());
    }
    zuv::logger::instance()->flush();
    const QByteArray log = fileText(zuv::logger::instance()->logFileName());
    QVERIFY(log.contains("network error"));
    const QByteArray local = fileText(zuv::settings::localFilePath());
    const QByteArray shared = fileText(zuv::settings::sharedFilePath());
    // The files keep texts percent-encoded, so each secret is looked for in both forms.
    QVERIFY(shared.contains(QUrl::toPercentEncoding(signin::ssoUser)));
    for (const QString& secret : std::as_const(secrets)) {
        QVERIFY(!secret.isEmpty());
        for (const QByteArray& form : {secret.toUtf8(), QUrl::toPercentEncoding(secret)}) {
            for (const QByteArray* text : {&log, &local, &shared})
                QVERIFY2(!text->contains(form), form.constData());
        }
    }
}

void tst_signin::unansweredSignInIsTold_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<bool>("storedToken");
    // A refused password sign-in is told at once; the others after the
    // sign-in's time-out, the stored token's refresh retried until then.
    QTest::addColumn<bool>("toldAtOnce");
    QTest::newRow("password, server silent") << true << false << false;
    QTest::newRow("password, connection refused") << false << false << true;
    QTest::newRow("stored token, server silent") << true << true << false;
    QTest::newRow("stored token, connection refused") << false << true << false;
}

// The server accepts connections and never answers, or nothing listens.
void tst_signin::unansweredSignInIsTold()
{
    QFETCH(bool, listening);
    QFETCH(bool, storedToken);
    QFETCH(bool, toldAtOnce);
    if (storedToken) {
        signin::rig first;
        QVERIFY(first.signIn());
        QTRY_VERIFY(!first.store.secretsPending());
    }
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const quint16 port = listening ? silent.serverPort() : freeLoopbackPort();
    const QByteArray platformUrl = qgetenv("ZUV_API_URL");
    const auto restore = qScopeGuard([&] { qputenv("ZUV_API_URL", platformUrl); });
    qputenv("ZUV_API_URL", "http://127.0.0.1:" + QByteArray::number(port) + "/v1");

    signin::rig subject;
    QTRY_VERIFY(!subject.store.secretsPending());
    subject.login.login(signin::demoUser, storedToken ? QString() : signin::demoPassword);
    QVERIFY(subject.login.signingIn());
    QCOMPARE(subject.login.status(), AuthStatus::None);
    if (!toldAtOnce) {
        // The stored token's refused refresh is retried in the meantime.
        if (!listening)
            QTRY_VERIFY(!subject.connection.refreshInFlight());
        subject.time.advance(19000);
        QTest::qWait(50);
        QVERIFY(subject.login.signingIn());
        QCOMPARE(subject.login.status(), AuthStatus::None);
        subject.time.advance(1000);
    }
    QTRY_COMPARE(subject.login.status(), AuthStatus::ServerUnreachable);
    QVERIFY(!subject.login.signingIn());

    // Nothing of the given-up sign-in comes back later: no other status, no retry.
    subject.statuses.clear();
    subject.time.advance(60000);
    QVERIFY(subject.settle());
    QCOMPARE(subject.statuses.size(), 0);
    QVERIFY(!subject.connection.refreshInFlight());
}

QTEST_MAIN(tst_signin)
#include "tst_signin.moc"
