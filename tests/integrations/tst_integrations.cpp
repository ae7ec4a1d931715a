// The connectors' registry against the platform stand-in: the platform-kept
// connector records fill the account's sections on each load, the list
// stays blocked until a load has been applied or has failed, one connector
// at most is on, and the calls reach the connectors.
#include "backend/restapimanager.h"
#include "calls/call.h"
#include "calls/callscontext.h"
#include "integrations/integrations.h"
#include "settings/dynamics365integration.h"
#include "settings/limeintegration.h"
#include "settings/zendeskintegration.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/integrations/testintegrationscontext.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QJsonDocument>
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
    void oneConnectorStaysOn();
    void probeWithoutCredentialsShowsNothing();
    void followedCallReachesTheConnectors();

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
    QTRY_VERIFY_WITH_TIMEOUT(!registry.blocked(), scaledMs(10000));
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
    QTRY_VERIFY_WITH_TIMEOUT(!registry.blocked(), scaledMs(10000));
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
    QTRY_VERIFY_WITH_TIMEOUT(log.text().contains("init: shared user is null"), scaledMs(10000));
}

// A record switched on at the platform wins over this computer's switches
// at a load; switching another connector on switches it off there too.
void tst_integrations::oneConnectorStaysOn()
{
    QVERIFY(m_platform.setReply("GET", "/user/crm", {{"json", QJsonArray{crmRecord("lime_crm", "l1", true)}}}));
    zuvPref::user& account = m_context->preferences;
    account.zendeskIntegration()->setEnabled(true);
    zuv::integrations registry(*m_context);
    QVERIFY(loaded(registry));
    QVERIFY(account.limeIntegration()->enabled());
    QVERIFY(!account.zendeskIntegration()->enabled());

    const int saves = m_platform.requestsTo("POST", "/v1/user/crm/l1").size();
    registry.switchConnector(zuv::integrations::zendeskRow, true);
    QVERIFY(account.zendeskIntegration()->enabled());
    QVERIFY(!account.limeIntegration()->enabled());
    QTRY_COMPARE_WITH_TIMEOUT(m_platform.requestsTo("POST", "/v1/user/crm/l1").size(), saves + 1, scaledMs(10000));
    const QJsonArray sent = m_platform.requestsTo("POST", "/v1/user/crm/l1");
    const QJsonObject body = QJsonDocument::fromJson(sent.last()["body"].toString().toUtf8()).object();
    QCOMPARE(body.value("active").toInt(1), 0);
}

// A helpdesk without credentials was not tried: its row shows no status.
void tst_integrations::probeWithoutCredentialsShowsNothing()
{
    zuv::integrations registry(*m_context);
    QSignalSpy probed(&registry, &zuv::integrations::probed);
    registry.probe(zuv::integrations::zendeskRow);
    QTRY_COMPARE_WITH_TIMEOUT(probed.size(), 1, scaledMs(10000));
    QCOMPARE(probed.at(0).at(0).toInt(), int(zuv::integrations::zendeskRow));
    QCOMPARE(probed.at(0).at(1).value<zuv::integrations::probeStatus>(), zuv::integrations::NoStatus);

    m_context->preferences.zendeskIntegration()->setEmail("agent@example.com");
    registry.probe(zuv::integrations::zendeskRow);
    QTRY_COMPARE_WITH_TIMEOUT(probed.size(), 2, scaledMs(10000));
    QCOMPARE(probed.at(1).at(1).value<zuv::integrations::probeStatus>(), zuv::integrations::ProbeFailed);
}

// A call the list adopts is looked at by the connectors at once, and what
// they find reaches the views under the connector's label.
void tst_integrations::followedCallReachesTheConnectors()
{
    QJsonObject record = m_context->preferences.limeIntegration()->toJSON();
    record["active"] = true;
    record["id"] = 2800101;
    QVERIFY(m_platform.setCrmRecords(fakePlatformProcess::defaultToken, {record}));
    QVERIFY(m_platform.setReply("GET", "/user/crm", {{"json", QJsonArray{record}}}));
    QVERIFY(m_platform.setCrmCallers({{"lime_crm", QJsonArray{QJsonObject{{"number", "+4930555010"},
                                                                           {"name", "Ada Lovelace"}}}}}));
    zuv::integrations registry(*m_context);
    QVERIFY(loaded(registry));
    QSignalSpy found(&registry, &zuv::integrations::recordFound);

    const zuv::callsContext calls({}, {});
    auto ringing = QSharedPointer<zuv::call>::create(&calls);
    ringing->parseFromJSON(QJsonObject{{"direction", "IN"},
                                       {"remote", QJsonArray{QJsonObject{{"name", "Ada"}, {"number", "+4930555010"}}}}});
    ringing->setId("call-7");
    registry.followCall(ringing.data());
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(10000));
    QCOMPARE(found.at(0), (QVariantList{"Lime", "call-7", "Ada Lovelace", QString()}));
}

QTEST_GUILESS_MAIN(tst_integrations)
#include "tst_integrations.moc"
