// Single sign-on against the platform stand-in: the browser request, the
// polls (one at a time, until the tokens come), and every way it ends.
#include "tests/backend/tst_signinrig.h"

#include <QSignalSpy>
#include <QTest>

using zuv::AuthStatus;

namespace {

const QString urlPath = QStringLiteral("/v1/saml/url/sso%2Bteam%40example.com");
const QString pollPrefix = QStringLiteral("/v1/saml/authed/sso%2Bteam%40example.com/");

} // namespace

class tst_signinsaml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void signInPollsUntilTokens();
    void aliasNotFound_data();
    void aliasNotFound();
    void storedAccountFallsBackToRefreshToken_data();
    void storedAccountFallsBackToRefreshToken();
    void onlySafeAddressesOpened_data();
    void onlySafeAddressesOpened();
    void pollingStops();
    void hangingPollIsGivenUp();

private:
    // Paths of the polls so far, in order.
    QStringList pollPaths();
    int polls() { return int(pollPaths().size()); }

    fakePlatformProcess m_platform;
    signin::browser m_browser;
};

QStringList tst_signinsaml::pollPaths()
{
    QStringList paths;
    for (const QJsonValue& poll : signin::requestsUnder(m_platform, "GET", "/v1/saml/authed/"))
        paths.append(poll["path"].toString());
    return paths;
}

void tst_signinsaml::initTestCase()
{
    QVERIFY2(signin::startPlatform(m_platform), qPrintable(m_platform.errorString()));
}

void tst_signinsaml::init()
{
    QVERIFY2(signin::freshStart(m_platform), qPrintable(m_platform.errorString()));
    m_browser.opened.clear();
}

// The stand-in answers "not yet" twice, each poll after 300 ms: a tick
// while a poll is out sends no second one, and the tokens come with the
// third poll.
void tst_signinsaml::signInPollsUntilTokens()
{
    signin::rig subject;
    QVERIFY(m_platform.setFailure("GET", "/saml/authed/{email}/{cookie}", 0, 300));
    QSignalSpy blocked(&subject.samlLogin, &zuv::saml::blockedChanged);

    subject.login.login(signin::ssoUser);
    QVERIFY(subject.samlLogin.blocked());
    subject.samlLogin.login(signin::ssoUser); // ignored while the address is fetched
    QTRY_COMPARE(polls(), 1);
    subject.time.advance(3000);
    QVERIFY(subject.repliesInFlight() <= 1);
    for (int tick = 0; tick < 2; ++tick) {
        QVERIFY(subject.settle());
        subject.time.advance(3000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(subject.login.status(), AuthStatus::Success, 10000);
    QVERIFY(subject.settle());
    subject.time.advance(3000);
    QVERIFY(subject.settle());

    QCOMPARE(blocked.size(), 2);
    QVERIFY(!subject.samlLogin.blocked());
    QCOMPARE(m_browser.opened, (QList<QUrl>{QUrl("https://sso.example.invalid/login")}));
    const QJsonArray urlRequests = m_platform.requestsTo("POST", urlPath);
    QCOMPARE(urlRequests.size(), 1);
    QCOMPARE(signin::formField(urlRequests[0], "client_id"), signin::clientId);
    QCOMPARE(polls(), 3);
    for (const QString& path : pollPaths())
        QVERIFY(path.startsWith(pollPrefix + "c%2B"));

    QCOMPARE(subject.rest.accessToken(), QStringLiteral("sso-access-token"));
    QCOMPARE(subject.store.selectedUserShared()->login(), signin::ssoUser);
    QVERIFY(subject.store.selectedUserShared()->isSaml());
    QCOMPARE(subject.store.selectedUserShared()->refreshToken(), QStringLiteral("sso+refresh/token="));
    QCOMPARE(signin::requestsUnder(m_platform, "POST", "/v1/oauth2/").size(), 0);
}

void tst_signinsaml::aliasNotFound_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("pollStatus");
    QTest::addColumn<int>("polls");
    QTest::newRow("address unknown (404)") << "nobody+x/y@example.com" << 0 << 0;
    QTest::newRow("poll refused (401)") << signin::ssoUser << 401 << 1;
}

// Neither answer is an expired token: no token refresh follows, and no
// more polls.
void tst_signinsaml::aliasNotFound()
{
    QFETCH(QString, email);
    QFETCH(int, pollStatus);
    QFETCH(int, polls);
    signin::rig subject;
    if (pollStatus)
        QVERIFY(m_platform.setFailure("GET", "/saml/authed/{email}/{cookie}", pollStatus));
    QSignalSpy refused(&subject.rest, &zuv::restAPIManager::authorizationFailed);

    subject.login.login(email);
    QTRY_COMPARE(subject.login.status(), AuthStatus::SamlAliasNotFound);
    QVERIFY(subject.settle());
    subject.time.advance(6000);
    QVERIFY(subject.settle());
    QCOMPARE(this->polls(), polls);
    QCOMPARE(m_platform.requestsTo("POST", QStringLiteral("/v1/saml/url/") + QUrl::toPercentEncoding(email)).size(), 1);
    QCOMPARE(refused.size(), 0);
    QCOMPARE(signin::requestsUnder(m_platform, "POST", "/v1/oauth2/").size(), 0);
    QVERIFY(!subject.samlLogin.blocked());
}

void tst_signinsaml::storedAccountFallsBackToRefreshToken_data()
{
    QTest::addColumn<QString>("email"); // typed into the single sign-on form
    QTest::addColumn<AuthStatus::Enum>("status");
    QTest::addColumn<bool>("stillSaml");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("the stored account") << signin::ssoUser << AuthStatus::Success << false << 1;
    QTest::newRow("another address") << "nobody@example.com" << AuthStatus::SamlAliasNotFound << true << 0;
}

// A stored single sign-on account that the platform no longer knows as one
// signs in with its refresh token and becomes a password account. An
// unknown address typed while that account is selected says nothing about
// it: the form tells that the address has no single sign-on.
void tst_signinsaml::storedAccountFallsBackToRefreshToken()
{
    QFETCH(QString, email);
    QFETCH(AuthStatus::Enum, status);
    QFETCH(bool, stillSaml);
    QFETCH(int, refreshes);
    {
        signin::rig first;
        QVERIFY(m_platform.configureSignIn({{"samlPendingPolls", 0}}));
        first.login.login(signin::ssoUser);
        QTRY_COMPARE_WITH_TIMEOUT(first.login.status(), AuthStatus::Success, 10000);
        QTRY_VERIFY(!first.store.secretsPending());
    }
    QVERIFY(m_platform.setFailure("POST", "/saml/url/{email}", 404));
    QVERIFY(m_platform.clearRequests());

    signin::rig second;
    QCOMPARE(second.store.selectedUserShared()->login(), signin::ssoUser);
    second.samlLogin.login(email);
    QTRY_COMPARE_WITH_TIMEOUT(second.login.status(), status, 10000);
    QVERIFY(second.settle());
    const QJsonArray sent = m_platform.requestsTo("POST", "/v1/oauth2/refresh-token");
    QCOMPARE(sent.size(), refreshes);
    if (refreshes)
        QCOMPARE(signin::formField(sent[0], "refresh_token"), QStringLiteral("sso+refresh/token="));
    QCOMPARE(second.store.selectedUserShared()->login(), signin::ssoUser);
    QCOMPARE(second.store.selectedUserShared()->isSaml(), stillSaml);
}

void tst_signinsaml::onlySafeAddressesOpened_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://idp.example/sso?req=1" << true;
    QTest::newRow("http to this machine") << "http://127.0.0.1:9/sso" << true;
    QTest::newRow("http elsewhere") << "http://idp.example/sso" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("not an address") << "" << false;
}

// A refused address ends the attempt: nothing opened, nothing polled, and
// the sign-in screen says that the address has no usable single sign-on.
void tst_signinsaml::onlySafeAddressesOpened()
{
    QFETCH(QString, url);
    QFETCH(bool, opened);
    QVERIFY(m_platform.configureSignIn({{"samlUrl", url}, {"samlPendingPolls", 1000}}));
    signin::rig subject;
    QSignalSpy notFound(&subject.samlLogin, &zuv::saml::aliasNotFound);
    subject.samlLogin.login(signin::ssoUser);
    QTRY_VERIFY(!subject.samlLogin.blocked());
    QVERIFY(subject.settle());
    subject.time.advance(3000);
    QVERIFY(subject.settle());
    QCOMPARE(m_browser.opened.size(), opened ? 1 : 0);
    QCOMPARE(polls(), opened ? 2 : 0);
    QCOMPARE(notFound.size(), opened ? 0 : 1);
    QCOMPARE(subject.login.status(), opened ? AuthStatus::None : AuthStatus::SamlAliasNotFound);
}

// Polling ends on cancel, on a new single sign-on (which polls its own
// cookie only) and on a password sign-in.
void tst_signinsaml::pollingStops()
{
    QVERIFY(m_platform.configureSignIn({{"samlPendingPolls", 1000}}));
    signin::rig subject;
    // Moves on by a few ticks, each poll answered before the next. The
    // stand-in's count is read only then: an admin call lets the replies
    // of the program's requests in meanwhile.
    const auto ticks = [&](int count) {
        for (int tick = 0; tick < count; ++tick) {
            if (!subject.settle())
                return false;
            subject.time.advance(3000);
        }
        return subject.settle();
    };
    int seen = polls();

    subject.samlLogin.login(signin::ssoUser);
    QVERIFY(ticks(1));
    QCOMPARE(polls() - seen, 2);
    subject.samlLogin.cancel();
    seen = polls();
    QVERIFY(ticks(3));
    QCOMPARE(polls() - seen, 0);

    subject.samlLogin.login(signin::ssoUser);
    QVERIFY(ticks(1));
    QCOMPARE(polls() - seen, 2);
    const QString replaced = pollPaths().last();
    seen = polls();
    subject.samlLogin.login(signin::ssoUser);
    QVERIFY(ticks(1));
    QCOMPARE(polls() - seen, 2);
    const QStringList paths = pollPaths();
    QVERIFY(paths.last() != replaced);
    QCOMPARE(paths.count(paths.last()), 2);
    QCOMPARE(paths.lastIndexOf(replaced), paths.indexOf(paths.last()) - 1);
    QCOMPARE(m_browser.opened.size(), 3);

    subject.login.login(signin::demoUser, signin::demoPassword);
    QTRY_COMPARE_WITH_TIMEOUT(subject.login.status(), AuthStatus::Success, 10000);
    QVERIFY(subject.settle());
    seen = polls();
    QVERIFY(ticks(3));
    QCOMPARE(polls() - seen, 0);
}

// A poll whose answer never comes is given up after 30 s, not earlier;
// the tick then polls again.
void tst_signinsaml::hangingPollIsGivenUp()
{
    QVERIFY(m_platform.configureSignIn({{"samlPendingPolls", 0}}));
    QVERIFY(m_platform.setFailure("GET", "/saml/authed/{email}/{cookie}", 0, 60000, 1));
    signin::rig subject;

    subject.samlLogin.login(signin::ssoUser);
    QTRY_COMPARE(polls(), 1);
    subject.time.advance(29999);
    QCOMPARE(subject.repliesInFlight(), 1);
    QCOMPARE(polls(), 1);
    subject.time.advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(subject.login.status(), AuthStatus::Success, 10000);
    QCOMPARE(polls(), 2);
}

QTEST_MAIN(tst_signinsaml)
#include "tst_signinsaml.moc"
