// The Pipedrive connector against the fake service and the platform
// stand-in's redirect relay: the sign-in with its state through the relay,
// the silent sign-in and the renewal, revocation, look-ups by number with the
// answers remembered (a miss for a minute, a failure not at all), and
// replies that would lead the token or the browser elsewhere.
#include "base/logger.h"
#include "integrations/lookupcache.h"
#include "integrations/pipedrive.h"
#include "settings/pipedriveintegration.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/integrations/oauthtestbed.h"
#include "tests/support/freeport.h"
#include "tests/support/logtail.h"
#include "tests/support/timescale.h"

#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

constexpr int waitMs = oauthTestbed::waitMs;
const QString ada = QStringLiteral("+4930555010");
const QString searchPath = QStringLiteral("/api/v1/persons/search");

} // namespace

class tst_pipedrive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void signInThroughTheRelayWithState();
    void aForgedStateGetsNoToken();
    void anotherUsersCodeIsNotRedeemed_data();
    void anotherUsersCodeIsNotRedeemed();
    void aStoredRefreshTokenSignsInSilently();
    void theTokenIsRenewedBeforeItExpires();
    void switchingOffRevokes();
    void aFoundPersonIsReportedAndOpenedOnlyWhenAsked();
    void theNumberAsSearched_data();
    void theNumberAsSearched();
    void aMissIsRememberedForAMinute();
    void aFailureIsNotRemembered_data();
    void aFailureIsNotRemembered();
    void anApiDomainElsewhereGetsNoToken_data();
    void anApiDomainElsewhereGetsNoToken();
    void hostileSearchReplies_data();
    void hostileSearchReplies();

private:
    void signIn() { m_bed.signIn(*m_pipedrive); }
    void browse(const QUrl& page, bool forgeState = false) { m_bed.browse(page, forgeState); }
    zuvPref::pipedriveIntegration& section() { return *m_bed.context->preferences.pipedriveIntegration(); }
    QString relayAddress() const
    {
        return m_platform.apiUrl() + QString("/redirect/http://localhost:%1").arg(m_bed.redirectPort);
    }

    // From the consent page through the platform's relay to the listener.
    oauthTestbed m_bed{{"pipedrive", 2, "/oauth/token", searchPath,
                        [](zuvPref::user& account) { return account.pipedriveIntegration(); }}};
    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::pipedrive> m_pipedrive;
};

void tst_pipedrive::initTestCase()
{
    m_bed.start();
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    qputenv("ZUV_PIPEDRIVE_OAUTH_URL", m_bed.crm.baseUrl("pipedrive").toUtf8());
    // The fake's own address is the company API address its replies name.
    qputenv("ZUV_PIPEDRIVE_DOMAIN", "127.0.0.1");
    qputenv("ZUV_PIPEDRIVE_REDIRECT_PORT", QByteArray::number(m_bed.redirectPort));
}

void tst_pipedrive::init()
{
    m_bed.reset();
    QVERIFY(m_platform.reset());
    m_pipedrive = std::make_unique<zuv::pipedrive>(*m_bed.context);
}

void tst_pipedrive::cleanup()
{
    m_pipedrive.reset();
    m_bed.context.reset();
}

// The service is told the relay's address; the relay hands the code and the
// state on unchanged, and the code is exchanged once, by one grant.
void tst_pipedrive::signInThroughTheRelayWithState()
{
    QSignalSpy authorized(m_pipedrive.get(), &zuv::pipedrive::authorized);
    section().setEnabled(true);
    m_pipedrive->appAuthorizationSuccess();
    m_pipedrive->authorize();
    QCOMPARE(m_bed.context->opened.size(), 1);
    const QUrl page = m_bed.context->opened.first();
    const QUrlQuery asked(page);
    QCOMPARE(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded), relayAddress());
    QCOMPARE(asked.queryItemValue("scope", QUrl::FullyDecoded), "contacts.read");
    const QString state = asked.queryItemValue("state", QUrl::FullyDecoded);
    QVERIFY(!state.isEmpty());

    browse(m_bed.context->opened.takeFirst());
    QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
    QCOMPARE(authorized.last().first().toBool(), true);
    const QJsonArray relays = m_platform.crmState()["relays"].toArray();
    QCOMPARE(relays.size(), 1);
    QCOMPARE(relays[0]["status"].toInt(), 302);
    QCOMPARE(QUrlQuery(relays[0]["query"].toString()).queryItemValue("state", QUrl::FullyDecoded), state);
    const QJsonArray tokens = m_bed.tokenRequests();
    QCOMPARE(tokens.size(), 1);
    QCOMPARE(formValue(tokens[0], "grant_type"), "authorization_code");
    QCOMPARE(formValue(tokens[0], "redirect_uri"), relayAddress());
    m_bed.checkProofKey(page);
    QVERIFY(!section().refreshToken().isEmpty());
    QCOMPARE(section().apiDomain(), m_bed.crm.baseUrl("pipedrive"));
}

void tst_pipedrive::aForgedStateGetsNoToken()
{
    m_bed.checkForgedStateGetsNoToken(*m_pipedrive);
}

void tst_pipedrive::anotherUsersCodeIsNotRedeemed_data()
{
    oauthTestbed::attackerKeyRows();
}

void tst_pipedrive::anotherUsersCodeIsNotRedeemed()
{
    QFETCH(QString, attackerKey);
    m_bed.checkAnotherUsersCodeFails(*m_pipedrive, attackerKey);
}

// The refresh's reply names the company's API address again.
void tst_pipedrive::aStoredRefreshTokenSignsInSilently()
{
    signIn();
    m_pipedrive = std::make_unique<zuv::pipedrive>(*m_bed.context);
    section().setApiDomain({});
    QSignalSpy authorized(m_pipedrive.get(), &zuv::pipedrive::authorized);
    m_pipedrive->appAuthorizationSuccess();
    QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
    QCOMPARE(authorized.last().first().toBool(), true);
    QVERIFY(m_bed.context->opened.isEmpty());
    QCOMPARE(formValue(m_bed.tokenRequests().last(), "grant_type"), "refresh_token");
    QCOMPARE(section().apiDomain(), m_bed.crm.baseUrl("pipedrive"));
}

void tst_pipedrive::theTokenIsRenewedBeforeItExpires()
{
    m_bed.checkRenewal(*m_pipedrive, 1800, 1500);
}

// As the integration list switches it off (through the plain list item's
// setter): local only, and the stored sign-in and answers go.
void tst_pipedrive::switchingOffRevokes()
{
    signIn();
    QSignalSpy ended(m_pipedrive.get(), &zuv::pipedrive::searchEnded);
    m_pipedrive->lookupNumber(ada, false);
    QTRY_COMPARE_WITH_TIMEOUT(m_bed.searches().size(), 1, scaledMs(waitMs));
    QSignalSpy authorized(m_pipedrive.get(), &zuv::pipedrive::authorized);
    static_cast<zuv::listItem&>(section()).setEnabled(false);
    QCOMPARE(authorized.size(), 1);
    QCOMPARE(authorized.first().first().toBool(), false);
    QVERIFY(!m_pipedrive->isAuthorized());
    QVERIFY(section().refreshToken().isEmpty());
    QVERIFY(section().apiDomain().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, scaledMs(waitMs));
    QSignalSpy found(m_pipedrive.get(), &zuv::pipedrive::contactInfoFound);
    m_pipedrive->lookupNumber(ada, true);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(found.size(), 0);
    QCOMPARE(m_bed.searches().size(), 1);
    // Switching on again signs nobody in by itself; the next authorize asks
    // for consent.
    section().setEnabled(true);
    QVERIFY(m_bed.context->opened.isEmpty());
    m_pipedrive->authorize();
    QCOMPARE(m_bed.context->opened.size(), 1);
}

void tst_pipedrive::aFoundPersonIsReportedAndOpenedOnlyWhenAsked()
{
    zuv::logger::instance()->setLogIntegrationsEvents(true);
    logTail log;
    signIn();
    QSignalSpy found(m_pipedrive.get(), &zuv::pipedrive::contactInfoFound);
    m_pipedrive->lookupNumber(ada, false);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(waitMs));
    const QString page = m_bed.crm.baseUrl("pipedrive") + "/person/101";
    QCOMPARE(found.first(), (QVariantList{ada, "Ada Lovelace Analytical Engines", page, false}));
    QVERIFY(m_bed.context->opened.isEmpty());

    // From the cache, without a request; opened when a trigger asks.
    m_pipedrive->lookupNumber(ada, true);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.last().at(3).toBool(), true);
    QCOMPARE(m_bed.context->opened, QList<QUrl>{QUrl(page)});
    QCOMPARE(m_bed.searches().size(), 1);
    zuv::logger::instance()->setLogIntegrationsEvents(false);

    // The token travels in the header only, and neither it nor the stored
    // secrets reach an address or the log.
    const QJsonArray sent = m_bed.searches();
    QCOMPARE(sent[0]["headers"]["authorization"].toString(), "Bearer ***");
    const QString refreshToken = section().refreshToken();
    for (const QJsonValue request : m_bed.crm.requests("pipedrive")) {
        QVERIFY(!request["query"].toString().contains(refreshToken));
        QVERIFY(!request["query"].toString().contains(section().clientSecret()));
    }
    QVERIFY(!log.text().contains(refreshToken.toUtf8()));
    QVERIFY(!log.text().contains("Bearer"));
}

// The number as the service received it: "+" and digits, the "+" as %2B; a
// longer number's leading "00" loses a zero. The cache key and the number
// reported stay the number asked for.
void tst_pipedrive::theNumberAsSearched_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("query");
    QTest::newRow("international") << ada << "term=%2B4930555010&fields=phone&exact_match=false";
    QTest::newRow("written") << "+49 (30) 555-010" << "term=%2B4930555010&fields=phone&exact_match=false";
    QTest::newRow("long with 00") << "0046701234567" << "term=046701234567&fields=phone&exact_match=false";
    QTest::newRow("short with 00") << "0012345" << "term=0012345&fields=phone&exact_match=false";
    QTest::newRow("no query of its own") << "+49&exact_match=true" << "term=%2B49&fields=phone&exact_match=false";
}

void tst_pipedrive::theNumberAsSearched()
{
    QFETCH(QString, number);
    QFETCH(QString, query);
    signIn();
    m_pipedrive->lookupNumber(number, false);
    QTRY_COMPARE_WITH_TIMEOUT(m_bed.searches().size(), 1, scaledMs(waitMs));
    QCOMPARE(m_bed.searches().at(0)["query"].toString(), query);
}

void tst_pipedrive::aMissIsRememberedForAMinute()
{
    m_bed.checkMissRememberedForAMinute(*m_pipedrive);
}

// The next look-up asks again at once; a refused token is renewed first.
void tst_pipedrive::aFailureIsNotRemembered_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("tokenRequestsAfter");
    QTest::newRow("server error") << 503 << 1;
    QTest::newRow("token refused") << 401 << 2;
    QTest::newRow("no connection") << 0 << 1;
}

void tst_pipedrive::aFailureIsNotRemembered()
{
    QFETCH(int, status);
    QFETCH(int, tokenRequestsAfter);
    signIn();
    const QString company = section().apiDomain();
    QSignalSpy found(m_pipedrive.get(), &zuv::pipedrive::contactInfoFound);
    QSignalSpy authorized(m_pipedrive.get(), &zuv::pipedrive::authorized);
    logTail log;
    if (status == 0)
        section().setApiDomain(QString("https://127.0.0.1:%1").arg(freeLoopbackPort()));
    else
        QVERIFY(m_bed.crm.setFailure("pipedrive", "GET", searchPath, status, 0, 1));
    m_pipedrive->lookupNumber(ada, false);
    QTRY_VERIFY_WITH_TIMEOUT(log.text().contains("pipedriveapi errorOccurred()"), scaledMs(waitMs));
    section().setApiDomain(company);
    QTRY_COMPARE_WITH_TIMEOUT(m_bed.tokenRequests().size(), tokenRequestsAfter, scaledMs(waitMs));
    if (tokenRequestsAfter > 1)
        QTRY_VERIFY_WITH_TIMEOUT(authorized.contains(QVariantList{true}), scaledMs(waitMs));
    QCOMPARE(found.size(), 0);
    const int sentBefore = m_bed.searches().size();
    // Not asked again while the failure's wait runs; then asked again.
    m_pipedrive->lookupNumber(ada, false);
    QCOMPARE(m_bed.searches().size(), sentBefore);
    m_bed.clock.advance(zuv::lookupCache::firstFailureSeconds * 1000 + 1000);
    m_pipedrive->lookupNumber(ada, false);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(waitMs));
    QCOMPARE(m_bed.searches().size(), sentBefore + 1);
}

// A token reply that names a company address on another host, or without
// TLS: the address is refused, the sign-in reported as failed, and no
// search carries the token anywhere.
void tst_pipedrive::anApiDomainElsewhereGetsNoToken_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("host");
    QTest::newRow("another host") << "https" << "localhost";
    QTest::newRow("without tls") << "http" << "127.0.0.1";
    QTest::newRow("user info") << "https" << "localhost@127.0.0.1";
}

void tst_pipedrive::anApiDomainElsewhereGetsNoToken()
{
    QFETCH(QString, scheme);
    QFETCH(QString, host);
    QVERIFY(m_bed.crm.setApiDomain(QString("%1://%2:%3").arg(scheme, host).arg(m_bed.crm.port("pipedrive"))));
    QSignalSpy authorized(m_pipedrive.get(), &zuv::pipedrive::authorized);
    section().setEnabled(true);
    m_pipedrive->appAuthorizationSuccess();
    browse(m_bed.context->opened.takeFirst());
    QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
    QCOMPARE(authorized.last().first().toBool(), false);
    QVERIFY(section().apiDomain().isEmpty());
    logTail log;
    m_pipedrive->lookupNumber(ada, true);
    QVERIFY(log.text().contains("request outside the Pipedrive domain not sent"));
    QVERIFY(m_bed.searches().isEmpty());
    QVERIFY(m_bed.context->opened.isEmpty());
}

// A person's page is built from its decimal id on the company's own host; an
// oversized answer is a failure however it comes.
void tst_pipedrive::hostileSearchReplies_data()
{
    QTest::addColumn<QJsonValue>("id");
    QTest::addColumn<QJsonObject>("delivery");
    QTest::addColumn<QString>("opened");
    const QJsonObject tenMegabytes{{"padBytes", 10 * 1024 * 1024}};
    QJsonObject chunked = tenMegabytes;
    chunked.insert("chunked", true);
    QJsonObject falseLength = tenMegabytes;
    falseLength.insert("contentLength", 64);
    QTest::newRow("id leading elsewhere") << QJsonValue("@evil.example/../x?y#z") << QJsonObject{} << "/person/-1";
    QTest::newRow("ten megabytes") << QJsonValue(666) << tenMegabytes << "";
    QTest::newRow("ten megabytes in chunks") << QJsonValue(666) << chunked << "";
    QTest::newRow("ten megabytes under a false small length") << QJsonValue(666) << falseLength << "";
}

void tst_pipedrive::hostileSearchReplies()
{
    QFETCH(QJsonValue, id);
    QFETCH(QJsonObject, delivery);
    QFETCH(QString, opened);
    signIn();
    const QJsonObject person{{"id", id}, {"name", "Eve"}};
    const QJsonObject answer{{"success", true},
                             {"data", QJsonObject{{"items", QJsonArray{QJsonObject{{"item", person}}}}}}};
    QJsonObject reply = delivery;
    reply.insert("status", 200);
    reply.insert("json", answer);
    QVERIFY(m_bed.crm.setReply("pipedrive", "GET", searchPath, reply));
    QSignalSpy found(m_pipedrive.get(), &zuv::pipedrive::contactInfoFound);
    QSignalSpy ended(m_pipedrive.get(), &zuv::pipedrive::searchEnded);
    m_pipedrive->lookupNumber(ada, true);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, scaledMs(waitMs));
    if (opened.isEmpty()) {
        QCOMPARE(ended.first().at(1).value<zuv::oauthConnector::searchOutcome>(),
                 zuv::oauthConnector::searchOutcome::failed);
        QCOMPARE(found.size(), 0);
        QVERIFY(m_bed.context->opened.isEmpty());
        return;
    }
    QCOMPARE(found.size(), 1);
    QCOMPARE(m_bed.context->opened.size(), 1);
    const QUrl page = m_bed.context->opened.first();
    QCOMPARE(page.scheme(), "https");
    QCOMPARE(page.authority(), QUrl(m_bed.crm.baseUrl("pipedrive")).authority());
    QCOMPARE(page.path(), opened);
    QVERIFY(!page.hasQuery());
    QVERIFY(!page.hasFragment());
}

QTEST_GUILESS_MAIN(tst_pipedrive)
#include "tst_pipedrive.moc"
