/*
 * Runs OAuth connectors against a fake service over real sockets while a manual clock moves their
 * timers. start() comes once and reset() before each test, since section() and the grant steps use
 * the context reset() makes. A sign-in goes from startGrant(), which takes the consent address out
 * of the context, through browse() to the local listener, and finishGrant() waits for the
 * authorized signal. The checks compare the connector's signals with the requests the fake logged.
 * A failed QVERIFY or QCOMPARE leaves its own function only, so the caller runs on.
 */
#include "tests/integrations/oauthtestbed.h"

#include "integrations/oauthconnector.h"
#include "settings/oauthintegration.h"
#include "tests/support/freeport.h"
#include "tests/support/logtail.h"
#include "tests/support/timescale.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

#include <vector>

oauthTestbed::oauthTestbed(service fake)
    : m_service(std::move(fake))
{
}

void oauthTestbed::start()
{
    QVERIFY2(crm.start(), qPrintable(crm.errorString()));
    // The default is process-wide, so it reaches the connector's requests and the browser's
    // without a setting on either.
    QSslConfiguration::setDefaultConfiguration(crm.sslConfiguration());
    redirectPort = freeLoopbackPort();
    QVERIFY(redirectPort != 0);
}

void oauthTestbed::reset()
{
    QVERIFY(crm.reset());
    // This destroys the previous test's context, so a connector still using that one must be gone
    // by now.
    context = std::make_unique<testIntegrationsContext>();
    // The clock is shared by the tests and not rewound here; checks advance it by differences.
    context->clock = &clock;
    // The build's registered application, as the service knows it.
    const QJsonObject client{{"id", section().clientId()}, {"secret", section().clientSecret()}};
    // Has to follow both crm.reset(), which would forget the client, and the new context, which
    // section() reads it from.
    QVERIFY(crm.configure(QJsonObject{{"clients", QJsonObject{{m_service.name, client}}}}));
    QVERIFY(crm.setAutoApprove(true));
}

zuvPref::oauthIntegration& oauthTestbed::section() const
{
    return *m_service.sectionOf(context->preferences);
}

void oauthTestbed::browse(const QUrl& page, bool forgeState)
{
    // An unanswered page yields an empty address, which fails at the host comparison below.
    const QUrl listener = m_browser.follow(page, m_service.hops);
    // The listener holds the port on both loopback addresses "localhost" names.
    QCOMPARE(listener.host(), "localhost");
    QCOMPARE(listener.port(), redirectPort);
    QVERIFY(m_browser.land(listener, forgeState));
}

void oauthTestbed::signIn(zuv::oauthConnector& connector)
{
    const QUrl page = startGrant(connector);
    finishGrant(connector, page);
}

QUrl oauthTestbed::startGrant(zuv::oauthConnector& connector)
{
    section().setEnabled(true);
    connector.appAuthorizationSuccess();
    // Anything but exactly one opened page counts as failure, reported as an empty address. Taking
    // the page out leaves the list empty, so later checks see only what was opened after it.
    if (context->opened.size() != 1)
        return {};
    return context->opened.takeFirst();
}

void oauthTestbed::finishGrant(zuv::oauthConnector& connector, const QUrl& page)
{
    // Spies before browsing, because the signal may already arrive while browse() runs the event
    // loop.
    QSignalSpy authorized(&connector, &zuv::oauthConnector::authorized);
    browse(page);
    QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
    QCOMPARE(authorized.last().first().toBool(), true);
    QVERIFY(connector.isAuthorized());
}

QUrl oauthTestbed::listenerUrl(const QString& query) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/?%2").arg(redirectPort).arg(query));
}

QJsonArray oauthTestbed::tokenRequests()
{
    return crm.requestsTo(m_service.name, "POST", m_service.tokenPath);
}

QJsonArray oauthTestbed::searches()
{
    return crm.requestsTo(m_service.name, "GET", m_service.searchPath);
}

void oauthTestbed::checkForgedStateGetsNoToken(zuv::oauthConnector& connector)
{
    QSignalSpy authorized(&connector, &zuv::oauthConnector::authorized);
    const QUrl page = startGrant(connector);
    QVERIFY(page.isValid());
    logTail log;
    browse(page, true);
    // The log line shows that the listener has handled the redirect; without this wait the
    // negative checks below could pass merely by being early.
    QTRY_VERIFY_WITH_TIMEOUT(log.text().contains("redirect without the grant's state ignored"), scaledMs(waitMs));
    QVERIFY(tokenRequests().isEmpty());
    QVERIFY(!connector.isAuthorized());
    QVERIFY(authorized.isEmpty());
    // The same page, now with its true state, still completes: the forged redirect did not use up
    // the grant.
    finishGrant(connector, page);
}

void oauthTestbed::checkProofKey(const QUrl& page)
{
    const QUrlQuery asked(page);
    QCOMPARE(asked.queryItemValue("code_challenge_method"), "S256");
    const QString challenge = asked.queryItemValue("code_challenge", QUrl::FullyDecoded);
    const QJsonArray tokens = tokenRequests();
    // Exactly one exchange may have happened since the reset, or the verifier could belong to
    // another grant.
    QCOMPARE(tokens.size(), 1);
    const QByteArray verifier = formValue(tokens[0], "code_verifier").toLatin1();
    // PKCE allows a verifier of 43 to 128 characters.
    QVERIFY2(verifier.size() >= 43 && verifier.size() <= 128, verifier.constData());
    const auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
    // The 32 bytes of the hash make 44 Base64 characters, the last a padding sign; without it the
    // challenge has 43.
    QCOMPARE(challenge, QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(base64Url));
}

// Login CSRF: the other user reads the state off the browser's command line
// and sends the code of their own consent with it.
void oauthTestbed::checkAnotherUsersCodeFails(zuv::oauthConnector& connector, const QString& attackerKey)
{
    QSignalSpy authorized(&connector, &zuv::oauthConnector::authorized);
    const QUrl page = startGrant(connector);
    QVERIFY(page.isValid());
    QUrlQuery query(page);
    // Only the challenge is exchanged. The state stays the grant's own, so the listener accepts
    // the redirect and the proof key alone decides.
    query.removeAllQueryItems("code_challenge");
    query.removeAllQueryItems("code_challenge_method");
    if (!attackerKey.isEmpty()) {
        query.addQueryItem("code_challenge", attackerKey);
        query.addQueryItem("code_challenge_method", "S256");
    }
    QUrl attackers = page;
    attackers.setQuery(query);
    browse(attackers);
    QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
    QCOMPARE(authorized.last().first().toBool(), false);
    // One request means the code did reach the token endpoint, so the failure came from the
    // exchange and not from a rejected state.
    QCOMPARE(tokenRequests().size(), 1);
    QVERIFY(!connector.isAuthorized());
    QVERIFY(section().refreshToken().isEmpty());
}

void oauthTestbed::attackerKeyRows()
{
    QTest::addColumn<QString>("attackerKey");
    QTest::newRow("their own proof key") << "K4qVqGcLUxhNbdq_Wm5Dyks2KFCYUvyDn4kRrzP9x0A";
    QTest::newRow("no proof key") << "";
}

void oauthTestbed::checkErrorNeedsTheState(zuv::oauthConnector& connector, const QString& stateQuery, bool ends)
{
    QSignalSpy authorized(&connector, &zuv::oauthConnector::authorized);
    const QUrl page = startGrant(connector);
    QVERIFY(page.isValid());
    const QString state = QUrlQuery(page).queryItemValue("state");
    // Goes to the listener directly, without a consent. With state "abc", "&state=<grant>" becomes
    // "error=access_denied&state=abc".
    QVERIFY(m_browser.land(listenerUrl("error=access_denied" + QString(stateQuery).replace("<grant>", state))));
    if (ends) {
        QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
        QCOMPARE(authorized.last().first().toBool(), false);
        QTcpSocket closed;
        closed.connectToHost(QHostAddress::LocalHost, redirectPort);
        // The ended grant must also have given up its port; a connection that succeeds here means
        // the listener is still there.
        QVERIFY(!closed.waitForConnected(scaledMs(2000)));
        return;
    }
    QVERIFY(authorized.isEmpty());
    // The grant survived the error, so its page can still be completed.
    finishGrant(connector, page);
}

void oauthTestbed::checkAbandonedGrantEnds(zuv::oauthConnector& connector)
{
    QSignalSpy authorized(&connector, &zuv::oauthConnector::authorized);
    QVERIFY(startGrant(connector).isValid());
    logTail log;
    // 299000 ms, one second short of the limit; the next advance reaches 300000 ms exactly.
    clock.advance(5 * 60 * 1000 - 1000);
    QVERIFY(authorized.isEmpty());
    QTcpSocket open;
    open.connectToHost(QHostAddress::LocalHost, redirectPort);
    QVERIFY(open.waitForConnected(scaledMs(waitMs)));
    clock.advance(1000);
    // Compared without waiting, so the timeout has to be signalled within advance() itself.
    QCOMPARE(authorized.size(), 1);
    QCOMPARE(authorized.first().first().toBool(), false);
    QVERIFY(log.text().contains("not completed within 5 minutes"));
    QTcpSocket closed;
    closed.connectToHost(QHostAddress::LocalHost, redirectPort);
    QVERIFY(!closed.waitForConnected(scaledMs(2000)));
    // A new consent starts a new grant.
    connector.authorize();
    // startGrant() took the first page out, so this one belongs to the new grant.
    QCOMPARE(context->opened.size(), 1);
}

void oauthTestbed::checkRequestsAreBounded(zuv::oauthConnector& connector)
{
    const QUrl page = startGrant(connector);
    QVERIFY(page.isValid());
    QTcpSocket endless;
    endless.connectToHost(QHostAddress::LocalHost, redirectPort);
    QVERIFY(endless.waitForConnected(scaledMs(waitMs)));
    // 16 MiB of one request line: the listener closes the connection long
    // before it could end.
    endless.write("GET /?state=" + QByteArray(16 * 1024 * 1024, 'a'));
    QTRY_COMPARE_WITH_TIMEOUT(endless.state(), QAbstractSocket::UnconnectedState, scaledMs(waitMs));
    // Idle connections cost the oldest its place, not the browser's.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // The sockets live in the vector until the function returns, so all 40 are still held while
    // the browser comes to the listener below.
    for (int i = 0; i < 40; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, redirectPort);
        QVERIFY(idle.back()->waitForConnected(scaledMs(waitMs)));
    }
    finishGrant(connector, page);
}

void oauthTestbed::checkRenewal(zuv::oauthConnector& connector, int lifetimeSeconds, int renewedAfterSeconds)
{
    // Set before the sign-in, whose token is to get this lifetime.
    QVERIFY(crm.configure(QJsonObject{{"tokenLifetime", lifetimeSeconds}}));
    signIn(connector);
    // Created after the sign-in, so that its own signal is not taken for the renewal's.
    QSignalSpy authorized(&connector, &zuv::oauthConnector::authorized);
    // The renewal is the next thing due, within the seconds the sign-in took.
    const qint64 due = clock.untilNext();
    // For a renewal after 3000 seconds, due must lie above 2995000 and at most at 3000000 ms. The
    // qint64 casts keep the product from overflowing int.
    QVERIFY2(due > qint64(renewedAfterSeconds - 5) * 1000 && due <= qint64(renewedAfterSeconds) * 1000,
             qPrintable(QString::number(due)));
    QCOMPARE(tokenRequests().size(), 1);
    clock.advance(due);
    QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
    QCOMPARE(authorized.last().first().toBool(), true);
    // The last request is the renewal; the one counted before was the sign-in's.
    QCOMPARE(formValue(tokenRequests().last(), "grant_type"), "refresh_token");
}

void oauthTestbed::checkMissRememberedForAMinute(zuv::oauthConnector& connector)
{
    signIn(connector);
    QSignalSpy found(&connector, &zuv::oauthConnector::contactInfoFound);
    QSignalSpy ended(&connector, &zuv::oauthConnector::searchEnded);
    const QString nobody = "+4930999999";
    connector.lookupNumber(nobody, false);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, scaledMs(waitMs));
    using outcome = zuv::oauthConnector::searchOutcome;
    QCOMPARE(ended.last().at(1).value<outcome>(), outcome::missed);
    // At exactly 60000 ms the miss still holds; the further 1000 ms below take it past the minute.
    clock.advance(60000);
    // Answered from the cache, at once.
    connector.lookupNumber(nobody, true);
    QCOMPARE(ended.size(), 1);
    clock.advance(1000);
    connector.lookupNumber(nobody, false);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, scaledMs(waitMs));
    // Three look-ups but two searches: the middle one never reached the service.
    QCOMPARE(searches().size(), 2);
    QCOMPARE(found.size(), 0);
    QVERIFY(context->opened.isEmpty());
}

QString formValue(const QJsonValue& request, const QString& name)
{
    // Each item is a [name, value] pair, such as ["grant_type", "refresh_token"]. The first match
    // wins; a missing field or list gives an empty string.
    for (const QJsonValue item : request[QStringLiteral("formItems")].toArray()) {
        if (item[0].toString() == name)
            return item[1].toString();
    }
    return {};
}
