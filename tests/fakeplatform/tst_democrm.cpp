// The stand-in's CRM records and redirect relay: the demo records, a round
// trip with the client's own record sections, the body checks, caller
// look-ups with the number as received, and the relay's loopback rule.
#include "settings/dynamics365integration.h"
#include "settings/limeintegration.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/standinclient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

const QString demoUser = QStringLiteral("demo@example.com");

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::unique_ptr<zuvPref::platformIntegration> sectionOf(const QString& type)
{
    if (type == "lime_crm")
        return std::make_unique<zuvPref::limeIntegration>();
    return std::make_unique<zuvPref::dynamics365Integration>();
}

// A record as the client saves a new one: every field of the section filled.
QJsonObject newRecord(const QString& type)
{
    const std::unique_ptr<zuvPref::platformIntegration> section = sectionOf(type);
    section->setEnabled(true);
    section->setTriggerOnIncomingCall(true);
    QJsonObject record = section->toJSON();
    QJsonObject settings = record["settings"].toObject();
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        if (it.value().isString())
            it.value() = "https://" + it.key() + ".example";
    }
    record["settings"] = settings;
    return record;
}

} // namespace

class tst_democrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void demoRecords();
    void roundTripWithTheClientSections_data();
    void roundTripWithTheClientSections();
    void refusedBodies_data();
    void refusedBodies();
    void callerLookups_data();
    void callerLookups();
    void adminClears();
    void relay_data();
    void relay();

private:
    QJsonArray ownRecords() { return QJsonDocument::fromJson(m_client.send("GET", "/user/crm").body).array(); }

    fakePlatformProcess m_platform;
    standInClient m_client{&m_platform};
};

void tst_democrm::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
}

void tst_democrm::init()
{
    QVERIFY(m_platform.reset());
}

// The demo user has one record of each kind, at most one active (the client
// enables one connector at a time), and the demo call's caller in both CRMs
// under the number each connector sends, with a record address on its CRM's host.
void tst_democrm::demoRecords()
{
    const QJsonObject state = m_platform.crmState();
    const QJsonArray records = state["records"][demoUser].toArray();
    QCOMPARE(records.size(), 2);
    QStringList types;
    int active = 0;
    for (const QJsonValue& record : records) {
        types << record["crm_type"].toString();
        active += record["active"].toBool();
    }
    QCOMPARE(types, (QStringList{"lime_crm", "dynamics_365"}));
    QCOMPARE(active, 1);
    QVERIFY(state["records"]["test-token"].isUndefined());

    const QList<std::tuple<QString, QString, QString>> demoCall{
        {"lime_crm", "+4930555010", "https://lime.demo-crm.example/"},
        {"dynamics_365", "30555010", "https://dynamics.demo-crm.example/"}};
    for (const auto& [type, number, host] : demoCall) {
        bool found = false;
        for (const QJsonValue& caller : state["callers"][type].toArray()) {
            if (caller["number"] == number) {
                found = true;
                QCOMPARE(caller["name"].toString(), "Ada Lovelace");
                QVERIFY2(caller["url"].toString().startsWith(host), qPrintable(caller["url"].toString()));
            }
        }
        QVERIFY2(found, qPrintable(type));
    }
}

void tst_democrm::roundTripWithTheClientSections_data()
{
    QTest::addColumn<QString>("type");
    QTest::newRow("lime") << "lime_crm";
    QTest::newRow("dynamics 365") << "dynamics_365";
}

// What the client's section saves is taken; what GET lists fills a section
// that saves the same record back; the change reaches the next GET.
void tst_democrm::roundTripWithTheClientSections()
{
    QFETCH(QString, type);
    const QJsonObject created = newRecord(type);
    QCOMPARE(created["crm_type"].toString(), type);
    const standInClient::reply saved = m_client.send("POST", "/user/crm", compact(created), "application/json");
    QCOMPARE(saved.status, 200);
    const int id = saved.object()["id"].toInt();
    QVERIFY(id > 0);

    QJsonArray listed = ownRecords();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0].toObject()["id"].toInt(), id);
    const std::unique_ptr<zuvPref::platformIntegration> section = sectionOf(type);
    QVERIFY(section->parseFromJSON(listed[0].toObject()));
    QCOMPARE(section->id(), QString::number(id));
    QVERIFY(!section->isNew());
    QVERIFY(section->enabled());
    QVERIFY(section->triggerOnIncomingCall());
    QVERIFY(!section->triggerOnHangupCall());
    QCOMPARE(section->toJSON()["settings"], created["settings"]);

    section->setEnabled(false);
    section->setTriggerOnHangupCall(true);
    const QJsonObject changed = section->toJSON();
    QVERIFY(!changed.contains("crm_type"));
    const QString path = "/user/crm/" + QString::number(id);
    const standInClient::reply updated = m_client.send("POST", path, compact(changed), "application/json");
    QCOMPARE(updated.status, 200);
    QCOMPARE(updated.object()["id"].toInt(), id);

    listed = ownRecords();
    QCOMPARE(listed.size(), 1);
    const QJsonObject stored = listed[0].toObject();
    QCOMPARE(stored["crm_type"].toString(), type);
    QCOMPARE(stored["active"], QJsonValue(false));
    QCOMPARE(stored["triggers"]["call_hangup"], QJsonValue(true));
    const std::unique_ptr<zuvPref::platformIntegration> reloaded = sectionOf(type);
    QVERIFY(reloaded->parseFromJSON(stored));
    QCOMPARE(reloaded->toJSON()["settings"], created["settings"]);
}

// A malformed body is a 400 (an unknown record a 404) with a reason and
// changes nothing. "{own}" is the caller's one record.
void tst_democrm::refusedBodies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    const QJsonObject lime = newRecord("lime_crm");
    const auto changed = [&lime](const QString& part, const QString& key, const QJsonValue& value) {
        QJsonObject record = lime;
        QJsonObject inner = record[part].toObject();
        if (value.isUndefined())
            inner.remove(key);
        else
            inner[key] = value;
        record[part] = inner;
        return compact(record);
    };
    const auto with = [&lime](const QString& key, const QJsonValue& value) {
        QJsonObject record = lime;
        if (value.isUndefined())
            record.remove(key);
        else
            record[key] = value;
        return compact(record);
    };
    QTest::newRow("no JSON") << "/user/crm" << QByteArray("active=1") << 400;
    QTest::newRow("an array") << "/user/crm" << QByteArray("[]") << 400;
    QTest::newRow("new without crm_type") << "/user/crm" << with("crm_type", QJsonValue::Undefined) << 400;
    QTest::newRow("unknown crm_type") << "/user/crm" << with("crm_type", "hubspot") << 400;
    QTest::newRow("unknown key") << "/user/crm" << with("owner", "someone") << 400;
    QTest::newRow("active as text") << "/user/crm" << with("active", "true") << 400;
    QTest::newRow("settings without token") << "/user/crm" << changed("settings", "token", QJsonValue::Undefined)
                                            << 400;
    QTest::newRow("Dynamics key in Lime") << "/user/crm" << changed("settings", "client_id", "x") << 400;
    QTest::newRow("trigger not a flag") << "/user/crm" << changed("triggers", "call_hangup", "yes") << 400;
    QTest::newRow("trigger missing") << "/user/crm" << changed("triggers", "incoming_call", QJsonValue::Undefined)
                                     << 400;
    QTest::newRow("change to another kind") << "{own}" << with("crm_type", "dynamics_365") << 400;
    QTest::newRow("change without settings") << "{own}" << with("settings", QJsonValue::Undefined) << 400;
    QTest::newRow("another user's record") << "/user/crm/2800001" << with("crm_type", QJsonValue::Undefined) << 404;
    QTest::newRow("unknown record") << "/user/crm/99" << with("crm_type", QJsonValue::Undefined) << 404;
}

void tst_democrm::refusedBodies()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    const standInClient::reply created =
        m_client.send("POST", "/user/crm", compact(newRecord("lime_crm")), "application/json");
    QCOMPARE(created.status, 200);
    const QJsonArray before = ownRecords();
    const QJsonObject demoBefore = m_platform.crmState()["records"][demoUser].toArray()[0].toObject();
    path.replace("{own}", "/user/crm/" + QString::number(created.object()["id"].toInt()));

    const standInClient::reply refused = m_client.send("POST", path, body, "application/json");
    QCOMPARE(refused.status, status);
    QVERIFY(!refused.object()["error"].toString().isEmpty());
    QCOMPARE(ownRecords(), before);
    QCOMPARE(m_platform.crmState()["records"][demoUser].toArray()[0].toObject(), demoBefore);
}

// The number is read as a web server reads a query, so a "+" that the client
// left unencoded arrives as a blank and finds nobody; the log shows it.
void tst_democrm::callerLookups_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("name");
    QTest::newRow("Lime, plus encoded") << "lime_crm" << "%2B4930555010" << "+4930555010" << "Ada Lovelace";
    QTest::newRow("Lime, plus as sent raw") << "lime_crm" << "+4930555010" << " 4930555010" << "";
    QTest::newRow("Lime, other CRM's form") << "lime_crm" << "30555010" << "30555010" << "";
    QTest::newRow("Dynamics, national form") << "dynamics_365" << "30555010" << "30555010" << "Ada Lovelace";
    QTest::newRow("Dynamics, unknown number") << "dynamics_365" << "%2B4999123" << "+4999123" << "";
}

void tst_democrm::callerLookups()
{
    QFETCH(QString, type);
    QFETCH(QString, query);
    QFETCH(QString, received);
    QFETCH(QString, name);
    // The demo user's records, under new ids, for the test's own user.
    QJsonArray copies;
    for (const QJsonValue& row : m_platform.crmState()["records"][demoUser].toArray()) {
        QJsonObject copy = row.toObject();
        copy.remove("id");
        copies.append(copy);
    }
    QVERIFY(m_platform.setCrmRecords(fakePlatformProcess::defaultToken, copies));
    QString record;
    for (const QJsonValue& row : ownRecords()) {
        if (row["crm_type"] == type)
            record = QString::number(row["id"].toInt());
    }
    QVERIFY(!record.isEmpty());

    const standInClient::reply found = m_client.send("GET", "/user/crm/" + record + "/caller?number=" + query);
    QCOMPARE(found.status, 200);
    QCOMPARE(found.object()["name"].toString(), name);
    if (name.isEmpty())
        QCOMPARE(found.object(), QJsonObject());
    else
        QVERIFY(found.object()["url"].toString().startsWith("https://"));
    const QJsonArray lookups = m_platform.crmState()["lookups"].toArray();
    QCOMPARE(lookups.size(), 1);
    QCOMPARE(lookups[0]["number"].toString(), received);
    QCOMPARE(lookups[0]["record"].toString(), record);

    // Through another user's record nothing is looked up.
    QCOMPARE(m_client.send("GET", "/user/crm/2800001/caller?number=%2B4930555010").status, 404);
}

// The admin paths set and clear records and callers.
void tst_democrm::adminClears()
{
    const QJsonObject eve{{"number", "+4930555010"}, {"name", "Eve"}, {"url", "http://evil.example"}};
    const QJsonObject hostile{{"lime_crm", QJsonArray{eve}}};
    QVERIFY(m_platform.setCrmCallers(hostile));
    QJsonObject given = newRecord("lime_crm");
    given["id"] = 2800009;
    QVERIFY(m_platform.setCrmRecords(fakePlatformProcess::defaultToken, QJsonArray{given}));
    const QJsonArray own = ownRecords();
    QCOMPARE(own.size(), 1);
    QCOMPARE(own[0].toObject()["id"].toInt(), 2800009);
    // A record made later gets an id of its own.
    const standInClient::reply created =
        m_client.send("POST", "/user/crm", compact(newRecord("dynamics_365")), "application/json");
    QCOMPARE(created.object()["id"].toInt(), 2800010);
    const QString lookup = "/user/crm/" + QString::number(own[0]["id"].toInt()) + "/caller?number=%2B4930555010";
    QCOMPARE(m_client.send("GET", lookup).object()["url"].toString(), "http://evil.example");
    // Only the kinds named were replaced.
    const QJsonObject callers = m_platform.crmState()["callers"].toObject();
    QCOMPARE(callers["dynamics_365"].toArray().size(), 2);

    QVERIFY(m_platform.clearCrmCallers());
    QCOMPARE(m_client.send("GET", lookup).object(), QJsonObject());
    QVERIFY(m_platform.clearCrmRecords());
    QCOMPARE(ownRecords(), QJsonArray());
    QCOMPARE(m_platform.crmState()["records"].toObject(), QJsonObject());
    QVERIFY(!m_platform.setCrmRecords(fakePlatformProcess::defaultToken, QJsonArray{QJsonObject{{"crm_type", "x"}}}));
    QVERIFY(!m_platform.setCrmCallers({{"lime_crm", QJsonArray{QJsonObject{{"name", "no number"}}}}}));
}

// The relay sends the browser on with the query as it came, to a loopback
// address only; a browser brings no token.
void tst_democrm::relay_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("location");
    const QString query = "?code=ab%2Fc%2Bd&state=s7%3D";
    QTest::newRow("localhost") << "http://localhost:13392" << "http://localhost:13392" + query;
    QTest::newRow("127.0.0.1 with a path") << "http://127.0.0.1:13392/cb" << "http://127.0.0.1:13392/cb" + query;
    QTest::newRow("target encoded") << "http%3A%2F%2Flocalhost%3A13392" << "http://localhost:13392" + query;
    QTest::newRow("another host") << "http://evil.example:13392" << "";
    QTest::newRow("https elsewhere") << "https://evil.example" << "";
    QTest::newRow("loopback as user info") << "http://localhost:13392@evil.example" << "";
    QTest::newRow("loopback as a prefix") << "http://localhost.evil.example:13392" << "";
    QTest::newRow("no port") << "http://localhost" << "";
    QTest::newRow("https on loopback") << "https://localhost:13392" << "";
    QTest::newRow("query of its own") << "http://localhost:13392%3Fnext=http://evil.example" << "";
    QTest::newRow("nothing") << "" << "";
}

void tst_democrm::relay()
{
    QFETCH(QString, target);
    QFETCH(QString, location);
    QVERIFY(m_platform.setTokens({"another-token"}));
    const standInClient::reply reply = m_client.send("GET", "/redirect/" + target + "?code=ab%2Fc%2Bd&state=s7%3D");
    if (location.isEmpty()) {
        QCOMPARE(reply.status, 400);
        QVERIFY(reply.location.isEmpty());
        QVERIFY(!reply.object()["error"].toString().isEmpty());
    } else {
        QCOMPARE(reply.status, 302);
        QCOMPARE(QString::fromUtf8(reply.location), location);
    }
    const QJsonArray relays = m_platform.crmState()["relays"].toArray();
    QCOMPARE(relays.size(), 1);
    QCOMPARE(relays[0]["status"].toInt(), reply.status);
}

QTEST_MAIN(tst_democrm)
#include "tst_democrm.moc"
