/*
 * Keeps one phone device's values current from three directions: single setters, a platform record
 * and another device item. The setters go through assign, which signals only a real change, while
 * parseFromJSON and update write the fields directly and emit dataChanged once after the last one,
 * even if nothing differed. A view woken by that signal therefore finds the fields already filled
 * together.
 */
#include "calls/phonedevice.h"

#include "calls/jsonrecord.h"

namespace zuv {

// The comparison keeps a setter called with the current value from waking the views.
template <typename T>
void phoneDevice::assign(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT dataChanged();
}

void phoneDevice::setDeviceId(const QString& value) { assign(m_deviceId, value); }
void phoneDevice::setUserId(const QString& value) { assign(m_userId, value); }
void phoneDevice::setName(const QString& value) { assign(m_name, value); }
void phoneDevice::setLabel(const QString& value) { assign(m_label, value); }
void phoneDevice::setManufacture(const QString& value) { assign(m_manufacture, value); }
void phoneDevice::setModel(const QString& value) { assign(m_model, value); }
void phoneDevice::setStatusText(const QString& value) { assign(m_statusText, value); }
void phoneDevice::setDeviceType(const QString& value) { assign(m_deviceType, value); }
void phoneDevice::setCellNumber(const QString& value) { assign(m_cellNumber, value); }
void phoneDevice::setLine(int value) { assign(m_line, value); }
// The cast gives assign the field's own type: m_status is an int, and T cannot be deduced from an
// int and an enumerator at once.
void phoneDevice::setStatus(PhoneDeviceStatus::Enum value) { assign(m_status, int(value)); }
void phoneDevice::setStatusDnd(int value) { assign(m_statusDnd, value); }
void phoneDevice::setStatusCallWaiting(int value) { assign(m_statusCallWaiting, value); }

QString phoneDevice::displayText() const
{
    return m_label;
}

// Does not touch m_cellNumber, so a number given through setCellNumber survives a parse.
bool phoneDevice::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    QString id;
    if (record.readText("id", id))
        setId(id);
    record.readText("pbx_device_id", m_deviceId);
    record.readText("pbx_user_id", m_userId);
    record.readText("name", m_name);
    record.readText("label", m_label);
    record.readText("manufacture", m_manufacture);
    record.readText("model", m_model);
    record.readText("status_text", m_statusText);
    record.readText("device_type", m_deviceType);
    record.readInt("line", m_line);
    record.readInt("status", m_status);
    record.readInt("status_dnd", m_statusDnd);
    record.readInt("status_callwaiting", m_statusCallWaiting);
    Q_EMIT dataChanged();
    return true;
}

bool phoneDevice::update(QSharedPointer<zuv::listItem> other)
{
    // Without a usable source nothing is written or signalled, and the caller gets false.
    const phoneDevice* source = updateSource<phoneDevice>(other);
    if (!source)
        return false;
    setId(source->id());
    setDeprecated(source->deprecated());
    m_deviceId = source->m_deviceId;
    m_userId = source->m_userId;
    m_name = source->m_name;
    m_label = source->m_label;
    m_manufacture = source->m_manufacture;
    m_model = source->m_model;
    m_statusText = source->m_statusText;
    m_deviceType = source->m_deviceType;
    // Copied although no record supplies it, so a source that was only parsed brings its own
    // value, empty unless set.
    m_cellNumber = source->m_cellNumber;
    m_line = source->m_line;
    m_status = source->m_status;
    m_statusDnd = source->m_statusDnd;
    m_statusCallWaiting = source->m_statusCallWaiting;
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
