#pragma once

#include "contactcentre/webchatlistitem.h"

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// One event of an ended web chat as the platform keeps it; createdWhen
// holds the event's time. Text events become the chat's read-only messages.
// The list id stays empty.
class webchatHistoryEvent : public zuv::webchatListItem
{
    Q_OBJECT

public:
    webchatHistoryEvent();

    QString sessionId() const { return m_sessionId; }
    void setSessionId(const QString& value);
    // "pending", "deleted", "updated" or another state.
    QString msgState() const { return m_msgState; }
    void setMsgState(const QString& value);
    // "text" for a chat message.
    QString eventType() const { return m_eventType; }
    void setEventType(const QString& value);
    // The message text as typed.
    QString textMsg() const { return m_textMsg; }
    void setTextMsg(const QString& value);
    // The author's platform user id as decimal text; "0" for the visitor.
    QString pbxUserId() const { return m_pbxUserId; }
    void setPbxUserId(const QString& value);

    bool parseFromJSON(const QJsonObject& object) override;
    // Takes no values: an event never changes once read.
    bool update(QSharedPointer<zuv::listItem> other) override;

private:
    void assign(QString& field, const QString& value);

    QString m_sessionId;
    QString m_msgState;
    QString m_eventType;
    QString m_textMsg;
    QString m_pbxUserId;
};

} // namespace zuv
