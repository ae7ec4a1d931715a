/*
 * Loads the contact centre's queues, keeps them current from websocket events and counts their
 * waiting times. A load fetches all queues in one request, sorts them by the user's saved order,
 * fills the context's list and selects the first. Pushed events then update single queues and call
 * records, while local moves and hiding are written back to the preferences. While the window
 * shows, a shared second drives the counts; while it is hidden, a single-shot timer sleeps until a
 * long-wait notice is due. Both end in the same update, which catches up on the time that has
 * passed, so a change that affects the next notice has to arm the timer again.
 */
#include "contactcentre/queues.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "base/list.h"
#include "base/listproxy.h"
#include "base/logger.h"
#include "base/secondtick.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "contactcentre/allcallers.h"
#include "contactcentre/contactcentrecontext.h"
#include "contactcentre/queue.h"
#include "contactcentre/queuecaller.h"
#include "contactcentre/queuehistory.h"
#include "contactcentre/queuemember.h"
#include "settings/user.h"

#include <QHash>
#include <QJsonDocument>

#include <limits>

namespace zuv {

namespace {

// The module that openQueue navigates to.
const QString queueDetailsModule = QStringLiteral("queueDetails");

// The search text as words: trimmed, split at runs of spaces. Spaces alone
// give no word, so they show no hidden queue.
QStringList searchWords(const QString& text)
{
    // "  north   sales " gives "north" and "sales". Skipping empty parts matters for empty text,
    // whose split would otherwise yield one empty word.
    return text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The history filter that a list of rows under these switches shows.
template <typename holder>
queueHistory::filter activeFilter(const holder& filters)
{
    // The values fill the filter by position, so their order must match the fields of
    // queueHistory::filter: answered, missed and handled, missed and unhandled.
    return {filters.historyFilterAnswered(), filters.historyFilterMissedHandled(),
            filters.historyFilterMissedUnhandled()};
}

// One matching word is enough, so typing two queue names shows both queues. An empty word list
// matches nothing.
bool matchesAnyWord(const queue& item, const QStringList& words)
{
    for (const QString& word : words) {
        if (item.matchesSearch(word))
            return true;
    }
    return false;
}

} // namespace

queues::queues(contactCentreContext& context, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_updateTimer(context.time()->createTimer())
{
    // The filter captures this object, while the list it is set on belongs to the context; the
    // destructor therefore takes it off again.
    context.visibleQueues()->setFilterFunction([this](int row) { return isQueueVisible(row); });
    // Without a websocket the queues still load and count, but no pushed events arrive.
    if (events) {
        connect(events, &websocket::queueEvent, this, &queues::onQueueEvent);
        connect(events, &websocket::queueCdrHandledEvent, this, &queues::onQueueCdrHandledEvent);
        connect(events, &websocket::queueCdrEvent, this, &queues::onQueueCdrEvent);
    }
    // A move in the list is stored at once, so the next load sorts the queues the same way.
    connect(context.queues(), &list::itemsMoved, this, &queues::saveQueuesOrder);
    // Each run must be armed anew, because the wait until the next notice differs every time.
    m_updateTimer->setSingleShot(true);
    connect(m_updateTimer.get(), &timer::timeout, this, &queues::onTick);
}

queues::~queues()
{
    m_context.visibleQueues()->setFilterFunction(nullptr);
}

// Also serves as a reload: resetQueuesOrdering calls it again. The selection is cleared first and
// set again once the reply has been parsed.
void queues::init()
{
    m_context.setSelectedQueue(nullptr);
    // The same key is repeated once for each part wanted, so rights, members, callers, web chats
    // and the last part come with the queues in one reply.
    const QString browse = QStringLiteral("browse_queues[]");
    const QUrl url = apiUrl::build({QStringLiteral("combifetch")},
                                   {{browse, QStringLiteral("access")},
                                    {browse, QStringLiteral("members")},
                                    {browse, QStringLiteral("callers")},
                                    {browse, QStringLiteral("webchats")},
                                    {browse, QStringLiteral("tbr")}});
    restAPIManager* rest = m_context.rest();
    if (rest && url.isValid()) {
        auto request = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation, QNetworkRequest(url),
                                                        QByteArray());
        // The plain pointer is taken before ownership moves to the REST manager, because the
        // connections still need it.
        networkRequest* sent = request.get();
        connect(sent, &networkRequest::finished, this, [this, sent] { onQueuesReceived(sent->readAll()); });
        connect(sent, &networkRequest::errorOccurred, this, &queues::loadFailed);
        rest->send(std::move(request));
    } else {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("init: cannot be sent"));
        Q_EMIT loadFailed();
    }
    // Counting starts even when the load could not be sent. The start time is set before arming,
    // so the first tick measures from here.
    m_ticking = true;
    m_lastTick = m_context.time()->now();
    armTick();
}

void queues::onQueuesReceived(const QByteArray& reply)
{
    // A reply that is not a JSON object parses to an empty one and so ends as a failed load. An
    // empty "queues" array is not a failure.
    const QJsonObject object = QJsonDocument::fromJson(reply).object();
    if (!object.contains(QLatin1String("queues"))) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("the reply carries no queues"));
        Q_EMIT loadFailed();
        return;
    }
    parseQueues(object.value(QLatin1String("queues")).toArray());
    // With the window hidden, the timer was armed in init before these callers were known, so the
    // next notice has to be worked out again. With the window shown, the shared second is already
    // running.
    if (!m_windowShown)
        armTick();
    Q_EMIT initialized();
}

// Builds and sorts the queues in a list of its own and hands them to the context in one step, so
// views do not see a half-sorted list. Without preferences there is no order to sort by and the
// context's list stays as it is.
void queues::parseQueues(const QJsonArray& array)
{
    zuvPref::user* preferences = sharedPreferences("parseQueues: shared user is null");
    list* all = m_context.queues();
    if (!preferences)
        return;
    list loaded;
    QList<QSharedPointer<listItem>> batch;
    batch.reserve(array.size());
    for (const QJsonValue& value : array) {
        auto item = QSharedPointer<queue>::create(m_context);
        item->parseFromJSON(value.toObject());
        batch.append(item);
    }
    loaded.update(batch);
    const QJsonArray order = preferences->queuesOrder();
    loaded.sort(true, [this, &order](const QSharedPointer<listItem>& a, const QSharedPointer<listItem>& b) {
        return queueOrderLessThan(a, b, order);
    });
    all->assign(&loaded);
    // Comes after the assignment, so the selection is the first queue of the sorted list.
    m_context.setSelectedQueue(all->getAt(0));
    // With nothing saved yet, the default order just produced is stored and applies from then on.
    if (order.isEmpty())
        initNewQueuesOrder();
    // Announced last, when the list, selection and saved order are in place for whoever listens.
    for (const QSharedPointer<listItem>& item : loaded.items())
        Q_EMIT queueCreated(item.staticCast<queue>());
}

bool queues::queueOrderLessThan(const QSharedPointer<listItem>& a, const QSharedPointer<listItem>& b,
                                const QJsonArray& order) const
{
    // A saved order is used only when its entries are objects; anything else falls through to the
    // default rule below.
    if (!order.isEmpty() && order.first().isObject()) {
        // The first entry naming either queue decides. With saved ids 2, 1 and the queues a=1,
        // b=2, the first entry names b, so a does not come first. A queue missing from the order
        // sorts after those in it.
        for (const QJsonValue& entry : order) {
            const QString id = entry.toObject().value(QLatin1String("id")).toString();
            if (id == a->id())
                return true;
            if (id == b->id())
                return false;
        }
        // Neither queue is in the saved order, so they count as equal.
        return false;
    }
    // The casts are unchecked: this comparison is for lists that hold queues only, as the one in
    // parseQueues does.
    const auto* left = static_cast<const queue*>(a.data());
    const auto* right = static_cast<const queue*>(b.data());
    const bool leftAgent = left->ownMember() != nullptr;
    const bool rightAgent = right->ownMember() != nullptr;
    // By default, queues in which the user is an agent come before the others; the name decides
    // within each group.
    if (leftAgent != rightAgent)
        return leftAgent;
    return left->name() < right->name();
}

zuvPref::user* queues::sharedPreferences(const char* missingWarning) const
{
    zuvPref::user* preferences = m_context.sharedPreferences();
    if (!preferences)
        logger::instance()->warning(logger::classModule(this), QString::fromLatin1(missingWarning));
    return preferences;
}

// Takes a snapshot of the list as it stands: position, hidden state and member sorting. The array
// order is the queue order, and queueOrderLessThan reads the ids back from it.
QJsonArray queues::queuesOrder() const
{
    QJsonArray order;
    const list* all = m_context.queues();
    for (const QSharedPointer<listItem>& item : all->items()) {
        const auto* entry = qobject_cast<const queue*>(item.data());
        if (!entry)
            continue;
        order.append(QJsonObject{{QStringLiteral("id"), entry->id()},
                                 {QStringLiteral("isHidden"), entry->isHidden()},
                                 {QStringLiteral("sortMembersBy"), int(entry->sortMembersBy())}});
    }
    return order;
}

void queues::initNewQueuesOrder()
{
    if (zuvPref::user* preferences = sharedPreferences("initNewQueuesOrder: no shared user"))
        preferences->setQueuesOrder(queuesOrder());
}

void queues::saveQueuesOrder()
{
    // The whole order is rewritten, not just the moved row. Missing preferences are passed over
    // without a warning here.
    if (zuvPref::user* preferences = m_context.sharedPreferences())
        preferences->setQueuesOrder(queuesOrder());
}

void queues::setAllQueuesIsHidden(bool yes)
{
    zuvPref::user* preferences = sharedPreferences("setAllQueuesIsHidden: shared user is null");
    if (!preferences)
        return;
    const list* all = m_context.queues();
    for (const QSharedPointer<listItem>& item : all->items()) {
        // Changes the queues one by one but stores the order once after the loop, so the snapshot
        // holds the new state of all of them.
        if (auto* entry = qobject_cast<queue*>(item.data()))
            entry->applyIsHidden(yes);
    }
    preferences->setQueuesOrder(queuesOrder());
    // Makes the visible list ask isQueueVisible again, since the hidden state it filtered by has
    // changed.
    m_context.visibleQueues()->invalidate();
}

void queues::resetQueuesOrdering()
{
    zuvPref::user* preferences = sharedPreferences("resetQueuesOrdering: no shared user");
    if (!preferences)
        return;
    // The empty order makes the reload in init sort by the default rule, and parseQueues then
    // saves that result as the new order.
    preferences->setQueuesOrder(QJsonArray());
    init();
}

bool queues::isQueueVisible(int sourceRow) const
{
    // The row counts in the context's full list, not in the filtered one.
    const list* all = m_context.queues();
    const auto* item = all ? qobject_cast<const queue*>(all->itemAt(sourceRow)) : nullptr;
    if (!item)
        return false;
    const QStringList words = searchWords(m_context.searchText());
    // The hidden flag counts only while nothing is searched; a search also brings up hidden queues
    // that match.
    if (words.isEmpty())
        return !item->isHidden();
    return matchesAnyWord(*item, words);
}

// An exact name, ignoring case, wins over any partial match, wherever it stands. For "sales", a
// queue "Sales North" is only remembered when it matches, and a later "Sales" is still returned.
// Null when nothing matches.
QSharedPointer<queue> queues::findQueue(const QString& text) const
{
    const list* all = m_context.queues();
    QSharedPointer<queue> partial;
    for (const QSharedPointer<listItem>& item : all->items()) {
        QSharedPointer<queue> entry = item.objectCast<queue>();
        if (!entry)
            continue;
        if (entry->name().compare(text, Qt::CaseInsensitive) == 0)
            return entry;
        if (!partial && entry->matchesSearch(text))
            partial = entry;
    }
    return partial;
}

// Walks the list because it is keyed by queue id, not by this id; the first match wins.
QSharedPointer<queue> queues::queueByOmnigroupId(const QString& omnigroupId) const
{
    const list* all = m_context.queues();
    for (const QSharedPointer<listItem>& item : all->items()) {
        QSharedPointer<queue> entry = item.objectCast<queue>();
        if (entry && entry->pbxOmnigroupId() == omnigroupId)
            return entry;
    }
    return nullptr;
}

QSharedPointer<queue> queues::queueById(const QString& id) const
{
    const list* all = m_context.queues();
    return all ? all->getById(id).objectCast<queue>() : nullptr;
}

QString queues::nextQueueId(const QString& id) const
{
    return steppedId(id, 1);
}

QString queues::prevQueueId(const QString& id) const
{
    return steppedId(id, -1);
}

// Steps through the visible list, so hidden or filtered-out queues are skipped in the order the
// user sees.
QString queues::steppedId(const QString& id, int step) const
{
    const listProxy* visible = m_context.visibleQueues();
    return visible ? visible->steppedId(id, step) : QString();
}

void queues::logEvent(const QString& description, const QJsonObject& payload) const
{
    // The payload is turned into text only when this log is switched on, which spares the work for
    // each event.
    if (logger::instance()->logWebsocketQueuesEvents())
        logger::instance()->info(logger::classModule(this), description,
                                 QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
}

void queues::onQueueEvent(const QJsonObject& payload)
{
    logEvent(QStringLiteral("websocket event Queue"), payload);
    const QJsonObject info = payload.value(QLatin1String("queue")).toObject();
    // A missing "queue" key and an empty object look the same here; both are logged and dropped.
    if (info.isEmpty()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("Could not find queue info"));
        return;
    }
    // An event for a queue that is not loaded is ignored and does not create one.
    if (const QSharedPointer<queue> item = queueById(utility::parseString(info.value(QLatin1String("id"))))) {
        item->updateFromEvent(payload);
        // Callers came or went: the next notice may fall due at another time.
        if (m_ticking && !m_windowShown)
            armTick();
    }
}

void queues::onQueueCdrHandledEvent(const QJsonObject& payload)
{
    logEvent(QStringLiteral("websocket event QueueCdr"), payload);
    // Both ids are needed: one finds the queue, the other the record inside its history.
    if (!payload.contains(QLatin1String("queue_id")) || !payload.contains(QLatin1String("cdr_queue_id"))) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("Could not find queue"));
        return;
    }
    const QString rowId = utility::parseString(payload.value(QLatin1String("cdr_queue_id")));
    // Every copy of the record takes the state: the queue's own history and
    // the all-queues history hold separate rows of the same call.
    const auto apply = [&payload, &rowId](const list* rows) {
        if (!rows)
            return;
        if (const QSharedPointer<queueHistory> row = rows->getById(rowId).objectCast<queueHistory>()) {
            // parseHandled emits nothing, so the row's signal is sent here to refresh the views.
            row->parseHandled(payload);
            Q_EMIT row->dataChanged();
        }
    };
    const QString queueId = utility::parseString(payload.value(QLatin1String("queue_id")));
    // An unknown queue skips only its own history; the all-queues list is still searched.
    if (const QSharedPointer<queue> item = queueById(queueId))
        apply(item->history());
    apply(m_context.allQueuesHistory());
}

void queues::onQueueCdrEvent(const QJsonObject& payload)
{
    const QString queueId = utility::parseString(payload.value(QLatin1String("ast_queue_id")));
    const QSharedPointer<queue> item = queueById(queueId);
    if (!item)
        return;
    auto record = QSharedPointer<queueHistory>::create(m_context);
    record->parseFromJSON(payload);
    // The queue found above is attached to the record before the filters and lists get to see it.
    record->setQueue(item);
    // A pushed record joins only the lists whose active filter it fits.
    if (m_allCallers && activeFilter(*m_allCallers).accepts(*record))
        m_allCallers->insertCdr(record);
    else if (!m_allCallers)
        m_context.allQueuesHistory()->insertItem(0, record);
    if (activeFilter(*item).accepts(*record)) {
        // The queue's history gets an object of its own instead of sharing the row, which is why
        // onQueueCdrHandledEvent updates both by id.
        auto copy = QSharedPointer<queueHistory>::create(m_context);
        copy->update(record);
        item->insertHistory(copy);
    }
}

void queues::onSelectedQueueChanged()
{
    auto* selected = qobject_cast<queue*>(m_context.selectedQueue());
    if (!selected)
        return;
    // Only the first rows are fetched here, and only for a history that is still empty; calls and
    // web chats are checked separately.
    if (selected->history()->count() == 0)
        selected->requestNextCdrRows();
    if (selected->webchatHistory()->count() == 0)
        selected->requestNextWebchatRows();
}

void queues::openQueue(const QSharedPointer<listItem>& item) const
{
    // The navigation carries no queue id, so the selection has to be set before the page opens.
    m_context.setSelectedQueue(item);
    m_context.navigateTo(queueDetailsModule, QJsonObject());
}

void queues::actOnNotification(NotificationOrigin::Enum origin, const QString& itemId,
                               NotificationAction::Enum action, const QString&)
{
    // For this origin the item id names a caller; for a long wait it names a queue.
    if (origin == NotificationOrigin::QueueCaller) {
        const list* callers = m_context.queuesCallers();
        const QSharedPointer<queueCaller> caller =
            callers ? callers->getById(itemId).objectCast<queueCaller>() : nullptr;
        // The caller may have left the queue while the notification was showing; the click then
        // has no effect.
        if (!caller)
            return;
        // Any action other than Open answers the call. Open only shows the caller's queue, if it
        // still has one.
        if (action != NotificationAction::Open)
            caller->answer();
        else if (const QSharedPointer<queue> item = caller->queue())
            openQueue(item);
    } else if (origin == NotificationOrigin::QueueLongWait && action == NotificationAction::Open) {
        if (const QSharedPointer<queue> item = queueById(itemId))
            openQueue(item);
    }
}

// One walk over the callers of all queues counts their waits on and gathers
// each queue's longest, so a tick costs each caller once, not a walk of
// every queue's view.
void queues::updateData()
{
    const list* all = m_context.queues();
    const QDateTime now = m_context.time()->now();
    // One while the window shows; after it was hidden, the time it was.
    const int seconds = m_lastTick.isValid() ? qMax(1, int(qRound64(double(m_lastTick.msecsTo(now)) / 1000))) : 1;
    m_lastTick = now;
    // By the queue that listed the caller: hashing a pointer costs far less
    // than hashing an id.
    QHash<const queue*, callerWaits> waits;
    waits.reserve(all->count());
    const list* callers = m_context.queuesCallers();
    for (const QSharedPointer<listItem>& item : callers->items()) {
        auto* caller = qobject_cast<queueCaller*>(item.data());
        if (!caller)
            continue;
        // This count is advanced by the elapsed seconds, while the longest wait below is measured
        // afresh from the time the caller was added.
        caller->setWaitTime(caller->waitTime() + seconds);
        callerWaits& ofQueue = waits[caller->queueItem()];
        ofQueue.longest = qMax(ofQueue.longest, int(caller->added().secsTo(now)));
        ofQueue.maxWait = qMax(ofQueue.maxWait, caller->waitTime());
    }
    for (const QSharedPointer<listItem>& item : all->items()) {
        // A queue without callers gets default waits from value(), so it is still ticked and its
        // members' times move on.
        if (auto* entry = qobject_cast<queue*>(item.data()))
            tickQueue(*entry, waits.value(entry), seconds, now);
    }
}

void queues::tickQueue(queue& item, const callerWaits& waits, int seconds, const QDateTime& now)
{
    // Must come before noticeLongWait, which reads the longest wait back from the queue.
    item.setLongestWaitingSecs(waits.longest);
    noticeLongWait(item, now);
    for (const QSharedPointer<listItem>& entry : item.members()->items()) {
        auto* member = qobject_cast<queueMember*>(entry.data());
        if (!member)
            continue;
        member->setDurBridged(member->durBridged() + seconds);
        // A last call of 0 is left at 0, so the count does not start for such an agent.
        if (member->lastCall() > 0)
            member->setLastCall(member->lastCall() + seconds);
    }
    // The record wait only rises here: at 40, a present maximum of 25 changes nothing and 41
    // replaces it.
    if (item.waitLongest() < waits.maxWait)
        item.setWaitLongest(waits.maxWait);
}

void queues::onTick()
{
    updateData();
    // Comes after the update, which may have shown a notice and so moved the time of the next one.
    armTick();
}

void queues::setWindowShown(bool shown)
{
    if (m_windowShown == shown)
        return;
    m_windowShown = shown;
    // Before init only the flag is kept; init arms the right clock from it later.
    if (!m_ticking)
        return;
    // Catches up on the hidden time at once, so the views do not show old counts until the next
    // second.
    if (shown)
        updateData();
    armTick();
}

// While the window shows, the times count on with the shared second, so they
// move in the same frame as every other count; while it does not, the timer
// waits for the next long-wait notice alone.
void queues::armTick()
{
    secondTick* second = m_context.time()->second();
    if (m_windowShown) {
        // Only one of the two clocks may run, or the same seconds would trigger updates from both.
        m_updateTimer->stop();
        second->listen(this, [this] { updateData(); });
        return;
    }
    second->ignore(this);
    const qint64 due = msecsToNextNotice(m_context.time()->now());
    // A negative value means that no waiting caller can lead to a notice, so nothing needs to wake
    // the hidden window.
    if (due < 0) {
        m_updateTimer->stop();
        return;
    }
    // The timer takes an int, so a longer wait is cut to its maximum; the tick then simply arms it
    // again.
    m_updateTimer->start(int(qMin<qint64>(due, std::numeric_limits<int>::max())));
}

// The first tick at which a queue's earliest caller has waited past its
// service level, and its last notice is a pause ago.
qint64 queues::msecsToNextNotice(const QDateTime& now) const
{
    const list* callers = m_context.queuesCallers();
    QHash<const queue*, QDateTime> earliest;
    for (const QSharedPointer<listItem>& item : callers->items()) {
        auto* caller = qobject_cast<queueCaller*>(item.data());
        // Callers of queues that may not give notice are left out, so the timer does not wake for
        // them.
        if (!caller || !caller->queueItem() || !mayNoticeLongWait(*caller->queueItem()))
            continue;
        QDateTime& first = earliest[caller->queueItem()];
        if (!first.isValid() || caller->added() < first)
            first = caller->added();
    }
    qint64 next = -1;
    for (auto it = earliest.cbegin(); it != earliest.cend(); ++it) {
        // One second is added because the notice needs a wait above the service level: with a
        // level of 20 and a caller added at 12:00:00, it falls due at 12:00:21.
        QDateTime due = it.value().addSecs(it.key()->serviceLevelTime() + 1);
        const QDateTime last = m_longWaitNotified.value(it.key()->id());
        // A last notice later than now means the clock was set back; it is ignored here, in line
        // with the check in noticeLongWait.
        if (last.isValid() && last <= now)
            due = qMax(due, last.addSecs(longWaitPause));
        // An overdue notice gives 0, so the timer fires right away; negative results stay reserved
        // for no notice at all.
        const qint64 ms = qMax<qint64>(0, now.msecsTo(due));
        if (next < 0 || ms < next)
            next = ms;
    }
    return next;
}

bool queues::mayNoticeLongWait(const queue& item) const
{
    zuvPref::user* preferences = m_context.sharedPreferences();
    // Only agents of the queue are told, and only with the callers-waiting notification switched
    // on. Missing preferences mean no notice.
    return preferences && item.ownMember() && preferences->notifications()->callersWaiting();
}

void queues::noticeLongWait(const queue& item, const QDateTime& now)
{
    // A wait equal to the service level stays quiet: at a level of 20, 20 seconds pass and 21 give
    // notice.
    if (!mayNoticeLongWait(item) || item.longestWaitingSecs() <= item.serviceLevelTime())
        return;
    // For a queue not notified before, this adds an invalid time, which lets the first notice
    // through.
    QDateTime& last = m_longWaitNotified[item.id()];
    // Unsigned, so a clock set back lets the notice through as well.
    if (last.isValid() && quint32(last.secsTo(now)) < quint32(longWaitPause))
        return;
    last = now;
    // The id is fixed for each queue, unlike the failure notices, which carry none. The item id
    // and origin come back to actOnNotification, which opens that queue.
    m_context.showNotification(
        QStringLiteral("queue_") + item.id(), QStringLiteral("default"), 7000,
        {{QStringLiteral("itemId"), item.id()},
         {QStringLiteral("origin"), NotificationOrigin::QueueLongWait},
         {QStringLiteral("headerText"), tr("Long wait time")},
         {QStringLiteral("subHeaderText"), tr("In %1").arg(item.name())},
         {QStringLiteral("iconName"), QStringLiteral("error.svg")},
         {QStringLiteral("buttonName"), QString()}});
}

} // namespace zuv
