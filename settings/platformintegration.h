#pragma once

#include "settings/calltriggers.h"
#include "settings/sectionjson.h"

namespace zuvPref {

// A CRM connector whose settings the platform keeps (Dynamics 365, Lime
// CRM): the section mirrors the platform's record of the connector for the
// user. parseFromJSON reads a record as "/user/crm" returns it; toJSON is
// the body a save sends there. Booleans travel as the numbers 1 and 0,
// texts as they are (never percent-encoded, nor decoded when read). The
// list item's id is the record's id, empty until the platform stored it.
// Sections of this kind are not written to the settings files.
class platformIntegration : public callTriggers
{
    Q_OBJECT
    // The platform holds no record yet; the body then names the CRM type.
    Q_PROPERTY(bool isNew READ isNew NOTIFY dataChanged)
    // Ids of the phone devices watched while triggerOnAllPhoneDevices is
    // false; not exchanged with the platform, so lost at exit.
    Q_PROPERTY(QStringList phoneDevicesIds READ phoneDevicesIds WRITE setPhoneDevicesIds NOTIFY dataChanged)

public:
    bool isNew() const { return m_isNew; }
    // Set to false by the connector once a save returned the record's id.
    void setIsNew(bool value);
    // Replaces the list; dataChanged only when it differs.
    void setPhoneDevicesIds(const QStringList& ids);

    // Takes a record from the platform: "id", "active", "settings" and
    // "triggers" as present; the section is no longer new.
    bool parseFromJSON(const QJsonObject& object) override;
    // The record to send: "crm_type" (only while new), "active", "settings"
    // and "triggers".
    QJsonObject toJSON() const override;

protected:
    // crmType: the platform's name of the CRM; settings: the service's
    // texts, members of the object being built, under their keys in "settings".
    platformIntegration(const QString& crmType, const QList<sectionJson::textField>& settings);

private:
    QString m_crmType;
    QList<sectionJson::textField> m_settings;
    bool m_isNew = true;
};

} // namespace zuvPref
