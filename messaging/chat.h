#pragma once

#include "backend/pagedlist.h"
#include "base/list.h"
#include "base/listitem.h"
#include "base/listproxy.h"
#include "messaging/messagingcontext.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

Q_MOC_INCLUDE("contacts/contact.h")

namespace zuv {

class contact;
class networkRequest;

// One chat room as this client keeps it: name, owner, members (their
// directory entries, looked up by id), the messages loaded so far (row 0 the newest,
// older pages appended), the platform's message count, the unread counter,
// who is typing and the last message's summary line for the room list. The
// rooms live in the hub's chats list, which the chats manager fills; the
// assistant builds one more, marked isBot. Every property change is told by
// dataChanged, except writting (writtingChanged).
class chat : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QDateTime created READ created NOTIFY dataChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY dataChanged)
    // Section of the room list.
    Q_PROPERTY(QString folder READ folder NOTIFY dataChanged)
    // The last message as safe display text, cut short (chatMessage::summary).
    Q_PROPERTY(QString lastMessageContent READ lastMessageContent NOTIFY dataChanged)
    Q_PROPERTY(QDateTime lastMessageCreated READ lastMessageCreated NOTIFY dataChanged)
    // The own user is typing in this room (the input field sets it).
    Q_PROPERTY(bool writting READ writting WRITE setWritting NOTIFY writtingChanged)
    Q_PROPERTY(bool isOwn READ isOwn NOTIFY dataChanged)
    Q_PROPERTY(bool isBot READ isBot NOTIFY dataChanged)
    Q_PROPERTY(bool aiAutoTranslationEnabled READ aiAutoTranslationEnabled WRITE setAiAutoTranslationEnabled
                   NOTIFY dataChanged)
    Q_PROPERTY(bool aiAnswerHintsEnabled READ aiAnswerHintsEnabled WRITE setAiAnswerHintsEnabled NOTIFY dataChanged)
    // Setting 0 posts the read mark.
    Q_PROPERTY(int unreadCount READ unreadCount WRITE setUnreadCount NOTIFY dataChanged)
    Q_PROPERTY(zuv::list* messages READ messages CONSTANT)
    Q_PROPERTY(zuv::listProxy* members READ members CONSTANT)
    Q_PROPERTY(zuv::contact* firstMember READ firstMemberItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::contact* writtingContact READ writtingContactItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::contact* owner READ ownerItem NOTIFY dataChanged)
    // Messages the platform holds for the room, as last known; paging stops
    // when as many are loaded.
    Q_PROPERTY(int allRowsCount READ allRowsCount NOTIFY dataChanged)

public:
    static constexpr int pageSize = 50;

    // The context must outlive the room.
    explicit chat(zuv::messagingContext& context = zuv::messagingContext::none());
    ~chat() override;

    QDateTime created() const { return m_created; }
    void setCreated(const QDateTime& value);
    QString name() const { return m_name; }
    void setName(const QString& value);
    QString folder() const { return m_folder; }
    void setFolder(const QString& value);
    QString lastMessageContent() const { return m_lastMessageContent; }
    QDateTime lastMessageCreated() const { return m_lastMessageCreated; }
    // text must be display text (chatMessage::summary), never raw content.
    void setLastMessage(const QString& text, const QDateTime& created);
    QString lastMessageId() const { return m_lastMessageId; }
    void setLastMessageId(const QString& value);
    // The platform user id of the last message's author, from the room object.
    QString lastMessageAuthorId() const { return m_lastMessageAuthorId; }
    bool writting() const { return m_writting; }
    void setWritting(bool value);
    bool isOwn() const;
    bool isBot() const { return m_isBot; }
    void setIsBot(bool value);
    bool aiAutoTranslationEnabled() const { return m_aiAutoTranslationEnabled; }
    void setAiAutoTranslationEnabled(bool value);
    bool aiAnswerHintsEnabled() const { return m_aiAnswerHintsEnabled; }
    void setAiAnswerHintsEnabled(bool value);
    int unreadCount() const { return m_unreadCount; }
    void setUnreadCount(int value);
    int allRowsCount() const { return m_pages.total(); }
    void setAllRowsCount(int value);
    // A page request is in flight.
    bool loading() const { return m_pages.loading(); }

    zuv::list* messages() { return &m_messages; }
    zuv::listProxy* members() { return &m_members; }
    const QStringList& memberIds() const { return m_memberIds; }

    QSharedPointer<zuv::contact> firstMember() const { return m_firstMember; }
    zuv::contact* firstMemberItem() const { return m_firstMember.data(); }
    void setFirstMember(const QSharedPointer<zuv::contact>& value);
    QSharedPointer<zuv::contact> owner() const { return m_owner; }
    zuv::contact* ownerItem() const { return m_owner.data(); }
    // Stores the owner without a signal.
    void setOwner(const QSharedPointer<zuv::contact>& value);
    QSharedPointer<zuv::contact> writtingContact() const { return m_writtingContact; }
    zuv::contact* writtingContactItem() const { return m_writtingContact.data(); }
    // null clears it.
    void setWrittingContact(const QSharedPointer<zuv::contact>& value);

    // Reads a platform room object; a member id already present is not
    // added twice.
    bool parseFromJSON(const QJsonObject& object) override;
    // Copies nothing; tells dataChanged.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // Adds a directory list id ("<user id>_user") when it is not there yet.
    void addMemberId(const QString& id);
    // Removes every entry equal to id.
    void removeMemberId(const QString& id);
    // memberIds holds exactly these ids, in any order.
    bool hasExactMembers(const QStringList& ids) const;
    // Posts the room's read mark.
    void requestMarkRead();
    // A message the event channel announced goes on top and counts.
    void pushMessage(const QSharedPointer<zuv::listItem>& message);

public Q_SLOTS:
    // Asks the platform to rename the room; the name changes with the
    // platform's room event.
    void changeName(const QString& name);
    // Starts anew: no messages, no summary, no counters; a page still in
    // flight is dropped when it comes.
    void clear();
    // The own user leaves the room.
    void exit();
    // Fills the directory's member picker: the members first when
    // addMembersSection, with the rest of the directory.
    void initMembersPopupModel(bool addMembersSection);
    void initMembersPopupModel();
    // The picker with the members only.
    void initMembersOnlyPopupModel();
    // usersIds: directory list ids; ids the directory lacks are skipped.
    void requestJoinMembers(const QJsonArray& usersIds);
    void requestJoinMember(const QString& userId);
    void requestRemoveMember(const QString& userId);
    // The next older page of messages, unless one is in flight or all are
    // loaded.
    void requestNextRows();
    // The assistant's helpers for rooms; no assistant serves rooms yet.
    void requestAnswerHint();
    void requestSummary();
    void requestInterlocutorLanguage();
    void requestLastMessageTranslation();
    void requestMessageTranslation(const QString& messageId);
    void translateMessages(bool onlyUntranslated);
    void translateMessages();

Q_SIGNALS:
    void writtingChanged();
    void answerHintFinished(const QString& answer);
    void summaryFinished(const QString& summary);
    void interlocutorLanguageFinished(const QString& isoCode);

private:
    template <typename T>
    void assign(T& field, const T& value);
    void refilterMembers();
    void onMessagesCountChanged();
    // The page of a room that is still listed; none for a room gone.
    std::optional<zuv::pagedList::page> readPage(zuv::networkRequest& reply) const;
    void onRemoveMemberFinished();
    // Takes this room out of the hub's list on a later turn of the event
    // loop, never inside the reply that asked for it, and selects the first
    // room left.
    void removeFromChatsDeferred();
    bool inChats() const;
    zuv::networkRequest* send(QNetworkAccessManager::Operation verb, const QStringList& segments,
                              const QByteArray& body = {}, const QList<std::pair<QString, QString>>& query = {});
    void setPopupMembers(bool membersOnly, bool withMembers);

    zuv::messagingContext& m_context;
    int m_unreadCount = 0;
    bool m_writting = false;
    bool m_isBot = false;
    bool m_aiAutoTranslationEnabled = true;
    bool m_aiAnswerHintsEnabled = true;
    QDateTime m_created;
    QString m_name;
    QString m_folder;
    QString m_lastMessageAuthorId;
    QString m_lastMessageId;
    QString m_lastMessageContent;
    QDateTime m_lastMessageCreated;
    zuv::list m_messages;
    // Cleared with the room: a page asked before is dropped.
    zuv::pagedList m_pages{pageSize};
    QStringList m_memberIds;
    // The directory's entries of the members other than the own user.
    zuv::list m_memberEntries;
    zuv::listProxy m_members;
    QSharedPointer<zuv::contact> m_firstMember;
    QSharedPointer<zuv::contact> m_owner;
    QSharedPointer<zuv::contact> m_writtingContact;
};

} // namespace zuv
