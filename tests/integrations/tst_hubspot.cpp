// The HubSpot connector against the fake service: the sign-in in the
// browser with its state, the silent sign-in with a stored refresh token,
// the renewal before the token expires, revocation, and look-ups by number
// with the answers remembered (a miss for a minute, a failure not at all).
#include "base/logger.h"
#include "calls/call.h"
#include "calls/callscontext.h"
#include "calls/phonedevice.h"
#include "integrations/hubspot.h"
#include "integrations/lookupcache.h"
#include "integrations/oauthredirectlistener.h"
#include "settings/hubspotintegration.h"
#include "tests/integrations/oauthtestbed.h"
#include "tests/support/logtail.h"
#include "tests/support/timescale.h"

#include <QNetworkReply>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace {

// The upper limit of a wait on real sockets, passed through scaledMs where it is used. A QTRY wait
// ends as soon as its condition holds, so a generous limit costs time only when a test fails.
constexpr int waitMs = oauthTestbed::waitMs;
const QString ada = QStringLiteral("+4930555010");
using outcome = zuv::oauthConnector::searchOutcome;

// Reads the second argument of the searchEnded signal recorded at that index. The index must
// exist, so callers first wait until the spy holds enough signals.
outcome outcomeOf(const QSignalSpy& ended, qsizetype at)
{
    return ended.at(at).at(1).value<outcome>();
}

} // namespace

// Runs a real connector against a fake service and watches it from three sides: the signals it
// emits, the requests the service recorded, and the pages it asked to open, which the context
// collects in a list. Each test gets a fresh context and connector. Token and cache ages move with
// m_bed.clock, which tests advance by hand, while replies come over real connections and need QTRY
// waits. A count compared without such a wait states that the effect comes within the call itself.
class tst_hubspot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void signInInTheBrowserWithState();
    void aForgedStateGetsNoToken();
    void anotherUsersCodeIsNotRedeemed_data();
    void anotherUsersCodeIsNotRedeemed();
    void anErrorEndsTheGrantOnlyWithItsState_data();
    void anErrorEndsTheGrantOnlyWithItsState();
    void anAbandonedGrantEndsAfterFiveMinutes();
    void theListenerBoundsWhatItReads();
    void theListenerHoldsBothLoopbackAddresses();
    void theListenerTakesOnlyTheGrantsStateFromMutatedRequests();
    void aSecondAuthorizeJoinsTheGrant();
    void aStoredRefreshTokenSignsInSilently();
    void theTokenIsRenewedBeforeItExpires_data();
    void theTokenIsRenewedBeforeItExpires();
    void switchingOffForgetsTheSignIn();
    void aFoundContactIsReportedAndOpenedOnlyWhenAsked();
    void aMissIsRememberedForAMinute();
    void aFailureIsNotRemembered();
    void anAnswerAfterCleaningIsDropped();
    void anExpiredTokenIsRenewedOnTheServicesWord();
    void hostileIdsStayOnTheServicePages();
    void aHugeAnswerIsAFailure_data();
    void aHugeAnswerIsAFailure();
    void aRingingCallOpensTheCallersRecordOnce();
    void aPageWithoutTlsIsNeitherReportedNorOpened();
    void noTokenInTheLog();

private:
    // Tests that start here rely on what it leaves behind: a stored refresh token, one recorded
    // token request and an empty list of opened pages.
    void signIn() { m_bed.signIn(*m_hubspot); }
    void browse(const QUrl& page, bool forgeState = false) { m_bed.browse(page, forgeState); }
    // Looks the section up through the current context each time, so it is valid only between init
    // and cleanup. A reference kept across them would dangle.
    zuvPref::hubspotIntegration& section() { return *m_bed.context->preferences.hubspotIntegration(); }

    // Declared before m_hubspot, so it is destroyed after it: the connector is built on the bed's
    // context. The initialiser gives the shared bed what differs for this service, including the
    // paths of its token and search requests and the account section to work on.
    oauthTestbed m_bed{{"hubspot", 1, "/oauth/v1/token", "/contacts/v1/search/query",
                        [](zuvPref::user& account) { return account.hubspotIntegration(); }}};
    std::unique_ptr<zuv::hubspot> m_hubspot;
};

void tst_hubspot::initTestCase()
{
    // The bed starts before its addresses are read. This runs once, before the first init, so the
    // environment already names the fake service when the first connector is built.
    m_bed.start();
    const QByteArray base = m_bed.crm.baseUrl("hubspot").toUtf8();
    qputenv("ZUV_HUBSPOT_API_URL", base);
    qputenv("ZUV_HUBSPOT_AUTH_URL", base);
    qputenv("ZUV_HUBSPOT_APP_URL", base);
    qputenv("ZUV_HUBSPOT_REDIRECT_PORT", QByteArray::number(m_bed.redirectPort));
}

void tst_hubspot::init()
{
    // cleanup has released the context, so it must be made anew before the connector is built on
    // it.
    m_bed.reset();
    m_hubspot = std::make_unique<zuv::hubspot>(*m_bed.context);
}

void tst_hubspot::cleanup()
{
    // The connector goes first because it refers to the context released next.
    m_hubspot.reset();
    m_bed.context.reset();
}

void tst_hubspot::signInInTheBrowserWithState()
{
    // Nothing may listen on the redirect port until a grant starts. The attempt ends when the
    // connection is refused, or after two seconds at the latest.
    QTcpSocket before;
    before.connectToHost(QHostAddress::LocalHost, m_bed.redirectPort);
    QVERIFY(!before.waitForConnected(scaledMs(2000)));
    QSignalSpy authorized(m_hubspot.get(), &zuv::hubspot::authorized);
    section().setEnabled(true);
    // No refresh token is stored yet, so this leads to the browser. Enabling the section and this
    // call together must open one page, not two.
    m_hubspot->appAuthorizationSuccess();
    QCOMPARE(m_bed.context->opened.size(), 1);
    // Kept as a copy: the entry is taken from the list further down, and the proof key is checked
    // against this page after the exchange.
    const QUrl page = m_bed.context->opened.first();
    const QUrlQuery asked(page);
    const QString redirect = QString("http://localhost:%1").arg(m_bed.redirectPort);
    // The query holds the address percent-encoded, so it has to be fully decoded before it is
    // compared with the plain one.
    QCOMPARE(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded), redirect);
    QCOMPARE(asked.queryItemValue("scope", QUrl::FullyDecoded), "crm.objects.contacts.read crm.objects.companies.read");
    QVERIFY(!asked.queryItemValue("state").isEmpty());

    // Taking the page out leaves the list empty, so a page opened later would stand out.
    browse(m_bed.context->opened.takeFirst());
    QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
    QCOMPARE(authorized.last().first().toBool(), true);
    const QJsonArray tokens = m_bed.tokenRequests();
    QCOMPARE(tokens.size(), 1);
    QCOMPARE(formValue(tokens[0], "grant_type"), "authorization_code");
    // OAuth requires the address sent with the code to equal the one in the authorization request,
    // so both are compared with the same string.
    QCOMPARE(formValue(tokens[0], "redirect_uri"), redirect);
    m_bed.checkProofKey(page);
    QVERIFY(!section().refreshToken().isEmpty());
    // The listener closed with the grant.
    QTcpSocket after;
    after.connectToHost(QHostAddress::LocalHost, m_bed.redirectPort);
    QVERIFY(!after.waitForConnected(scaledMs(2000)));
}

void tst_hubspot::aForgedStateGetsNoToken()
{
    m_bed.checkForgedStateGetsNoToken(*m_hubspot);
}

void tst_hubspot::anotherUsersCodeIsNotRedeemed_data()
{
    oauthTestbed::attackerKeyRows();
}

void tst_hubspot::anotherUsersCodeIsNotRedeemed()
{
    QFETCH(QString, attackerKey);
    m_bed.checkAnotherUsersCodeFails(*m_hubspot, attackerKey);
}

void tst_hubspot::anErrorEndsTheGrantOnlyWithItsState_data()
{
    QTest::addColumn<QString>("stateQuery");
    QTest::addColumn<bool>("ends");
    // Only the third row may end the grant. An error that comes without the state, or with another
    // one, must leave it waiting for the real redirect.
    QTest::newRow("no state") << "" << false;
    QTest::newRow("another state") << "&state=forged" << false;
    QTest::newRow("the grant's state") << "&state=<grant>" << true;
}

void tst_hubspot::anErrorEndsTheGrantOnlyWithItsState()
{
    QFETCH(QString, stateQuery);
    QFETCH(bool, ends);
    m_bed.checkErrorNeedsTheState(*m_hubspot, stateQuery, ends);
}

void tst_hubspot::anAbandonedGrantEndsAfterFiveMinutes()
{
    m_bed.checkAbandonedGrantEnds(*m_hubspot);
}

void tst_hubspot::theListenerBoundsWhatItReads()
{
    m_bed.checkRequestsAreBounded(*m_hubspot);
}

// "localhost" may name ::1 first: the listener holds the port there too, and
// gives up the grant when another program already holds it there.
void tst_hubspot::theListenerHoldsBothLoopbackAddresses()
{
    // Built directly, with no connector behind it. The fixture's own connector has no grant under
    // way, so the port is free for this listener.
    zuv::oauthRedirectListener listener([] { return QString("s"); }, "hubspot");
    QVERIFY(listener.listen(m_bed.redirectPort));
    QTcpServer intruder;
    // Port 0 lets the system pick a free port, so this asks only whether ::1 exists. The temporary
    // server is gone at the end of the statement and holds nothing.
    const bool hasIPv6 = QTcpServer().listen(QHostAddress::LocalHostIPv6, 0);
    if (hasIPv6)
        QVERIFY(!intruder.listen(QHostAddress::LocalHostIPv6, m_bed.redirectPort));
    listener.close();

    // The skip comes after the first half, so a machine without IPv6 still checks that the
    // listener can listen.
    if (!hasIPv6)
        QSKIP("this machine has no ::1");
    QVERIFY(intruder.listen(QHostAddress::LocalHostIPv6, m_bed.redirectPort));
    QVERIFY(!listener.listen(m_bed.redirectPort));
    QVERIFY(!listener.isListening());
    // Taking the IPv4 port here shows that the failed listen did not keep half of the pair.
    QTcpServer v4;
    QVERIFY2(v4.listen(QHostAddress::LocalHost, m_bed.redirectPort), "the IPv4 port was not given back");
}

// Redirect requests and their mutations (bytes flipped, cut, long runs
// inserted, parameters repeated), from a fixed seed, over real connections:
// nothing crashes, every request with an end or over the bound is answered
// or closed, and a redirect counts only with the grant's state.
void tst_hubspot::theListenerTakesOnlyTheGrantsStateFromMutatedRequests()
{
    const QString state = "s3cret";
    // The state is captured by reference, so it is declared before the listener and outlives it.
    zuv::oauthRedirectListener listener([&state] { return state; }, "hubspot");
    QVERIFY(listener.listen(m_bed.redirectPort));
    QList<QVariantMap> taken;
    connect(&listener, &zuv::oauthRedirectListener::callbackReceived, this,
            [&taken](const QVariantMap& values) { taken.append(values); });
    // The third request writes its state as s%33cret. %33 is the character 3, so the value reads
    // s3cret once decoded. The favicon request carries no state at all.
    const QList<QByteArray> corpus{
        "GET /?code=hubspot%2Fcode-1&state=s3cret HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        "GET /?error=access_denied&error_description=no&state=s3cret HTTP/1.1\r\n\r\n",
        "GET /?state=s%33cret&code=x HTTP/1.0\r\nUser-Agent: b\r\nAccept: */*\r\n\r\n",
        "GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        "POST /?code=c&state=s3cret HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"};
    // The same seed gives the same sequence of requests on each run, so a failure can be repeated.
    QRandomGenerator random(63);
    for (int round = 0; round < 300; ++round) {
        QByteArray request = corpus.at(random.bounded(int(corpus.size())));
        // bounded(5) yields 0 to 4. Four of these change the request, and 4 falls to the default,
        // which sends it as it stands.
        switch (random.bounded(5)) {
        case 0:
            // The upper bound is exclusive, so one to three bytes are overwritten. The new byte
            // can happen to equal the old one.
            for (int flips = random.bounded(1, 4); flips > 0; --flips)
                request[random.bounded(int(request.size()))] = char(random.bounded(256));
            break;
        case 1:
            // The new length is 0 to size - 1, so at least the last byte is lost and the request
            // may even be empty. A cut inside the POST body still leaves a whole head.
            request.truncate(random.bounded(int(request.size())));
            break;
        case 2:
            // Inserts 1 to 19999 letters at any place up to just before the last byte, so the run
            // can fall into the method, the query, a header or the body.
            request.insert(random.bounded(int(request.size())), QByteArray(random.bounded(1, 20000), 'a'));
            break;
        case 3:
            // The right state comes first and a wrong one follows. If the later value won and the
            // redirect still counted, the check after the loop would see "other". Requests without
            // the literal text, such as the one with %33, stay unchanged.
            request.replace("state=s3cret", "state=s3cret&state=other&code=y");
            break;
        default:
            break;
        }
        // indexOf gives the start of the blank line, so end + 4 is the length of the head: a match
        // at 70 means 74 bytes. A head that ends beyond the bound makes the request longer than
        // the bound, which the second condition covers.
        const qsizetype end = request.indexOf("\r\n\r\n");
        const bool complete = (end >= 0 && end + 4 <= zuv::oauthRedirectListener::maxHeadBytes)
                              || request.size() > zuv::oauthRedirectListener::maxHeadBytes;
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, m_bed.redirectPort);
        QVERIFY(client.waitForConnected(scaledMs(waitMs)));
        client.write(request);
        // The client does not hang up itself, so it becomes unconnected only when the other end
        // closes. An incomplete request is not waited for: the listener may still expect more
        // bytes, and the socket goes away with the round.
        if (complete)
            QTRY_COMPARE_WITH_TIMEOUT(client.state(), QAbstractSocket::UnconnectedState, scaledMs(waitMs));
    }
    // Flipped bytes can damage the state in a request, and none of those may turn up here.
    for (const QVariantMap& values : taken)
        QCOMPARE(values.value("state").toString(), state);
    // Without this, a listener that took no redirect at all would pass, as the loop above would
    // have nothing to check.
    QVERIFY(!taken.isEmpty());
}

void tst_hubspot::aSecondAuthorizeJoinsTheGrant()
{
    section().setEnabled(true);
    // This starts the grant. The two authorize calls find it under way and must not open a page of
    // their own.
    m_hubspot->appAuthorizationSuccess();
    m_hubspot->authorize();
    m_hubspot->authorize();
    QCOMPARE(m_bed.context->opened.size(), 1);
}

void tst_hubspot::aStoredRefreshTokenSignsInSilently()
{
    signIn();
    const QString stored = section().refreshToken();
    // A new connector on the same context stands for a restart: it has no access token in memory,
    // only the refresh token kept in the section.
    m_hubspot = std::make_unique<zuv::hubspot>(*m_bed.context);
    QSignalSpy authorized(m_hubspot.get(), &zuv::hubspot::authorized);
    m_hubspot->appAuthorizationSuccess();
    QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
    QCOMPARE(authorized.last().first().toBool(), true);
    QVERIFY(m_bed.context->opened.isEmpty());
    const QJsonArray tokens = m_bed.tokenRequests();
    // The last request is the one to look at, since the list also holds the code exchange made by
    // signIn.
    QCOMPARE(formValue(tokens.last(), "grant_type"), "refresh_token");
    QCOMPARE(formValue(tokens.last(), "refresh_token").isEmpty(), false);
    // The refresh leaves the stored token as it was, so the next start can sign in silently as
    // well.
    QCOMPARE(section().refreshToken(), stored);
}

void tst_hubspot::theTokenIsRenewedBeforeItExpires_data()
{
    QTest::addColumn<int>("lifetimeSeconds");
    QTest::addColumn<int>("renewedAfterSeconds");
    // The lead is 300 seconds: 1800 - 300 = 1500. For a life of 240 seconds the same sum would
    // give -60, so half the life is used instead, 240 / 2 = 120.
    QTest::newRow("five minutes ahead") << 1800 << 1500;
    // A shorter life than the lead time: halfway.
    QTest::newRow("halfway through a short life") << 240 << 120;
}

void tst_hubspot::theTokenIsRenewedBeforeItExpires()
{
    QFETCH(int, lifetimeSeconds);
    QFETCH(int, renewedAfterSeconds);
    m_bed.checkRenewal(*m_hubspot, lifetimeSeconds, renewedAfterSeconds);
}

// Local only: the tokens, the stored refresh token and the answers go.
void tst_hubspot::switchingOffForgetsTheSignIn()
{
    signIn();
    QSignalSpy ended(m_hubspot.get(), &zuv::hubspot::searchEnded);
    m_hubspot->lookupNumber(ada, false);
    // Waits until the request has reached the service, so that switching off meets a look-up
    // already sent.
    QTRY_COMPARE_WITH_TIMEOUT(m_bed.searches().size(), 1, scaledMs(waitMs));
    // Created after the sign-in, so it counts only what switching off emits. The signal must come
    // within setEnabled, as nothing waits for it.
    QSignalSpy authorized(m_hubspot.get(), &zuv::hubspot::authorized);
    section().setEnabled(false);
    QCOMPARE(authorized.size(), 1);
    QCOMPARE(authorized.first().first().toBool(), false);
    QVERIFY(!m_hubspot->isAuthorized());
    QVERIFY(section().refreshToken().isEmpty());
    // The look-up that was under way still reports its end, so whoever waits for it is not left
    // hanging.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, scaledMs(waitMs));
    QSignalSpy found(m_hubspot.get(), &zuv::hubspot::contactInfoFound);
    // While the connector is off, a look-up neither starts nor ends: no signal, no request, and no
    // contact from an earlier answer.
    m_hubspot->lookupNumber(ada, true);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(found.size(), 0);
    QCOMPARE(m_bed.searches().size(), 1);
    // Switched on again: a new consent.
    section().setEnabled(true);
    // The refresh token was erased, so the silent way is closed and the browser page is opened
    // within the call.
    QCOMPARE(m_bed.context->opened.size(), 1);
}

void tst_hubspot::aFoundContactIsReportedAndOpenedOnlyWhenAsked()
{
    signIn();
    QSignalSpy found(m_hubspot.get(), &zuv::hubspot::contactInfoFound);
    m_hubspot->lookupNumber(ada, false);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(waitMs));
    const QString page = m_bed.crm.baseUrl("hubspot") + "/contacts/1234567/record/0-1/101";
    // The arguments are the number asked for, the contact's name and company joined by a space,
    // the record's page, and whether the page was opened.
    QCOMPARE(found.first(), (QVariantList{ada, "Ada Lovelace Analytical Engines", page, false}));
    QVERIFY(m_bed.context->opened.isEmpty());

    const QJsonArray sent = m_bed.searches();
    QCOMPARE(sent.size(), 1);
    // The plus must travel as %2B, because a bare + in a query is commonly read as a space. The
    // next check sees the number whole again after decoding.
    QVERIFY(sent[0]["query"].toString().startsWith("q=%2B4930555010&"));
    QCOMPARE(sent[0]["queryItems"][0], QJsonArray({"q", ada}));

    // From the cache, without a request; opened when a trigger asks.
    m_hubspot->lookupNumber(ada, true);
    // No wait is needed: a remembered answer is reported before lookupNumber returns.
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.last().at(3).toBool(), true);
    QCOMPARE(m_bed.context->opened, QList<QUrl>{QUrl(page)});
    QCOMPARE(m_bed.searches().size(), 1);
}

void tst_hubspot::aMissIsRememberedForAMinute()
{
    m_bed.checkMissRememberedForAMinute(*m_hubspot);
}

void tst_hubspot::aFailureIsNotRemembered()
{
    signIn();
    // The failure is set for one request, so the later search is answered normally and finds the
    // contact.
    QVERIFY(m_bed.crm.setFailure("hubspot", "GET", "/contacts/v1/search/query", 503, 0, 1));
    QSignalSpy found(m_hubspot.get(), &zuv::hubspot::contactInfoFound);
    QSignalSpy ended(m_hubspot.get(), &zuv::hubspot::searchEnded);
    m_hubspot->lookupNumber(ada, false);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, scaledMs(waitMs));
    QCOMPARE(outcomeOf(ended, 0), outcome::failed);
    QCOMPARE(found.size(), 0);
    // Not asked again while the failure's wait runs; then asked again.
    m_hubspot->lookupNumber(ada, false);
    QCOMPARE(m_bed.searches().size(), 1);
    // The clock counts milliseconds. The extra 1000 puts the time one second past the wait instead
    // of on its edge.
    m_bed.clock.advance(zuv::lookupCache::firstFailureSeconds * 1000 + 1000);
    m_hubspot->lookupNumber(ada, false);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(waitMs));
    QCOMPARE(m_bed.searches().size(), 2);
}

// A look-up under way when the cache is cleaned leaves nothing in it.
void tst_hubspot::anAnswerAfterCleaningIsDropped()
{
    signIn();
    QSignalSpy found(m_hubspot.get(), &zuv::hubspot::contactInfoFound);
    QSignalSpy ended(m_hubspot.get(), &zuv::hubspot::searchEnded);
    // Asks for the page to be opened, so an answer that was wrongly kept would show in the opened
    // list as well as in the signal.
    m_hubspot->lookupNumber(ada, true);
    // Called before the event loop runs again, so the reply cannot have been handled yet.
    m_hubspot->cleanCache();
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, scaledMs(waitMs));
    QCOMPARE(outcomeOf(ended, 0), outcome::dropped);
    QCOMPARE(found.size(), 0);
    QVERIFY(m_bed.context->opened.isEmpty());
    // Asked again without moving the clock: a dropped answer, unlike a failed one, starts no wait
    // for the number.
    m_hubspot->lookupNumber(ada, false);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(waitMs));
    QCOMPARE(m_bed.searches().size(), 2);
}

// The service no longer takes the token: it is renewed, and the number is
// asked again next time.
void tst_hubspot::anExpiredTokenIsRenewedOnTheServicesWord()
{
    signIn();
    QVERIFY(m_bed.crm.setFailure("hubspot", "GET", "/contacts/v1/search/query", 401, 0, 1));
    QSignalSpy authorized(m_hubspot.get(), &zuv::hubspot::authorized);
    m_hubspot->lookupNumber(ada, false);
    // The first request belongs to signIn, the second is the renewal set off by the 401.
    QTRY_COMPARE_WITH_TIMEOUT(m_bed.tokenRequests().size(), 2, scaledMs(waitMs));
    QCOMPARE(formValue(m_bed.tokenRequests().last(), "grant_type"), "refresh_token");
    // The renewal must be finished before the number is asked again, or the search could go out
    // without a valid token.
    QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
    QSignalSpy found(m_hubspot.get(), &zuv::hubspot::contactInfoFound);
    m_bed.clock.advance(zuv::lookupCache::firstFailureSeconds * 1000 + 1000);
    m_hubspot->lookupNumber(ada, false);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(waitMs));
}

// Ids from a reply are path segments of a page on the service's own host.
void tst_hubspot::hostileIdsStayOnTheServicePages()
{
    signIn();
    const QJsonObject properties{{"firstname", QJsonObject{{"value", "Eve"}}}};
    // Each special character in this id could alter the address if it were pasted in raw: @ can
    // end the user part, ../ climbs the path, ? begins the query and # the fragment. The checks
    // below take these parts one by one.
    QVERIFY(m_bed.crm.setReply("hubspot", "GET", "/contacts/v1/search/query",
                            QJsonObject{{"status", 200},
                                        {"json", QJsonObject{{"total", 1},
                                                             {"contacts", QJsonArray{QJsonObject{
                                                                              {"vid", "@evil.example/../x?y#z"},
                                                                              {"properties", properties}}}}}}}));
    QSignalSpy found(m_hubspot.get(), &zuv::hubspot::contactInfoFound);
    m_hubspot->lookupNumber(ada, true);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(waitMs));
    QCOMPARE(m_bed.context->opened.size(), 1);
    const QUrl opened = m_bed.context->opened.first();
    QCOMPARE(opened.scheme(), "https");
    // The authority covers user name, host and port together, so a change to any of them is
    // noticed. Comparing the host alone would miss the other two.
    QCOMPARE(opened.authority(), QUrl(m_bed.crm.baseUrl("hubspot")).authority());
    QVERIFY(opened.query().isEmpty());
    QVERIFY(!opened.hasFragment());
    QVERIFY(opened.path().startsWith("/contacts/1234567/record/0-1/"));
}

// The call-change rule with HubSpot's look-up: the ring opens the record,
// later changes only report it again.
void tst_hubspot::aRingingCallOpensTheCallersRecordOnce()
{
    zuv::list devices;
    auto soft = QSharedPointer<zuv::phoneDevice>::create();
    // The device's id equals the pbx_account_id of the call's local leg below, which ties the
    // ringing leg to a device of this account.
    soft->parseFromJSON(QJsonObject{{"id", "soft"}});
    devices.append(soft);
    zuv::callsContext calls({}, {});
    calls.phoneDevices()->assign(&devices);
    const QJsonObject leg{{"id", "leg-soft"}, {"pbx_account_id", "soft"}, {"state", 5}, {"answer", 1}};
    // Declared after the calls context it points to, so it is released before it.
    auto ringing = QSharedPointer<zuv::call>::create(&calls);
    ringing->parseFromJSON(QJsonObject{{"direction", "IN"},
                                       {"local", QJsonArray{leg}},
                                       {"remote", QJsonArray{QJsonObject{{"name", "Ada"}, {"number", ada}}}}});
    section().setTriggerOnAllPhoneDevices(true);
    section().setTriggerOnIncomingCall(true);
    signIn();
    // Connected after the sign-in and fired by hand below, so the test decides how many changes
    // the connector sees.
    connect(ringing.data(), &zuv::call::dataChanged, m_hubspot.get(), &zuv::hubspot::processCallChange);
    QSignalSpy found(m_hubspot.get(), &zuv::hubspot::contactInfoFound);

    Q_EMIT ringing->dataChanged();
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(waitMs));
    QCOMPARE(found.first().at(3).toBool(), true);
    QCOMPARE(m_bed.context->opened.size(), 1);
    Q_EMIT ringing->dataChanged();
    QCOMPARE(found.size(), 2);
    // The second change is answered from the cache within the emit. The contact is reported again,
    // but with the flag off, as the ring has already opened the page.
    QCOMPARE(found.last().at(3).toBool(), false);
    QCOMPARE(m_bed.context->opened.size(), 1);
}

void tst_hubspot::aPageWithoutTlsIsNeitherReportedNorOpened()
{
    const QByteArray plain = "http://" + m_bed.crm.host("hubspot").toUtf8();
    qputenv("ZUV_HUBSPOT_APP_URL", plain);
    // The connector made by init already has the https address, so a new one is built while the
    // environment names the plain one.
    m_hubspot = std::make_unique<zuv::hubspot>(*m_bed.context);
    // Put back at once, since the connector has read the address while being built. A check that
    // fails further down then leaves no plain address for later tests.
    qputenv("ZUV_HUBSPOT_APP_URL", m_bed.crm.baseUrl("hubspot").toUtf8());
    signIn();
    QSignalSpy found(m_hubspot.get(), &zuv::hubspot::contactInfoFound);
    m_hubspot->lookupNumber(ada, true);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(waitMs));
    // The contact itself is still reported, with an empty page, and nothing is opened even though
    // the look-up asked for it.
    QCOMPARE(found.first().at(2).toString(), QString());
    QVERIFY(m_bed.context->opened.isEmpty());
}

// Also with the connectors' records on, through a sign-in, a renewal, a
// failed search and a found one.
void tst_hubspot::noTokenInTheLog()
{
    zuv::logger::instance()->setLogIntegrationsEvents(true);
    logTail log;
    signIn();
    // 1500 seconds is the renewal point of a token that lives 1800, so this brings the second
    // token request.
    m_bed.clock.advance(1500 * 1000);
    QTRY_COMPARE_WITH_TIMEOUT(m_bed.tokenRequests().size(), 2, scaledMs(waitMs));
    QVERIFY(m_bed.crm.setFailure("hubspot", "GET", "/contacts/v1/search/query", 401, 0, 1));
    m_hubspot->lookupNumber(ada, false);
    // The count is the sign-in, the timed renewal and the renewal after the 401: 1 + 1 + 1 = 3.
    QTRY_COMPARE_WITH_TIMEOUT(m_bed.tokenRequests().size(), 3, scaledMs(waitMs));
    QSignalSpy found(m_hubspot.get(), &zuv::hubspot::contactInfoFound);
    m_bed.clock.advance(zuv::lookupCache::firstFailureSeconds * 1000 + 1000);
    m_hubspot->lookupNumber(ada, false);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(waitMs));
    // The logger is one instance for the whole process, so the setting would otherwise carry over
    // to the tests that run later.
    zuv::logger::instance()->setLogIntegrationsEvents(false);
    const QByteArray text = log.text();
    // Shows that the connector's records did reach the log. Without it, an empty log would pass
    // the checks that follow.
    QVERIFY(text.contains("hubspot"));
    QVERIFY(!text.contains(section().refreshToken().toUtf8()));
    QVERIFY(!text.contains("access-tokens/"));
    // Bearer is the word that precedes an access token in the HTTP Authorization header, so its
    // absence shows that no such header was written out.
    QVERIFY(!text.contains("Bearer"));
}

// However it comes, a reply over the limit is a failure, not a contact nor
// a miss, and the number is asked again next time.
void tst_hubspot::aHugeAnswerIsAFailure_data()
{
    QTest::addColumn<QJsonObject>("delivery");
    // Each row adds its keys to the same reply. The empty object changes nothing, which leaves the
    // ordinary delivery with the true length.
    QTest::newRow("its length declared") << QJsonObject{};
    QTest::newRow("in chunks") << QJsonObject{{"chunked", true}};
    QTest::newRow("under a false small length") << QJsonObject{{"contentLength", 64}};
}

void tst_hubspot::aHugeAnswerIsAFailure()
{
    QFETCH(QJsonObject, delivery);
    signIn();
    const QJsonObject properties{{"firstname", QJsonObject{{"value", "Eve"}}}};
    // A well-formed answer with one contact. If the size were ignored it would be reported as
    // found, so the failure can come only from the length.
    const QJsonObject contacts{{"total", 1},
                               {"contacts", QJsonArray{QJsonObject{{"vid", 666}, {"properties", properties}}}}};
    QJsonObject reply = delivery;
    reply.insert("status", 200);
    reply.insert("json", contacts);
    // Pads the reply with 10 * 1024 * 1024 = 10485760 bytes, which puts it over the limit however
    // its length is announced.
    reply.insert("padBytes", 10 * 1024 * 1024);
    QVERIFY(m_bed.crm.setReply("hubspot", "GET", "/contacts/v1/search/query", reply));
    QSignalSpy found(m_hubspot.get(), &zuv::hubspot::contactInfoFound);
    QSignalSpy ended(m_hubspot.get(), &zuv::hubspot::searchEnded);
    m_hubspot->lookupNumber(ada, true);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, scaledMs(waitMs));
    QCOMPARE(outcomeOf(ended, 0), outcome::failed);
    QCOMPARE(found.size(), 0);
    QVERIFY(m_bed.context->opened.isEmpty());
    m_bed.clock.advance(zuv::lookupCache::firstFailureSeconds * 1000 + 1000);
    m_hubspot->lookupNumber(ada, true);
    // The oversized reply stays set, so the second look-up fails too. That it ends as failed, with
    // a second search at the service, shows that the first was not stored as a miss.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, scaledMs(waitMs));
    QCOMPARE(outcomeOf(ended, 1), outcome::failed);
    QCOMPARE(m_bed.searches().size(), 2);
    QCOMPARE(found.size(), 0);
}

// Runs on a QCoreApplication without a display, which is enough because pages go into the
// context's list and not to a browser. The moc include after it is needed since the Q_OBJECT class
// is defined in a source file.
QTEST_GUILESS_MAIN(tst_hubspot)
#include "tst_hubspot.moc"
