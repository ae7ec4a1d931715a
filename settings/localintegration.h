#pragma once

#include "settings/calltriggers.h"
#include "settings/sectionjson.h"

namespace zuvPref {

// A CRM or helpdesk connector whose settings the client keeps in the
// settings file: its on switch (the list item's enabled flag, key
// "enabled"), its credentials (texts, stored percent-encoded) and the call
// events and phone devices on which it opens the caller's record by itself.
class localIntegration : public callTriggers
{
    Q_OBJECT
    // Ids of the phone devices watched while triggerOnAllPhoneDevices is
    // false; the pages replace it as a whole.
    Q_PROPERTY(QStringList phoneDevicesIds READ phoneDevicesIds WRITE setPhoneDevicesIds NOTIFY dataChanged)

public:
    // Replaces the list; dataChanged only when it differs.
    void setPhoneDevicesIds(const QStringList& ids);

    // Reads "enabled", the texts, the switches and the device list present.
    bool parseFromJSON(const QJsonObject& object) override;
    // Those keys, every one, texts percent-encoded.
    QJsonObject toJSON() const override;

protected:
    // texts: the class's stored texts, members of the object being built.
    localIntegration(bool enabled, bool allPhoneDevices, const QList<sectionJson::textField>& texts);

private:
    QList<sectionJson::textField> m_texts;
};

} // namespace zuvPref
