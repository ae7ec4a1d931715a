// The connectors' registry against the platform stand-in: the platform-kept
// connector records fill the account's sections on each load, and the list
// stays blocked until a load has been applied or has failed.
#include "backend/restapimanager.h"
#include "integrations/integrations.h"
#include "settings/dynamics365integration.h"
#include "settings/limeintegration.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/integrations/testintegrationscontext.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

namespace {

QJsonObject crmRecord(const QString& type, const QString& id, bool active)
{
    return {{"crm_type", type}, {"id", id}, {"active", active}, {"settings", QJsonObject()}, {"triggers", QJsonObject()}};
}

} // namespace

class tst_integrations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void recordsFillTheSections();
    void repliesThatLoadNothing_data();
    void repliesThatLoadNothing();
    void failedLoadLeavesTheListUsable();
    void noAccountKeepsTheListBlocked();

private:
    // Loads and waits for the reply; whether the list is unblocked then.
    bool loaded(zuv::integrations& registry);

    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<testIntegrationsContext> m_context;
};

void tst_integrations::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
}

void tst_integrations::init()
{
    QVERIFY(m_platform.clearFailures());
    m_context = std::make_unique<testIntegrationsContext>();
    m_context->restManager = m_rest.get();
}

bool tst_integrations::loaded(zuv::integrations& registry)
{
    QSignalSpy replies(m_rest.get(), &QNetworkAccessManager::finished);
    registry.init();
    return QTest::qWaitFor([&] { return !replies.isEmpty(); }, scaledMs(10000)) && !registry.blocked();
}

void tst_integrations::recordsFillTheSections()
{
    QVERIFY(m_platform.setReply("GET", "/user/crm",
                                {{"json", QJsonArray{crmRecord("dynamics_365", "d1", true), crmRecord("lime_crm", "l1", false),
                                                     crmRecord("salesforce", "s1", true), QJsonObject{{"id", "x"}}}}}));
    zuv::integrations registry(*m_context);
    QSignalSpy changes(&registry, &zuv::integrations::blockedChanged);
    QVERIFY(registry.blocked());
    QVERIFY(loaded(registry));
    QCOMPARE(changes.size(), 1);
    QVERIFY(!m_context->preferences.dynamics365Integration()->isNew());
    QVERIFY(!m_context->preferences.limeIntegration()->isNew());

    // Each load blocks the list again until its reply is in.
    registry.init();
    QVERIFY(registry.blocked());
    QTRY_VERIFY(!registry.blocked());
}

void tst_integrations::repliesThatLoadNothing_data()
{
    QTest::addColumn<QJsonValue>("reply");
    QTest::newRow("empty array") << QJsonValue(QJsonArray());
    QTest::newRow("an object") << QJsonValue(crmRecord("lime_crm", "l1", true));
    QTest::newRow("other types") << QJsonValue(QJsonArray{crmRecord("Lime", "l1", true), crmRecord("", "d1", true)});
}

// The list opens; no section is touched.
void tst_integrations::repliesThatLoadNothing()
{
    QFETCH(QJsonValue, reply);
    QVERIFY(m_platform.setReply("GET", "/user/crm", {{"json", reply}}));
    zuv::integrations registry(*m_context);
    QVERIFY(loaded(registry));
    QVERIFY(m_context->preferences.dynamics365Integration()->isNew());
    QVERIFY(m_context->preferences.limeIntegration()->isNew());
}

// The list opens and says that the records are missing; a later load that
// works clears that.
void tst_integrations::failedLoadLeavesTheListUsable()
{
    QVERIFY(m_platform.setFailure("GET", "/user/crm", 500, 0, 1));
    zuv::integrations registry(*m_context);
    QSignalSpy told(&registry, &zuv::integrations::loadFailedChanged);
    registry.init();
    QTRY_VERIFY_WITH_TIMEOUT(!registry.blocked(), 10000);
    QVERIFY(registry.loadFailed());
    QCOMPARE(told.size(), 1);

    QVERIFY(loaded(registry));
    QVERIFY(!registry.loadFailed());
}

void tst_integrations::noAccountKeepsTheListBlocked()
{
    QVERIFY(m_platform.setReply("GET", "/user/crm", {{"json", QJsonArray{crmRecord("lime_crm", "l1", true)}}}));
    m_context->sharedUser = nullptr;
    logTail log;
    zuv::integrations registry(*m_context);
    QVERIFY(!loaded(registry));
    QTRY_VERIFY(log.text().contains("init: shared user is null"));
}

QTEST_GUILESS_MAIN(tst_integrations)
#include "tst_integrations.moc"
