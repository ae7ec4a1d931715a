/*
 * Keeps one chat room's state and turns user actions into REST requests. Requests go through
 * send(), which hands them to the context's REST manager and gives back a pointer for connecting
 * to the outcome. Room objects enter through parseFromJSON(), pages of older messages through
 * requestNextRows() and readPage(), new messages through pushMessage(). Members are kept as ids in
 * m_memberIds; refilterMembers() derives the visible entries from them and the directory, and has
 * to run after each change of either. A change in the number of messages refreshes the last
 * message's summary.
 */
#include "messaging/chat.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "messaging/chatmessage.h"
#include "messaging/chatnotice.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

#include <memory>

namespace zuv {

namespace {

// Carries the removed user's id on the request, from requestRemoveMember() to
// onRemoveMemberFinished().
const QString userIdKey = QStringLiteral("userId");

// Turns a platform user id into the directory's list id: "abc" becomes "abc_user". The members and
// the owner are looked up in this form.
QString userListId(const jsonRecord& record)
{
    return record.text("pbx_user_id").value_or(QString()) + QStringLiteral("_user");
}

} // namespace

chat::chat(messagingContext& context)
    : m_context(context)
    , m_folder(tr("Most Recent"))
{
    m_messages.setObjectName(QStringLiteral("chatMessagesListModel"));
    m_members.setSourceModel(&m_memberEntries);
    // Members are looked up by id: a view over the whole directory per room
    // costs every room the directory's size.
    if (contactsModel* directory = m_context.directory())
        connect(&directory->directory(), &list::countChanged, this, &chat::refilterMembers);
    // The summary line follows row 0, so loading, pushing and emptying messages all update it
    // through this one connection.
    connect(&m_messages, &list::countChanged, this, &chat::onMessagesCountChanged);
    // allRowsCount reads its value from m_pages but is announced by dataChanged, so the total's
    // signal is passed on here.
    connect(&m_pages, &pagedList::totalChanged, this, &listItem::dataChanged);
}

chat::~chat() = default;

// Writes the field through store() and signals only when that returns true, so a setter built on
// it signals at most once per call.
template <typename T>
void chat::assign(T& field, const T& value)
{
    if (store(field, value))
        Q_EMIT dataChanged();
}

void chat::setCreated(const QDateTime& value) { assign(m_created, value); }
void chat::setName(const QString& value) { assign(m_name, value); }
void chat::setFolder(const QString& value) { assign(m_folder, value); }
void chat::setLastMessageId(const QString& value) { assign(m_lastMessageId, value); }
void chat::setIsBot(bool value) { assign(m_isBot, value); }
void chat::setAiAutoTranslationEnabled(bool value) { assign(m_aiAutoTranslationEnabled, value); }
void chat::setAiAnswerHintsEnabled(bool value) { assign(m_aiAnswerHintsEnabled, value); }
void chat::setAllRowsCount(int value) { m_pages.setTotal(value); }
void chat::setFirstMember(const QSharedPointer<contact>& value) { assign(m_firstMember, value); }
void chat::setWrittingContact(const QSharedPointer<contact>& value) { assign(m_writtingContact, value); }

void chat::setOwner(const QSharedPointer<contact>& value)
{
    m_owner = value;
}

void chat::setLastMessage(const QString& text, const QDateTime& created)
{
    // Text and time are compared and stored together, so listeners get one signal and never see a
    // new text with an old time.
    if (text == m_lastMessageContent && created == m_lastMessageCreated)
        return;
    m_lastMessageContent = text;
    m_lastMessageCreated = created;
    Q_EMIT dataChanged();
}

void chat::setWritting(bool value)
{
    if (store(m_writting, value))
        Q_EMIT writtingChanged();
}

void chat::setUnreadCount(int value)
{
    // When store() returns false, neither the signal nor the read mark goes out. parseFromJSON()
    // and clear() write m_unreadCount directly, so a 0 from there posts nothing.
    if (!store(m_unreadCount, value))
        return;
    Q_EMIT dataChanged();
    if (value == 0)
        requestMarkRead();
}

bool chat::isOwn() const
{
    // Compares objects, not ids: the owner must be the very contact the context holds as the own
    // user. A room without an owner is not own.
    return m_owner && m_owner.data() == m_context.ownUser();
}

void chat::refilterMembers()
{
    contactsModel* directory = m_context.directory();
    if (!directory)
        return;
    // The members in the directory's order, found by id.
    const list& entries = directory->directory();
    // Ids the directory does not hold yet are skipped but stay in m_memberIds, so they turn up
    // once the directory's count changes and this runs again. Members found at rows 7 and 2 are
    // listed as 2, 7. The own user is left out here, though its id may be in m_memberIds.
    QList<int> rows;
    for (const QString& id : std::as_const(m_memberIds)) {
        const int row = entries.findIndex(id);
        if (row >= 0 && entries.itemAt(row) != m_context.ownUser())
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    QList<QSharedPointer<listItem>> members;
    members.reserve(rows.size());
    for (const int row : std::as_const(rows))
        members.append(entries.getAt(row));
    // This runs in every room whenever the directory's count changes; the comparison spares the
    // views an update when this room's members are the same.
    if (members != m_memberEntries.items())
        m_memberEntries.update(members);
}

bool chat::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    // The id comes first because the last message's summary below is built with id(). The fields
    // are written directly rather than through their setters, so that the whole object ends in a
    // single dataChanged.
    if (const std::optional<QString> id = record.text("id"))
        setId(*id);
    record.readDateTime("created", m_created);
    record.readText("name", m_name);
    record.readInt("unread_count", m_unreadCount);
    // An object without this field leaves the owner as it was; with the field, an unknown user or
    // a lacking directory sets it to null.
    if (record.has("pbx_user_id")) {
        const contactsModel* directory = m_context.directory();
        m_owner = directory ? directory->contactById(userListId(record)).objectCast<contact>() : nullptr;
    }
    // The platform may list members the room was started with: each once,
    // so that the same people find this room again.
    for (const QJsonValue& user : record.array("users")) {
        // Ids are only added here. A member the object no longer lists stays until
        // removeMemberId().
        const QString id = userListId(jsonRecord(user.toObject(), this));
        if (!m_memberIds.contains(id))
            m_memberIds.append(id);
    }
    // Has to run before the first member and the fallback name are read, since both come from
    // m_members, which it fills.
    refilterMembers();
    if (m_members.count() > 0)
        m_firstMember = m_members.getAt(0).objectCast<contact>();
    // A room without a name is called after its members other than the own user, in directory
    // order and separated by commas. The result is stored in m_name like a given name, so it is
    // not rebuilt when members change later.
    if (m_name.isEmpty()) {
        QStringList names;
        for (int row = 0; row < m_members.count(); ++row) {
            if (const auto member = m_members.getAt(row).objectCast<contact>())
                names.append(member->fullName());
        }
        m_name = names.join(QStringLiteral(", "));
    }
    record.readText("last_pbx_message_id", m_lastMessageId);
    // Without a last message id, the stored time, author and text stay untouched.
    if (!m_lastMessageId.isEmpty()) {
        m_lastMessageCreated = record.dateTime("last_pbx_message_created").value_or(QDateTime());
        const QString raw = record.text("last_pbx_message_message").value_or(QString());
        m_lastMessageAuthorId = record.text("last_pbx_message_pbx_user_id").value_or(QString());
        // The summary is display text, never the raw text.
        chatMessage last(m_context);
        // The author is kept as the bare platform id, but the message takes the list id, hence the
        // suffix.
        last.setFromText(id(), m_lastMessageAuthorId + QStringLiteral("_user"), raw);
        m_lastMessageContent = last.summary();
    }
    Q_EMIT dataChanged();
    return true;
}

bool chat::update(QSharedPointer<listItem> other)
{
    if (!updateSource<chat>(other))
        return false;
    Q_EMIT dataChanged();
    return true;
}

void chat::addMemberId(const QString& id)
{
    if (m_memberIds.contains(id))
        return;
    m_memberIds.append(id);
    refilterMembers();
    Q_EMIT dataChanged();
}

void chat::removeMemberId(const QString& id)
{
    m_memberIds.removeAll(id);
    refilterMembers();
    Q_EMIT dataChanged();
}

bool chat::hasExactMembers(const QStringList& ids) const
{
    if (m_memberIds.size() != ids.size())
        return false;
    // Equal sizes and a one-way check are enough because m_memberIds holds no id twice: both
    // places that append look first. With members a and b, the list a, a has the right size but
    // fails on b.
    return std::all_of(m_memberIds.cbegin(), m_memberIds.cend(),
                       [&ids](const QString& id) { return ids.contains(id); });
}

void chat::onMessagesCountChanged()
{
    // Row 0 is the newest message. Appending an older page also lands here, but row 0 is then
    // unchanged and gives the same summary.
    const QSharedPointer<chatMessage> newest = m_messages.getAt(0).objectCast<chatMessage>();
    if (newest) {
        m_lastMessageContent = newest->summary();
        m_lastMessageCreated = newest->created();
    } else {
        m_lastMessageContent.clear();
    }
    Q_EMIT dataChanged();
}

networkRequest* chat::send(QNetworkAccessManager::Operation verb, const QStringList& segments,
                           const QByteArray& body, const QList<std::pair<QString, QString>>& query)
{
    restAPIManager* rest = m_context.rest();
    const QUrl url = apiUrl::build(segments, query);
    // Callers get null when there is no REST manager or the URL is invalid, and must check before
    // connecting to the result.
    if (!rest || !url.isValid()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("request not sent"),
                                    segments.join(u'/'));
        return nullptr;
    }
    auto request = std::make_unique<networkRequest>(verb, QNetworkRequest(url), body);
    // The pointer is taken before the move, which hands ownership to the REST manager. Callers may
    // connect to it but must not delete it.
    networkRequest* sent = request.get();
    rest->send(std::move(request));
    return sent;
}

void chat::requestMarkRead()
{
    send(QNetworkAccessManager::PostOperation, {QStringLiteral("unread"), QStringLiteral("chatroom"), id()});
}

void chat::changeName(const QString& name)
{
    // The name is escaped because it becomes the value behind "name=" in the body. m_name is not
    // touched here, so a refused rename has nothing to undo.
    networkRequest* sent = send(QNetworkAccessManager::CustomOperation, {QStringLiteral("chat"), QStringLiteral("room"), id()},
                                QByteArray("name=") + utility::escape(name));
    if (sent)
        connect(sent, &networkRequest::errorOccurred, this,
                [this] { chatNotice::showFailure(m_context, tr("Room not renamed")); });
}

void chat::clear()
{
    // Keeps the pages' total from sending its own dataChanged halfway through; the one at the end
    // covers the finished state.
    const QSignalBlocker quiet(&m_pages);
    m_pages.reset(&m_messages);
    m_pages.setTotal(0);
    m_lastMessageId.clear();
    m_lastMessageContent.clear();
    m_lastMessageCreated = QDateTime();
    // Set directly, since setUnreadCount(0) would post a read mark to the platform.
    m_unreadCount = 0;
    m_writting = false;
    Q_EMIT dataChanged();
}

void chat::exit()
{
    const contact* own = m_context.ownUser();
    if (!own) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("exit: own user is null"));
        return;
    }
    // Leaving is the same request as removing anyone else; onRemoveMemberFinished() recognises the
    // own id and then takes the room off the list.
    requestRemoveMember(own->id());
}

void chat::setPopupMembers(bool membersOnly, bool withMembers)
{
    contactsModel* directory = m_context.directory();
    if (!directory)
        return;
    // The picker's content belongs to the directory, which the rooms share, so each call replaces
    // what another room put there. Without withMembers an empty list is passed, which drops
    // earlier entries. The own user is not among them, as m_members leaves it out.
    QList<QSharedPointer<listItem>> entries;
    if (withMembers) {
        for (int row = 0; row < m_members.count(); ++row)
            entries.append(m_members.getAt(row));
    }
    directory->setPopupShowMembersOnly(membersOnly);
    directory->setPopupMembers(entries);
}

void chat::initMembersPopupModel(bool addMembersSection)
{
    setPopupMembers(false, addMembersSection);
}

void chat::initMembersPopupModel()
{
    initMembersPopupModel(true);
}

void chat::initMembersOnlyPopupModel()
{
    setPopupMembers(true, true);
}

void chat::requestJoinMembers(const QJsonArray& usersIds)
{
    const contactsModel* directory = m_context.directory();
    if (!directory)
        return;
    // Sends one request per user, so some may succeed while others fail, each failure with its own
    // notice. Of three ids with one unknown to the directory, two requests go out. The path takes
    // the contact's baseId(), not the list id passed in.
    for (const QJsonValue& value : usersIds) {
        const auto member = directory->contactById(value.toString()).objectCast<contact>();
        if (!member)
            continue;
        networkRequest* sent =
            send(QNetworkAccessManager::PostOperation,
                 {QStringLiteral("chat"), QStringLiteral("room"), id(), QStringLiteral("user"), member->baseId()});
        if (!sent)
            continue;
        // Refills the picker from m_members as it stands at that moment; the reply itself adds
        // nobody to m_memberIds.
        connect(sent, &networkRequest::finished, this, [this] { initMembersPopupModel(true); });
        connect(sent, &networkRequest::errorOccurred, this,
                [this] { chatNotice::showFailure(m_context, tr("Member not added")); });
    }
}

void chat::requestJoinMember(const QString& userId)
{
    requestJoinMembers(QJsonArray{userId});
}

void chat::requestRemoveMember(const QString& userId)
{
    const contactsModel* directory = m_context.directory();
    const auto member = directory ? directory->contactById(userId).objectCast<contact>() : nullptr;
    if (!member)
        return;
    networkRequest* sent =
        send(QNetworkAccessManager::DeleteOperation,
             {QStringLiteral("chat"), QStringLiteral("room"), id(), QStringLiteral("user"), member->baseId()});
    if (!sent)
        return;
    // The handler gets no arguments, so the id travels with the request. It is stored as the list
    // id, the form that own->id() is compared with later.
    sent->setValue(userIdKey, userId);
    connect(sent, &networkRequest::finished, this, &chat::onRemoveMemberFinished);
    connect(sent, &networkRequest::errorOccurred, this,
            [this] { chatNotice::showFailure(m_context, tr("Member not removed")); });
}

void chat::onRemoveMemberFinished()
{
    // sender() is set only while a signal is calling this slot; called directly, it would find no
    // request and do nothing.
    const auto* request = qobject_cast<networkRequest*>(sender());
    const contact* own = m_context.ownUser();
    if (!own) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("requestRemoveMember: own user is null"));
        return;
    }
    // Only the own user's removal changes anything here. For another member the reply leaves
    // m_memberIds as it is.
    if (request && request->value(userIdKey).toString() == own->id())
        removeFromChatsDeferred();
}

void chat::removeFromChatsDeferred()
{
    list* rooms = m_context.chats();
    if (!rooms)
        return;
    messagingContext* context = &m_context;
    const QString roomId = id();
    const QPointer<chat> room(this);
    // The list, not the room, runs the removal: the room may be gone by
    // then, and must not be destroyed while its own reply is handled.
    QTimer::singleShot(0, rooms, [rooms, context, roomId, room] {
        // The room is looked up again because the list may have changed since the timer was set.
        // Another object under the same id is left alone. held also keeps the room alive until the
        // lambda ends, so remove() does not destroy it midway.
        const QSharedPointer<listItem> held = rooms->getById(roomId);
        if (!room || held.data() != room.data())
            return;
        rooms->remove(roomId);
        context->setSelectedChat(rooms->getAt(0));
    });
}

bool chat::inChats() const
{
    const list* rooms = m_context.chats();
    // Compares the object as well as the id, so a room replaced by a new one with the same id no
    // longer counts as listed.
    return rooms && rooms->getById(id()).data() == this;
}

void chat::pushMessage(const QSharedPointer<listItem>& message)
{
    m_pages.push(m_messages, 0, message, {});
}

void chat::requestNextRows()
{
    // The first function sends the request for a given limit and offset, the second turns its
    // reply into rows; m_pages decides whether and when to call them. The path holds the room's
    // id, so the id must be set before paging starts.
    m_pages.fetchMore(
        &m_messages,
        [this](int limit, int offset) {
            return send(QNetworkAccessManager::GetOperation,
                        {QStringLiteral("chat"), QStringLiteral("room"), id(), QStringLiteral("messages")}, {},
                        pagedList::newestFirst(limit, offset));
        },
        [this](networkRequest& reply) { return readPage(reply); });
}

std::optional<pagedList::page> chat::readPage(networkRequest& reply) const
{
    // The room may have left the list while the request was under way; its reply is then dropped
    // unread.
    if (!inChats())
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(reply.readAll()).object();
    const QJsonArray messages = object.value(QLatin1String("messages")).toArray();
    pagedList::page received;
    // Counts the entries of this reply, while total below is the platform's count for the whole
    // room: a reply with 50 messages and a count of 120 gives 50 and 120.
    received.received = messages.size();
    received.rows.reserve(messages.size());
    for (const QJsonValue& value : messages) {
        auto message = QSharedPointer<chatMessage>::create(m_context);
        message->parseFromJSON(value.toObject());
        received.rows.append(message);
    }
    received.total = utility::parseInt(object.value(QLatin1String("count")));
    return received;
}

void chat::requestAnswerHint() {}
void chat::requestSummary() {}
void chat::requestInterlocutorLanguage() {}
void chat::requestLastMessageTranslation() {}
void chat::requestMessageTranslation(const QString&) {}
void chat::translateMessages(bool) {}
void chat::translateMessages() {}

} // namespace zuv
