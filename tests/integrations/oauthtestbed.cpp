#include "tests/integrations/oauthtestbed.h"

#include "integrations/oauthconnector.h"
#include "settings/oauthintegration.h"
#include "tests/support/freeport.h"
#include "tests/support/logtail.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

oauthTestbed::oauthTestbed(service fake)
    : m_service(std::move(fake))
{
}

void oauthTestbed::start()
{
    QVERIFY2(crm.start(), qPrintable(crm.errorString()));
    QSslConfiguration::setDefaultConfiguration(crm.sslConfiguration());
    redirectPort = freeLoopbackPort();
    QVERIFY(redirectPort != 0);
}

void oauthTestbed::reset()
{
    QVERIFY(crm.reset());
    context = std::make_unique<testIntegrationsContext>();
    context->clock = &clock;
    // The build's registered application, as the service knows it.
    const QJsonObject client{{"id", section().clientId()}, {"secret", section().clientSecret()}};
    QVERIFY(crm.configure(QJsonObject{{"clients", QJsonObject{{m_service.name, client}}}}));
    QVERIFY(crm.setAutoApprove(true));
}

zuvPref::oauthIntegration& oauthTestbed::section() const
{
    return *m_service.sectionOf(context->preferences);
}

void oauthTestbed::browse(const QUrl& page, bool forgeState)
{
    const QUrl listener = m_browser.follow(page, m_service.hops);
    QCOMPARE(listener.host(), "localhost");
    QCOMPARE(listener.port(), redirectPort);
    QVERIFY(m_browser.land(listener, forgeState));
}

void oauthTestbed::signIn(zuv::oauthConnector& connector)
{
    QSignalSpy authorized(&connector, &zuv::oauthConnector::authorized);
    section().setEnabled(true);
    connector.appAuthorizationSuccess();
    QCOMPARE(context->opened.size(), 1);
    browse(context->opened.takeFirst());
    QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
    QCOMPARE(authorized.last().first().toBool(), true);
    QVERIFY(connector.isAuthorized());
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
    section().setEnabled(true);
    connector.appAuthorizationSuccess();
    QCOMPARE(context->opened.size(), 1);
    logTail log;
    browse(context->opened.first(), true);
    // Qt's word that it refused the redirect.
    QTRY_VERIFY_WITH_TIMEOUT(log.text().contains("State mismatch"), scaledMs(waitMs));
    QVERIFY(tokenRequests().isEmpty());
    QVERIFY(!connector.isAuthorized());
    QVERIFY(!authorized.contains(QVariantList{true}));
}

void oauthTestbed::checkRenewal(zuv::oauthConnector& connector, int lifetimeSeconds, int renewedAfterSeconds)
{
    QVERIFY(crm.configure(QJsonObject{{"tokenLifetime", lifetimeSeconds}}));
    signIn(connector);
    QSignalSpy authorized(&connector, &zuv::oauthConnector::authorized);
    // The renewal is the next thing due, within the seconds the sign-in took.
    const qint64 due = clock.untilNext();
    QVERIFY2(due > qint64(renewedAfterSeconds - 5) * 1000 && due <= qint64(renewedAfterSeconds) * 1000,
             qPrintable(QString::number(due)));
    QCOMPARE(tokenRequests().size(), 1);
    clock.advance(due);
    QTRY_VERIFY_WITH_TIMEOUT(!authorized.isEmpty(), scaledMs(waitMs));
    QCOMPARE(authorized.last().first().toBool(), true);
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
    clock.advance(60000);
    // Answered from the cache, at once.
    connector.lookupNumber(nobody, true);
    QCOMPARE(ended.size(), 1);
    clock.advance(1000);
    connector.lookupNumber(nobody, false);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, scaledMs(waitMs));
    QCOMPARE(searches().size(), 2);
    QCOMPARE(found.size(), 0);
    QVERIFY(context->opened.isEmpty());
}

QString formValue(const QJsonValue& request, const QString& name)
{
    for (const QJsonValue item : request[QStringLiteral("formItems")].toArray()) {
        if (item[0].toString() == name)
            return item[1].toString();
    }
    return {};
}
