/*
 * Keeps the context's list of web chats and its list of ended chats in step with the server. init
 * loads the open chats over REST, and websocket events then add, change or end single ones. Chats
 * are matched by id and updated in place, so the object first listed keeps the connections made in
 * watch. Two filter functions split the one session list into the user's held chats and those
 * waiting in the user's queues. Whatever changes who holds a chat must afterwards settle the next
 * waiting chat and the unread count. The user's history is paged separately, one request at a
 * time.
 */
#include "contactcentre/webchatsessions.h"

#include "backend/networkrequest.h"
#include "backend/websocket.h"
#include "base/idhashkey.h"
#include "base/list.h"
#include "base/listproxy.h"
#include "base/logger.h"
#include "base/utility.h"
#include "contactcentre/contactcentrecontext.h"
#include "contactcentre/omnigroups.h"
#include "contactcentre/queuemember.h"
#include "contactcentre/queues.h"
#include "contactcentre/webchathistory.h"
#include "contactcentre/webchatmessage.h"
#include "contactcentre/webchatsession.h"
#include "contacts/contact.h"
#include "contacts/directoryrequest.h"
#include "media/tone.h"
#include "settings/user.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace zuv {

namespace {

// The module of the manager's warnings and debug lines.
const QString eventsModule = QStringLiteral("webchatsessions");

// Writes and returns true on a real difference, so the setters built on it stay silent when given
// the value they already hold.
bool change(auto& field, const auto& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// A reply that is no JSON, or whose top level is an array, gives an empty object. Callers
// therefore see missing keys and need no error branch of their own.
QJsonObject replyObject(const QByteArray& reply)
{
    return QJsonDocument::fromJson(reply).object();
}

// qRegisterMetaType returns the id of the type, which is positive. Registering lets the shared
// queue pointer be stored in queued connections and looked up by name.
bool registerQueueType()
{
    return qRegisterMetaType<QSharedPointer<queue>>() > 0;
}

// A chat the user holds with messages the user has not read yet. Below the
// platform's count of 1 the session's count is that of its unread messages,
// so the one figure covers both.
bool countsAsUnread(const webchatSession& session)
{
    return session.isReserved() && session.isAssignedToMe() && session.unreadMessageCount() > 0;
}

// A chat nobody has taken in a queue the user serves.
bool waitsForUser(const webchatSession& session)
{
    return !session.isReserved() && session.iAmMemberOfQueue();
}

// An id that is no number counts as 0, as its decimal reading gives.
qlonglong waitingOrder(const listItem& session)
{
    // Numbers are compared, not text: "9" comes before "12", which a string comparison would turn
    // round.
    return session.id().toLongLong();
}

// The timestamp of an event's "meta", invalid without one.
QDateTime metaTimestamp(const QJsonObject& object)
{
    const QJsonObject meta = object.value(QLatin1String("meta")).toObject();
    if (!meta.contains(QLatin1String("timestamp")))
        return {};
    return utility::parseDateTime(meta.value(QLatin1String("timestamp")));
}

// Whether the platform's pages, the latest end first, reach a after b.
bool pagedAfter(const webchatHistory& a, const webchatHistory& b)
{
    // The session id breaks a tie of equal end times, again as a number: of chats 41 and 42 ended
    // at the same moment, 41 is the one paged later.
    if (a.endedWhen() != b.endedWhen())
        return a.endedWhen() < b.endedWhen();
    return a.sessionId().toLongLong() < b.sessionId().toLongLong();
}

// The own history lists the later start first: each row shows its start
// time under the day heading of its start, so the list runs in the order it
// shows, one heading per day. Rows without a start go last; equal starts in
// the pages' order.
bool listedAbove(const webchatHistory& upper, const webchatHistory& lower)
{
    const QDateTime upperStart = upper.createdWhen();
    const QDateTime lowerStart = lower.createdWhen();
    if (upperStart.isValid() != lowerStart.isValid())
        return upperStart.isValid();
    if (upperStart != lowerStart)
        return upperStart > lowerStart;
    // The arguments are swapped on purpose: upper stands above when lower is paged after it. Two
    // rows with the same times and id give false both ways, which keeps this a strict order that a
    // binary search can use.
    return pagedAfter(lower, upper);
}

} // namespace

webchatSessions::webchatSessions(contactCentreContext& context, websocket* events, const queues* queueManager,
                                 const omnigroups* groups, QObject* parent)
    : QObject(parent), m_context(context), m_queues(queueManager),
      m_defaultInputState(QSharedPointer<QString>::create(QStringLiteral("start"))),
      m_newMessageTone(std::make_unique<tone>(
          QUrl::fromLocalFile(utility::assetsDir() + QStringLiteral("/tones/notificationNewChatMessage.wav"))
              .toString()))
{
    // The local static runs the registration once per process, however many managers are built;
    // Q_UNUSED merely quiets the warning about the variable.
    static const bool registered = registerQueueType();
    Q_UNUSED(registered)
    setObjectName(QStringLiteral("webchatSessions"));
    // The proxies call back into this object with a row of the session list. The lambdas hold a
    // bare this, which ties them to the manager's lifetime and is why the destructor replaces
    // both.
    m_context.reservedWebchatSessions()->setFilterFunction([this](int row) { return acceptsReservedSession(row); });
    m_context.unreservedWebchatSessions()->setFilterFunction([this](int row) { return acceptsUnreservedSession(row); });
    connectEvents(events);
    if (groups)
        connect(groups, &omnigroups::omnigroupCreated, this, &webchatSessions::omnigroupCreated);
    if (queueManager)
        connect(queueManager, &queues::queueCreated, this, &webchatSessions::queueCreated);
}

webchatSessions::~webchatSessions()
{
    // The proxies are reached through the context and can outlive the manager. A filter left in
    // place would run on a destroyed object at the next filter pass.
    m_context.reservedWebchatSessions()->setFilterFunction({});
    m_context.unreservedWebchatSessions()->setFilterFunction({});
}

void webchatSessions::connectEvents(websocket* events)
{
    if (!events)
        return;
    // The handler returns the listed chat, or null, and the notification step sorts out null and
    // chats already taken. A chat fetched by requestGetSession goes through onSessionCreated
    // without this step and so raises no notice.
    connect(events, &websocket::webchatSessionCreatedEvent, this,
            [this](const QJsonObject& object) { triggerNewWebchatSessionNotification(onSessionCreated(object)); });
    connect(events, &websocket::webchatSessionParticipantStateChangedEvent, this, [this](const QJsonObject& object) {
        triggerNewWebchatSessionNotification(onParticipantStateChanged(object));
    });
    connect(events, &websocket::webchatSessionTerminatedEvent, this, &webchatSessions::webchatSessionTerminated);
    connect(events, &websocket::webchatMessageCreatedEvent, this, &webchatSessions::webchatMessageCreated);
    connect(events, &websocket::webchatMessageUpdatedEvent, this, &webchatSessions::webchatMessageUpdated);
    connect(events, &websocket::webchatMessageDeletedEvent, this, &webchatSessions::webchatMessageDeleted);
    connect(events, &websocket::webchatMessageDeliveredEvent, this, &webchatSessions::webchatMessageDelivered);
    connect(events, &websocket::webchatErrorEvent, this, &webchatSessions::webchatErrorReceived);
    connect(events, &websocket::webchatChannelUpdatedEvent, this, &webchatSessions::webchatChannelUpdated);
}

void webchatSessions::setIsInitialized(bool value)
{
    if (change(m_isInitialized, value))
        Q_EMIT isInitializedChanged();
}

void webchatSessions::setAllHistoryRowsCount(int value)
{
    if (change(m_allHistoryRowsCount, value))
        Q_EMIT allHistoryRowsCountChanged();
}

void webchatSessions::setIsLoadingHistory(bool value)
{
    if (change(m_isLoadingHistory, value))
        Q_EMIT isLoadingHistoryChanged();
}

void webchatSessions::setIsDisplayingHistory(bool value)
{
    if (change(m_isDisplayingHistory, value))
        Q_EMIT isDisplayingHistoryChanged();
}

networkRequest* webchatSessions::get(const QStringList& segments, const apiUrl::queryItems& query,
                                     const std::function<void(networkRequest&)>& onReply) const
{
    // The result may be tested for null, as getHistory does. A caller that sets a state for the
    // length of the request has to do so, or that state would never be reset.
    return directoryRequest::send(this, m_context.rest(), segments.join(QLatin1Char('/')),
                                  QNetworkAccessManager::GetOperation, segments, {}, onReply, query);
}

// --- sessions ---------------------------------------------------------------

// The views filter every row they are shown: no share is taken to look.
const webchatSession* webchatSessions::sessionAt(int row) const
{
    const list* all = m_context.webchatSessions();
    // qobject_cast turns a null item and an item of another type alike into null, and both filters
    // reject a null session.
    return all ? qobject_cast<const webchatSession*>(all->itemAt(row)) : nullptr;
}

QSharedPointer<webchatSession> webchatSessions::sessionById(const QString& id) const
{
    const list* all = m_context.webchatSessions();
    return all ? all->getById(id).objectCast<webchatSession>() : nullptr;
}

// Works like a group of radio buttons over the reserved chats: the match is switched on and the
// others off, and a null argument switches off all of them. The context's own selection is not set
// here; it follows through the isSelectedChanged handler in watch.
void webchatSessions::selectSession(const listItem* session)
{
    const list* all = m_context.webchatSessions();
    for (const QSharedPointer<listItem>& item : all->items()) {
        auto* listed = qobject_cast<webchatSession*>(item.data());
        if (listed && listed->isReserved())
            listed->setIsSelected(session && item.data() == session);
    }
}

bool webchatSessions::acceptsReservedSession(int row) const
{
    const webchatSession* session = sessionAt(row);
    // Reserved alone is not enough, since a chat held by another agent can stand in the same list.
    return session && session->isReserved() && session->isAssignedToMe();
}

bool webchatSessions::acceptsUnreservedSession(int row) const
{
    const webchatSession* session = sessionAt(row);
    return session && waitsForUser(*session);
}

void webchatSessions::refilterSessionViews() const
{
    // The filters also read things that are no row of the session list, such as queue membership.
    // The proxies cannot notice such a change by themselves, so they are told to filter again.
    m_context.reservedWebchatSessions()->invalidate();
    m_context.unreservedWebchatSessions()->invalidate();
}

// Returns the object that stands in the list, which for a known id is not the one passed in: the
// argument's data is merged into the listed chat and the argument is left to expire. Callers must
// go on with the result, or they would change an object that no view shows.
QSharedPointer<webchatSession> webchatSessions::addOrUpdateSession(const QSharedPointer<webchatSession>& session)
{
    list* all = m_context.webchatSessions();
    if (!session)
        return nullptr;
    QSharedPointer<webchatSession> listed = sessionById(session->id());
    if (!listed) {
        watch(session);
        all->append(session);
        offerAsNextWaiting(session);
        return session;
    }
    listed->update(session);
    // An update can make a chat start or stop waiting, so comparing it with the current offer is
    // not enough and the whole list is searched. During a channel load the search is left to the
    // end of the load.
    if (!m_loadingChannels)
        updateNextWaitingSession();
    return listed;
}

// The hub's selection follows the session's, its unread messages the
// count, and closing it once ended takes it out.
void webchatSessions::watch(const QSharedPointer<webchatSession>& session)
{
    // The lambdas capture a raw pointer because a shared one, stored in a connection of the
    // session itself, would keep the session alive for good. The connections end with the session,
    // so the pointer is valid whenever a lambda runs.
    webchatSession* item = session.data();
    connect(item, &webchatListItem::isSelectedChanged, this, [this, item] {
        const QSharedPointer<listItem> listed = m_context.webchatSessions()->getById(item->id());
        // A session that has left the list, or whose id now belongs to another object, must not
        // move the selection. The two handlers below make the same test.
        if (listed.data() != item)
            return;
        if (item->isSelected())
            m_context.setSelectedWebchatSession(listed);
        else
            m_context.unselectWebchatSession(listed);
    });
    connect(item, &webchatSession::unreadMessageCountChanged, this, [this, item] {
        if (sessionById(item->id()).data() == item)
            noteUnreadOf(*item);
    });
    connect(item, &webchatSession::unloadRequested, this, [this, item] {
        // On a mismatch null is passed, which removeSession ignores, so a session that is no
        // longer listed cannot take out the one that replaced it under the same id.
        removeSession(sessionById(item->id()).data() == item ? sessionById(item->id()) : nullptr);
    });
}

// The selection is released while the chat is still listed, then the chat leaves the list. The
// next waiting chat and the unread count are worked out after that, so neither can still refer to
// it. A channel load removes many chats in a row and does both once at its end.
void webchatSessions::removeSession(const QSharedPointer<webchatSession>& session)
{
    if (!session)
        return;
    session->setIsUnloaded(true);
    m_context.unselectWebchatSession(session);
    m_context.webchatSessions()->remove(session->id());
    if (m_loadingChannels)
        return;
    updateNextWaitingSession();
    updateUnreadCount();
}

// Rebuilds the id set from the whole list. The figure is a number of chats, not of messages: two
// held chats with 3 and 5 unread messages give 2.
void webchatSessions::updateUnreadCount()
{
    m_unreadSessionIds.clear();
    const list* all = m_context.webchatSessions();
    for (const QSharedPointer<listItem>& item : all->items()) {
        const auto* session = qobject_cast<const webchatSession*>(item.data());
        if (session && countsAsUnread(*session))
            m_unreadSessionIds.insert(session->id());
    }
    m_context.setUnreadWebchatMessagesCount(int(m_unreadSessionIds.size()));
}

// One chat's messages were added or read: only its own place in the count
// changes, so a chat of many messages costs no walk of every chat per message.
void webchatSessions::noteUnreadOf(const webchatSession& session)
{
    // Inserting or removing the same id twice changes nothing, so a chat going from 1 to 4 unread
    // messages still counts once, and one already read can be reported again without harm.
    if (countsAsUnread(session))
        m_unreadSessionIds.insert(session.id());
    else
        m_unreadSessionIds.remove(session.id());
    m_context.setUnreadWebchatMessagesCount(int(m_unreadSessionIds.size()));
}

// The lowest numeric id wins: of waiting chats 105, 98 and 120 the offer is 98. On equal order the
// strict comparison keeps the one listed first. If none waits, next stays null and the context is
// given null, which withdraws the earlier offer.
void webchatSessions::updateNextWaitingSession()
{
    QSharedPointer<listItem> next;
    const list* all = m_context.webchatSessions();
    for (const QSharedPointer<listItem>& item : all->items()) {
        const auto* session = qobject_cast<const webchatSession*>(item.data());
        if (session && waitsForUser(*session) && (!next || waitingOrder(*session) < waitingOrder(*next)))
            next = item;
    }
    m_context.setNextWaitingWebchatSession(next);
}

// A chat joining the list is the next one only if it comes before the one
// offered now, so listing many chats needs no search after each.
void webchatSessions::offerAsNextWaiting(const QSharedPointer<webchatSession>& session)
{
    if (!waitsForUser(*session))
        return;
    // With 98 on offer, a joining 105 changes nothing and a joining 90 takes its place. The
    // shortcut holds for joining chats alone; after a chat leaves or changes, the offer itself may
    // be stale and updateNextWaitingSession has to search.
    const listItem* next = m_context.nextWaitingWebchatSession();
    if (!next || waitingOrder(*session) < waitingOrder(*next))
        m_context.setNextWaitingWebchatSession(session);
}

// --- channel load -------------------------------------------------------------

void webchatSessions::init()
{
    logger::instance()->info(QStringLiteral("webchatSessions"), QStringLiteral("initiating webchatSessions"));
    // A reload drops the flag as well, and it returns once the channel reply has been worked in.
    // The chats already listed stay in place meanwhile.
    setIsInitialized(false);
    get({QStringLiteral("user"), QStringLiteral("webchat"), QStringLiteral("channel")}, {},
        [this](networkRequest& reply) { webchatChannelsReceived(reply.readAll()); });
}

// A reload updates the listed chats in place, so their messages, the
// selection and the agent's draft survive a directory load; only the chats
// no longer open leave.
void webchatSessions::webchatChannelsReceived(const QByteArray& reply)
{
    // The next waiting chat and the unread count are settled once, at the end.
    m_loadingChannels = true;
    // Collects the ids of the chats in the reply across its channels. Whatever the list holds
    // beyond these is removed below, without regard to who holds it.
    QSet<QString> open;
    const QJsonObject items = replyObject(reply).value(QLatin1String("items")).toObject();
    for (const QJsonValue& channel : items.value(QLatin1String("channels")).toArray()) {
        const QJsonArray sessions = channel.toObject().value(QLatin1String("sessions")).toArray();
        for (const QSharedPointer<webchatSession>& listed : listSessions(sessions))
            open.insert(listed->id());
    }
    const list* all = m_context.webchatSessions();
    // A copy is walked, because removeSession takes items out of the very list the loop would
    // otherwise be running over.
    const QList<QSharedPointer<listItem>> held = all->items();
    for (const QSharedPointer<listItem>& item : held) {
        if (!open.contains(item->id()))
            removeSession(item.objectCast<webchatSession>());
    }
    m_loadingChannels = false;
    updateNextWaitingSession();
    updateUnreadCount();
    // Set last, so whoever reacts to the signal finds the list, the next waiting chat and the
    // unread count already settled.
    setIsInitialized(true);
}

// The reply takes the path of a created event: if the chat was listed while the request was under
// way, it is updated rather than added a second time.
void webchatSessions::requestGetSession(int sessionId)
{
    get({QStringLiteral("user"), QStringLiteral("webchat"), QStringLiteral("session"), QString::number(sessionId)},
        {}, [this](networkRequest& reply) { onSessionCreated(replyObject(reply.readAll())); });
}

QSharedPointer<webchatSession> webchatSessions::onSessionCreated(const QJsonObject& object)
{
    return addOrUpdateSession(parseSession(object));
}

QSharedPointer<webchatSession> webchatSessions::parseSession(const QJsonObject& object) const
{
    auto session = QSharedPointer<webchatSession>::create(m_context);
    session->setDefaultInputState(m_defaultInputState);
    session->parseFromJSON(object);
    // The record's own creation time wins. The event's meta timestamp fills in when there is none,
    // and a chat with neither keeps an invalid time.
    if (!session->createdWhen().isValid()) {
        const QDateTime created = metaTimestamp(object);
        if (created.isValid())
            session->setCreatedWhen(created);
    }
    return session;
}

// The new chats join in one insertion, so the views and the list's index
// hear of the load once rather than once per chat.
QList<QSharedPointer<webchatSession>> webchatSessions::listSessions(const QJsonArray& records)
{
    list* all = m_context.webchatSessions();
    QList<QSharedPointer<webchatSession>> listed;
    listed.reserve(records.size());
    QList<QSharedPointer<listItem>> joining;
    // A record may repeat a chat of the same load: it updates the first.
    QHash<idHashKey, QSharedPointer<webchatSession>> joiningById;
    joiningById.reserve(records.size());
    bool updated = false;
    for (const QJsonValue& record : records) {
        const QSharedPointer<webchatSession> session = parseSession(record.toObject());
        // Chats that are new in this call are not in the list until the insertion after the loop,
        // so sessionById cannot find them and joiningById is asked next. With nothing listed
        // before, records 7, 8 and 7 insert two chats and return three entries, the last being the
        // first object of 7.
        QSharedPointer<webchatSession> kept = sessionById(session->id());
        if (!kept)
            kept = joiningById.value(idHashKey{session->id()});
        if (kept) {
            kept->update(session);
            updated = true;
            listed.append(kept);
            continue;
        }
        joiningById.insert(idHashKey{session->id()}, session);
        joining.append(session);
        listed.append(session);
    }
    // The insertion comes before the offers, so a chat offered as the next waiting one is already
    // found in the list by its id.
    all->insert(all->count(), joining);
    for (const QSharedPointer<listItem>& item : std::as_const(joining)) {
        const QSharedPointer<webchatSession> session = item.staticCast<webchatSession>();
        watch(session);
        offerAsNextWaiting(session);
    }
    // The new chats have been offered one by one above. An update, however, may have changed a
    // chat that was on offer, and that calls for the full search.
    if (updated && !m_loadingChannels)
        updateNextWaitingSession();
    return listed;
}

// --- participant state ----------------------------------------------------------

QSharedPointer<webchatSession> webchatSessions::onParticipantStateChanged(const QJsonObject& object)
{
    // Here 0 doubles as the mark of an absent session id, so an event without one ends with a
    // warning before the list is searched.
    const int sessionId = utility::parseInt(object.value(QLatin1String("session_id")), 0);
    const int status = utility::parseInt(object.value(QLatin1String("status")), 0);
    const QString userId =
        object.contains(QLatin1String("meta"))
            ? utility::parseStringFromIntOrDefault(object.value(QLatin1String("meta")).toObject(),
                                                   QStringLiteral("pbx_user_id"))
            : QString();
    logger* log = logger::instance();
    if (sessionId == 0) {
        log->warning(eventsModule, QStringLiteral("webchat session participant state changed()"),
                     QStringLiteral("no session id specified in event data"));
        return nullptr;
    }
    const QSharedPointer<webchatSession> session = sessionById(QString::number(sessionId));
    if (!session) {
        log->warning(eventsModule,
                     QStringLiteral("webchat session participant state changed information received for unknown "
                                    "session: ") +
                         QString::number(sessionId));
        // This status clears a chat's agent, so an unlisted chat may now be waiting for the user.
        // It is fetched and joins the list when the reply arrives; the event itself still yields
        // null and raises no notice.
        if (status == 6)
            requestGetSession(sessionId);
        return nullptr;
    }
    // Typing of the agent who holds the chat is the agent's own echo.
    bool otherThanAgent = false;
    // With agent "17" on the chat, typing by "17" is ignored, while an empty user id or "0" counts
    // as the other side. If a user id is given but the chat has no known agent, the flag stays
    // false and the typing is ignored too.
    if (userId.isEmpty() || userId == QLatin1String("0"))
        otherThanAgent = true;
    else if (const QSharedPointer<contact> agent = session->assignedAgent())
        otherThanAgent = agent->baseId() != userId;
    switch (status) {
    case 1:
        // The agent is set before takenOrReleased runs, because the filters and both recounts read
        // the assignment from the session. The release further down keeps the same order.
        session->setAssignedAgentId(userId);
        takenOrReleased();
        break;
    // Both codes are accepted without action; listing them keeps them away from the warning in the
    // default branch.
    case 2:
    case 3:
        break;
    case 4:
    case 5:
        // Status 5 switches the typing mark on and 4 switches it off.
        if (otherThanAgent)
            session->setRemoteIsTyping(status == 5);
        break;
    case 6:
        session->clearAssignedAgent(userId);
        takenOrReleased();
        break;
    default:
        log->warning(eventsModule,
                     QStringLiteral("webchat session participant state changed() : unsupported status code received: ") +
                         QString::number(status));
        break;
    }
    return session;
}

void webchatSessions::takenOrReleased()
{
    updateNextWaitingSession();
    m_context.reservedWebchatSessions()->invalidate();
    // The waiting views and the unread count follow who holds the chat too.
    m_context.unreservedWebchatSessions()->invalidate();
    updateUnreadCount();
}

// --- notices ------------------------------------------------------------------

QSharedPointer<queue> webchatSessions::queueByOmnigroupId(const QString& omnigroupId) const
{
    // Null stands for two cases, a manager built without queues and an omnigroup no queue belongs
    // to; callers treat both as a chat without a queue.
    return m_queues ? m_queues->queueByOmnigroupId(omnigroupId) : nullptr;
}

// The three conditions must hold together: a selected and expanded chat still raises notices while
// the application's window is in the background.
bool webchatSessions::isOnScreen(const QSharedPointer<webchatSession>& session) const
{
    return m_context.selectedWebchatSession() == session.data() && session->isExpanded() &&
           m_context.isWindowActive();
}

void webchatSessions::triggerNewWebchatSessionNotification(const QSharedPointer<webchatSession>& session)
{
    if (!session || session->isReserved())
        return;
    const QSharedPointer<queue> home = queueByOmnigroupId(session->omnigroupId());
    if (!home || isOnScreen(session))
        return;
    // The itemId is the queue's id and not the chat's, because opening this notice leads to
    // openQueueOf. The notice's own id comes from the chat, so two chats waiting in one queue get
    // separate notices within one group.
    m_context.showNotification(QStringLiteral("webchatSession") + session->id(), QStringLiteral("default"), 7000,
                               {{QStringLiteral("itemId"), home->id()},
                                {QStringLiteral("origin"), NotificationOrigin::WebchatSession},
                                {QStringLiteral("group"), home->id()},
                                {QStringLiteral("headerText"), tr("New Live chat in queue")},
                                {QStringLiteral("subHeaderText"), home->name()},
                                {QStringLiteral("contentText"), QString()},
                                {QStringLiteral("iconName"), QStringLiteral("chat.svg")},
                                {QStringLiteral("buttonName"), QString()}});
}

// The meaning of itemId depends on the origin: a queue id for WebchatSession, a chat id for
// WebchatMessage, just as the two trigger methods fill it in. The text matters for a reply alone,
// and other pairs of origin and action are ignored.
void webchatSessions::actOnNotification(NotificationOrigin::Enum origin, const QString& itemId,
                                        NotificationAction::Enum action, const QString& text)
{
    if (origin == NotificationOrigin::WebchatSession && action == NotificationAction::Open)
        openQueueOf(itemId);
    else if (origin == NotificationOrigin::WebchatMessage && action == NotificationAction::Open)
        openSession(itemId);
    else if (origin == NotificationOrigin::WebchatMessage && action == NotificationAction::Reply)
        reply(itemId, text);
}

void webchatSessions::openQueueOf(const QString& queueId)
{
    const list* all = m_context.queues();
    const QSharedPointer<listItem> found = all ? all->getById(queueId) : nullptr;
    if (!found)
        return;
    // The queue is selected before the page is opened, so the page finds its queue in place from
    // the start.
    m_context.setSelectedQueue(found);
    m_context.navigateTo(QStringLiteral("queueDetails"), {});
}

void webchatSessions::triggerNewWebchatMessageNotification(const QSharedPointer<webchatSession>& session,
                                                           const QSharedPointer<webchatMessage>& message)
{
    zuvPref::user* shared = m_context.sharedPreferences();
    if (!shared) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("triggerNewWebchatMessageNotification: shared user is null"));
        return;
    }
    // Just the agent who holds the chat is told, and not about own messages or a chat already in
    // view. These tests come before the tone, so a message that raises no notice makes no sound
    // either.
    if (!session || !message || !session->isAssignedToMe() || message->isOwn() || isOnScreen(session))
        return;
    if (shared->notifications()->playSoundOnNewChatMessage())
        m_newMessageTone->play(QString(), QAudioDevice());
    QString visitor = session->remoteName();
    if (visitor.isEmpty())
        visitor = session->remoteEmail();
    if (visitor.isEmpty())
        visitor = tr("Anonymous");
    // Keyed by message and grouped by chat, so a second message does not take over the notice id
    // of the first. The itemId is the chat's id, which both opening and replying look up.
    m_context.showNotification(QStringLiteral("webchatMessage") + message->id(), QStringLiteral("withTextInput"), 7000,
                               {{QStringLiteral("itemId"), session->id()},
                                {QStringLiteral("origin"), NotificationOrigin::WebchatMessage},
                                {QStringLiteral("group"), session->id()},
                                {QStringLiteral("headerText"), tr("Live chat message")},
                                {QStringLiteral("subHeaderText"), visitor},
                                {QStringLiteral("contentText"), message->textContent()},
                                {QStringLiteral("iconName"), QStringLiteral("chat.svg")}});
}

void webchatSessions::openSession(const QString& sessionId)
{
    const QSharedPointer<webchatSession> session = sessionById(sessionId);
    if (!session) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("notice of an unlisted chat"), sessionId);
        return;
    }
    m_context.setSelectedWebchatSession(session);
    Q_EMIT detailsRequested();
}

// The reply goes out as typed: no percent-decoding of the user's text.
void webchatSessions::reply(const QString& sessionId, const QString& text)
{
    const QSharedPointer<webchatSession> session = sessionById(sessionId);
    // A notice may outlive the chat: a chat that ended or went to another
    // agent in between takes no reply.
    if (!session || session->isEnded() || !session->isAssignedToMe()) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("inline reply dropped: the chat is no longer held"), sessionId);
        return;
    }
    session->sendMessage(text);
}

// --- messages -------------------------------------------------------------------

webchatSessions::messageAt webchatSessions::findMessage(const webchatMessage& message) const
{
    // The chat is looked up first, then the message within it. A known chat with an unknown
    // message gives a session but a null message, so callers test message; once that is set,
    // session is set as well.
    const QSharedPointer<webchatSession> session = sessionById(message.sessionId());
    if (!session)
        return {};
    return {session, session->messages()->getById(message.id()).objectCast<webchatMessage>()};
}

QSharedPointer<webchatMessage> webchatSessions::parseMessage(const QJsonObject& object) const
{
    auto message = QSharedPointer<webchatMessage>::create(m_context);
    message->parseFromJSON(object);
    return message;
}

void webchatSessions::webchatMessageCreated(const QJsonObject& object)
{
    const QSharedPointer<webchatMessage> message = parseMessage(object);
    const QSharedPointer<webchatSession> session = sessionById(message->sessionId());
    // A message of an unlisted chat is dropped; the chat is not fetched for it.
    if (!session)
        return;
    // No recount is made here: a change in the chat's unread messages arrives through the
    // unreadMessageCountChanged handler set up in watch.
    session->addMessage(message);
    session->updateDeliveredStatusForLatestReceivedMessage();
    triggerNewWebchatMessageNotification(session, message);
}

void webchatSessions::webchatMessageUpdated(const QJsonObject& object)
{
    const QSharedPointer<webchatMessage> message = parseMessage(object);
    message->setIsRead(true);
    message->setIsEdited(true);
    const messageAt found = findMessage(*message);
    if (!found.message)
        return;
    // The first mark and the creation time are taken over from the listed message before the
    // merge, so update cannot replace them with what the event's record happened to give.
    message->setIsFirst(found.message->isFirst());
    message->setCreated(found.message->created());
    found.message->update(message);
    // The merged message was marked read above, so the chat's unread figure may have gone down.
    updateUnreadCount();
}

void webchatSessions::webchatMessageDeleted(const QJsonObject& object)
{
    // The event is parsed for the ids that findMessage needs. The message stays in the chat,
    // emptied and marked deleted, so the messages around it keep their rows.
    const messageAt found = findMessage(*parseMessage(object));
    if (!found.message)
        return;
    found.message->setTextContent(QString());
    found.message->setIsDeleted(true);
}

void webchatSessions::webchatMessageDelivered(const QJsonObject& object)
{
    const QSharedPointer<webchatMessage> message = parseMessage(object);
    message->setIsDelivered(true);
    const messageAt found = findMessage(*message);
    if (!found.message)
        return;
    found.message->setIsDelivered(message->isDelivered());
    found.session->markOwnMessagesDeliveredUpTo(found.message);
}

// --- end, faults, channel -----------------------------------------------------

void webchatSessions::webchatSessionTerminated(const QJsonObject& object)
{
    // This session is a mere carrier for the parsed id and end time. It never joins the list, and
    // the listed object, if there is one, receives the end.
    auto ended = QSharedPointer<webchatSession>::create(m_context);
    ended->parseFromJSON(object);
    if (!ended->endedWhen().isValid()) {
        const QDateTime when = metaTimestamp(object);
        if (when.isValid())
            ended->setEndedWhen(when);
    }
    if (const QSharedPointer<webchatSession> listed = sessionById(ended->id())) {
        const QString cause = utility::parseStringOrDefault(object, QStringLiteral("cause_text"));
        listed->end(ended->endedWhen(), cause, QString());
        // A held chat stays, ended, until the agent closes it, unless the
        // agent ended it.
        if (!listed->isReserved() || cause == QLatin1String("AGENT"))
            removeSession(listed);
    }
    // Asked even when the chat was not listed. The reload starts at the latest end, where a chat
    // that has just ended belongs, and onHistoryReceived skips the rows already held.
    if (m_isDisplayingHistory)
        getHistory(true);
}

void webchatSessions::webchatErrorReceived(const QJsonObject&)
{
    logger::instance()->warning(eventsModule, QStringLiteral("webchat error received"));
}

void webchatSessions::webchatChannelUpdated(const QJsonObject& object)
{
    const QString omnigroupId = utility::parseStringOrDefault(object, QStringLiteral("omnigroup_id"));
    if (omnigroupId.isEmpty())
        return;
    const QSharedPointer<queue> home = queueByOmnigroupId(omnigroupId);
    if (!home)
        return;
    for (const QJsonValue& element : object.value(QLatin1String("agents")).toArray()) {
        const QJsonObject agent = element.toObject();
        const QString userId = utility::parseStringOrDefault(agent, QStringLiteral("pbx_user_id"));
        const QSharedPointer<queueMember> member = userId.isEmpty() ? nullptr : home->findMemberByUserId(userId);
        // The default of -1 marks an absent count: such an entry leaves the member as it is,
        // whereas a sent 0 is written.
        const int taken = utility::parseInt(agent.value(QLatin1String("webchats_taken")), -1);
        if (member && taken >= 0)
            member->setWebchatsTaken(taken);
    }
    // These rows go into the history of the queue; the user's own history list is filled by
    // onHistoryReceived.
    for (const QJsonValue& element : object.value(QLatin1String("session_history")).toArray()) {
        auto row = QSharedPointer<webchatHistory>::create(m_context);
        row->parseFromJSON(element.toObject());
        home->insertWebchatHistory(row);
    }
}

void webchatSessions::omnigroupCreated(QSharedPointer<omnigroup> group)
{
    if (!group)
        return;
    // The generic parameter lets one lambda serve sessions and history rows alike. A name already
    // present is kept, so the group's name fills gaps and does not overwrite.
    const auto name = [&group](auto& item) {
        if (item.omnigroupId() == group->id() && item.channelName().isEmpty())
            item.setChannelName(group->name());
    };
    // Chats and history rows may be listed before their omnigroup is known; when it arrives, both
    // lists are gone through to name them.
    for (const list* rows : {m_context.webchatSessions(), m_context.webchatSessionHistory()}) {
        if (!rows)
            continue;
        for (const QSharedPointer<listItem>& item : rows->items()) {
            if (auto* session = qobject_cast<webchatSession*>(item.data()))
                name(*session);
            else if (auto* row = qobject_cast<webchatHistory*>(item.data()))
                name(*row);
        }
    }
}

// Chats may be listed before the queue they belong to, and whether the user serves that queue
// decides if they wait for the user. The filters and the next waiting chat are therefore worked
// out again, whichever queue it was.
void webchatSessions::queueCreated(QSharedPointer<queue>)
{
    refilterSessionViews();
    updateNextWaitingSession();
}

// --- unread counts beside the tabs ---------------------------------------------

int webchatSessions::unreadSessionsInRows(int first, int end) const
{
    // The range includes first and excludes end, and is cut to the rows that exist: in a view of 5
    // rows, -1 and 9 count rows 0 to 4.
    const listProxy* reserved = m_context.reservedWebchatSessions();
    int count = 0;
    for (int row = std::max(first, 0); row < std::min(end, reserved->count()); ++row) {
        const auto* session = qobject_cast<const webchatSession*>(reserved->getAt(row).data());
        if (session && countsAsUnread(*session))
            ++count;
    }
    return count;
}

int webchatSessions::unreadMessagesCountLeftOfSessionView(const QStringList& visibleSessionsIndexes) const
{
    // The first entry is the first visible row and the last entry the last one, as text. Fewer
    // than two entries count as no visible range. For "2" and "5" rows 0 and 1 are counted.
    if (visibleSessionsIndexes.size() < 2)
        return 0;
    return unreadSessionsInRows(0, visibleSessionsIndexes.constFirst().toInt());
}

int webchatSessions::unreadMessagesCountRightOfSessionView(const QStringList& visibleSessionsIndexes) const
{
    const listProxy* reserved = m_context.reservedWebchatSessions();
    if (visibleSessionsIndexes.size() < 2)
        return 0;
    const int last = visibleSessionsIndexes.constLast().toInt();
    // The indexes can lag behind the view after a chat has left, so a last row beyond the end
    // gives 0. In a view of 8 rows, "2" and "5" count rows 6 and 7.
    if (last >= reserved->count())
        return 0;
    // The last visible tab is on screen: only the tabs after it count.
    return unreadSessionsInRows(last + 1, reserved->count());
}

// --- own history ----------------------------------------------------------------

void webchatSessions::getHistory(bool forceLoadFromStart)
{
    const list* rows = m_context.webchatSessionHistory();
    // The loading flag serves as a lock: while one page is on its way, further calls do nothing,
    // forced ones included.
    if (m_isLoadingHistory)
        return;
    // Once the end is known paging stops there; a reload from the start
    // still asks, for the chats that ended since.
    if (!forceLoadFromStart && m_allHistoryRowsCount >= 0 && rows->count() >= m_allHistoryRowsCount)
        return;
    setIsLoadingHistory(true);
    apiUrl::queryItems query{{QStringLiteral("limit"), QString::number(historyPageSize)}};
    if (!forceLoadFromStart) {
        // The page continues from the row the pages brought last. With no row held, or on a forced
        // load, the parameter is left out and the request starts at the beginning.
        if (const webchatHistory* last = lastPagedHistoryRow())
            query.append({QStringLiteral("from_session_id"), last->sessionId()});
    }
    logger::instance()->debug(eventsModule, QStringLiteral("Sending request to get history for session"));
    networkRequest* sent = get({QStringLiteral("user"), QStringLiteral("webchat"), QStringLiteral("history")}, query,
                               [this](networkRequest& reply) { onHistoryReceived(reply.readAll()); });
    // Nothing was sent, so neither a reply nor an error will come to clear the flag. Left set, it
    // would block further loading.
    if (!sent) {
        setIsLoadingHistory(false);
        return;
    }
    connect(sent, &networkRequest::errorOccurred, this, [this] { setIsLoadingHistory(false); });
}

void webchatSessions::onHistoryReceived(const QByteArray& reply)
{
    list* rows = m_context.webchatSessionHistory();
    const QJsonObject items = replyObject(reply).value(QLatin1String("items")).toObject();
    const QJsonArray sessions = items.value(QLatin1String("sessions")).toArray();
    for (const QJsonValue& element : sessions) {
        auto row = QSharedPointer<webchatHistory>::create(m_context);
        row->parseFromJSON(element.toObject());
        // A row already held stays as it is and the new copy is dropped, so repeating a page adds
        // the missing rows alone.
        if (!rows->contains(row->id()))
            insertHistorySorted(row);
    }
    // A page shorter than asked for is the last: paging stops at the rows
    // held, unless the reply named the total.
    const int total = utility::parseInt(items.value(QLatin1String("total_session_count")), -1);
    // A total of 0 is a valid answer and ends the paging; -1 means that the reply named none. In
    // that case the length of the reply decides and not the number of rows inserted, since a
    // reload can bring a full page of rows already held.
    if (total >= 0)
        setAllHistoryRowsCount(total);
    else if (sessions.size() < historyPageSize)
        setAllHistoryRowsCount(rows->count());
    // Cleared after the rows and the total are in place, so a listener that asks for the next page
    // at once works from the new state.
    setIsLoadingHistory(false);
}

// Finds the place by binary search, which needs the list to be in listedAbove order already; a row
// inserted elsewhere out of order would mislead it. With starts at 15:00, 12:00 and 09:00, a row
// started at 10:00 goes to index 2.
void webchatSessions::insertHistorySorted(const QSharedPointer<webchatHistory>& row)
{
    list* rows = m_context.webchatSessionHistory();
    const QList<QSharedPointer<listItem>>& items = rows->items();
    const auto at = std::partition_point(items.cbegin(), items.cend(), [&row](const QSharedPointer<listItem>& held) {
        const auto* listed = qobject_cast<const webchatHistory*>(held.data());
        return listed && listedAbove(*listed, *row);
    });
    rows->insertItem(int(at - items.cbegin()), row);
}

// The list's order is not the pages' order, so the next page's start is
// looked for: the row the pages brought last.
const webchatHistory* webchatSessions::lastPagedHistoryRow() const
{
    // A chat from 09:00 to 17:00 stands below one from 10:00 to 11:00, yet the pages brought the
    // latter last because it ended earlier. Taking the bottom row would ask for the wrong page, so
    // the whole list is searched; an empty list gives null.
    const list* rows = m_context.webchatSessionHistory();
    const webchatHistory* last = nullptr;
    for (const QSharedPointer<listItem>& item : rows->items()) {
        const auto* row = qobject_cast<const webchatHistory*>(item.data());
        if (row && (!last || pagedAfter(*row, *last)))
            last = row;
    }
    return last;
}

} // namespace zuv
