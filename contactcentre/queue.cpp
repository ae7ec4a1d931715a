/*
 * Keeps one call queue up to date from server records and events and feeds the views built on it.
 * Data enters through parseFromJSON or updateFromEvent, which fill the plain figures and hand
 * nested arrays to parseCallers, parseMembers and parseWebchats. Callers and chats live in lists
 * shared through the context, of which the queue shows its own part through filtering views;
 * agents sit in a list of its own. Two pagers load the call and chat history in pages, and the
 * filter setters make them start over. Visibility and member order are stored in the shared
 * preferences under the queue's id and read back on each parse, so a change must be saved there to
 * last.
 */
#include "contactcentre/queue.h"

#include "base/logger.h"
#include "base/notificationorigin.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "contactcentre/queuecaller.h"
#include "contactcentre/queuemember.h"
#include "contactcentre/webchathistory.h"
#include "contactcentre/webchatsession.h"
#include "contactcentre/webchatsessions.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "contacts/directoryrequest.h"
#include "settings/user.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace zuv {

// The two page sources are built before the constructor body runs. That works because they capture
// nothing but this: the id, the channel and the filter are read when a pager calls the lambdas,
// not here.
queue::queue(contactCentreContext& context)
    : m_context(context), m_cdrPager(context, &m_history, cdrRowsPerPage, cdrSource()),
      m_webchatPager(context, &m_webchatHistory, webchatRowsPerPage, webchatSource())
{
    m_callers.setSourceModel(context.queuesCallers());
    m_callers.setFilterFunction([this](int row) { return acceptsCaller(row); });
    m_callers.setSortFunction(
        [this](const QModelIndex& left, const QModelIndex& right) { return callerLessThan(left, right); });
    // Every queue views the one list of all callers, whose rows change with
    // every event of any queue: this view sorts again only after its own
    // queue's merge moved a caller (a caller never changes its queue).
    m_callers.setDynamicSortFilter(false);
    m_webchatSessions.setSourceModel(context.webchatSessions());
    m_webchatSessions.setFilterFunction([this](int row) { return acceptsWebchatSession(row); });
    connect(&m_cdrPager, &historyPager::rowsCountChanged, this, &queue::allCdrRowsCountChanged);
    connect(&m_webchatPager, &historyPager::rowsCountChanged, this, &queue::allWebchatsRowsCountChanged);
    resetHistory();
}

queue::~queue() = default;

// Shared by the plain setters: store reports whether the value really changed, so setting an equal
// value again emits nothing and the views are not refreshed for it.
template <typename T>
void queue::set(T& field, const T& value)
{
    if (store(field, value))
        Q_EMIT dataChanged();
}

void queue::setName(const QString& value)
{
    set(m_name, value);
}

void queue::setStrategy(const QString& value)
{
    set(m_strategy, value);
}

void queue::setNumber(const QString& value)
{
    set(m_number, value);
}

void queue::setType(const QString& value)
{
    set(m_type, value);
}

void queue::setPbxOmnigroupId(const QString& value)
{
    set(m_pbxOmnigroupId, value);
}

void queue::setWebchatChannelId(const QString& value)
{
    set(m_webchatChannelId, value);
}

// There is no separate login flag: the user counts as logged in while parseMembers finds them
// among the queue's agents.
bool queue::loggedIn() const
{
    return !m_ownMember.isNull();
}

void queue::setIsHidden(bool value)
{
    if (!store(m_isHidden, value))
        return;
    // Saved before the signal, because readStoredSettings takes the flag from the preferences on
    // the next parse and would bring the old value back if it were not stored there.
    updateQueueSettings();
    Q_EMIT dataChanged();
}

void queue::setSortMembersBy(SortMembersType value)
{
    if (!store(m_sortMembersBy, value))
        return;
    updateQueueSettings();
    // The rows are sorted here because a new order alone brings no member data; otherwise they
    // would keep the old order until the next parseMembers.
    resortMembers();
    Q_EMIT dataChanged();
}

void queue::setMaxLen(int value)
{
    set(m_maxLen, value);
}

void queue::setWaiting(int value)
{
    set(m_waiting, value);
}

void queue::setCompleted(int value)
{
    set(m_completed, value);
}

void queue::setTotal(int value)
{
    set(m_total, value);
}

void queue::setAbandoned(int value)
{
    set(m_abandoned, value);
}

void queue::setTalkTime(int value)
{
    set(m_talkTime, value);
}

void queue::setHoldTime(int value)
{
    set(m_holdTime, value);
}

void queue::setMemberTotal(int value)
{
    set(m_memberTotal, value);
}

void queue::setMemberAvailable(int value)
{
    set(m_memberAvailable, value);
}

void queue::setWaitLongest(int value)
{
    set(m_waitLongest, value);
}

// Has a signal of its own, so a change of this value does not raise dataChanged and make views
// read all the other properties again.
void queue::setLongestWaitingSecs(int value)
{
    if (store(m_longestWaitingSecs, value))
        Q_EMIT longestWaitingSecsChanged();
}

void queue::setWaitAvg(int value)
{
    set(m_waitAvg, value);
}

void queue::setServiceLevelTime(int value)
{
    set(m_serviceLevelTime, value);
}

void queue::setServiceLevel(double value)
{
    set(m_serviceLevel, value);
}

void queue::setOwnMember(const QSharedPointer<queueMember>& member)
{
    set(m_ownMember, member);
}

void queue::setTbrName(const QString& value)
{
    set(m_tbrName, value);
}

void queue::setTbrNextOpen(const QDateTime& value)
{
    set(m_tbrNextOpen, value);
}

void queue::setTbrOpenUntil(const QDateTime& value)
{
    set(m_tbrOpenUntil, value);
}

void queue::setTbrColorHex(const QString& value)
{
    set(m_tbrColorHex, value);
}

void queue::setNoticeLevel(int value)
{
    set(m_noticeLevel, value);
}

void queue::setWarningLevel(int value)
{
    set(m_warningLevel, value);
}

void queue::setCriticalLevel(int value)
{
    set(m_criticalLevel, value);
}

void queue::setHistoryFilterMissedHandled(bool value)
{
    setHistoryFilter(&queueHistory::filter::missedHandled, value);
}

void queue::setHistoryFilterMissedUnhandled(bool value)
{
    setHistoryFilter(&queueHistory::filter::missedUnhandled, value);
}

void queue::setHistoryFilterAnswered(bool value)
{
    setHistoryFilter(&queueHistory::filter::answered, value);
}

// The pointer to member picks which of the three flags to change, so the three setters share one
// path. An unchanged flag leaves the loaded history alone; a changed one throws it away and loads
// again.
void queue::setHistoryFilter(bool queueHistory::filter::*field, bool value)
{
    if (store(m_historyFilter.*field, value))
        historyFiltersChanged();
}

// Sets the three flags with a single reload, where three setter calls could cause three. It
// reloads even if no flag differs. The braces fill the filter by position, so the order here must
// match the order of its fields.
void queue::updateFilters(bool answered, bool handled, bool unhandled)
{
    m_historyFilter = {answered, handled, unhandled};
    historyFiltersChanged();
}

// The reset has to come before the requests: rows fetched under the old filter must not be mixed
// with pages asked for under the new one.
void queue::historyFiltersChanged()
{
    resetHistory();
    requestNextCdrRows();
    requestNextWebchatRows();
    Q_EMIT dataChanged();
}

// Fields are written directly instead of through their setters, so a record with many fields does
// not emit a signal for each of them; dataChanged at the end covers them together. The nested
// arrays are handled only when their key is present, so a record without "members" leaves the
// agents as they are, whereas an empty array clears the list if an own user is known.
bool queue::parseFromJSON(const QJsonObject& object)
{
    const QString oldId = id();
    const jsonRecord record(object, this);
    QString newId = oldId;
    record.readText("id", newId);
    setId(newId);
    record.readText("name", m_name);
    record.readText("strategy", m_strategy);
    record.readText("pbx_queue_number", m_number);
    record.readText("pbx_queue_type", m_type);
    record.readText("pbx_omnigroup_id", m_pbxOmnigroupId);
    record.readInt("maxlen", m_maxLen);
    record.readInt("waiting", m_waiting);
    record.readInt("completed", m_completed);
    record.readInt("abandoned", m_abandoned);
    record.readInt("total", m_total);
    record.readInt("talktime", m_talkTime);
    record.readInt("holdtime", m_holdTime);
    record.readInt("member_total", m_memberTotal);
    record.readInt("member_available", m_memberAvailable);
    record.readInt("wait_longest", m_waitLongest);
    record.readInt("wait_avg", m_waitAvg);
    record.readDouble("service_level", m_serviceLevel);
    record.readInt("service_level_time", m_serviceLevelTime);
    record.readText("webchat_channel_id", m_webchatChannelId);
    // A JSON true counts as much as the "1" some replies carry; a
    // transcription record without the flag is off.
    if (record.has("transcription")) {
        m_transcriptionEnabled = false;
        jsonRecord(record.object("transcription"), this).readFlag("enabled", m_transcriptionEnabled);
    }
    if (object.contains(QLatin1String("wait_colors")))
        parseWaitColors(object.value(QLatin1String("wait_colors")).toObject());
    if (object.contains(QLatin1String("access")))
        m_permissions.parseFromJSON(object.value(QLatin1String("access")).toObject());
    // The callers view selects rows by comparing their queue id with this one, and it does not
    // filter again by itself. After a change of id it must do so before parseCallers walks it to
    // find departed callers.
    if (id() != oldId)
        m_callers.invalidate();
    if (object.contains(QLatin1String("callers")))
        parseCallers(object.value(QLatin1String("callers")).toArray());
    if (object.contains(QLatin1String("webchats")))
        parseWebchats(object.value(QLatin1String("webchats")).toArray());
    if (object.contains(QLatin1String("tbr")))
        parseTbr(object.value(QLatin1String("tbr")).toObject());
    // Must follow setId, since the stored entry is looked up by id, and come before parseMembers,
    // which sorts by the member order read here.
    readStoredSettings();
    if (object.contains(QLatin1String("members")))
        parseMembers(object.value(QLatin1String("members")).toArray());
    Q_EMIT dataChanged();
    return true;
}

// Keys are thresholds written as text, values the level they start.
void queue::parseWaitColors(const QJsonObject& colors)
{
    // For example {"30": "notice", "60": "warning"} sets m_noticeLevel to 30 and m_warningLevel to
    // 60 and leaves m_criticalLevel as it was. A key that is not a whole number gives 0, and an
    // unknown level name is ignored.
    for (auto entry = colors.constBegin(); entry != colors.constEnd(); ++entry) {
        const QString level = entry.value().toString();
        const int threshold = entry.key().toInt();
        if (level == QLatin1String("notice"))
            m_noticeLevel = threshold;
        else if (level == QLatin1String("warning"))
            m_warningLevel = threshold;
        else if (level == QLatin1String("critical"))
            m_criticalLevel = threshold;
    }
}

void queue::parseTbr(const QJsonObject& tbr)
{
    const jsonRecord record(tbr, this);
    // A record without an id or a name clears the old one, so the text of an earlier record does
    // not linger.
    m_tbrId = record.text("id").value_or(QString());
    m_tbrName = record.text("name").value_or(QString());
    record.readDateTime("open_until", m_tbrOpenUntil);
    record.readDateTime("next_open", m_tbrNextOpen);
    record.readText("pbx_color_hex", m_tbrColorHex);
}

void queue::readStoredSettings()
{
    // The defaults are set first, so a queue with no stored entry, or one parsed while no user is
    // selected, ends up visible and sorted by priority whatever it held before.
    m_isHidden = false;
    m_sortMembersBy = Priority;
    const zuvPref::user* preferences = m_context.sharedPreferences();
    if (!preferences)
        return;
    const QJsonArray order = preferences->queuesOrder();
    const int row = storedSettingsRow(order);
    if (row < 0)
        return;
    const QJsonObject stored = order.at(row).toObject();
    m_isHidden = utility::parseBool(stored.value(QLatin1String("isHidden")));
    // The number is cast without a range check. compareMembers sorts by priority for a value it
    // has no case for, so an unknown number still gives a valid order.
    m_sortMembersBy = SortMembersType(utility::parseInt(stored.value(QLatin1String("sortMembersBy")), 0));
}

// Returns the position of this queue's entry in the stored array, or -1 if there is none. With
// duplicate ids the first entry counts, for reading and for saving alike.
int queue::storedSettingsRow(const QJsonArray& order) const
{
    for (int row = 0; row < order.size(); ++row) {
        if (utility::parseString(order.at(row).toObject().value(QLatin1String("id"))) == id())
            return row;
    }
    return -1;
}

// The event may carry agents and callers beside the "queue" object as well as inside it. Those
// beside it are applied after the object, so they win when both are present.
bool queue::updateFromEvent(const QJsonObject& payload)
{
    // Agents before callers: a user who has just become an agent hears of
    // the callers the same event adds.
    if (payload.contains(QLatin1String("queue")))
        parseFromJSON(payload.value(QLatin1String("queue")).toObject());
    if (payload.contains(QLatin1String("members")))
        parseMembers(payload.value(QLatin1String("members")).toArray());
    if (payload.contains(QLatin1String("callers")))
        parseCallers(payload.value(QLatin1String("callers")).toArray());
    Q_EMIT dataChanged();
    return true;
}

// Callers of every queue share the hub's list. Only this queue's own rows
// are walked (through its view) and the others are found by id through the
// list's index, so an event costs what it changes, not the size of the list.
void queue::parseCallers(const QJsonArray& array)
{
    list* all = m_context.queuesCallers();
    QList<QSharedPointer<queueCaller>> reported;
    QSet<QString> reportedIds;
    for (const QJsonValue& element : array) {
        // sharedFromThis needs this queue to be held by a shared pointer already, so callers
        // cannot be parsed from the constructor or for a queue on the stack.
        auto caller = QSharedPointer<queueCaller>::create(sharedFromThis(), m_context);
        caller->parseFromJSON(element.toObject());
        reportedIds.insert(caller->id());
        reported.append(caller);
    }

    // The array is the complete set of this queue's callers: one that is in the view but not in
    // the array has left. View rows are turned into rows of the shared list here, before any
    // insertion or removal can shift them.
    QList<int> departedRows;
    for (int row = 0; row < m_callers.rowCount(); ++row) {
        if (!reportedIds.contains(m_callers.qmlGetIdByIndex(row)))
            departedRows.append(m_callers.mapToSource(m_callers.index(row, 0)).row());
    }

    QList<QSharedPointer<listItem>> arrived;
    QHash<QString, QSharedPointer<queueCaller>> arrivedById;
    bool reordered = false;
    for (const QSharedPointer<queueCaller>& caller : std::as_const(reported)) {
        // New callers enter the shared list only after this loop, so a second record with the same
        // id would not be found there. Looking among the arrivals first makes it update the first
        // one instead of adding a duplicate row.
        QSharedPointer<queueCaller> kept = arrivedById.value(caller->id());
        if (!kept)
            kept = all->getById(caller->id()).objectCast<queueCaller>();
        if (kept) {
            // The positions are compared before update overwrites the old one; afterwards they
            // could no longer show that the caller moved. One move is enough to have the view
            // sorted again below.
            reordered = reordered || kept->position() != caller->position();
            kept->update(caller);
            continue;
        }
        arrivedById.insert(caller->id(), caller);
        arrived.append(caller);
    }

    // Rows are removed from the highest down so that the remaining numbers stay valid. With rows 2
    // and 5 departing, removing 2 first would turn row 5 into row 4, and the next removal would
    // hit another caller.
    std::sort(departedRows.begin(), departedRows.end(), std::greater<int>());
    for (int row : std::as_const(departedRows)) {
        // The id is read before the removal, after which this row number belongs to another item
        // or to none. It is needed to withdraw the notification shown for the caller.
        const QString callerId = all->qmlGetIdByIndex(row);
        all->remove(row);
        m_context.removeNotification(QStringLiteral("queueCaller") + callerId);
    }

    all->insert(all->count(), arrived);
    if (reordered)
        m_callers.invalidate();
    // Only callers new to the list are announced, and only if the user has this notification
    // switched on and is an agent of this queue. Callers merely updated stay silent, so repeated
    // events do not announce them again.
    zuvPref::user* preferences = m_context.sharedPreferences();
    if (!preferences || !preferences->notifications()->newCallInQueue() || !m_ownMember)
        return;
    for (const QSharedPointer<listItem>& caller : std::as_const(arrived))
        notifyNewCaller(caller.staticCast<queueCaller>());
}

void queue::notifyNewCaller(const QSharedPointer<queueCaller>& caller) const
{
    if (!caller->queue()) {
        logger::instance()->warning(
            logger::classModule(this),
            QStringLiteral("parseCallers: caller has no parent queue, skipping new-call-in-queue notification"),
            caller->id());
        return;
    }
    // An anonymous number is checked first, in any letter case, so it wins over a contact name;
    // otherwise the name is shown if there is one, else the bare number.
    QString callerText = caller->number();
    if (caller->number().toLower() == QLatin1String("anonymous"))
        callerText = tr("Anonymous");
    else if (!caller->contactDisplayName().isEmpty())
        callerText = caller->contactDisplayName();
    const QJsonObject data{
        {QStringLiteral("itemId"), caller->id()},
        {QStringLiteral("origin"), NotificationOrigin::QueueCaller},
        // One card per queue, however many callers arrive.
        {QStringLiteral("group"), id()},
        {QStringLiteral("headerText"), tr("Queue call")},
        {QStringLiteral("subHeaderText"), tr("%1 in %2").arg(callerText, m_name)},
        {QStringLiteral("contentText"), QString()},
        {QStringLiteral("iconName"), QStringLiteral("group.svg")},
        {QStringLiteral("buttonName"), tr("Pick up")},
    };
    // The key must stay the same as the one parseCallers builds when the caller leaves, or the
    // notification would not be withdrawn.
    m_context.showNotification(QStringLiteral("queueCaller") + caller->id(), QStringLiteral("default"), 10000, data);
}

void queue::parseMembers(const QJsonArray& array)
{
    // Without the own user it cannot be told whether one of the agents is the user, so the list
    // and the own member stay as they were.
    const contact* ownUser = m_context.ownUser();
    if (!ownUser)
        return;
    QList<QSharedPointer<listItem>> listed;
    QSharedPointer<queueMember> own;
    for (const QJsonValue& element : array) {
        auto member = QSharedPointer<queueMember>::create(m_context);
        member->parseFromJSON(element.toObject());
        // An agent without a contact gets no row, but can still become the own member below, so
        // loggedIn does not depend on the user having a contact.
        if (member->contact())
            listed.append(member);
        if (member->userId() == ownUser->baseId())
            own = member;
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [this](const QSharedPointer<listItem>& a, const QSharedPointer<listItem>& b) {
                         return compareMembers(a, b);
                     });

    const QList<QSharedPointer<listItem>>& current = m_members.items();
    // The rows count as the same only if the ids match in the sorted order too: current ids 1, 2
    // against new ids 2, 1 take the other branch. With the same rows, the existing objects are
    // updated in place and keep their identity for the views.
    const bool sameRows =
        current.size() == listed.size() &&
        std::equal(current.cbegin(), current.cend(), listed.cbegin(),
                   [](const QSharedPointer<listItem>& a, const QSharedPointer<listItem>& b) { return a->id() == b->id(); });
    if (sameRows) {
        for (int row = 0; row < listed.size(); ++row) {
            current.at(row)->update(listed.at(row));
            // The own member stays the object the list shows and the tick
            // advances, not the parsed copy.
            if (listed.at(row) == own)
                own = current.at(row).staticCast<queueMember>();
        }
    } else {
        m_members.update(listed);
    }
    // Also called with a null member when the user is not among the agents, which is how loggedIn
    // becomes false after leaving the queue.
    setOwnMember(own);
}

// Must stay a strict ordering for std::stable_sort: equal agents compare false both ways and keep
// the order the server sent. By status, active agents come first and names decide within each
// group, so inactive Ann, active Bob and active Al become Al, Bob, Ann. By priority, the lower
// number comes first.
bool queue::compareMembers(const QSharedPointer<listItem>& a, const QSharedPointer<listItem>& b) const
{
    const auto* left = static_cast<const queueMember*>(a.data());
    const auto* right = static_cast<const queueMember*>(b.data());
    const auto nameLess = [left, right] {
        return QString::compare(left->name(), right->name(), Qt::CaseInsensitive) < 0;
    };
    switch (m_sortMembersBy) {
    case Status:
        if (left->isActive() == right->isActive())
            return nameLess();
        return left->isActive();
    case Name:
        return nameLess();
    case Undefined:
    case Priority:
        break;
    }
    return left->priority() < right->priority();
}

void queue::resortMembers()
{
    m_members.sort(true, [this](const QSharedPointer<listItem>& a, const QSharedPointer<listItem>& b) {
        return compareMembers(a, b);
    });
}

// The sessions manager lists each chat (or updates the listed one); without
// a manager the chats are not kept.
void queue::parseWebchats(const QJsonArray& array)
{
    zuv::webchatSessions* manager = m_context.webchatSessionsManager();
    if (!manager)
        return;
    for (const QJsonValue& element : array) {
        auto session = QSharedPointer<webchatSession>::create(m_context);
        session->parseFromJSON(element.toObject());
        manager->addOrUpdateSession(session);
    }
    // The filters read state of the sessions themselves, such as whether one is reserved, which an
    // update can change without adding or removing a row. The views are therefore filtered again,
    // once after the whole batch rather than for each chat.
    m_webchatSessions.invalidate();
    for (listProxy* view : {m_context.reservedWebchatSessions(), m_context.unreservedWebchatSessions()}) {
        if (view)
            view->invalidate();
    }
}

bool queue::acceptsWebchatSession(int row) const
{
    // QString treats null and empty text as equal, so without this check a queue with no omnigroup
    // would accept sessions that carry no group id.
    if (m_pbxOmnigroupId.isNull())
        return false;
    const list* sessions = m_context.webchatSessions();
    const auto* session = sessions ? qobject_cast<const webchatSession*>(sessions->itemAt(row)) : nullptr;
    return session && session->omnigroupId() == m_pbxOmnigroupId && !session->isReserved();
}

void queue::insertHistory(const QSharedPointer<queueHistory>& row)
{
    m_cdrPager.push(row);
}

void queue::insertWebchatHistory(const QSharedPointer<zuv::webchatHistory>& row)
{
    m_webchatPager.push(row);
}

// Copies the state of another queue object into this one, so that views holding this object keep
// it. If the other is not a usable source, nothing changes and false is returned. The fields are
// assigned directly, with one dataChanged once they are all in place.
bool queue::update(QSharedPointer<listItem> other)
{
    const queue* source = updateSource<queue>(other);
    if (!source)
        return false;
    setDeprecated(source->deprecated());
    m_pbxOmnigroupId = source->m_pbxOmnigroupId;
    m_name = source->m_name;
    m_strategy = source->m_strategy;
    m_number = source->m_number;
    m_type = source->m_type;
    m_isHidden = source->m_isHidden;
    m_sortMembersBy = source->m_sortMembersBy;
    m_tbrId = source->m_tbrId;
    m_tbrName = source->m_tbrName;
    m_tbrColorHex = source->m_tbrColorHex;
    m_tbrNextOpen = source->m_tbrNextOpen;
    m_tbrOpenUntil = source->m_tbrOpenUntil;
    m_maxLen = source->m_maxLen;
    m_waiting = source->m_waiting;
    m_completed = source->m_completed;
    m_total = source->m_total;
    m_abandoned = source->m_abandoned;
    m_talkTime = source->m_talkTime;
    m_holdTime = source->m_holdTime;
    m_memberTotal = source->m_memberTotal;
    m_memberAvailable = source->m_memberAvailable;
    m_waitLongest = source->m_waitLongest;
    m_waitAvg = source->m_waitAvg;
    m_serviceLevelTime = source->m_serviceLevelTime;
    m_serviceLevel = source->m_serviceLevel;
    m_noticeLevel = source->m_noticeLevel;
    m_warningLevel = source->m_warningLevel;
    m_criticalLevel = source->m_criticalLevel;
    const bool longestChanged = store(m_longestWaitingSecs, source->m_longestWaitingSecs);
    m_historyFilter = source->m_historyFilter;
    m_members.assign(&source->m_members);
    m_ownMember = source->m_ownMember;
    // Permissions are taken over only if the source has loaded them, so a refresh that came
    // without them does not wipe those already known.
    if (source->m_permissions.loaded())
        m_permissions.copyFrom(source->m_permissions);
    Q_EMIT dataChanged();
    if (longestChanged)
        Q_EMIT longestWaitingSecsChanged();
    return true;
}

bool queue::matchesSearch(const QString& text) const
{
    return m_name.contains(text, Qt::CaseInsensitive) || m_number.contains(text, Qt::CaseInsensitive);
}

// Compares the agent's user id, the kind of id parseMembers matches against the own user's baseId.
// It is not the contact id used by findMemberByContactId, and the two must not be swapped. Returns
// null if no listed agent matches.
QSharedPointer<queueMember> queue::findMemberByUserId(const QString& userId) const
{
    for (const QSharedPointer<listItem>& item : m_members.items()) {
        auto member = item.staticCast<queueMember>();
        if (member->userId() == userId)
            return member;
    }
    return nullptr;
}

QSharedPointer<queueMember> queue::findMemberByContactId(const QString& id) const
{
    for (const QSharedPointer<listItem>& item : m_members.items()) {
        auto member = item.staticCast<queueMember>();
        if (member->contact() && member->contact()->id() == id)
            return member;
    }
    return nullptr;
}

// Changes the flag without saving it or refreshing the visible queues, unlike setIsHidden. On its
// own the value lasts only until the next parse reads the stored one.
void queue::applyIsHidden(bool value)
{
    set(m_isHidden, value);
}

void queue::updateQueueSettings()
{
    zuvPref::user* preferences = m_context.sharedPreferences();
    if (!preferences) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("updateQueueSettings: no selected user, queue order not saved"),
                                    id());
        return;
    }
    QJsonArray order = preferences->queuesOrder();
    const int row = storedSettingsRow(order);
    // An existing entry is the starting point, so other keys stored in it survive and it keeps its
    // place in the array. A queue without an entry gets a new one at the end.
    QJsonObject entry = row >= 0 ? order.at(row).toObject() : QJsonObject{{QStringLiteral("id"), id()}};
    entry.insert(QStringLiteral("isHidden"), m_isHidden);
    entry.insert(QStringLiteral("sortMembersBy"), int(m_sortMembersBy));
    if (row >= 0)
        order.replace(row, entry);
    else
        order.append(entry);
    preferences->setQueuesOrder(order);
    m_context.visibleQueues()->invalidate();
}

void queue::requestJoinMe()
{
    sendJoinOwnUser();
}

// Returns null if no own user is known and nothing was sent, so a caller that wants to follow the
// request must check the result.
networkRequest* queue::sendJoinOwnUser()
{
    const contact* ownUser = m_context.ownUser();
    if (!ownUser) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("requestJoinMe: own user is null"));
        return nullptr;
    }
    return sendJoin(*ownUser);
}

void queue::requestJoinMember(const QString& userId)
{
    requestJoinMembers(QJsonArray{userId});
}

void queue::requestJoinMembers(const QJsonArray& userIds)
{
    const contactsModel* directory = m_context.directory();
    if (!directory)
        return;
    for (const QJsonValue& userId : userIds) {
        // The ids given are contact ids, looked up in the directory; sendJoin then sends the
        // contact's baseId, which is the id the server is given. Ids the directory does not know
        // are skipped and the others still go out, one request per agent.
        const QSharedPointer<listItem> found = directory->contactById(utility::parseString(userId));
        if (const auto* entry = qobject_cast<const contact*>(found.data()))
            sendJoin(*entry);
    }
}

networkRequest* queue::sendJoin(const contact& agent)
{
    return directoryRequest::send(this, m_context.rest(), QStringLiteral("requestJoinMembers"),
                                  QNetworkAccessManager::PostOperation,
                                  {QStringLiteral("queue"), id(), QStringLiteral("member")},
                                  "pbx_user_id=" + agent.baseId().toUtf8());
}

void queue::requestRemoveMember(const QString& userId)
{
    // Despite the parameter's name the value is matched against contact ids. An agent who is not
    // listed is ignored and nothing is sent.
    if (const QSharedPointer<queueMember> member = findMemberByContactId(userId))
        member->remove();
}

void queue::updateMembersPriority()
{
    // The current row order of the list becomes the new priority order, so the rows must already
    // be where the user wants them. Agents with ids 7 and 3, shown in that order, give
    // "order[0]=7&order[1]=3".
    QByteArrayList parts;
    for (int row = 0; row < m_members.count(); ++row)
        parts.append("order[" + QByteArray::number(row) + "]=" + m_members.itemAt(row)->id().toUtf8());
    directoryRequest::send(this, m_context.rest(), QStringLiteral("updateMembersPriority"),
                           QNetworkAccessManager::CustomOperation,
                           {QStringLiteral("queue"), id(), QStringLiteral("member"), QStringLiteral("order")},
                           parts.join('&'));
}

void queue::requestNextCdrRows()
{
    m_cdrPager.requestNext();
}

// Web chat history pages ("/webchat/history" by channelIds[], limit,
// limit_from and order DESC; rows under "sessions", the total under
// "total_session_count") are loaded once the web chat history rows exist:
// a second pager on webchatHistory plugs in here, used only while the queue
// has a web chat channel. Until then nothing is asked for.
void queue::requestNextWebchatRows()
{
    if (!m_webchatChannelId.isEmpty())
        m_webchatPager.requestNext();
}

historyPager::source queue::webchatSource()
{
    historyPager::source from;
    from.segments = {QStringLiteral("webchat"), QStringLiteral("history")};
    from.query = [this](int limit, int offset) {
        return apiUrl::queryItems{{QStringLiteral("channelIds[]"), m_webchatChannelId},
                                  {QStringLiteral("limit"), QString::number(limit)},
                                  {QStringLiteral("limit_from"), QString::number(offset)},
                                  {QStringLiteral("order"), QStringLiteral("DESC")}};
    };
    from.rowsKey = QStringLiteral("sessions");
    from.countKey = QStringLiteral("total_session_count");
    from.missingCount = 0;
    from.makeRow = [this](const QJsonObject& element) -> QSharedPointer<listItem> {
        auto row = QSharedPointer<zuv::webchatHistory>::create(m_context);
        row->parseFromJSON(element);
        return row;
    };
    return from;
}

historyPager::source queue::cdrSource()
{
    historyPager::source from;
    from.segments = {QStringLiteral("queue"), QStringLiteral("cdr")};
    from.query = [this](int limit, int offset) { return cdrQuery(limit, offset); };
    from.rowsKey = QStringLiteral("cdr");
    from.countKey = QStringLiteral("count");
    from.missingCount = 0;
    from.makeRow = [this](const QJsonObject& element) -> QSharedPointer<listItem> {
        auto row = QSharedPointer<queueHistory>::create(m_context);
        row->parseFromJSON(element);
        return row;
    };
    return from;
}

// For limit 25 and offset 50 this asks for 25 calls of this queue after the first 50, in
// descending order, followed by the items of the current filter. The filter is read on each call,
// so a page always follows the flags as they are at that moment.
apiUrl::queryItems queue::cdrQuery(int limit, int offset) const
{
    const apiUrl::queryItems page{
        {QStringLiteral("queues[]"), id()},
        {QStringLiteral("limit"), QString::number(limit)},
        {QStringLiteral("limit_from"), QString::number(offset)},
        {QStringLiteral("order"), QStringLiteral("DESC")},
    };
    return page + m_historyFilter.query();
}

void queue::resetHistory()
{
    // The counts are taken before the reset so that each signal goes out only if its own count
    // really changed.
    const int oldCdrCount = m_cdrPager.rowsCount();
    const int oldWebchatsCount = m_webchatPager.rowsCount();
    m_cdrPager.reset();
    m_webchatPager.reset();
    if (m_cdrPager.rowsCount() != oldCdrCount)
        Q_EMIT allCdrRowsCountChanged();
    if (m_webchatPager.rowsCount() != oldWebchatsCount)
        Q_EMIT allWebchatsRowsCountChanged();
}

void queue::initMembersPopupModel()
{
    contactsModel* directory = m_context.directory();
    if (!directory)
        return;
    QList<QSharedPointer<listItem>> entries;
    for (const QSharedPointer<listItem>& item : m_members.items()) {
        // Agents without a contact have nothing the directory could show and are left out.
        if (const QSharedPointer<contact> entry = item.staticCast<queueMember>()->contact())
            entries.append(entry);
    }
    directory->setPopupShowMembersOnly(false);
    directory->setPopupMembers(entries);
}

// The row is one of the shared list, not of this queue's view. An item that is not a queueCaller
// is rejected.
bool queue::acceptsCaller(int row) const
{
    const auto* caller = qobject_cast<const queueCaller*>(m_context.queuesCallers()->itemAt(row));
    return caller && caller->queueId() == id();
}

// Both indexes point into the shared list. Callers with equal positions, or an item of another
// type, compare as not less, which keeps the comparison valid for sorting.
bool queue::callerLessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const list* all = m_context.queuesCallers();
    const auto* a = qobject_cast<const queueCaller*>(all->itemAt(left.row()));
    const auto* b = qobject_cast<const queueCaller*>(all->itemAt(right.row()));
    return a && b && a->position() < b->position();
}

} // namespace zuv
