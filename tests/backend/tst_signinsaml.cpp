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
    void storedAccountFallsBackToRefreshToken();
    void onlySafeAddressesOpened_data();
    void onlySafeAddressesOpened();
    void pollingStops();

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

// The stand-in answers "not yet" twice, each poll after 400 ms while the
// client polls every 100 ms: polls that did not wait for each other would
// be many more than three.
void tst_signinsaml::signInPollsUntilTokens()
{
    signin::rig subject(10000, 5000, 100);
    QVERIFY(m_platform.setFailure("GET", "/saml/authed/{email}/{cookie}", 0, 400));
    QSignalSpy blocked(&subject.samlLogin, &zuv::saml::blockedChanged);

    subject.login.login(signin::ssoUser);
    QVERIFY(subject.samlLogin.blocked());
    subject.samlLogin.login(signin::ssoUser); // ignored while the address is fetched
    QTRY_COMPARE_WITH_TIMEOUT(subject.login.status(), AuthStatus::Success, 10000);

    QCOMPARE(blocked.size(), 2);
    QVERIFY(!subject.samlLogin.blocked());
    QCOMPARE(m_browser.opened, (QList<QUrl>{QUrl("https://sso.example.invalid/login")}));
    const QJsonArray urlRequests = m_platform.requestsTo("POST", urlPath);
    QCOMPARE(urlRequests.size(), 1);
    QCOMPARE(signin::formField(urlRequests[0], "client_id"), signin::clientId);
    QTest::qWait(300);
    const QJsonArray pollRequests = signin::requestsUnder(m_platform, "GET", "/v1/saml/authed/");
    QCOMPARE(pollRequests.size(), 3);
    for (const QJsonValue& poll : pollRequests)
        QVERIFY(poll["path"].toString().startsWith(pollPrefix + "c%2B"));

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

// Neither answer is an expired token: no token refresh follows.
void tst_signinsaml::aliasNotFound()
{
    QFETCH(QString, email);
    QFETCH(int, pollStatus);
    QFETCH(int, polls);
    signin::rig subject(10000, 5000, 100);
    if (pollStatus)
        QVERIFY(m_platform.setFailure("GET", "/saml/authed/{email}/{cookie}", pollStatus));
    QSignalSpy refused(&subject.rest, &zuv::restAPIManager::authorizationFailed);

    subject.login.login(email);
    QTRY_COMPARE(subject.login.status(), AuthStatus::SamlAliasNotFound);
    QTest::qWait(400);
    QCOMPARE(this->polls(), polls);
    QCOMPARE(m_platform.requestsTo("POST", QStringLiteral("/v1/saml/url/") + QUrl::toPercentEncoding(email)).size(), 1);
    QCOMPARE(refused.size(), 0);
    QCOMPARE(signin::requestsUnder(m_platform, "POST", "/v1/oauth2/").size(), 0);
    QVERIFY(!subject.samlLogin.blocked());
}

// A stored single sign-on account that the platform no longer knows as one
// signs in with its refresh token and becomes a password account.
void tst_signinsaml::storedAccountFallsBackToRefreshToken()
{
    {
        signin::rig first(10000, 5000, 100);
        QVERIFY(m_platform.configureSignIn({{"samlPendingPolls", 0}}));
        first.login.login(signin::ssoUser);
        QTRY_COMPARE_WITH_TIMEOUT(first.login.status(), AuthStatus::Success, 10000);
        QTRY_VERIFY(!first.store.secretsPending());
    }
    QVERIFY(m_platform.setFailure("POST", "/saml/url/{email}", 404));
    QVERIFY(m_platform.clearRequests());

    signin::rig second(10000, 5000, 100);
    second.login.login(signin::ssoUser);
    QTRY_COMPARE_WITH_TIMEOUT(second.login.status(), AuthStatus::Success, 10000);
    const QJsonArray refreshes = m_platform.requestsTo("POST", "/v1/oauth2/refresh-token");
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(signin::formField(refreshes[0], "refresh_token"), QStringLiteral("sso+refresh/token="));
    QVERIFY(!second.store.selectedUserShared()->isSaml());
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
    signin::rig subject(10000, 5000, 100);
    QSignalSpy notFound(&subject.samlLogin, &zuv::saml::aliasNotFound);
    subject.samlLogin.login(signin::ssoUser);
    QTRY_VERIFY(!subject.samlLogin.blocked());
    QTest::qWait(300);
    QCOMPARE(m_browser.opened.size(), opened ? 1 : 0);
    QCOMPARE(polls() > 0, opened);
    QCOMPARE(notFound.size(), opened ? 0 : 1);
    QCOMPARE(subject.login.status(), opened ? AuthStatus::None : AuthStatus::SamlAliasNotFound);
}

// Polling ends on cancel, on a new single sign-on (which polls its own
// cookie only) and on a password sign-in.
void tst_signinsaml::pollingStops()
{
    QVERIFY(m_platform.configureSignIn({{"samlPendingPolls", 1000}}));
    signin::rig subject(10000, 5000, 100);
    const auto pollsAfter = [this](int ms) {
        const int before = polls();
        QTest::qWait(ms);
        return polls() - before;
    };

    subject.samlLogin.login(signin::ssoUser);
    QTRY_VERIFY(polls() >= 2);
    subject.samlLogin.cancel();
    QTest::qWait(100);
    QCOMPARE(pollsAfter(400), 0);

    subject.samlLogin.login(signin::ssoUser);
    const int cancelled = polls();
    QTRY_VERIFY(polls() >= cancelled + 2);
    const QString replaced = pollPaths().last();
    subject.samlLogin.login(signin::ssoUser);
    QTRY_VERIFY(pollPaths().last() != replaced);
    QTest::qWait(300);
    const QStringList paths = pollPaths();
    QVERIFY(paths.count(paths.last()) >= 2);
    QCOMPARE(paths.lastIndexOf(replaced), paths.indexOf(paths.last()) - 1);
    QCOMPARE(m_browser.opened.size(), 3);

    subject.login.login(signin::demoUser, signin::demoPassword);
    QTRY_COMPARE_WITH_TIMEOUT(subject.login.status(), AuthStatus::Success, 10000);
    QTest::qWait(100);
    QCOMPARE(pollsAfter(400), 0);
}

QTEST_MAIN(tst_signinsaml)
#include "tst_signinsaml.moc"
