#include "messaging/chat.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/logger.h"
#include "base/utility.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "messaging/chatmessage.h"
#include "messaging/chatnotice.h"

#include <QJsonDocument>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>

#include <memory>

namespace zuv {

namespace {

const QString chatIdKey = QStringLiteral("chatId");
const QString generationKey = QStringLiteral("generation");
const QString userIdKey = QStringLiteral("userId");

QString userListId(const QJsonValue& pbxUserId)
{
    return utility::parseString(pbxUserId) + QStringLiteral("_user");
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
    connect(&m_messages, &list::countChanged, this, &chat::onMessagesCountChanged);
}

chat::~chat() = default;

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
void chat::setAllRowsCount(int value) { assign(m_allRowsCount, value); }
void chat::setFirstMember(const QSharedPointer<contact>& value) { assign(m_firstMember, value); }
void chat::setWrittingContact(const QSharedPointer<contact>& value) { assign(m_writtingContact, value); }

void chat::setOwner(const QSharedPointer<contact>& value)
{
    m_owner = value;
}

void chat::setLastMessage(const QString& text, const QDateTime& created)
{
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
    if (!store(m_unreadCount, value))
        return;
    Q_EMIT dataChanged();
    if (value == 0)
        requestMarkRead();
}

bool chat::isOwn() const
{
    return m_owner && m_owner.data() == m_context.ownUser();
}

void chat::refilterMembers()
{
    contactsModel* directory = m_context.directory();
    if (!directory)
        return;
    // The members in the directory's order, found by id.
    const list& entries = directory->directory();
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
    if (members != m_memberEntries.items())
        m_memberEntries.update(members);
}

bool chat::parseFromJSON(const QJsonObject& object)
{
    if (object.contains(QLatin1String("id")))
        setId(utility::parseString(object.value(QLatin1String("id"))));
    if (object.contains(QLatin1String("created")))
        m_created = utility::parseDateTime(object.value(QLatin1String("created")));
    if (object.contains(QLatin1String("name")))
        m_name = utility::parseString(object.value(QLatin1String("name")));
    if (object.contains(QLatin1String("unread_count")))
        m_unreadCount = utility::parseInt(object.value(QLatin1String("unread_count")));
    if (object.contains(QLatin1String("pbx_user_id"))) {
        const contactsModel* directory = m_context.directory();
        m_owner = directory ? directory->contactById(userListId(object.value(QLatin1String("pbx_user_id"))))
                                  .objectCast<contact>()
                            : nullptr;
    }
    // The platform may list members the room was started with: each once,
    // so that the same people find this room again.
    const QJsonArray users = object.value(QLatin1String("users")).toArray();
    for (const QJsonValue& user : users) {
        const QString id = userListId(user.toObject().value(QLatin1String("pbx_user_id")));
        if (!m_memberIds.contains(id))
            m_memberIds.append(id);
    }
    refilterMembers();
    if (m_members.count() > 0)
        m_firstMember = m_members.getAt(0).objectCast<contact>();
    if (m_name.isEmpty()) {
        QStringList names;
        for (int row = 0; row < m_members.count(); ++row) {
            if (const auto member = m_members.getAt(row).objectCast<contact>())
                names.append(member->fullName());
        }
        m_name = names.join(QStringLiteral(", "));
    }
    if (object.contains(QLatin1String("last_pbx_message_id")))
        m_lastMessageId = utility::parseString(object.value(QLatin1String("last_pbx_message_id")));
    if (!m_lastMessageId.isEmpty()) {
        m_lastMessageCreated = utility::parseDateTime(object.value(QLatin1String("last_pbx_message_created")));
        const QString raw = utility::parseString(object.value(QLatin1String("last_pbx_message_message")));
        m_lastMessageAuthorId = utility::parseString(object.value(QLatin1String("last_pbx_message_pbx_user_id")));
        // The summary is display text, never the raw text.
        chatMessage last(m_context);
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
    return std::all_of(m_memberIds.cbegin(), m_memberIds.cend(),
                       [&ids](const QString& id) { return ids.contains(id); });
}

void chat::onMessagesCountChanged()
{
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
    if (!rest || !url.isValid()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("request not sent"),
                                    segments.join(u'/'));
        return nullptr;
    }
    auto request = std::make_unique<networkRequest>(verb, QNetworkRequest(url), body);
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
    networkRequest* sent = send(QNetworkAccessManager::CustomOperation, {QStringLiteral("chat"), QStringLiteral("room"), id()},
                                QByteArray("name=") + utility::escape(name));
    if (sent)
        connect(sent, &networkRequest::errorOccurred, this,
                [this] { chatNotice::showFailure(m_context, tr("Room not renamed")); });
}

void chat::clear()
{
    ++m_generation;
    m_lastMessageId.clear();
    m_lastMessageContent.clear();
    m_lastMessageCreated = QDateTime();
    m_allRowsCount = 0;
    m_unreadCount = 0;
    m_loading = false;
    m_writting = false;
    m_messages.clear();
    Q_EMIT dataChanged();
}

void chat::exit()
{
    const contact* own = m_context.ownUser();
    if (!own) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("exit: own user is null"));
        return;
    }
    requestRemoveMember(own->id());
}

void chat::setPopupMembers(bool membersOnly, bool withMembers)
{
    contactsModel* directory = m_context.directory();
    if (!directory)
        return;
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
    for (const QJsonValue& value : usersIds) {
        const auto member = directory->contactById(value.toString()).objectCast<contact>();
        if (!member)
            continue;
        networkRequest* sent =
            send(QNetworkAccessManager::PostOperation,
                 {QStringLiteral("chat"), QStringLiteral("room"), id(), QStringLiteral("user"), member->baseId()});
        if (!sent)
            continue;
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
    sent->setValue(userIdKey, userId);
    connect(sent, &networkRequest::finished, this, &chat::onRemoveMemberFinished);
    connect(sent, &networkRequest::errorOccurred, this,
            [this] { chatNotice::showFailure(m_context, tr("Member not removed")); });
}

void chat::onRemoveMemberFinished()
{
    const auto* request = qobject_cast<networkRequest*>(sender());
    const contact* own = m_context.ownUser();
    if (!own) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("requestRemoveMember: own user is null"));
        return;
    }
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
    return rooms && rooms->getById(id()).data() == this;
}

void chat::requestNextRows()
{
    if (m_loading || m_messages.count() >= m_allRowsCount)
        return;
    networkRequest* sent = send(QNetworkAccessManager::GetOperation,
                                {QStringLiteral("chat"), QStringLiteral("room"), id(), QStringLiteral("messages")},
                                {},
                                {{QStringLiteral("limit"), QString::number(pageSize)},
                                 {QStringLiteral("order"), QStringLiteral("DESC")},
                                 {QStringLiteral("limit_from"), QString::number(m_messages.count())}});
    if (!sent)
        return;
    m_loading = true;
    sent->setValue(chatIdKey, id());
    sent->setValue(generationKey, m_generation);
    connect(sent, &networkRequest::finished, this, &chat::onPageReceived);
    connect(sent, &networkRequest::errorOccurred, this, &chat::onPageFailed);
}

bool chat::isCurrentPage(const networkRequest* request) const
{
    return request && request->value(generationKey).toInt() == m_generation && inChats();
}

void chat::onPageFailed()
{
    if (isCurrentPage(qobject_cast<networkRequest*>(sender())))
        m_loading = false;
}

void chat::onPageReceived()
{
    auto* request = qobject_cast<networkRequest*>(sender());
    // A page asked before a reset, or for a room no longer listed, is dropped.
    if (!isCurrentPage(request))
        return;
    const QJsonObject reply = QJsonDocument::fromJson(request->readAll()).object();
    applyPage(reply);
}

void chat::applyPage(const QJsonObject& reply)
{
    const QJsonArray page = reply.value(QLatin1String("messages")).toArray();
    // Each message that came live while the page was on its way shifts the
    // offset by one: the page then repeats as many of the oldest held
    // messages. Only that end is searched (up to two pages' worth), so that
    // paging a long history stays linear.
    QSet<QString> held;
    const int newestSearched = std::max(0, int(m_messages.count()) - 2 * pageSize);
    for (int row = newestSearched; row < m_messages.count(); ++row)
        held.insert(m_messages.getAt(row)->id());
    QList<QSharedPointer<listItem>> batch;
    batch.reserve(page.size());
    for (const QJsonValue& value : page) {
        auto message = QSharedPointer<chatMessage>::create(m_context);
        message->parseFromJSON(value.toObject());
        if (held.contains(message->id()))
            continue;
        held.insert(message->id());
        batch.append(message);
    }
    if (!batch.isEmpty())
        m_messages.insert(m_messages.count(), batch);
    setAllRowsCount(utility::parseInt(reply.value(QLatin1String("count"))));
    m_loading = false;
}

void chat::requestAnswerHint() {}
void chat::requestSummary() {}
void chat::requestInterlocutorLanguage() {}
void chat::requestLastMessageTranslation() {}
void chat::requestMessageTranslation(const QString&) {}
void chat::translateMessages(bool) {}
void chat::translateMessages() {}

} // namespace zuv
