/*
 * Holds the state of one call leg and merges new data into it by three routes that treat absent
 * values differently. readRecord, where parseFromJSON ends, keeps the present value for a key the
 * record lacks; takeRecord resets most such fields to their defaults; update copies another
 * channel. The last two keep the program call id and the Call-ID when the source carries none. The
 * phone device is no part of a record but is looked up by id in the context's list, so the id must
 * be stored before the lookup.
 */
#include "calls/channel.h"

#include "base/list.h"
#include "calls/callscontext.h"
#include "calls/jsonrecord.h"

namespace zuv {

// A null context is replaced by the shared empty one, so m_context is never null and
// findPhoneDevice uses it unchecked.
channel::channel(const callsContext* context)
    : m_context(context ? context : &callsContext::none())
{
}

// Changes the id alone; the resolved device stays as it is until a record is taken or
// setPhoneDevice is called.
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

void channel::setDialogCallId(const QString& value)
{
    if (m_dialogCallId == value)
        return;
    m_dialogCallId = value;
    Q_EMIT dataChanged();
}

void channel::setPhoneDevice(const QSharedPointer<zuv::phoneDevice>& value)
{
    // Compares the pointers, so a change inside the same device is not announced here.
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

channel::record channel::record::read(const QJsonObject& object)
{
    // No item exists yet, so the class's static meta-object stands in for an owner in the
    // warnings.
    const jsonRecord json(object, channel::staticMetaObject);
    // Filled by position, in the order of the struct's members. Mind the two alike keys:
    // "pjsip_callid" is the integer program call id, "sip_callid" the textual Call-ID.
    return {json.text("id"),          json.text("pbx_account_id"), json.text("state_text"),
            json.integer("pjsip_callid"), json.integer("state"),     json.flag("answer"),
            json.text("sip_callid")};
}

bool channel::parseFromJSON(const QJsonObject& object)
{
    readRecord(record::read(object));
    return true;
}

void channel::readRecord(const record& leg)
{
    if (leg.id)
        setId(*leg.id);
    // The fields are written directly, not through the setters, so that one dataChanged covers
    // them together. Only an absent key keeps the old value: an unreadable "state" is present and
    // stores -1.
    m_phoneDeviceId = leg.phoneDeviceId.value_or(m_phoneDeviceId);
    m_statusText = leg.statusText.value_or(m_statusText);
    m_sipCallId = leg.sipCallId.value_or(m_sipCallId);
    m_dialogCallId = leg.dialogCallId.value_or(m_dialogCallId);
    m_status = leg.status.value_or(m_status);
    // A boolean is read as itself (false included); a number is 0 or not.
    m_answer = leg.answer.value_or(m_answer);
    // Always, so that a device added since the last record is found.
    m_phoneDevice = findPhoneDevice();
    Q_EMIT dataChanged();
}

bool channel::takeRecord(const record& leg)
{
    // Joined with |= because a short-circuiting || would skip the later stores after the first
    // change. The device id goes first, as findPhoneDevice reads it.
    bool changed = store(m_phoneDeviceId, leg.phoneDeviceId.value_or(QString()));
    changed |= store(m_statusText, leg.statusText.value_or(QString()));
    changed |= store(m_phoneDevice, findPhoneDevice());
    changed |= store(m_status, leg.status.value_or(int(ChannelStatus::Unknown)));
    changed |= store(m_answer, leg.answer.value_or(false));
    // A program call id this client assigned survives a record without one.
    if (const int sipCallId = leg.sipCallId.value_or(-1); sipCallId != -1)
        changed |= store(m_sipCallId, sipCallId);
    // So does the Call-ID the softphone reported.
    if (const QString dialog = leg.dialogCallId.value_or(QString()); !dialog.isEmpty())
        changed |= store(m_dialogCallId, dialog);
    // A leg found in a record is current again; this alone does not count as a change in the
    // result.
    setDeprecated(false);
    // A new id is told by setId, so that the lists index the leg again.
    if (const QString newId = leg.id.value_or(QString()); newId != id()) {
        // A record without an id counts as one with an empty id, so it replaces an id the leg had.
        setId(newId);
        return true;
    }
    if (changed)
        Q_EMIT dataChanged();
    return changed;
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
    // Taken as the source resolved it, without a lookup in this channel's own context.
    m_phoneDevice = source->m_phoneDevice;
    m_status = source->m_status;
    m_answer = source->m_answer;
    // With 4 here and -1 in the source, 4 stays; a source holding 7 replaces it.
    if (source->m_sipCallId != -1)
        m_sipCallId = source->m_sipCallId;
    if (!source->m_dialogCallId.isEmpty())
        m_dialogCallId = source->m_dialogCallId;
    Q_EMIT dataChanged();
    return true;
}

QSharedPointer<zuv::phoneDevice> channel::findPhoneDevice() const
{
    const zuv::list* devices = m_context->phoneDevices();
    // The cast gives null for a list item that is not a phone device.
    return devices ? devices->getById(m_phoneDeviceId).objectCast<zuv::phoneDevice>() : nullptr;
}

} // namespace zuv
