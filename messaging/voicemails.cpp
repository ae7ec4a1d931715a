/*
 * Fills the hub's single voicemail list with either the own mailbox's messages or the shared
 * tickets, and keeps it, the selection and the unread counter in step with the event channel. A
 * change of view, search or state filter goes through reset: the list is emptied, then
 * requestNextRows picks the query for the current view and applyPage turns the reply into rows.
 * The personal view needs init to have found the mailbox id first; the shared view does not.
 * Pushed events either insert a row, reload the list or only refresh the counter, and removals
 * touch the rows only after the platform has agreed.
 */
#include "messaging/voicemails.h"

#include "backend/networkrequest.h"
#include "backend/websocket.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "contacts/directoryrequest.h"
#include "media/tone.h"
#include "messaging/chatnotice.h"
#include "messaging/messagingcontext.h"
#include "messaging/voicemail.h"
#include "settings/notifications.h"
#include "settings/user.h"

#include <QAudioDevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace zuv {

namespace {

constexpr int newMessageNoticeMs = 7000;
const QString voicemailType = QStringLiteral("voicemail");

// Both ticket handlers ask this first, so a ticket of another type causes no request, notice or
// reload.
bool isCommonVoicemailTicket(const QJsonObject& object)
{
    return utility::parseString(object.value(QLatin1String("cms_ticket_type"))) == voicemail::sharedType;
}

} // namespace

// Wires the reloads but requests nothing; the personal list stays empty until init has its answer.
voicemails::voicemails(messagingContext& context, websocket* events, QObject* parent)
    : QObject(parent), m_context(context),
      m_notificationTone(std::make_unique<tone>(
          QUrl::fromLocalFile(utility::assetsDir() + QStringLiteral("/tones/notificationNewVoicemail.wav")).toString())),
      m_reloadTimer(context.time()->createTimer())
{
    setObjectName(QStringLiteral("voicemails"));
    // One timeout asks for one page; restart arms the timer again for the next search.
    m_reloadTimer->setSingleShot(true);
    m_reloadTimer->setInterval(searchDelayMs);
    connect(m_reloadTimer.get(), &timer::timeout, this, &voicemails::requestNextRows);
    connect(&m_pages, &pagedList::totalChanged, this, &voicemails::allRowsCountChanged);
    connect(this, &voicemails::personalViewChanged, this, [this] { reset(false); });
    connectEvents(events);
    // Only typing waits for searchDelayMs. A change of view or of state filter is a single choice
    // and reloads at once.
    connect(this, &voicemails::searchTextChanged, this, [this] { reset(true); });
    connect(this, &voicemails::searchTypeChanged, this, [this] { reset(false); });
}

voicemails::~voicemails() = default;

void voicemails::connectEvents(websocket* events)
{
    if (!events)
        return;
    connect(events, &websocket::unreadCountEvent, this, &voicemails::onUnreadCount);
    connect(events, &websocket::ticketUpdatedEvent, this, &voicemails::onTicketUpdated);
    connect(events, &websocket::ticketCreatedEvent, this, &voicemails::ticketCreatedEvent);
    connect(events, &websocket::voicemailEvent, this, &voicemails::voicemailEvent);
}

void voicemails::setPersonalView(bool value)
{
    // The signal below empties the list and drops the selection through reset, so setting the same
    // view again must stop here.
    if (m_personalView == value)
        return;
    m_personalView = value;
    Q_EMIT personalViewChanged();
}

void voicemails::setSearchText(const QString& value)
{
    // m_pages owns the text and tells whether it took a new one; only then does the signal start
    // the delayed reload.
    if (m_pages.setSearch(value))
        Q_EMIT searchTextChanged();
}

void voicemails::setSearchType(Ticket::Enum value)
{
    // Only the shared query carries the state, but the signal reloads whichever view is current.
    if (m_searchType == value)
        return;
    m_searchType = value;
    Q_EMIT searchTypeChanged();
}

QSharedPointer<voicemail> voicemails::newItem() const
{
    // The item gets the mailbox id as it stands now, so items for personal messages are made only
    // after init has set it.
    return QSharedPointer<voicemail>::create(m_context, m_mailboxId);
}

void voicemails::init()
{
    // Each sign-in asks again: the next account has a mailbox of its own.
    // Until the answer comes nothing may name the previous mailbox.
    m_initialized = false;
    m_mailboxId.clear();
    networkRequest* sent = directoryRequest::send(
        this, m_context.rest(), QStringLiteral("init"), QNetworkAccessManager::GetOperation,
        {QStringLiteral("user"), QStringLiteral("mailbox")}, {}, [this](networkRequest& reply) {
            const QJsonObject mailbox = QJsonDocument::fromJson(reply.readAll()).object();
            const QString id = utility::parseString(mailbox.value(QLatin1String("uniqueid")));
            // An answer without an id counts as a failure: m_initialized stays false and no
            // personal page can be asked.
            if (id.isEmpty()) {
                mailboxFailed();
                return;
            }
            // Both fields must be set before reset, which asks for the first page at once: the
            // request checks m_initialized and builds its path from m_mailboxId.
            m_mailboxId = id;
            m_initialized = true;
            reset(false);
        });
    // Without a request object no errorOccurred can arrive, so the failure is reported directly.
    if (sent)
        connect(sent, &networkRequest::errorOccurred, this, &voicemails::mailboxFailed);
    else
        mailboxFailed();
}

void voicemails::mailboxFailed()
{
    // Only clears and does not restart: in the personal view a new request would be turned away
    // anyway while m_initialized is false.
    clearList(false);
    chatNotice::showFailure(m_context, tr("Voicemails could not be loaded"));
}

void voicemails::requestNextRows()
{
    // The shared tickets are found through the user, not the mailbox, so this view loads even when
    // init has not finished or has failed.
    if (!m_personalView)
        requestCommonVoicemailsRows();
    else if (m_initialized)
        requestPersonalVoicemailsRows();
}

void voicemails::requestPersonalVoicemailsRows()
{
    // Repeats the check of requestNextRows because this slot can also be called directly; without
    // it the path would hold an empty mailbox id.
    if (!m_initialized)
        return;
    // The address encodes every query value once: a space goes out as %20.
    requestPage({QStringLiteral("mailbox"), m_mailboxId, QStringLiteral("voicemail")},
                [this](int offset) {
                    return pagedList::newestFirst(pageSize, offset)
                        + apiUrl::queryItems{{QStringLiteral("search"), m_pages.search()}};
                },
                true);
}

void voicemails::requestCommonVoicemailsRows()
{
    requestPage({QStringLiteral("user"), QStringLiteral("cms"), QStringLiteral("ticket")},
                [this](int offset) -> apiUrl::queryItems {
                    // The key filter[] appears twice, once for the state and once for the type, so
                    // the query has to be a list of pairs and not a map. With the default state
                    // and offset 50 it asks for limit=50, limit_from=50 and
                    // cms_ticket_state=added, the second page of open additions, newest first.
                    return {{QStringLiteral("limit"), QString::number(pageSize)},
                            {QStringLiteral("limit_from"), QString::number(offset)},
                            {QStringLiteral("search"), m_pages.search()},
                            {QStringLiteral("filter[]"),
                             QStringLiteral("cms_ticket_state=") + voicemail::ticketStateToString(m_searchType)},
                            {QStringLiteral("filter[]"), QStringLiteral("cms_ticket_type=") + voicemail::sharedType},
                            {QStringLiteral("order_by"), QStringLiteral("added_utc")},
                            {QStringLiteral("order_dir"), QStringLiteral("DESC")}};
                },
                false);
}

void voicemails::requestPage(const QStringList& segments, const std::function<apiUrl::queryItems(int offset)>& pageQuery,
                             bool personal)
{
    // A page asked before a reset belongs to another list.
    m_pages.fetchMore(
        m_context.voicemails(),
        [this, segments, pageQuery](int, int offset) {
            // The offset comes from m_pages, and the search text is read when pageQuery runs, so
            // each page is asked with the text valid at that moment.
            return directoryRequest::send(this, m_context.rest(), QStringLiteral("requestNextRows"),
                                          QNetworkAccessManager::GetOperation, segments, {}, {}, pageQuery(offset));
        },
        [this, personal](networkRequest& reply) { return applyPage(reply, personal); });
}

// The personal flag was fixed when the page was asked, so the reply is read in the form that
// belongs to its request even if the view has changed since. A body that is not a JSON object
// gives a page without rows.
std::optional<pagedList::page> voicemails::applyPage(networkRequest& reply, bool personal)
{
    const QJsonObject page = QJsonDocument::fromJson(reply.readAll()).object();
    pagedList::page received;
    QList<QSharedPointer<listItem>>& batch = received.rows;
    if (personal) {
        // The counter is overwritten only when the reply carries the key; otherwise the value from
        // the events stays.
        if (page.contains(QLatin1String("unread_count")))
            m_context.setUnreadVoicemailsCount(utility::parseInt(page.value(QLatin1String("unread_count"))));
        for (const QJsonValue& element : page.value(QLatin1String("voicemails")).toArray()) {
            QSharedPointer<voicemail> item = newItem();
            item->parseFromJSON(element.toObject());
            batch.append(item);
        }
    } else {
        for (const QJsonValue& element : page.value(QLatin1String("data")).toArray()) {
            const QJsonObject wrapper = element.toObject();
            QSharedPointer<voicemail> item = newItem();
            // Each ticket sits inside a wrapper object, and its first value is taken whatever its
            // key: {"x": {"id": 7}} yields {"id": 7}. An empty wrapper has no first value to
            // dereference, so it is replaced by an empty ticket.
            item->parseTicket(wrapper.isEmpty() ? QJsonObject() : wrapper.begin().value().toObject());
            batch.append(item);
        }
    }
    // Rows in this page against rows on the platform: a full first page of a mailbox with 120
    // messages gives received 50 and total 120.
    received.received = batch.size();
    received.total = utility::parseInt(page.value(QLatin1String("count")));
    return received;
}

void voicemails::clearSelectionOf(const QString& id) const
{
    // Compares ids, not pointers, and leaves a selection of another message alone.
    const listItem* selected = m_context.selectedVoicemail();
    if (selected && selected->id() == id)
        m_context.setSelectedVoicemail(nullptr);
}

void voicemails::qmlRemoveVoicemail(voicemail* item)
{
    if (!item)
        return;
    // The mailbox path would name an own message that shares the ticket's
    // voicemail id: a shared voicemail is never removed here.
    if (!item->ticketId().isEmpty()) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("qmlRemoveVoicemail: a shared voicemail is not removed"),
                                    item->ticketId());
        return;
    }
    // The id is copied because the item may be gone when the reply comes; the callback looks the
    // row up again by this id.
    const QString id = item->id();
    networkRequest* sent = directoryRequest::send(
        this, m_context.rest(), QStringLiteral("qmlRemoveVoicemail"), QNetworkAccessManager::DeleteOperation,
        {QStringLiteral("mailbox"), m_mailboxId, QStringLiteral("voicemail"), id}, {},
        [this, id](networkRequest&) {
            clearSelectionOf(id);
            list* rows = m_context.voicemails();
            if (!rows)
                return;
            // The read mark sent with the removal dies with the row when its
            // reply comes second: an unheard message still counts here.
            const auto* removed = qobject_cast<const voicemail*>(rows->getById(id).data());
            // The unread state has to be read before the row is removed below. The lower bound
            // covers a counter that an event has already set to 0: 0 - 1 stays 0.
            if (removed && removed->unread())
                m_context.setUnreadVoicemailsCount(std::max(0, m_context.unreadVoicemailsCount() - 1));
            m_pages.remove(*rows, id);
        });
    // A message the platform keeps stays listed.
    const auto refused = [this] { chatNotice::showFailure(m_context, tr("Voicemail not removed")); };
    if (sent)
        connect(sent, &networkRequest::errorOccurred, this, refused);
    else
        refused();
}

void voicemails::qmlRemoveAll()
{
    // The same path as for one message but without an id at the end, which addresses the whole
    // mailbox.
    networkRequest* sent = directoryRequest::send(
        this, m_context.rest(), QStringLiteral("qmlRemoveAll"), QNetworkAccessManager::DeleteOperation,
        {QStringLiteral("mailbox"), m_mailboxId, QStringLiteral("voicemail")}, {}, [this](networkRequest&) {
            // Runs only after the platform's consent, and m_personalView is read at that time, so
            // a switch of view during the request is respected.
            m_context.setUnreadVoicemailsCount(0);
            // The shared tickets are not the mailbox's: their list stays.
            if (m_personalView)
                clearList(false);
        });
    const auto refused = [this] { chatNotice::showFailure(m_context, tr("Voicemails not removed")); };
    if (sent)
        connect(sent, &networkRequest::errorOccurred, this, refused);
    else
        refused();
}

void voicemails::playNotification()
{
    m_notificationTone->play(QString(), QAudioDevice());
}

void voicemails::clearList(bool keepSelection)
{
    if (!keepSelection)
        m_context.setSelectedVoicemail(nullptr);
    // Replies to pages asked so far belong to the old list.
    m_pages.reset(m_context.voicemails());
}

void voicemails::reset(bool delayed)
{
    // The list is emptied at once even when the request is delayed, so no rows of the old search
    // show during the wait.
    clearList(false);
    restart(delayed);
}

void voicemails::restart(bool delayed)
{
    if (delayed) {
        // Every call starts the full wait again: with changes at 0, 500 and 900 ms, one request
        // goes out at 2900 ms.
        m_reloadTimer->stop();
        m_reloadTimer->start();
    } else {
        // A search reload still waiting must be cancelled, or it would fire later and ask for rows
        // a second time.
        m_reloadTimer->stop();
        requestNextRows();
    }
}

void voicemails::updateModuleVisibility()
{
    // Kept as a flag for sharedViewOnScreen, so this has to run on each change of module; until
    // the first call the view counts as hidden.
    m_moduleVisible = m_context.currentModuleObjectName() == QLatin1String("voicemailsAndRecordings") &&
                      m_context.currentSubmoduleObjectName() == QLatin1String("voicemails");
}

void voicemails::actOnNotification(NotificationOrigin::Enum, const QString&, NotificationAction::Enum action,
                                   const QString&)
{
    // Opens the voicemails as a whole; the item id of the notice is not used, and other actions do
    // nothing.
    if (action == NotificationAction::Open)
        m_context.navigateTo(QStringLiteral("voicemails"), QJsonObject());
}

void voicemails::onUnreadCount(const QJsonObject& object)
{
    // The event brings an absolute number that replaces the locally counted one; an event without
    // the key leaves the counter as it is.
    if (object.contains(QLatin1String("voicemail")))
        m_context.setUnreadVoicemailsCount(utility::parseInt(object.value(QLatin1String("voicemail"))));
}

void voicemails::showItemNotification(const voicemail& item, const QString& title) const
{
    // The message id is part of the notice's id, so different messages get different notices: id
    // 12 gives "voicemail12".
    m_context.showNotification(voicemailType + item.id(), QStringLiteral("default"), newMessageNoticeMs,
                               {
                                   {QStringLiteral("itemId"), item.id()},
                                   {QStringLiteral("origin"), NotificationOrigin::Voicemail},
                                   {QStringLiteral("headerText"), title},
                                   {QStringLiteral("subHeaderText"), item.notificationText()},
                                   {QStringLiteral("iconName"), QStringLiteral("voicemail.svg")},
                                   {QStringLiteral("buttonName"), QString()},
                               });
}

void voicemails::voicemailEvent(const QJsonObject& object)
{
    // Checked before anything else, so without preferences the message is neither listed nor
    // counted, and no tone sounds.
    zuvPref::user* shared = m_context.sharedPreferences();
    if (!shared) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("voicemailEvent: shared user is null"),
                                    QString());
        return;
    }
    QSharedPointer<voicemail> item = newItem();
    item->parseFromJSON(object);
    // A personal message belongs to the mailbox list only; the shared list
    // and its count stay as the platform gave them.
    list* rows = m_context.voicemails();
    if (m_personalView && rows)
        m_pages.push(*rows, 0, item, {item->callerId()});
    // Counts in both views, also when no row was inserted. The preference below decides only about
    // the notice; the tone plays either way.
    m_context.setUnreadVoicemailsCount(m_context.unreadVoicemailsCount() + 1);
    if (shared->notifications()->newVoicemail())
        showItemNotification(*item, tr("Voicemail"));
    playNotification();
}

void voicemails::ticketCreatedEvent(const QJsonObject& object)
{
    if (!object.contains(QLatin1String("id")) || !isCommonVoicemailTicket(object))
        return;
    // Asked before the ticket is fetched, so the counters do not depend on that reply.
    m_context.fetchUnreadCounts();
    directoryRequest::send(
        this, m_context.rest(), QStringLiteral("ticketCreatedEvent"), QNetworkAccessManager::GetOperation,
        {QStringLiteral("user"), QStringLiteral("cms"), QStringLiteral("ticket"),
         utility::parseString(object.value(QLatin1String("id")))},
        {}, [this](networkRequest& reply) {
            zuvPref::user* shared = m_context.sharedPreferences();
            if (!shared) {
                logger::instance()->warning(logger::classModule(this),
                                            QStringLiteral("ticketCreatedEvent: shared user is null"), QString());
                return;
            }
            // This item lives only to supply the notice's id and text; it is not put into the
            // list.
            QSharedPointer<voicemail> item = newItem();
            item->parseTicket(QJsonDocument::fromJson(reply.readAll()).object());
            if (shared->notifications()->newSharedVoicemail())
                showItemNotification(*item, tr("Shared voicemail"));
        });
}

void voicemails::onTicketUpdated(const QJsonObject& object)
{
    if (!isCommonVoicemailTicket(object))
        return;
    if (sharedViewOnScreen()) {
        // A temporary item, parsed only so that its ticket id can be compared with the selected
        // one's.
        QSharedPointer<voicemail> changed = newItem();
        changed->parseTicket(object);
        auto* selected = qobject_cast<voicemail*>(m_context.selectedVoicemail());
        // The reload builds new items and does not touch the selected one, so that one has to
        // fetch its own details.
        if (selected && selected->ticketId() == changed->ticketId())
            selected->requestTicketDetails();
        // The open popup keeps its ticket (the hub holds it) while the list
        // reloads under it.
        clearList(true);
        // Also cancels a waiting search reload; the request sent now already uses the current
        // search text.
        restart(false);
    }
    // Stands outside the check because the counters are needed even while the shared list is not
    // on screen.
    m_context.fetchUnreadCounts();
}

} // namespace zuv
