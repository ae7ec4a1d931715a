/*
 * Translates between the section and the platform's JSON record in both directions. Text fields go
 * through the m_settings table and call events through eventSwitches(), so reading and writing use
 * the same keys. Parsing ends the new state, after which toJSON() no longer names the CRM type.
 */
#include "settings/platformintegration.h"

#include <QSignalBlocker>

namespace zuvPref {

namespace {

const QString recordIdKey = QStringLiteral("id");
const QString crmTypeKey = QStringLiteral("crm_type");
const QString activeKey = QStringLiteral("active");
const QString settingsKey = QStringLiteral("settings");
const QString triggersKey = QStringLiteral("triggers");
const QString allAccountsKey = QStringLiteral("trigger_on_all_accounts");

int flag(bool value)
{
    return value ? 1 : 0;
}

} // namespace

platformIntegration::platformIntegration(const QString& crmType, const QList<sectionJson::textField>& settings)
    : callTriggers(true)
    , m_crmType(crmType)
    , m_settings(settings)
{
    setEnabled(false);
}

void platformIntegration::setIsNew(bool value)
{
    if (assignIfChanged(m_isNew, value))
        Q_EMIT dataChanged();
}

void platformIntegration::setPhoneDevicesIds(const QStringList& ids)
{
    replacePhoneDevicesIds(ids);
}

bool platformIntegration::parseFromJSON(const QJsonObject& object)
{
    {
        // Holds back the signals of the setters below. The block must close before dataChanged is
        // emitted, or that signal would be swallowed too; listeners thus see the whole record in
        // one change.
        const QSignalBlocker quiet(this);
        m_isNew = false;
        // Starts from the current id, the value to keep when the record has none; the switches
        // below are read the same way.
        QString recordId = id();
        sectionJson::readText(object, recordIdKey, recordId, sectionJson::textForm::plain);
        setId(recordId);
        bool active = enabled();
        sectionJson::readBool(object, activeKey, active);
        setEnabled(active);

        // A missing or non-object "settings" becomes an empty object here.
        const QJsonObject settings = object.value(settingsKey).toObject();
        sectionJson::readFields(settings, m_settings, sectionJson::textForm::plain);
        bool allAccounts = triggerOnAllPhoneDevices();
        sectionJson::readBool(settings, allAccountsKey, allAccounts);
        setTriggerOnAllPhoneDevices(allAccounts);

        const QJsonObject triggers = object.value(triggersKey).toObject();
        for (const eventSwitch& trigger : eventSwitches()) {
            bool value = (this->*trigger.get)();
            sectionJson::readBool(triggers, QString::fromLatin1(trigger.recordKey), value);
            (this->*trigger.set)(value);
        }
    }
    Q_EMIT dataChanged();
    return true;
}

QJsonObject platformIntegration::toJSON() const
{
    QJsonObject settings;
    sectionJson::writeFields(settings, m_settings, sectionJson::textForm::plain);
    settings.insert(allAccountsKey, flag(triggerOnAllPhoneDevices()));

    QJsonObject triggers;
    for (const eventSwitch& trigger : eventSwitches())
        triggers.insert(QString::fromLatin1(trigger.recordKey), flag((this->*trigger.get)()));

    // Neither the record's id nor phoneDevicesIds is part of the body.
    QJsonObject record{{activeKey, flag(enabled())}, {settingsKey, settings}, {triggersKey, triggers}};
    if (m_isNew)
        record.insert(crmTypeKey, m_crmType);
    return record;
}

} // namespace zuvPref
