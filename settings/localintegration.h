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

    // Keys of the texts that are the connector's secrets.
    QStringList secretKeys() const { return m_secretKeys; }
    // A secret text by its key; empty for a key that names none.
    QString secret(const QString& key) const;
    // Stores a secret text; dataChanged and secretChanged only on a change.
    void setSecret(const QString& key, const QString& value);

Q_SIGNALS:
    // A secret text was set to another value (not emitted when a file is read).
    void secretChanged(const QString& key);

protected:
    // texts: the class's stored texts, members of the object being built;
    // secretKeys: the keys of those that are secrets.
    localIntegration(bool enabled, bool allPhoneDevices, const QList<sectionJson::textField>& texts,
                     const QStringList& secretKeys = {});

private:
    QString* secretField(const QString& key) const;

    QList<sectionJson::textField> m_texts;
    QStringList m_secretKeys;
};

} // namespace zuvPref
