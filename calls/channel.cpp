#include "calls/channel.h"

#include "base/list.h"
#include "calls/callscontext.h"
#include "calls/jsonrecord.h"

namespace zuv {

channel::channel(const callsContext* context)
    : m_context(context ? context : &callsContext::none())
{
}

void channel::setPhoneDeviceId(const QString& value)
{
    if (m_phoneDeviceId == value)
        return;
    m_phoneDeviceId = value;
    Q_EMIT dataChanged();
}

void channel::setStatusText(const QString& value)
{
    if (m_statusText == value)
        return;
    m_statusText = value;
    Q_EMIT dataChanged();
}

void channel::setSipCallId(int value)
{
    if (m_sipCallId == value)
        return;
    m_sipCallId = value;
    Q_EMIT dataChanged();
}

void channel::setPhoneDevice(const QSharedPointer<zuv::phoneDevice>& value)
{
    if (m_phoneDevice == value)
        return;
    m_phoneDevice = value;
    Q_EMIT dataChanged();
}

void channel::setStatus(int value)
{
    if (m_status == value)
        return;
    m_status = value;
    Q_EMIT dataChanged();
}

QString channel::displayText() const
{
    return m_phoneDevice ? m_phoneDevice->label() : QString();
}

bool channel::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    QString id;
    if (record.readText("id", id))
        setId(id);
    record.readText("pbx_account_id", m_phoneDeviceId);
    record.readText("state_text", m_statusText);
    record.readInt("pjsip_callid", m_sipCallId);
    record.readInt("state", m_status);
    // A boolean is read as itself (false included); a number is 0 or not.
    record.readBool("answer", m_answer);
    // Always, so that a device added since the last record is found.
    m_phoneDevice = findPhoneDevice();
    Q_EMIT dataChanged();
    return true;
}

bool channel::update(QSharedPointer<zuv::listItem> other)
{
    const channel* source = updateSource<channel>(other);
    if (!source)
        return false;
    setId(source->id());
    setDeprecated(source->deprecated());
    m_phoneDeviceId = source->m_phoneDeviceId;
    m_statusText = source->m_statusText;
    m_phoneDevice = source->m_phoneDevice;
    m_status = source->m_status;
    m_answer = source->m_answer;
    if (source->m_sipCallId != -1)
        m_sipCallId = source->m_sipCallId;
    Q_EMIT dataChanged();
    return true;
}

QSharedPointer<zuv::phoneDevice> channel::findPhoneDevice() const
{
    const zuv::list* devices = m_context->phoneDevices();
    return devices ? devices->getById(m_phoneDeviceId).objectCast<zuv::phoneDevice>() : nullptr;
}

} // namespace zuv
