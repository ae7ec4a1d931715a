/*
 * Loads, stores and guards the settings of a connector through a table of keys and pointers into
 * the derived object. Reading and writing JSON walk the same table, and secrets are found in it by
 * key.
 */
#include "settings/localintegration.h"

#include <QSignalBlocker>

namespace zuvPref {

namespace {

const QString enabledKey = QStringLiteral("enabled");

} // namespace

localIntegration::localIntegration(bool enabled, bool allPhoneDevices,
                                   const QList<sectionJson::textField>& texts, const QStringList& secretKeys)
    : callTriggers(allPhoneDevices)
    , m_texts(texts)
    , m_secretKeys(secretKeys)
{
    // The derived part is not built yet, so no derived override of setEnabled can run here.
    setEnabled(enabled);
}

void localIntegration::setPhoneDevicesIds(const QStringList& ids)
{
    replacePhoneDevicesIds(ids);
}

bool localIntegration::parseFromJSON(const QJsonObject& object)
{
    {
        // The inner scope ends the blocking before dataChanged below, which would otherwise be
        // swallowed too.
        const QSignalBlocker quiet(this);
        bool on = enabled();
        sectionJson::readBool(object, enabledKey, on);
        // The list item's own setter: reading a file must not run a
        // class's side effects of switching off.
        listItem::setEnabled(on);
        sectionJson::readFields(object, m_texts, sectionJson::textForm::encoded);
        readTriggers(object);
    }
    Q_EMIT dataChanged();
    return true;
}

QJsonObject localIntegration::toJSON() const
{
    QJsonObject object{{enabledKey, enabled()}};
    sectionJson::writeFields(object, m_texts, sectionJson::textForm::encoded);
    writeTriggers(object);
    return object;
}

QString localIntegration::secret(const QString& key) const
{
    const QString* field = secretField(key);
    return field ? *field : QString();
}

void localIntegration::setSecret(const QString& key, const QString& value)
{
    QString* field = secretField(key);
    // A key that names no secret is ignored without a signal, like an equal value.
    if (!field || !assignIfChanged(*field, value))
        return;
    Q_EMIT dataChanged();
    Q_EMIT secretChanged(key);
}

QString* localIntegration::secretField(const QString& key) const
{
    // A text must be listed as secret to be reachable: with only "token" listed, asking for
    // "domain" gives nullptr although it is in m_texts.
    if (!m_secretKeys.contains(key))
        return nullptr;
    for (const sectionJson::textField& text : m_texts) {
        if (text.key == key)
            return text.field;
    }
    return nullptr;
}

} // namespace zuvPref
