/*
 * Stores one event of an ended chat, filled from a JSON object or through the setters. The setters
 * share one path that signals only when the stored value really changed, while parsing writes the
 * fields directly and signals once at its end. Merging from another item checks the type but
 * copies nothing.
 */
#include "contactcentre/webchathistoryevent.h"

#include "base/utility.h"
#include "contactcentre/webchatmessage.h"

namespace zuv {

webchatHistoryEvent::webchatHistoryEvent() = default;

void webchatHistoryEvent::assign(QString& field, const QString& value)
{
    if (store(field, value))
        Q_EMIT dataChanged();
}

void webchatHistoryEvent::setSessionId(const QString& value) { assign(m_sessionId, value); }
void webchatHistoryEvent::setMsgState(const QString& value) { assign(m_msgState, value); }
void webchatHistoryEvent::setEventType(const QString& value) { assign(m_eventType, value); }
void webchatHistoryEvent::setTextMsg(const QString& value) { assign(m_textMsg, value); }
void webchatHistoryEvent::setPbxUserId(const QString& value) { assign(m_pbxUserId, value); }

bool webchatHistoryEvent::parseFromJSON(const QJsonObject& object)
{
    // Absent keys fall back to the helpers' defaults, so parsing again overwrites these fields
    // instead of keeping earlier values.
    m_sessionId = utility::parseStringFromIntOrDefault(object, QStringLiteral("session_id"));
    m_msgState = utility::parseStringOrDefault(object, QStringLiteral("msg_state"));
    m_eventType = utility::parseStringOrDefault(object, QStringLiteral("event_type"));
    m_textMsg = webchatMessage::plainText(object.value(QStringLiteral("text_msg")));
    m_pbxUserId = utility::parseStringFromIntOrDefault(object, QStringLiteral("pbx_user_id"));
    const QDateTime added = utility::parseDateTime(object.value(QStringLiteral("added_utc")));
    // An unreadable time leaves createdWhen as it was. A valid one goes through the setter, so its
    // hook and signal run before the final signal below.
    if (added.isValid())
        setCreatedWhen(added.toLocalTime());
    Q_EMIT dataChanged();
    return true;
}

bool webchatHistoryEvent::update(QSharedPointer<listItem> other)
{
    if (!updateSource<webchatHistoryEvent>(other))
        return false;
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
