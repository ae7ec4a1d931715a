#pragma once

#include "base/listitem.h"
#include "contactcentre/contactcentrecontext.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWeakPointer>

#include <optional>

Q_MOC_INCLUDE("contactcentre/webchathistory.h")
Q_MOC_INCLUDE("contactcentre/webchatsession.h")
Q_MOC_INCLUDE("contacts/contact.h")

namespace zuv {

class contact;
class networkRequest;
class webchatHistory;
class webchatSession;

// One message of a web chat, by the visitor, a colleague or the user. Live
// chats hold their messages in the session's list; ended chats build them
// from their history events. The list id is the platform's message id, "0"
// for a message written here until the platform answers.
//
// The links back to the older message, the session and the history are
// weak: the session and the history own their messages, and a message never
// keeps its chat or its neighbour alive.
class webchatMessage : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(int seqno READ seqno NOTIFY dataChanged)
    // First message of a run by one author: the view shows the header line.
    Q_PROPERTY(bool isFirst READ isFirst WRITE setIsFirst NOTIFY dataChanged)
    Q_PROPERTY(bool isDelivered READ isDelivered WRITE setIsDelivered NOTIFY dataChanged)
    Q_PROPERTY(bool isDeleted READ isDeleted WRITE setIsDeleted NOTIFY dataChanged)
    // Written by the view's editor: it also tells the session, which keeps
    // only one own message in editing state.
    Q_PROPERTY(bool isEditing READ isEditing WRITE setIsEditingFromView NOTIFY dataChanged)
    Q_PROPERTY(bool isEdited READ isEdited WRITE setIsEdited NOTIFY dataChanged)
    Q_PROPERTY(QDateTime created READ created WRITE setCreated NOTIFY dataChanged)
    Q_PROPERTY(QString createdWhenText READ createdWhenText WRITE setCreatedWhenText NOTIFY dataChanged)
    Q_PROPERTY(QString eventType READ eventType WRITE setEventType NOTIFY dataChanged)
    // The text as written, never markup: views show it as plain text, since
    // the visitor writes what they like.
    Q_PROPERTY(QString textContent READ textContent WRITE setTextContent NOTIFY dataChanged)
    // The author's platform user id; "0" for the visitor.
    Q_PROPERTY(QString pbxUserId READ pbxUserId NOTIFY dataChanged)
    // The message shown before this one (the older one); null when none.
    Q_PROPERTY(zuv::webchatMessage* previousMessage READ previousMessageItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::webchatSession* session READ sessionItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::webchatHistory* history READ historyItem NOTIFY dataChanged)
    // The colleague who wrote it; null for own and visitor messages.
    Q_PROPERTY(zuv::contact* contact READ contactItem NOTIFY dataChanged)
    Q_PROPERTY(bool isOwn READ isOwn NOTIFY dataChanged)

public:
    // The context must outlive the message.
    explicit webchatMessage(zuv::contactCentreContext& context = zuv::contactCentreContext::none());
    ~webchatMessage() override;

    int seqno() const { return m_seqno; }
    bool isFirst() const { return m_isFirst; }
    void setIsFirst(bool value);
    bool isDelivered() const { return m_isDelivered; }
    void setIsDelivered(bool value);
    bool isDeleted() const { return m_isDeleted; }
    void setIsDeleted(bool value);
    bool isEditing() const { return m_isEditing; }
    // tellSession false for the session's own calls, so it is not asked back.
    void setIsEditing(bool value, bool tellSession = true);
    void setIsEditingFromView(bool value) { setIsEditing(value); }
    bool isEdited() const { return m_isEdited; }
    void setIsEdited(bool value);
    QDateTime created() const { return m_created; }
    // Also reformats the display time and recomputes the run header.
    void setCreated(const QDateTime& value);
    QString createdWhenText() const { return m_createdWhenText; }
    void setCreatedWhenText(const QString& value);
    QString eventType() const { return m_eventType; }
    void setEventType(const QString& value);
    QString textContent() const { return m_textContent; }
    void setTextContent(const QString& value);
    QString pbxUserId() const { return m_pbxUserId; }
    // Recomputes isOwn, the colleague and the run header.
    void setPbxUserId(const QString& value);
    QString sessionId() const { return m_sessionId; }
    bool isOwn() const { return m_isOwn; }
    // Read flag of the chat's unread count; no signal.
    bool isRead() const { return m_isRead; }
    void setIsRead(bool value) { m_isRead = value; }

    QSharedPointer<zuv::webchatMessage> previousMessage() const { return m_previousMessage.toStrongRef(); }
    zuv::webchatMessage* previousMessageItem() const { return previousMessage().data(); }
    void setPreviousMessage(const QSharedPointer<zuv::webchatMessage>& value);
    QSharedPointer<zuv::webchatSession> session() const { return m_session.toStrongRef(); }
    zuv::webchatSession* sessionItem() const { return session().data(); }
    void setSession(const QSharedPointer<zuv::webchatSession>& value);
    QSharedPointer<zuv::webchatHistory> history() const { return m_history.toStrongRef(); }
    zuv::webchatHistory* historyItem() const { return history().data(); }
    void setHistory(const QSharedPointer<zuv::webchatHistory>& value);
    QSharedPointer<zuv::contact> contact() const { return m_contact; }
    zuv::contact* contactItem() const { return m_contact.data(); }

    // Fills the message from a platform message object; false, reading
    // nothing, without an own user.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes every value of another message.
    bool update(QSharedPointer<zuv::listItem> other) override;
    // Prepares a message written here or built from history data: id "0",
    // not delivered. Without an own user it changes nothing.
    void init(const QString& eventType, const QString& pbxUserId, const QString& text);

    // A message text of the platform as typed: a string is taken as it
    // stands (never percent-decoded), a number as its decimal text.
    static QString plainText(const QJsonValue& value);

public Q_SLOTS:
    // Edits the message on the platform; the change shows when the
    // platform's message event arrives.
    void requestUpdate(const QString& messageText);
    // Deletes the message on the platform; shown with the message event.
    void requestDelete();
    // Confirms a received message as delivered; on success the session
    // marks its received messages up to this one delivered.
    void requestDelivered();
    // Formats created for display; the view calls it hourly so that
    // "today" moves on.
    void updateMessageCreatedWhenText();

private:
    template <typename T>
    void assign(T& field, const T& value);
    // isOwn and the colleague from pbxUserId; false without an own user.
    bool updateAuthor();
    void updateIsFirst();
    void onDeliveredConfirmed();
    // The message with this id in the session's list (which may hold
    // another copy of it); null when none.
    QSharedPointer<zuv::webchatMessage> listedIn(zuv::webchatSession* owner) const;
    zuv::networkRequest* send(const QString& description, QNetworkAccessManager::Operation verb,
                              QStringList segments, const std::optional<QJsonObject>& json = std::nullopt);

    zuv::contactCentreContext& m_context;
    QWeakPointer<zuv::webchatMessage> m_previousMessage;
    QWeakPointer<zuv::webchatSession> m_session;
    QWeakPointer<zuv::webchatHistory> m_history;
    QSharedPointer<zuv::contact> m_contact;
    QDateTime m_created;
    QString m_createdWhenText;
    QString m_sessionId;
    QString m_textContent;
    QString m_pbxUserId;
    QString m_eventType;
    int m_seqno = 0;
    bool m_isOwn = false;
    bool m_isFirst = false;
    bool m_isDelivered = false;
    bool m_isEditing = false;
    bool m_isEdited = false;
    bool m_isDeleted = false;
    bool m_isRead = false;
};

} // namespace zuv
