// The connectors the platform runs for the user (Lime, Dynamics 365) against
// the platform stand-in: their records are saved there, callers are looked up
// through it by call, and nothing but an https address of the user's CRM is
// opened.
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "calls/call.h"
#include "calls/callscontext.h"
#include "integrations/dynamics365.h"
#include "integrations/integrations.h"
#include "integrations/lime.h"
#include "settings/dynamics365integration.h"
#include "settings/limeintegration.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/integrations/testintegrationscontext.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The stand-in's user of the default token, which has no login.
const QString user = fakePlatformProcess::defaultToken;
const QString limeSite = "https://lime.demo-crm.example";
const QString dynamicsSite = "https://dynamics.demo-crm.example";
const QString secret = "s3cret-credential";

QString crmType(const QString& kind)
{
    return kind == "lime" ? "lime_crm" : "dynamics_365";
}

} // namespace

class tst_backendcrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void saveCreatesThenUpdates_data() { connectors(); }
    void saveCreatesThenUpdates();
    void refusedSave_data() { connectors(); }
    void refusedSave();
    void lookUp_data();
    void lookUp();
    void callChangesLookUpByCallId_data() { connectors(); }
    void callChangesLookUpByCallId();
    void switchedOffLocallyIsSwitchedOffOnThePlatform_data() { connectors(); }
    void switchedOffLocallyIsSwitchedOffOnThePlatform();
    void aSwitchOffOutlivesTheNextSignIn_data() { connectors(); }
    void aSwitchOffOutlivesTheNextSignIn();

private:
    static void connectors();
    std::unique_ptr<zuv::platformConnector> made(const QString& kind);
    zuvPref::platformIntegration* section(const QString& kind);
    // The section holds the stand-in's record 2800101 of its kind.
    void existingRecord(const QString& kind, bool active = true);
    // Waits for the next reply of the REST manager; then for its handlers.
    bool replied(const std::function<void()>& send);
    QJsonArray lookups() { return m_platform.crmState().value("lookups").toArray(); }
    // The requests of that kind sent and not answered yet, once the queued
    // calls have run.
    int inFlight(QNetworkAccessManager::Operation operation);
    int savesInFlight() { return inFlight(QNetworkAccessManager::PostOperation); }

    fakePlatformProcess m_platform;
    std::unique_ptr<zuv::restAPIManager> m_rest;
    std::unique_ptr<testIntegrationsContext> m_context;
};

void tst_backendcrm::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
}

void tst_backendcrm::init()
{
    QVERIFY(m_platform.reset());
    QVERIFY(m_platform.clearCrmRecords());
    m_context = std::make_unique<testIntegrationsContext>();
    m_context->restManager = m_rest.get();
    zuvPref::limeIntegration* lime = m_context->preferences.limeIntegration();
    lime->setDomain(limeSite);
    lime->setToken(secret);
    zuvPref::dynamics365Integration* dynamics = m_context->preferences.dynamics365Integration();
    dynamics->setClientId("app-1");
    dynamics->setTenantId("tenant-1");
    dynamics->setClientSecret(secret);
    dynamics->setUrl(dynamicsSite);
    dynamics->setApi(dynamicsSite + "/api/data/v9.2");
}

void tst_backendcrm::connectors()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("lime") << "lime";
    QTest::newRow("dynamics365") << "dynamics365";
}

std::unique_ptr<zuv::platformConnector> tst_backendcrm::made(const QString& kind)
{
    if (kind == "lime")
        return std::make_unique<zuv::lime>(*m_context);
    return std::make_unique<zuv::dynamics365>(*m_context);
}

zuvPref::platformIntegration* tst_backendcrm::section(const QString& kind)
{
    if (kind == "lime")
        return m_context->preferences.limeIntegration();
    return m_context->preferences.dynamics365Integration();
}

void tst_backendcrm::existingRecord(const QString& kind, bool active)
{
    QJsonObject record = section(kind)->toJSON();
    record["active"] = active;
    record["id"] = 2800101;
    QVERIFY(m_platform.setCrmRecords(user, {record}));
    section(kind)->parseFromJSON(record);
}

bool tst_backendcrm::replied(const std::function<void()>& send)
{
    QSignalSpy replies(m_rest.get(), &QNetworkAccessManager::finished);
    send();
    return QTest::qWaitFor([&] { return !replies.isEmpty(); }, scaledMs(10000));
}

int tst_backendcrm::inFlight(QNetworkAccessManager::Operation operation)
{
    QCoreApplication::processEvents();
    int sent = 0;
    m_rest->abortAll([&sent, operation](const zuv::networkRequest& request) {
        sent += request.operation() == operation ? 1 : 0;
        return true;
    });
    return sent;
}

// The first save makes the record and takes its id; the next one replaces
// that record. The credentials travel in the body only, and no log shows them.
void tst_backendcrm::saveCreatesThenUpdates()
{
    QFETCH(QString, kind);
    logTail log;
    const auto connector = made(kind);
    zuvPref::platformIntegration* saving = section(kind);
    saving->setEnabled(true);
    QSignalSpy finished(connector.get(), &zuv::platformConnector::saveFinished);

    connector->saveRequest();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, scaledMs(10000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QJsonArray stored = m_platform.crmState().value("records").toObject().value(user).toArray();
    QCOMPARE(stored.size(), 1);
    const QString id = QString::number(stored.at(0)["id"].toInt());
    QCOMPARE(saving->id(), id);
    QVERIFY(!saving->isNew());
    QCOMPARE(stored.at(0)["crm_type"].toString(), crmType(kind));
    QCOMPARE(stored.at(0)["active"].toBool(), true);
    const QJsonArray created = m_platform.requestsTo("POST", "/v1/user/crm");
    QCOMPARE(created.size(), 1);
    QCOMPARE(created.at(0)["headers"]["content-type"].toString(), "application/json");

    saving->setTriggerOnHangupCall(true);
    connector->saveRequest();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, scaledMs(10000));
    QCOMPARE(finished.at(1).at(0).toBool(), true);
    stored = m_platform.crmState().value("records").toObject().value(user).toArray();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.at(0)["triggers"]["call_hangup"].toBool(), true);
    const QJsonArray updated = m_platform.requestsTo("POST", "/v1/user/crm/" + id);
    QCOMPARE(updated.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(updated.at(0)["body"].toString().toUtf8()).object();
    QVERIFY(!body.contains("crm_type"));
    QVERIFY(!updated.at(0)["query"].toString().contains(secret));
    QVERIFY(!log.text().contains(secret.toUtf8()));
}

// A refused save and a new record the platform names no id for are
// failures: the section stays new, so no second record is made later.
void tst_backendcrm::refusedSave()
{
    QFETCH(QString, kind);
    const auto connector = made(kind);
    QSignalSpy finished(connector.get(), &zuv::platformConnector::saveFinished);

    QVERIFY(m_platform.setFailure("POST", "/user/crm", 500, 0, 1));
    connector->saveRequest();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, scaledMs(10000));
    QCOMPARE(finished.at(0).at(0).toBool(), false);

    QVERIFY(m_platform.setReply("POST", "/user/crm", {{"json", QJsonObject()}}));
    connector->saveRequest();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, scaledMs(10000));
    QCOMPARE(finished.at(1).at(0).toBool(), false);
    QVERIFY(section(kind)->isNew());
    QVERIFY(section(kind)->id().isEmpty());
}

void tst_backendcrm::lookUp_data()
{
    QTest::addColumn<QString>("kind");
    // The number as the call shows it.
    QTest::addColumn<QString>("number");
    // The number as the stand-in received it, and the caller it knows there.
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("known");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("autoOpen");
    // The address the signal carries (and opens with autoOpen); "-": no signal.
    QTest::addColumn<QString>("signalled");

    const QString limeRecord = limeSite + "/person/1";
    const QString dynamicsRecord = dynamicsSite + "/main.aspx?pagetype=entityrecord&etn=contact&id=1";
    QTest::newRow("lime hit, opened") << "lime" << "+4930555010" << "+4930555010" << "+4930555010" << limeRecord << true
                                      << limeRecord;
    QTest::newRow("lime hit, silent") << "lime" << "+4930555010" << "+4930555010" << "+4930555010" << limeRecord << false
                                      << limeRecord;
    QTest::newRow("lime number reduced") << "lime" << "+49 (30) 555-010&x=y#z" << "+4930555010" << "+4930555010"
                                         << limeRecord << true << limeRecord;
    QTest::newRow("lime miss") << "lime" << "+4930555099" << "+4930555099" << "+4930555010" << limeRecord << true << "-";
    QTest::newRow("lime http address") << "lime" << "+4930555010" << "+4930555010" << "+4930555010"
                                       << "http://lime.demo-crm.example/person/1" << true << "";
    QTest::newRow("lime another host") << "lime" << "+4930555010" << "+4930555010" << "+4930555010"
                                       << "https://lime.demo-crm.example.evil.example/person/1" << true << "";
    QTest::newRow("lime below its host") << "lime" << "+4930555010" << "+4930555010" << "+4930555010"
                                         << "https://eu.lime.demo-crm.example/p/1" << true
                                         << "https://eu.lime.demo-crm.example/p/1";
    QTest::newRow("dynamics hit, national form") << "dynamics365" << "+49 30 555010" << "30555010" << "30555010"
                                                 << dynamicsRecord << true << dynamicsRecord;
    QTest::newRow("dynamics miss") << "dynamics365" << "+4930555099" << "30555099" << "30555010" << dynamicsRecord
                                   << true << "-";
    QTest::newRow("dynamics another host") << "dynamics365" << "+4930555010" << "30555010" << "30555010"
                                           << limeSite + "/person/1" << true << "";
}

// The platform's answer reaches the call by its id; only an https address of
// the user's CRM is handed on, and only a trigger's look-up opens it.
void tst_backendcrm::lookUp()
{
    QFETCH(QString, kind);
    QFETCH(QString, number);
    QFETCH(QString, received);
    QFETCH(QString, known);
    QFETCH(QString, url);
    QFETCH(bool, autoOpen);
    QFETCH(QString, signalled);
    existingRecord(kind);
    QVERIFY(m_platform.setCrmCallers({{crmType(kind), QJsonArray{QJsonObject{
                                                          {"number", known}, {"name", "Ada Lovelace"}, {"url", url}}}}}));
    const auto connector = made(kind);
    QSignalSpy found(connector.get(), &zuv::platformConnector::contactInfoFound);

    QVERIFY(replied([&] { connector->lookupNumber(number, "call-1", autoOpen); }));
    const QJsonArray asked = lookups();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0)["number"].toString(), received);
    QCOMPARE(asked.at(0)["record"].toString(), "2800101");
    if (signalled == "-") {
        QVERIFY(found.isEmpty());
        QVERIFY(m_context->opened.isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(10000));
    QCOMPARE(found.at(0), (QVariantList{"call-1", "Ada Lovelace", signalled, autoOpen}));
    const QList<QUrl> opened = autoOpen && !signalled.isEmpty() ? QList<QUrl>{QUrl(signalled)} : QList<QUrl>();
    QCOMPARE(m_context->opened, opened);
}

// A real call's changes: the ring opens the record once, a later change
// looks the call up silently once, and further changes send nothing.
void tst_backendcrm::callChangesLookUpByCallId()
{
    QFETCH(QString, kind);
    existingRecord(kind);
    section(kind)->setTriggerOnIncomingCall(true);
    QVERIFY(m_platform.setCrmCallers(
        {{crmType(kind), QJsonArray{QJsonObject{{"number", kind == "lime" ? "+4930555010" : "30555010"},
                                                {"name", "Ada Lovelace"},
                                                {"url", (kind == "lime" ? limeSite : dynamicsSite) + "/r/1"}}}}}));
    const auto connector = made(kind);
    QSignalSpy found(connector.get(), &zuv::platformConnector::contactInfoFound);

    const zuv::callsContext calls({}, {});
    auto ringing = QSharedPointer<zuv::call>::create(&calls);
    ringing->parseFromJSON(QJsonObject{
        {"direction", "IN"},
        {"local", QJsonArray{QJsonObject{{"id", "leg-1"}, {"pbx_account_id", "soft"}, {"state", 5}, {"answer", 1}}}},
        {"remote", QJsonArray{QJsonObject{{"name", "Ada"}, {"number", "+4930555010"}}}}});
    ringing->setId("call-7");
    connect(ringing.data(), &zuv::call::dataChanged, connector.get(), &zuv::platformConnector::processCallChange);

    for (int change = 0; change < 3; ++change)
        Q_EMIT ringing->dataChanged();
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 2, scaledMs(10000));
    QCOMPARE(inFlight(QNetworkAccessManager::GetOperation), 0);
    QCOMPARE(lookups().size(), 2);
    // The two replies may come in either order.
    QCOMPARE(found.at(0).at(0).toString(), "call-7");
    QCOMPARE(found.at(1).at(0).toString(), "call-7");
    QCOMPARE(found.at(0).at(3).toBool() + found.at(1).at(3).toBool(), 1);
    QCOMPARE(m_context->opened.size(), 1);
}

// Switching the connector off here (another one switched on) switches the
// platform's record off too; the connector's own switch, which saves right
// away, sends one save only.
void tst_backendcrm::switchedOffLocallyIsSwitchedOffOnThePlatform()
{
    QFETCH(QString, kind);
    existingRecord(kind, true);
    const auto connector = made(kind);
    connector->followSection();
    QSignalSpy finished(connector.get(), &zuv::platformConnector::saveFinished);

    section(kind)->setEnabled(false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, scaledMs(10000));
    QCOMPARE(m_platform.crmState()["records"][user][0]["active"].toBool(), false);

    section(kind)->setEnabled(true);
    connector->saveRequest();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, scaledMs(10000));
    section(kind)->setEnabled(false);
    connector->saveRequest();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, scaledMs(10000));
    // The switch-off waiting behind the click was taken by its save.
    QCOMPARE(savesInFlight(), 0);
    QCOMPARE(finished.size(), 3);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/user/crm/2800101").size(), 3);
    QCOMPARE(m_platform.crmState()["records"][user][0]["active"].toBool(), false);
}

// Through the registry as a sign-in runs it: the record switched off here is
// off after the next load as well, and a load sends nothing back.
void tst_backendcrm::aSwitchOffOutlivesTheNextSignIn()
{
    QFETCH(QString, kind);
    QJsonObject record = section(kind)->toJSON();
    record["active"] = true;
    QVERIFY(m_platform.setCrmRecords(user, {record}));
    zuv::integrations registry(*m_context);
    zuv::platformConnector* connector = kind == "lime" ? static_cast<zuv::platformConnector*>(registry.limeIntegration())
                                                       : registry.dynamics365Integration();
    QSignalSpy finished(connector, &zuv::platformConnector::saveFinished);
    QVERIFY(replied([&] { registry.init(); }));
    QTRY_VERIFY_WITH_TIMEOUT(!registry.blocked(), scaledMs(10000));
    QVERIFY(section(kind)->enabled());

    // Another connector was switched on in the list.
    section(kind)->setEnabled(false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, scaledMs(10000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);

    section(kind)->setEnabled(true);
    QVERIFY(replied([&] { registry.init(); }));
    QTRY_VERIFY_WITH_TIMEOUT(!registry.blocked(), scaledMs(10000));
    QVERIFY(!section(kind)->enabled());
    QCOMPARE(savesInFlight(), 0);
    QCOMPARE(m_platform.requestsTo("POST", "/v1/user/crm/" + section(kind)->id()).size(), 1);
}

QTEST_GUILESS_MAIN(tst_backendcrm)
#include "tst_backendcrm.moc"
