// The access token's life cycle against the platform stand-in: refreshed
// before it expires, handed to the REST manager and the event channel, and
// what a refused or failed refresh leads to.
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

    // The channel's reconnection reopens it with the token it still holds,
    // which the platform still accepts: that is no sign-in.
    subject.channel.initConnection();
    QTRY_VERIFY(subject.channel.connected());
    QCOMPARE(subject.login.status(), AuthStatus::RefreshTokenError);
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

QTEST_MAIN(tst_signintokens)
#include "tst_signintokens.moc"
