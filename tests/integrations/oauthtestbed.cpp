#include "tests/integrations/oauthtestbed.h"

#include "integrations/oauthconnector.h"
#include "settings/oauthintegration.h"
#include "tests/support/freeport.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

oauthTestbed::oauthTestbed(const QString& service, int hops, sectionOf section)
    : m_service(service)
    , m_hops(hops)
    , m_section(std::move(section))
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
    QVERIFY(crm.configure(QJsonObject{{"clients", QJsonObject{{m_service, client}}}}));
    QVERIFY(crm.setAutoApprove(true));
}

zuvPref::oauthIntegration& oauthTestbed::section() const
{
    return *m_section(context->preferences);
}

void oauthTestbed::browse(const QUrl& page, bool forgeState)
{
    const QUrl listener = m_browser.follow(page, m_hops);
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

QString formValue(const QJsonValue& request, const QString& name)
{
    for (const QJsonValue item : request[QStringLiteral("formItems")].toArray()) {
        if (item[0].toString() == name)
            return item[1].toString();
    }
    return {};
}
