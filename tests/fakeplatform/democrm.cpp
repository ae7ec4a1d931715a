/*
 * Builds the starting CRM records and callers, checks the JSON bodies that are to change them, and
 * converts accepted records into the stored form. The checks return the text of the first problem
 * found, and an empty text means that the body can be used. storedForm and setCallers check
 * nothing themselves, so recordProblem and callersProblem have to run first on the same input. A
 * settings or trigger key added to the lists below becomes required and is stored as well.
 */
#include "tests/fakeplatform/democrm.h"

#include <QStringList>

namespace {

const QStringList limeTexts{"domain", "token"};
const QStringList dynamicsTexts{"client_id", "tenant_id", "client_secret", "url", "api"};
const QString allAccountsKey = QStringLiteral("trigger_on_all_accounts");
const QStringList triggerKeys{"incoming_call", "outgoing_call", "incoming_call_answered", "outgoing_call_answered",
                              "call_hangup"};
const QStringList recordKeys{"crm_type", "active", "settings", "triggers"};

// Every type other than Lime gets the Dynamics keys, so the type has to pass isKnownType first.
const QStringList& textsOf(const QString& type)
{
    return type == QLatin1String(demoCrm::limeType) ? limeTexts : dynamicsTexts;
}

bool isKnownType(const QString& type)
{
    return type == QLatin1String(demoCrm::limeType) || type == QLatin1String(demoCrm::dynamicsType);
}

// The client writes its flags as 0 and 1; JSON booleans are taken too.
bool isFlag(const QJsonValue& value)
{
    // A missing key reads as an undefined value, which is neither boolean nor number, so this test
    // also makes the key required.
    return value.isBool() || (value.isDouble() && (value.toDouble() == 0 || value.toDouble() == 1));
}

bool flagOf(const QJsonValue& value)
{
    return value.isBool() ? value.toBool() : value.toDouble() != 0;
}

QString unknownKey(const QJsonObject& object, const QStringList& known)
{
    for (const QString& key : object.keys()) {
        if (!known.contains(key))
            return key;
    }
    return {};
}

// The problem with one object whose keys are all required: texts and flags.
QString objectProblem(const QJsonObject& object, const QString& name, const QStringList& texts,
                      const QStringList& flags)
{
    const QString extra = unknownKey(object, texts + flags);
    if (!extra.isEmpty())
        return QStringLiteral("%1 has an unknown key: %2").arg(name, extra);
    // A missing text fails here too: Lime settings with only "domain" give "settings.token must be
    // a string". An empty string passes.
    for (const QString& key : texts) {
        if (!object.value(key).isString())
            return QStringLiteral("%1.%2 must be a string").arg(name, key);
    }
    for (const QString& key : flags) {
        if (!isFlag(object.value(key)))
            return QStringLiteral("%1.%2 must be a boolean (or 0 or 1)").arg(name, key);
    }
    return {};
}

QJsonObject record(const QString& type, int id, bool active, const QJsonObject& texts)
{
    QJsonObject settings = texts;
    settings[allAccountsKey] = true;
    QJsonObject triggers;
    for (const QString& key : triggerKeys)
        triggers[key] = false;
    return {{"id", id}, {"crm_type", type}, {"active", active}, {"settings", settings}, {"triggers", triggers}};
}

} // namespace

demoCrm demoCrm::generate()
{
    demoCrm crm;
    const QString lime = QLatin1String(limeHost);
    const QString dynamics = QLatin1String(dynamicsHost);
    // The entries in the braces are evaluated from left to right, so the Lime record gets id
    // 2800001, the Dynamics one 2800002, and nextRecordId is left at 2800003.
    crm.records[demoUser] = {
        record(limeType, crm.nextRecordId++, true, {{"domain", lime}, {"token", "demo-lime-api-key"}}),
        record(dynamicsType, crm.nextRecordId++, false,
               {{"client_id", "0b6f4d2e-demo-app"},
                {"tenant_id", "demo-tenant"},
                {"client_secret", "demo-dynamics-secret"},
                {"url", dynamics},
                {"api", dynamics + "/api/data/v9.2"}})};
    // The caller of scripts/demo-call and the queue's external member.
    const QList<std::tuple<QString, QString, QString>> people{{"+4930555010", "30555010", "Ada Lovelace"},
                                                             {"+4930555019", "30555019", "Charles Babbage"}};
    int contact = 311;
    for (const auto& [number, national, name] : people) {
        const QString id = QString::number(contact++);
        crm.callers[limeType].insert(number, {{"name", name}, {"url", lime + "/person/" + id}});
        crm.callers[dynamicsType].insert(
            national, {{"name", name}, {"url", dynamics + "/main.aspx?pagetype=entityrecord&etn=contact&id=" + id}});
    }
    return crm;
}

QString demoCrm::recordProblem(const QJsonObject& body, const QString& storedType)
{
    // An empty storedType marks a new record, which takes its type from the body. A missing or
    // non-text "crm_type" becomes an empty text and is refused below.
    const QString type = storedType.isEmpty() ? body.value("crm_type").toString() : storedType;
    if (!isKnownType(type))
        return QStringLiteral("crm_type must be lime_crm or dynamics_365");
    if (body.contains("crm_type") && body.value("crm_type") != type)
        return QStringLiteral("crm_type cannot change: the record is ") + type;
    // "id" is not among the record keys, so a record sent back exactly as GET answers it is
    // refused here.
    const QString extra = unknownKey(body, recordKeys);
    if (!extra.isEmpty())
        return QStringLiteral("unknown key: ") + extra;
    if (!isFlag(body.value("active")))
        return QStringLiteral("active must be a boolean (or 0 or 1)");
    // This comes before toObject(), which would turn a wrong kind of value into an empty object
    // and report a missing key instead.
    if (!body.value("settings").isObject() || !body.value("triggers").isObject())
        return QStringLiteral("settings and triggers must be objects");
    const QString settings =
        objectProblem(body.value("settings").toObject(), "settings", textsOf(type), {allAccountsKey});
    if (!settings.isEmpty())
        return settings;
    return objectProblem(body.value("triggers").toObject(), "triggers", {}, triggerKeys);
}

// Picks the known keys one by one instead of copying the body, so the type and id come from the
// arguments and a flag sent as 1 is stored as true.
QJsonObject demoCrm::storedForm(const QJsonObject& body, const QString& type, int id)
{
    QJsonObject settings;
    const QJsonObject sent = body.value("settings").toObject();
    for (const QString& key : textsOf(type))
        settings[key] = sent.value(key);
    settings[allAccountsKey] = flagOf(sent.value(allAccountsKey));
    QJsonObject triggers;
    for (const QString& key : triggerKeys)
        triggers[key] = flagOf(body.value("triggers").toObject().value(key));
    return {{"id", id},
            {"crm_type", type},
            {"active", flagOf(body.value("active"))},
            {"settings", settings},
            {"triggers", triggers}};
}

// An empty table is accepted and changes nothing in setCallers; an empty list for a kind is
// accepted too and removes that kind's callers. Repeated numbers are not reported.
QString demoCrm::callersProblem(const QJsonObject& table)
{
    for (auto kind = table.begin(); kind != table.end(); ++kind) {
        if (!isKnownType(kind.key()) || !kind.value().isArray())
            return QStringLiteral("callers are {\"lime_crm\" | \"dynamics_365\": [{\"number\", \"name\", \"url\"}]}");
        for (const QJsonValue& entry : kind.value().toArray()) {
            // An entry that is not an object becomes an empty one here, so it is refused as a
            // caller without a number.
            const QJsonObject caller = entry.toObject();
            if (caller.value("number").toString().isEmpty())
                return QStringLiteral("every caller needs a number");
            if (!unknownKey(caller, {"number", "name", "url"}).isEmpty()
                || (caller.contains("name") && !caller.value("name").isString())
                || (caller.contains("url") && !caller.value("url").isString()))
                return QStringLiteral("a caller has only the texts number, name and url");
        }
    }
    return {};
}

void demoCrm::setCallers(const QJsonObject& table)
{
    for (auto kind = table.begin(); kind != table.end(); ++kind) {
        QHash<QString, QJsonObject>& known = callers[kind.key()];
        known.clear();
        for (const QJsonValue& entry : kind.value().toArray()) {
            QJsonObject caller = entry.toObject();
            // take() moves the number out of the object, so it is kept only as the hash key. When
            // a number is listed twice, the later entry replaces the earlier one.
            known.insert(caller.take("number").toString(), caller);
        }
    }
}

// Puts each number back into its caller, which gives the shape that setCallers reads. The lists
// follow the hash order, which need not be the order in which the callers were set.
QJsonObject demoCrm::callersJson() const
{
    QJsonObject table;
    for (auto kind = callers.cbegin(); kind != callers.cend(); ++kind) {
        QJsonArray list;
        for (auto caller = kind->cbegin(); caller != kind->cend(); ++caller) {
            QJsonObject entry = caller.value();
            entry["number"] = caller.key();
            list.append(entry);
        }
        table[kind.key()] = list;
    }
    return table;
}

qsizetype demoCrm::rowOf(const QString& user, const QString& id) const
{
    // value() gives an empty list for an unknown login without adding it to the records, so the
    // loop does not run and the result is -1.
    const QList<QJsonObject> rows = records.value(user);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (QString::number(rows[i].value("id").toInt()) == id)
            return i;
    }
    return -1;
}
