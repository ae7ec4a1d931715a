// The access token's life cycle against the platform stand-in: refreshed
// before it expires, handed to the REST manager and the event channel, what
// a refused, failed or unreadable refresh leads to, and the end at quit.
// Time is the rig's own clock: each test moves it on itself.
#include "base/logger.h"
#include "tests/backend/tst_signinrig.h"
#include "tests/support/logtail.h"

#include <QSignalSpy>
#include <QTest>

using zuv::AuthStatus;

namespace {

constexpr int retryMs = 5000;

} // namespace

class tst_signintokens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void refreshedSixtySecondsBeforeExpiry();
    void refusedRefreshEndsOnce_data();
    void refusedRefreshEndsOnce();
    void unavailableRefreshIsRetried();
    void replyWithoutTokenIsRetried_data();
    void replyWithoutTokenIsRetried();
    void failingValidationIsThrottled_data();
    void failingValidationIsThrottled();
    void lateRefreshOfEarlierSignInIsDropped();
    void stalledRefreshIsRetried();
    void staleValidationIsIgnored_data();
    void staleValidationIsIgnored();
    void signOutLeavesChannelClosed_data();
    void signOutLeavesChannelClosed();
    void shutdownKeepsOnlyTheRenewedRefreshToken();

private:
    int refreshes() { return int(m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").size()); }

    fakePlatformProcess m_platform;
    signin::browser m_browser;
    signin::machinePower m_power;
};

void tst_signintokens::initTestCase()
{
    QVERIFY2(m_power.start(), qPrintable(m_power.errorString()));
    QVERIFY2(signin::startPlatform(m_platform), qPrintable(m_platform.errorString()));
}

void tst_signintokens::init()
{
    QVERIFY2(signin::freshStart(m_platform), qPrintable(m_platform.errorString()));
}

// A token that lives 75 s is kept at the check 10 s after it arrived and
// renewed at the check 20 s after (the first within 60 s of the expiry); the
// new one reaches the REST manager and the event channel, which
// authenticates again. The renewed refresh token, which has "+", "/" and
// "=", works for the next refresh.
void tst_signintokens::refreshedSixtySecondsBeforeExpiry()
{
    QVERIFY(m_platform.configureSignIn({{"expiresIn", 75}}));
    signin::rig subject;
    const QDateTime start = subject.time.now();
    QList<qint64> dropTimes;
    connect(&subject.rest, &zuv::restAPIManager::accessTokenChanged, this, [&] {
        if (subject.rest.accessToken().isEmpty())
            dropTimes.append(start.msecsTo(subject.time.now()));
    });
    QVERIFY(subject.signIn());
    QVERIFY(m_platform.configureSignIn({{"expiresIn", 3600}}));

    subject.time.advance(19999);
    QVERIFY(subject.settle());
    QCOMPARE(refreshes(), 0);
    QCOMPARE(subject.rest.accessToken(), QStringLiteral("demo-access-token"));

    subject.time.advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(subject.rest.accessToken(), QStringLiteral("demo-access-token.1"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(subject.statuses.count(qMakePair(AuthStatus::Success, true)), 2, 10000);
    QCOMPARE(dropTimes, QList<qint64>{20000});
    QCOMPARE(m_platform.eventChannelState()["authenticated"].toInt(), 2);
    QCOMPARE(m_platform.requestsTo("GET", "/v1/company/pingpong").size(), 2);

    const QString renewed = subject.store.selectedUserShared()->refreshToken();
    QVERIFY(renewed.contains('+') && renewed.contains('/') && renewed.contains('='));
    subject.connection.refreshTokenRequest();
    QTRY_COMPARE_WITH_TIMEOUT(subject.rest.accessToken(), QStringLiteral("demo-access-token.2"), 10000);
    const QJsonArray sent = m_platform.requestsTo("POST", "/v1/oauth2/refresh-token");
    QCOMPARE(sent.size(), 2);
    QCOMPARE(signin::formField(sent[1], "refresh_token"), renewed);
    QCOMPARE(signin::formField(sent[1], "grant_type"), QStringLiteral("refresh_token"));
}

void tst_signintokens::refusedRefreshEndsOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("401") << 401;
    QTest::newRow("400") << 400;
}

// The refused refresh's own 401 reaches the REST manager's
// authorizationFailed too; it must not start the next refresh, now or
// after the retry interval, nor a later sign-in with the refused token.
void tst_signintokens::refusedRefreshEndsOnce()
{
    QFETCH(int, status);
    signin::rig subject;
    QVERIFY(subject.signIn());
    QVERIFY(m_platform.setFailure("POST", "/oauth2/refresh-token", status));
    QVERIFY(m_platform.clearRequests());
    subject.statuses.clear();

    subject.connection.refreshTokenRequest();
    QTRY_COMPARE(subject.login.status(), AuthStatus::RefreshTokenError);
    QVERIFY(subject.settle());
    subject.time.advance(retryMs);
    QVERIFY(subject.settle());
    QCOMPARE(refreshes(), 1);
    QCOMPARE(subject.statuses.size(), 1);
    QCOMPARE(subject.statuses[0].first, AuthStatus::RefreshTokenError);
    QVERIFY(!subject.connection.signedIn());
    QVERIFY(!subject.connection.refreshInFlight());
    QVERIFY(subject.rest.accessToken().isEmpty());
    // The refused token is not offered again: the account asks for its password.
    QCOMPARE(subject.store.selectedUserShared()->refreshToken(), QString());
}

// A 503 is retried after the retry interval (5000 ms), not earlier, and
// then succeeds; a second trigger while the first refresh is under way
// sends nothing.
void tst_signintokens::unavailableRefreshIsRetried()
{
    signin::rig subject;
    QVERIFY(subject.signIn());
    QVERIFY(m_platform.setFailure("POST", "/oauth2/refresh-token", 503, 0, 1));
    QVERIFY(m_platform.clearRequests());
    subject.statuses.clear();

    subject.connection.refreshTokenRequest();
    subject.connection.refreshTokenRequest();
    QVERIFY(subject.settle());
    QCOMPARE(refreshes(), 1);
    subject.time.advance(retryMs - 1);
    QVERIFY(subject.settle());
    QCOMPARE(refreshes(), 1);
    subject.time.advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(subject.statuses.count(qMakePair(AuthStatus::Success, true)), 1, 10000);
    QCOMPARE(subject.rest.accessToken(), QStringLiteral("demo-access-token.1"));
    const QJsonArray sent = m_platform.requestsTo("POST", "/v1/oauth2/refresh-token");
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0]["status"].toInt(), 503);
    QCOMPARE(sent[1]["status"].toInt(), 200);
}

void tst_signintokens::replyWithoutTokenIsRetried_data()
{
    QTest::addColumn<QString>("path"); // of the grant answered without an access token
    QTest::addColumn<QJsonObject>("reply");

    const QJsonObject portal{{"body", "<html><body>Sign in to the guest network</body></html>"},
                             {"contentType", "text/html"}};
    QTest::newRow("refresh answered by a portal page") << "/oauth2/refresh-token" << portal;
    QTest::newRow("refresh without access token")
        << "/oauth2/refresh-token" << QJsonObject{{"json", QJsonObject{{"expires_in", 3600}}}};
    QTest::newRow("password sign-in without access token")
        << "/oauth2/user-credentials"
        << QJsonObject{{"json", QJsonObject{{"refresh_token", "demo-refresh-token"}, {"expires_in", 3600}}}};
}

// An answer of 200 that brings no access token (a captive portal's page, a
// reply missing the token) is no verdict on the refresh token: no empty
// token is handed on, and the next refresh follows after the retry
// interval and signs in once the platform answers again.
void tst_signintokens::replyWithoutTokenIsRetried()
{
    QFETCH(QString, path);
    QFETCH(QJsonObject, reply);
    const bool passwordSignIn = path.endsWith("user-credentials");
    signin::rig subject;
    if (!passwordSignIn)
        QVERIFY(subject.signIn());
    QVERIFY(m_platform.setReply("POST", path, reply, false));
    QVERIFY(m_platform.clearRequests());
    QSignalSpy handedOn(&subject.connection, &zuv::connectionManager::accessTokenRefreshed);

    if (passwordSignIn)
        subject.login.login(signin::demoUser, signin::demoPassword);
    else
        subject.connection.refreshTokenRequest();
    QVERIFY(subject.settle());
    QCOMPARE(handedOn.size(), 0);
    QVERIFY(subject.rest.accessToken().isEmpty());
    QVERIFY(!subject.connection.refreshInFlight());
    QCOMPARE(refreshes(), passwordSignIn ? 0 : 1);

    QVERIFY(m_platform.reset());
    subject.statuses.clear();
    subject.time.advance(retryMs - 1);
    QVERIFY(subject.settle());
    QCOMPARE(refreshes(), 0);
    subject.time.advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(subject.statuses.count(qMakePair(AuthStatus::Success, true)), 1, 10000);
    QCOMPARE(refreshes(), 1);
    QCOMPARE(subject.rest.accessToken(), QStringLiteral("demo-access-token.1"));
}

void tst_signintokens::failingValidationIsThrottled_data()
{
    QTest::addColumn<int>("status"); // of the token check; 200: answered without "pong"
    QTest::addColumn<int>("atOnce"); // refreshes before the first retry
    QTest::newRow("server error") << 503 << 0;
    QTest::newRow("token refused") << 401 << 1;
    QTest::newRow("no pong") << 200 << 0;
}

// A token check that keeps failing must not drive refreshes in a loop: a
// refusal is answered with one refresh at once, everything else (and a
// refusal right after a refresh) waits for the retry interval, so one
// refresh follows per interval.
void tst_signintokens::failingValidationIsThrottled()
{
    QFETCH(int, status);
    QFETCH(int, atOnce);
    if (status == 200)
        QVERIFY(m_platform.setReply("GET", "/company/pingpong", QJsonObject{{"json", QJsonArray{"ping"}}}));
    else
        QVERIFY(m_platform.setFailure("GET", "/company/pingpong", status));
    signin::rig subject;

    subject.login.login(signin::demoUser, signin::demoPassword);
    QVERIFY(subject.settle());
    QCOMPARE(refreshes(), atOnce);
    for (int interval = 1; interval <= 2; ++interval) {
        subject.time.advance(retryMs - 1);
        QVERIFY(subject.settle());
        QCOMPARE(refreshes(), atOnce + interval - 1);
        subject.time.advance(1);
        QVERIFY(subject.settle());
        QCOMPARE(refreshes(), atOnce + interval);
    }
    QCOMPARE(subject.login.status(), AuthStatus::None);

    // Once the platform answers again, the next retry signs in.
    QVERIFY(m_platform.clearFailures());
    QVERIFY(m_platform.setReply("GET", "/company/pingpong", QJsonObject{{"json", QJsonArray{"pong"}}}));
    subject.time.advance(retryMs);
    QTRY_COMPARE_WITH_TIMEOUT(subject.login.status(), AuthStatus::Success, 10000);
}

// An automatic sign-in's refresh that is answered only after the user has
// signed in as someone else takes nothing from the new session; the renewed
// token is kept for its own account.
void tst_signintokens::lateRefreshOfEarlierSignInIsDropped()
{
    const QString other = QStringLiteral("secret.check@example.com");
    {
        signin::rig first;
        QVERIFY(first.signIn());
        QTRY_VERIFY(!first.store.secretsPending());
    }
    QVERIFY(m_platform.setFailure("POST", "/oauth2/refresh-token", 0, 1000, 1));
    QVERIFY(m_platform.clearRequests());

    signin::rig subject;
    subject.login.login(signin::demoUser, QString());
    QTRY_COMPARE(refreshes(), 1);
    QVERIFY(subject.signIn(other, QStringLiteral("Pa55+w/rd-q7")));
    QVERIFY(subject.settle());
    QCOMPARE(m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").at(0)["status"].toInt(), 200);

    QCOMPARE(subject.rest.accessToken(), QStringLiteral("at-9f8e7d6c"));
    QCOMPARE(subject.store.selectedUserShared()->login(), other);
    QCOMPARE(subject.store.selectedUserShared()->refreshToken(), QStringLiteral("rt+9f8e/7d6c="));
    const auto demo = subject.store.usersShared()->getById(signin::demoUser).dynamicCast<zuvPref::user>();
    QVERIFY(demo);
    QVERIFY2(demo->refreshToken().startsWith("rt+"), qPrintable(demo->refreshToken()));
    QCOMPARE(subject.statuses.count(qMakePair(AuthStatus::Success, true)), 1);
    QCOMPARE(refreshes(), 1);
}

// A refresh whose answer never comes is given up after the transfer
// time-out (30 s), not earlier, and retried after the retry interval.
void tst_signintokens::stalledRefreshIsRetried()
{
    signin::rig subject;
    QVERIFY(subject.signIn());
    QVERIFY(m_platform.setFailure("POST", "/oauth2/refresh-token", 0, 60000, 1));
    QVERIFY(m_platform.clearRequests());
    subject.statuses.clear();

    subject.connection.refreshTokenRequest();
    QTRY_COMPARE(refreshes(), 1);
    subject.time.advance(29999);
    QVERIFY(subject.connection.refreshInFlight());
    QCOMPARE(subject.repliesInFlight(), 1);
    subject.time.advance(1);
    QVERIFY(!subject.connection.refreshInFlight());
    QVERIFY(subject.settle());
    // Meanwhile the channel may have reopened with the old token, as it
    // does after its reconnect interval during a refresh.
    subject.time.advance(retryMs);
    QTRY_COMPARE_WITH_TIMEOUT(subject.rest.accessToken(), QStringLiteral("demo-access-token.1"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(subject.statuses.last(), qMakePair(AuthStatus::Success, true), 10000);
    const QJsonArray sent = m_platform.requestsTo("POST", "/v1/oauth2/refresh-token");
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[1]["status"].toInt(), 200);
}

void tst_signintokens::staleValidationIsIgnored_data()
{
    QTest::addColumn<int>("status"); // of the late answer; 0: "pong"
    QTest::newRow("late pong") << 0;
    QTest::newRow("late refusal") << 401;
}

// The answer to a check of a token that has been renewed meanwhile says
// nothing about the current one: it neither connects nor refreshes.
void tst_signintokens::staleValidationIsIgnored()
{
    QFETCH(int, status);
    signin::rig subject;
    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", status, 1000, 1));
    subject.login.login(signin::demoUser, signin::demoPassword);
    QTRY_COMPARE(m_platform.requestsTo("GET", "/v1/company/pingpong").size(), 1);
    subject.connection.refreshTokenRequest();
    QTRY_COMPARE_WITH_TIMEOUT(subject.login.status(), AuthStatus::Success, 5000);
    QVERIFY(subject.settle());
    QVERIFY(m_platform.requestsTo("GET", "/v1/company/pingpong").at(0)["status"].toInt() != 0);

    QCOMPARE(refreshes(), 1);
    QCOMPARE(subject.statuses.count(qMakePair(AuthStatus::Success, true)), 1);
    QCOMPARE(m_platform.eventChannelState()["connections"].toInt(), 1);
    QVERIFY(subject.connection.connected());
    QCOMPARE(subject.rest.accessToken(), QStringLiteral("demo-access-token.1"));
}

void tst_signintokens::signOutLeavesChannelClosed_data()
{
    QTest::addColumn<bool>("refreshRefused"); // else a new password sign-in is refused
    QTest::addColumn<AuthStatus::Enum>("status");
    QTest::newRow("refresh refused") << true << AuthStatus::RefreshTokenError;
    QTest::newRow("password refused") << false << AuthStatus::CredentialsError;
}

// After a sign-in ends in an error the event channel forgets the token: the
// disconnection it reports after the close (at once when the channel was
// still open) arms no reconnection, and a request to reconnect opens
// nothing either.
void tst_signintokens::signOutLeavesChannelClosed()
{
    QFETCH(bool, refreshRefused);
    QFETCH(AuthStatus::Enum, status);
    signin::rig subject;
    QVERIFY(subject.signIn());

    if (refreshRefused) {
        QVERIFY(m_platform.setFailure("POST", "/oauth2/refresh-token", 401));
        subject.connection.refreshTokenRequest();
    } else {
        subject.login.login(signin::demoUser, QStringLiteral("wrong"));
    }
    QTRY_COMPARE(subject.login.status(), status);
    QTRY_COMPARE(m_platform.eventChannelState()["open"].toInt(), 0);
    QTRY_VERIFY(!subject.channel.connected());
    QVERIFY(subject.settle());
    const int connections = m_platform.eventChannelState()["connections"].toInt();
    // Nothing is left to fire: no reconnection, no refresh, no check.
    QCOMPARE(subject.time.armedTimers(), 0);

    // The worker answers a request to reconnect only with the note that it
    // has no token; once that note is there, it has done all it will.
    logTail log;
    subject.channel.initConnection();
    QTRY_VERIFY(log.text().contains("access token is empty"));
    QCOMPARE(log.text().count("access token is empty"), 1);
    QCOMPARE(m_platform.eventChannelState()["connections"].toInt(), connections);
    QVERIFY(!subject.channel.connected());
    QCOMPARE(subject.login.status(), status);
}

// At quit the refresh in flight is waited for: its reply brings the only
// valid refresh token (the old one is used up), which is kept for the
// account the refresh was made for; nothing else happens any more.
void tst_signintokens::shutdownKeepsOnlyTheRenewedRefreshToken()
{
    signin::rig subject;
    QVERIFY(subject.signIn());
    QVERIFY(m_platform.setFailure("POST", "/oauth2/refresh-token", 0, 500, 1));
    QVERIFY(m_platform.clearRequests());
    subject.statuses.clear();
    QSignalSpy inFlight(&subject.connection, &zuv::connectionManager::refreshInFlightChanged);
    QSignalSpy handedOn(&subject.connection, &zuv::connectionManager::accessTokenRefreshed);

    subject.connection.refreshTokenRequest();
    QVERIFY(subject.connection.refreshInFlight());
    subject.connection.shutdown();
    // Past every check and retry, short of the refresh's own time-out.
    subject.time.advance(29000);
    subject.connection.validateAccessToken();
    QVERIFY(m_power.prepareForSleep(true));
    QVERIFY(m_power.prepareForSleep(false));
    QCOMPARE(subject.repliesInFlight(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(inFlight.size(), 2, 5000);
    QVERIFY(!subject.connection.refreshInFlight());
    QVERIFY(subject.settle());
    const auto demo = subject.store.usersShared()->getById(signin::demoUser).dynamicCast<zuvPref::user>();
    QVERIFY(demo);
    QVERIFY2(demo->refreshToken().startsWith("rt+"), qPrintable(demo->refreshToken()));
    QCOMPARE(handedOn.size(), 0);
    QVERIFY(subject.rest.accessToken().isEmpty());
    QCOMPARE(subject.statuses.size(), 0);
    QCOMPARE(m_platform.requests().size(), 1);

    // Neither a refusal nor the clock starts anything now.
    subject.connection.refreshTokenRequest();
    subject.time.advance(60000);
    QCOMPARE(subject.repliesInFlight(), 0);
    QVERIFY(!subject.connection.refreshInFlight());
}

QTEST_MAIN(tst_signintokens)
#include "tst_signintokens.moc"
