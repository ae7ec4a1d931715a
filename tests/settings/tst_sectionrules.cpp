/*
 * Checks the rules that single settings sections follow beyond plain reading and writing of keys.
 * Each test builds sections directly, feeds them small JSON objects or calls their setters, then
 * compares getters, toJSON output and the number of dataChanged signals. The tests share no
 * section objects, but they do share the process: the automation id counter and the redirected
 * system scope of QSettings last across them. The redirect in initTestCase must come first,
 * because one test writes client credentials to that scope and then builds a section that reads
 * them.
 */
#include "settings/aisettings.h"
#include "settings/autom.h"
#include "settings/dynamics365integration.h"
#include "settings/hubspotintegration.h"
#include "settings/limeintegration.h"
#include "settings/notifications.h"
#include "settings/pipedriveintegration.h"
#include "settings/salesforceintegration.h"
#include "settings/zendeskintegration.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <type_traits>

using namespace zuvPref;

namespace {

// QJsonObject keeps its keys sorted, so the compact text is the same for equal objects and can be
// compared byte for byte, whatever order the keys were set in.
QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Text that does not parse gives an empty object and no error, so a typing mistake in a fixture
// shows up as keys that were not read.
QJsonObject objectOf(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class tst_sectionrules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void newAutomationIdsNeverCollideWithStoredOnes();
    void automationUpdateTakesEveryValue();
    void automationStoredForm();
    void phoneDeviceList();
    void notificationSwitchesReadLeniently_data();
    void notificationSwitchesReadLeniently();
    void aiProviderAndTools();
    void switchingOffForgetsOnlyPipedriveSignIn();
    void oauthClientsComeFromSettings();
    void platformRecordExactJson();
    void platformRecordReading();

private:
    // Must last as long as the test object, since the system scope points here until the process
    // ends.
    QTemporaryDir m_systemConfig;
};

// The system scope of the registry points at a folder of the test's own.
void tst_sectionrules::initTestCase()
{
    QVERIFY(m_systemConfig.isValid());
    // Acts only on QSettings objects created afterwards, so it runs before any test builds a
    // section.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemConfig.path());
}

// A record's rules are read from the file, then the editor creates more:
// no new id equals a stored one (the counter starts at 0 in every process).
void tst_sectionrules::newAutomationIdsNeverCollideWithStoredOnes()
{
    // A throwaway rule shows where the counter stands. If it gets id 0, next is 1 and the stored
    // ids are "1", "3", "41", "rule" and "02".
    const int next = autom().id().toInt() + 1;
    // The mix covers the very next id, ids further ahead, a text that is no number and a number
    // with a leading zero. The last must be kept as text: "02" may not turn into "2".
    const QStringList stored = {QString::number(next), QString::number(next + 2), QString::number(next + 40),
                                QStringLiteral("rule"), QStringLiteral("0") + QString::number(next + 1)};
    QList<QSharedPointer<autom>> rules;
    for (const QString& id : stored) {
        rules.append(QSharedPointer<autom>::create());
        rules.last()->parseFromJSON({{"id", id}});
        QCOMPARE(rules.last()->id(), id);
    }
    // Five stored rules and fifty new ones are enough for a counter that goes up by one to pass
    // next + 40, so the far id is met as well.
    for (int i = 0; i < 50; ++i)
        rules.append(QSharedPointer<autom>::create());

    QSet<QString> ids;
    for (const auto& rule : rules)
        ids.insert(rule->id());
    // Equal ids fold into one entry of the set, so the sizes match only if all 55 ids differ.
    QCOMPARE(ids.size(), rules.size());
}

// A rule takes every value of another, its id included; a missing item or
// one of another class changes nothing.
void tst_sectionrules::automationUpdateTakesEveryValue()
{
    const auto source = QSharedPointer<autom>::create();
    source->parseFromJSON(objectOf(R"json({"id":"7","triggerOnHangupCall":true,"triggerOnAllPhoneDevices":true,
        "phoneDevicesIds":["a","b"],"name":"CRM","actionType":1,"actionTarget":"https://x/?n=$(REMOTE_NUMBER)",
        "actionTargetArgs":"-v","clipboardContentTemplate":"$(CALLERNAME)"})json"));
    // Set through its own setter and checked below by its own getter, beside the comparison of the
    // JSON forms.
    source->setDeprecated(true);

    autom target;
    QSignalSpy changed(&target, &zuv::listItem::dataChanged);
    // A null pointer must be refused with false and without a signal, so views are not told of a
    // change that did not happen.
    QVERIFY(!target.update(QSharedPointer<zuv::listItem>()));
    QCOMPARE(changed.count(), 0);

    QVERIFY(target.update(source));
    // The whole update counts as one change, however many values it copies.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(target.toJSON(), source->toJSON());
    QVERIFY(target.deprecated());
    QCOMPARE(target.displayText(), QStringLiteral("CRM"));

    const QJsonObject before = target.toJSON();
    // notifications is a listItem too, so the call compiles; the refusal has to come from a check
    // of the class at run time.
    QVERIFY(!target.update(QSharedPointer<notifications>::create()));
    QCOMPARE(target.toJSON(), before);
}

// Texts are stored percent-encoded; a file without the template keeps the
// default one.
void tst_sectionrules::automationStoredForm()
{
    autom rule;
    // The stored form of the default $(REMOTE_NUMBER): "$" becomes %24 and the brackets %28 and
    // %29, while the underscore stays.
    QCOMPARE(rule.toJSON().value("clipboardContentTemplate").toString(), QStringLiteral("%24%28REMOTE_NUMBER%29"));
    // The object has a name but no template, so reading must leave the template alone and not
    // empty it.
    rule.parseFromJSON({{"name", "x"}});
    QCOMPARE(rule.clipboardContentTemplate(), QStringLiteral("$(REMOTE_NUMBER)"));

    rule.setName(QStringLiteral("50% off (%41)"));
    // The percent sign is itself encoded, so the typed text "%41" is stored as "%2541". Without
    // that, decoding on the next read would turn it into "A".
    QCOMPARE(rule.toJSON().value("name").toString(), QStringLiteral("50%25%20off%20%28%2541%29"));
}

// The invokables compare exactly and signal only on a change; a stored
// list keeps its text entries in order and skips others.
void tst_sectionrules::phoneDeviceList()
{
    autom rule;
    rule.parseFromJSON(objectOf(R"({"phoneDevicesIds":["a",true,"b",{},7,"a"]})"));
    // The number 7 is taken as the text "7", while true and {} are dropped. The second "a" stays,
    // as reading does not remove duplicates.
    QCOMPARE(rule.phoneDevicesIds(), (QStringList{"a", "b", "7", "a"}));

    // Created after the read, so the signal of parseFromJSON is not counted.
    QSignalSpy changed(&rule, &zuv::listItem::dataChanged);
    // "b" is already in the list and "B" is not, so neither call changes anything and neither may
    // signal.
    rule.addPhoneDeviceId(QStringLiteral("b"));
    rule.removePhoneDeviceId(QStringLiteral("B"));
    QCOMPARE(changed.count(), 0);
    QVERIFY(!rule.containsPhoneDeviceId(QStringLiteral("B")));

    // Removes both entries "a" with a single signal. Adding "B" brings the count to 2 and puts it
    // at the end, even though "b" is there.
    rule.removePhoneDeviceId(QStringLiteral("a"));
    rule.addPhoneDeviceId(QStringLiteral("B"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(rule.phoneDevicesIds(), (QStringList{"b", "7", "B"}));
}

void tst_sectionrules::notificationSwitchesReadLeniently_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("false") << QJsonValue(false) << false;
    QTest::newRow("0") << QJsonValue(0) << false;
    QTest::newRow("string 0") << QJsonValue("0") << false;
    QTest::newRow("empty string") << QJsonValue("") << false;
    // Only "0" and the empty text switch off among these texts; the word "false" is just another
    // non-empty text and counts as on.
    QTest::newRow("string false") << QJsonValue("false") << true;
    QTest::newRow("2") << QJsonValue(2) << true;
}

void tst_sectionrules::notificationSwitchesReadLeniently()
{
    QFETCH(QJsonValue, stored);
    QFETCH(bool, expected);
    notifications section;
    // The switch starts as on, so the rows expecting false prove that the stored value was really
    // read.
    section.parseFromJSON({{"missedCall", stored}});
    QCOMPARE(section.missedCall(), expected);
    QVERIFY(section.incomingCall()); // a key the file lacks stays on
}

void tst_sectionrules::aiProviderAndTools()
{
    aiSettings section;
    // The provider may be stored as text: "2" is read as the number 2, which is Google.
    section.parseFromJSON({{"llmProvider", "2"}});
    QCOMPARE(section.llmProvider(), aiSettings::Google);
    section.setLlmProvider(aiSettings::Claude);
    // Text that is no number leaves the current provider, here Claude, and does not go back to a
    // default.
    section.parseFromJSON({{"llmProvider", "letters"}});
    QCOMPARE(section.llmProvider(), aiSettings::Claude);
    // A provider number outside the list (a newer version's) is kept as it
    // is, which the enumeration can hold only with int beneath it.
    static_assert(std::is_same_v<std::underlying_type_t<aiSettings::LLMProvider>, int>);
    for (const int stored : {-1, 7}) {
        section.parseFromJSON({{"llmProvider", stored}});
        QCOMPARE(int(section.llmProvider()), stored);
        // The unknown number is also written back unchanged, so reading and saving the file does
        // not lose it.
        QCOMPARE(section.toJSON().value("llmProvider"), QJsonValue(stored));
    }

    section.setMcpEnabledTools({"a", "b"});
    // A stored list replaces the current one: {"a", "b"} becomes {"c"} and is not merged with it.
    section.parseFromJSON({{"mcpEnabledTools", QJsonArray{"c"}}});
    QCOMPARE(section.mcpEnabledTools(), QStringList{"c"});
    // An empty array is a value, not a missing key, so it clears the list.
    section.parseFromJSON({{"mcpEnabledTools", QJsonArray{}}});
    QVERIFY(section.mcpEnabledTools().isEmpty());
}

// Switching Pipedrive off (not reading a file) empties its token and API
// address; the other connectors keep their credentials.
void tst_sectionrules::switchingOffForgetsOnlyPipedriveSignIn()
{
    pipedriveIntegration pipedrive;
    // Reading "enabled": false must not run the clearing of the setter, or a switched-off section
    // would lose its token at each start.
    pipedrive.parseFromJSON({{"enabled", false}, {"refreshToken", "kept"}, {"apiDomain", "https://a.example"}});
    QCOMPARE(pipedrive.refreshToken(), QStringLiteral("kept"));

    // Written by property name, which takes the same path as a write from QML. The spy comes after
    // this step so that only the switching off is counted.
    pipedrive.setProperty("enabled", true);
    QSignalSpy changed(&pipedrive, &zuv::listItem::dataChanged);
    QVERIFY(pipedrive.setProperty("enabled", false));
    QVERIFY(pipedrive.refreshToken().isEmpty());
    QVERIFY(pipedrive.apiDomain().isEmpty());
    // Three values change, the switch, the token and the address, and three signals come.
    QCOMPARE(changed.count(), 3);
    // Switching on again does not bring the token back; a new sign-in is needed.
    pipedrive.setEnabled(true);
    QVERIFY(pipedrive.refreshToken().isEmpty());

    // The counterexample: the same on and off sequence leaves the token of this section in place.
    hubspotIntegration hubspot;
    hubspot.setEnabled(true);
    hubspot.setRefreshToken(QStringLiteral("kept"));
    hubspot.setEnabled(false);
    QCOMPARE(hubspot.refreshToken(), QStringLiteral("kept"));
}

// The client credentials are the build's values unless the system settings
// name others; they are neither read from nor written to the settings files.
void tst_sectionrules::oauthClientsComeFromSettings()
{
    hubspotIntegration hubspot;
    // Both keys are present in the JSON and must be ignored, so the getters still give the build's
    // values.
    hubspot.parseFromJSON({{"clientId", "stored"}, {"clientSecret", "stored"}});
    QCOMPARE(hubspot.clientId(), QStringLiteral(ZUV_HUBSPOT_CLIENT_ID));
    QCOMPARE(hubspot.clientSecret(), QStringLiteral(ZUV_HUBSPOT_CLIENT_SECRET));
    QCOMPARE(pipedriveIntegration().clientSecret(), QStringLiteral(ZUV_PIPEDRIVE_CLIENT_SECRET));
    // These checks of the build's values have to come before the block below, which puts a site
    // value into the system scope for the rest of the process.
    QCOMPARE(salesforceIntegration().clientId(), QStringLiteral(ZUV_SALESFORCE_CLIENT_ID));
    QVERIFY(!hubspot.toJSON().contains("clientId"));
    QVERIFY(!hubspot.toJSON().contains("clientSecret"));

    {
        // The scope and both names must match those the sections read. The block ends the life of
        // this object, and its destructor writes the values out before the next section looks for
        // them.
        QSettings system(QSettings::NativeFormat, QSettings::SystemScope, "Kestovar", "Ostrand");
        system.setValue("salesforceClientId", "site-id");
        system.setValue("salesforceClientSecret", "site-secret");
    }
    // Built after the values were written, so it picks them up.
    salesforceIntegration salesforce;
    QCOMPARE(salesforce.clientId(), QStringLiteral("site-id"));
    QCOMPARE(salesforce.clientSecret(), QStringLiteral("site-secret"));
    // Each connector looks up its own keys, so the values stored for one leave the other at its
    // build value.
    QCOMPARE(hubspot.clientSecret(), QStringLiteral(ZUV_HUBSPOT_CLIENT_SECRET));
}

// The body sent to "/user/crm": numbers 1 and 0 for booleans, texts as they
// are, "crm_type" only while the platform has no record.
void tst_sectionrules::platformRecordExactJson()
{
    // A fresh record: inactive, all triggers 0, but trigger_on_all_accounts is 1 from the start.
    // The keys appear in sorted order, not in the order of the properties.
    QCOMPARE(compact(dynamics365Integration().toJSON()),
             QByteArray(R"({"active":0,"crm_type":"dynamics_365","settings":{"api":"","client_id":"","client_secret":"",)"
                        R"("tenant_id":"","trigger_on_all_accounts":1,"url":""},"triggers":{"call_hangup":0,)"
                        R"("incoming_call":0,"incoming_call_answered":0,"outgoing_call":0,"outgoing_call_answered":0}})"));

    limeIntegration lime;
    lime.setEnabled(true);
    lime.setDomain(QStringLiteral("https://crm.example/a b"));
    // "%41" must reach the body as typed. Platform records are not percent-encoded, unlike the
    // texts of an automation.
    lime.setToken(QStringLiteral("t%41k"));
    lime.setTriggerOnAllPhoneDevices(false);
    lime.setTriggerOnIncomingCallAnswer(true);
    QCOMPARE(compact(lime.toJSON()),
             QByteArray(R"({"active":1,"crm_type":"lime_crm","settings":{"domain":"https://crm.example/a b",)"
                        R"("token":"t%41k","trigger_on_all_accounts":0},"triggers":{"call_hangup":0,)"
                        R"("incoming_call":0,"incoming_call_answered":1,"outgoing_call":0,"outgoing_call_answered":0}})"));

    // A record as the platform returns it.
    const QByteArray fixture = R"({"id":42,"crm_type":"dynamics_365","active":"1",
        "settings":{"client_id":"c1","tenant_id":"t1","client_secret":"s%41/=","url":"https://org.example",
                    "api":"https://org.example/api/data/v9.2","trigger_on_all_accounts":0},
        "triggers":{"incoming_call":true,"outgoing_call":0,"incoming_call_answered":"1",
                    "outgoing_call_answered":false,"call_hangup":1}})";
    dynamics365Integration dynamics;
    // The fixture mixes the forms a switch can have: "1", true and 1 for on, 0 and false for off.
    QVERIFY(dynamics.parseFromJSON(objectOf(fixture)));
    // The numeric id 42 is held as the text "42".
    QCOMPARE(dynamics.id(), QStringLiteral("42"));
    QVERIFY(!dynamics.isNew());
    // The mixed switches all come out as 1 or 0, "s%41/=" is unchanged, and both crm_type and the
    // id are left out.
    QCOMPARE(compact(dynamics.toJSON()),
             QByteArray(R"({"active":1,"settings":{"api":"https://org.example/api/data/v9.2","client_id":"c1",)"
                        R"("client_secret":"s%41/=","tenant_id":"t1","trigger_on_all_accounts":0,)"
                        R"("url":"https://org.example"},"triggers":{"call_hangup":1,"incoming_call":1,)"
                        R"("incoming_call_answered":1,"outgoing_call":0,"outgoing_call_answered":0}})"));
}

void tst_sectionrules::platformRecordReading()
{
    // Each accepted form of "on" is tried on a fresh section, which the text "0" then has to
    // switch off again.
    for (const QJsonValue& on : {QJsonValue(true), QJsonValue(1), QJsonValue("1")}) {
        limeIntegration lime;
        lime.parseFromJSON({{"active", on}});
        QVERIFY(lime.enabled());
        lime.parseFromJSON({{"active", "0"}});
        QVERIFY(!lime.enabled());
    }

    dynamics365Integration dynamics;
    dynamics.setTriggerOnAllPhoneDevices(false);
    dynamics.setApi(QStringLiteral("previous"));
    // A record with nothing but an id must not reset the other values: the switch stays off,
    // although a fresh section has it on.
    dynamics.parseFromJSON({{"id", "r-1"}});
    QVERIFY(!dynamics.triggerOnAllPhoneDevices());
    // The settings object is merged key by key. It holds only url, so api keeps "previous", and
    // the id from the earlier read stays as well.
    dynamics.parseFromJSON(objectOf(R"({"settings":{"url":"u"}})"));
    QCOMPARE(dynamics.api(), QStringLiteral("previous"));
    QCOMPARE(dynamics.id(), QStringLiteral("r-1"));

    limeIntegration fresh;
    QSignalSpy changed(&fresh, &zuv::listItem::dataChanged);
    fresh.setIsNew(true);
    // A fresh record is already new, so setting it to new is no change and gives no signal.
    QCOMPARE(changed.count(), 0);
    fresh.setIsNew(false);
    QCOMPARE(changed.count(), 1);
    // Once the record is no longer new, its type is not sent again.
    QVERIFY(!fresh.toJSON().contains("crm_type"));
}

// Runs with a core application object only, so no display is needed.
QTEST_GUILESS_MAIN(tst_sectionrules)
#include "tst_sectionrules.moc"
