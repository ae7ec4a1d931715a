// The access token's life cycle against the platform stand-in: refreshed
// before it expires, handed to the REST manager and the event channel, and
// what a refused or failed refresh leads to.
#include "app/base/logger.h"
#include "tests/backend/tst_signinrig.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using zuv::AuthStatus;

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
    void failingValidationIsThrottled_data();
    void failingValidationIsThrottled();
    void lateRefreshOfEarlierSignInIsDropped();
    void stalledRefreshIsRetried();
    void staleValidationIsIgnored_data();
    void staleValidationIsIgnored();
    void signOutLeavesChannelClosed_data();
    void signOutLeavesChannelClosed();

private:
    fakePlatformProcess m_platform;
    signin::browser m_browser;
};

void tst_signintokens::initTestCase()
{
    QVERIFY2(signin::startPlatform(m_platform), qPrintable(m_platform.errorString()));
}

void tst_signintokens::init()
{
    QVERIFY2(signin::freshStart(m_platform), qPrintable(m_platform.errorString()));
}

// A token that lives 65 s is renewed 5 s after it arrived (the check runs
// every 250 ms here); the new one reaches the REST manager and the event
// channel, which authenticates again. The renewed refresh token, which has
// "+", "/" and "=", works for the next refresh.
void tst_signintokens::refreshedSixtySecondsBeforeExpiry()
{
    QVERIFY(m_platform.configureSignIn({{"expiresIn", 65}}));
    signin::rig subject(250);
    QElapsedTimer clock;
    QList<qint64> tokenTimes;
    QList<qint64> dropTimes;
    connect(&subject.connection, &zuv::connectionManager::accessTokenRefreshed, this,
            [&] { tokenTimes.append(clock.elapsed()); });
    connect(&subject.rest, &zuv::restAPIManager::accessTokenChanged, this, [&] {
        if (subject.rest.accessToken().isEmpty())
            dropTimes.append(clock.elapsed());
    });
    clock.start();
    QVERIFY(subject.signIn());
    QVERIFY(m_platform.configureSignIn({{"expiresIn", 3600}}));

    QTRY_COMPARE_WITH_TIMEOUT(subject.rest.accessToken(), QStringLiteral("demo-access-token.1"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(subject.statuses.count(qMakePair(AuthStatus::Success, true)), 2, 10000);
    QCOMPARE(tokenTimes.size(), 2);
    QCOMPARE(dropTimes.size(), 1);
    const qint64 lived = dropTimes[0] - tokenTimes[0];
    QVERIFY2(lived >= 4900 && lived <= 6000, qPrintable(QString::number(lived)));
    QCOMPARE(m_platform.eventChannelState()["authenticated"].toInt(), 2);
    QCOMPARE(m_platform.requestsTo("GET", "/v1/company/pingpong").size(), 2);

    const QString renewed = subject.store.selectedUserShared()->refreshToken();
    QVERIFY(renewed.contains('+') && renewed.contains('/') && renewed.contains('='));
    subject.connection.refreshTokenRequest();
    QTRY_COMPARE_WITH_TIMEOUT(subject.rest.accessToken(), QStringLiteral("demo-access-token.2"), 10000);
    const QJsonArray refreshes = m_platform.requestsTo("POST", "/v1/oauth2/refresh-token");
    QCOMPARE(refreshes.size(), 2);
    QCOMPARE(signin::formField(refreshes[1], "refresh_token"), renewed);
    QCOMPARE(signin::formField(refreshes[1], "grant_type"), QStringLiteral("refresh_token"));
}

void tst_signintokens::refusedRefreshEndsOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("401") << 401;
    QTest::newRow("400") << 400;
}

// The refused refresh's own 401 reaches the REST manager's
// authorizationFailed too; it must not start the next refresh.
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
    QTest::qWait(500);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").size(), 1);
    QCOMPARE(subject.statuses.size(), 1);
    QCOMPARE(subject.statuses[0].first, AuthStatus::RefreshTokenError);
    QVERIFY(!subject.connection.signedIn());
    QVERIFY(subject.rest.accessToken().isEmpty());
}

// A 503 is retried after the retry interval (5000 ms) and then succeeds;
// a second trigger while the first refresh is under way sends nothing.
void tst_signintokens::unavailableRefreshIsRetried()
{
    signin::rig subject;
    QVERIFY(subject.signIn());
    QVERIFY(m_platform.setFailure("POST", "/oauth2/refresh-token", 503, 0, 1));
    QVERIFY(m_platform.clearRequests());
    subject.statuses.clear();

    QElapsedTimer clock;
    clock.start();
    subject.connection.refreshTokenRequest();
    subject.connection.refreshTokenRequest();
    QTRY_COMPARE_WITH_TIMEOUT(subject.statuses.count(qMakePair(AuthStatus::Success, true)), 1, 15000);
    // A coarse timer may fire up to 5 % early.
    QVERIFY2(clock.elapsed() >= 4750, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(subject.rest.accessToken(), QStringLiteral("demo-access-token.1"));
    const QJsonArray refreshes = m_platform.requestsTo("POST", "/v1/oauth2/refresh-token");
    QCOMPARE(refreshes.size(), 2);
    QCOMPARE(refreshes[0]["status"].toInt(), 503);
    QCOMPARE(refreshes[1]["status"].toInt(), 200);
}

void tst_signintokens::failingValidationIsThrottled_data()
{
    QTest::addColumn<int>("status"); // of the token check; 200: answered without "pong"
    QTest::newRow("server error") << 503;
    QTest::newRow("token refused") << 401;
    QTest::newRow("no pong") << 200;
}

// A token check that keeps failing must not drive refreshes in a loop: a
// refusal is answered with one refresh at once, everything else (and a
// refusal right after a refresh) waits for the retry (1000 ms here).
void tst_signintokens::failingValidationIsThrottled()
{
    QFETCH(int, status);
    if (status == 200)
        QVERIFY(m_platform.setReply("GET", "/company/pingpong", QJsonObject{{"json", QJsonArray{"ping"}}}));
    else
        QVERIFY(m_platform.setFailure("GET", "/company/pingpong", status));
    signin::rig subject(10000, 1000);

    subject.login.login(signin::demoUser, signin::demoPassword);
    QTest::qWait(2500);
    const qsizetype refreshes = m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").size();
    QVERIFY2(refreshes >= 1 && refreshes <= 3, qPrintable(QString::number(refreshes)));
    QCOMPARE(subject.login.status(), AuthStatus::None);

    // Once the platform answers again, the next retry signs in.
    QVERIFY(m_platform.clearFailures());
    QVERIFY(m_platform.setReply("GET", "/company/pingpong", QJsonObject{{"json", QJsonArray{"pong"}}}));
    QTRY_COMPARE_WITH_TIMEOUT(subject.login.status(), AuthStatus::Success, 5000);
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
    QTRY_COMPARE(m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").size(), 1);
    QVERIFY(subject.signIn(other, QStringLiteral("Pa55+w/rd-q7")));
    QTRY_COMPARE_WITH_TIMEOUT(m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").at(0)["status"].toInt(), 200,
                              5000);
    QTest::qWait(500);

    QCOMPARE(subject.rest.accessToken(), QStringLiteral("at-9f8e7d6c"));
    QCOMPARE(subject.store.selectedUserShared()->login(), other);
    QCOMPARE(subject.store.selectedUserShared()->refreshToken(), QStringLiteral("rt+9f8e/7d6c="));
    const auto demo = subject.store.usersShared()->getById(signin::demoUser).dynamicCast<zuvPref::user>();
    QVERIFY(demo);
    QVERIFY2(demo->refreshToken().startsWith("rt+"), qPrintable(demo->refreshToken()));
    QCOMPARE(subject.statuses.count(qMakePair(AuthStatus::Success, true)), 1);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").size(), 1);
}

// A refresh whose answer never comes is given up after the transfer
// time-out (500 ms here) and retried.
void tst_signintokens::stalledRefreshIsRetried()
{
    signin::rig subject(10000, 200);
    subject.connection.setTransferTimeout(500);
    QVERIFY(subject.signIn());
    QVERIFY(m_platform.setFailure("POST", "/oauth2/refresh-token", 0, 20000, 1));
    QVERIFY(m_platform.clearRequests());
    subject.statuses.clear();

    subject.connection.refreshTokenRequest();
    QTRY_COMPARE_WITH_TIMEOUT(subject.statuses.count(qMakePair(AuthStatus::Success, true)), 1, 5000);
    const QJsonArray refreshes = m_platform.requestsTo("POST", "/v1/oauth2/refresh-token");
    QCOMPARE(refreshes.size(), 2);
    QCOMPARE(refreshes[1]["status"].toInt(), 200);
    QCOMPARE(subject.rest.accessToken(), QStringLiteral("demo-access-token.1"));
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
    QTRY_VERIFY_WITH_TIMEOUT(m_platform.requestsTo("GET", "/v1/company/pingpong").at(0)["status"].toInt() != 0, 5000);
    QTest::qWait(500);

    QCOMPARE(m_platform.requestsTo("POST", "/v1/oauth2/refresh-token").size(), 1);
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
// still open) starts no reconnection, and neither does a request to
// reconnect (reconnect interval 200 ms here).
void tst_signintokens::signOutLeavesChannelClosed()
{
    QFETCH(bool, refreshRefused);
    QFETCH(AuthStatus::Enum, status);
    signin::rig subject;
    subject.channel.setIntervals(40000, 200);
    QVERIFY(subject.signIn());

    if (refreshRefused) {
        QVERIFY(m_platform.setFailure("POST", "/oauth2/refresh-token", 401));
        subject.connection.refreshTokenRequest();
    } else {
        subject.login.login(signin::demoUser, QStringLiteral("wrong"));
    }
    QTRY_COMPARE(subject.login.status(), status);
    QTRY_COMPARE(m_platform.eventChannelState()["open"].toInt(), 0);
    const int connections = m_platform.eventChannelState()["connections"].toInt();
    QFile log(zuv::logger::instance()->logFileName());
    QVERIFY(log.open(QIODevice::ReadOnly) && log.seek(log.size()));
    QTest::qWait(1000);
    // Not even an attempt: the worker would only log that it has no token.
    QVERIFY(!log.readAll().contains("access token is empty"));
    subject.channel.initConnection();
    QTest::qWait(500);
    QCOMPARE(m_platform.eventChannelState()["connections"].toInt(), connections);
    QVERIFY(!subject.channel.connected());
    QCOMPARE(subject.login.status(), status);
}

QTEST_MAIN(tst_signintokens)
#include "tst_signintokens.moc"
