/*
 * Loads the planned-presence entries of the selected contact, or takes those of a routing, and
 * lays their occurrences out in day cells for a week and a month. Navigation or a refresh sets
 * m_busy and requests a range; the reply fills the list of user schedules, the cells are computed
 * from it, and the layout clears m_busy. While a load runs, navigation is refused, but a refresh
 * is kept in m_refreshPending until the load ends. Creating and replacing entries uses separate
 * requests, whose outcome saveFinished reports.
 */
#include "contacts/scheduler.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "contacts/calendar.h"
#include "contacts/contactsmodel.h"
#include "contacts/directorycontext.h"
#include "contacts/profile.h"
#include "contacts/schedulelistscontext.h"
#include "contacts/scheduleseries.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>
#include <QTextBoundaryFinder>

#include <limits>
#include <memory>
#include <utility>

namespace zuv {

namespace {

constexpr int schedulerWeekCells = 7;
// Six rows of seven days: a month of 31 days that begins on a Sunday needs 6 leading cells and 31
// more, 37 in all, which five rows cannot hold.
constexpr int schedulerMonthCells = 42;
constexpr int schedulerNameLength = 30;
// Keys under which requestSchedules notes the view and the contact's id on a request, so that
// readSchedules can tell what the reply was asked for.
const QString schedulerViewKey = QStringLiteral("View");
const QString schedulerOwnerKey = QStringLiteral("Owner");

// The first schedulerNameLength characters as a reader counts them, so that
// no emoji or accented letter is split.
QString schedulerCutName(const QString& text)
{
    // Each step ends one character; a text of 30 or fewer comes back whole, an empty one without a
    // single step.
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (clusters.toNextBoundary() != -1) {
        if (++count == schedulerNameLength)
            return text.left(clusters.position());
    }
    return text;
}

QDateTime schedulerStartOfDay(const QDateTime& time)
{
    // Not simply 00:00, because a change to summer time can skip midnight; startOfDay gives the
    // first moment that exists.
    return time.date().startOfDay();
}

QDateTime schedulerEndOfDay(const QDateTime& time)
{
    // The milliseconds are lost in schedulerTimestamp, so a range ending here is requested up to
    // 23:59:59.
    return QDateTime(time.date(), QTime(23, 59, 59, 999));
}

// UTC, to the second, with the suffix Z.
QString schedulerTimestamp(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// The rank of an entry in its day: its profile's priority; an entry without
// a profile ranks after every entry with one. Priority, start and end are
// compared in this one order, so the sort sees a strict weak ordering
// whatever mix of entries it gets.
int schedulerRank(const schedule& entry)
{
    return entry.profile() ? entry.profile()->priority() : std::numeric_limits<int>::max();
}

// The lower priority number comes first, then the earlier start, then the earlier end. The order
// also decides the columns of the week, since schedulerPack places entries in the order it gets
// them.
bool schedulerComesFirst(const QSharedPointer<listItem>& left, const QSharedPointer<listItem>& right)
{
    const auto* a = qobject_cast<const schedule*>(left.data());
    const auto* b = qobject_cast<const schedule*>(right.data());
    if (!a || !b)
        return false;
    const int rankA = schedulerRank(*a);
    const int rankB = schedulerRank(*b);
    if (rankA != rankB)
        return rankA < rankB;
    if (a->start() != b->start())
        return a->start() < b->start();
    return a->end() < b->end();
}

// Compares the two periods as they stand and ignores any repetition, so both entries must already
// be single occurrences.
bool schedulerMeet(const schedule& a, const schedule& b)
{
    return scheduleSeries::overlaps(a.start(), a.end(), b.start(), b.end());
}

bool schedulerColumnMeets(const QList<QSharedPointer<schedule>>& column, const schedule& entry)
{
    for (const QSharedPointer<schedule>& placed : column) {
        if (schedulerMeet(entry, *placed))
            return true;
    }
    return false;
}

// First fit: each occurrence goes into the leftmost column where it meets
// nothing; a new column opens at the right when none has room.
QList<QList<QSharedPointer<schedule>>> schedulerPack(const QList<QSharedPointer<schedule>>& occurrences)
{
    // There is one column from the start, so an empty day gives one empty column and columns[0]
    // can be read at once.
    QList<QList<QSharedPointer<schedule>>> columns(1);
    for (const QSharedPointer<schedule>& entry : occurrences) {
        qsizetype column = 0;
        while (schedulerColumnMeets(columns[column], *entry)) {
            // A column just opened is empty, so the loop ends there. Example: 9:00 to 11:00 goes
            // to column 0, 10:00 to 12:00 opens column 1, and 11:30 to 13:00 fits into column 0
            // again.
            if (++column == columns.size())
                columns.append(QList<QSharedPointer<schedule>>());
        }
        columns[column].append(entry);
    }
    return columns;
}

// Columns from column up to the first one to the right that holds an
// occurrence the entry meets, or up to the last one.
int schedulerWidth(const QList<QList<QSharedPointer<schedule>>>& columns, qsizetype column, const schedule& entry)
{
    // Example with three columns: an entry in column 0 that meets nothing in column 1 but
    // something in column 2 stops at next = 2 and is 2 wide. In the last column the width is 1.
    qsizetype next = column + 1;
    while (next < columns.size() && !schedulerColumnMeets(columns[next], entry))
        ++next;
    return int(next - column);
}

} // namespace

// A null context is replaced by directoryContext::none(), so the methods use m_context without a
// check. The lists may stay null; userSchedules and routingSchedules then return null.
scheduler::scheduler(const directoryContext* context, const scheduleListsContext* lists,
                     const contactsModel* directory, websocket* events, QObject* parent)
    : QObject(parent)
    , m_context(context ? context : &directoryContext::none())
    , m_lists(lists)
    , m_directory(directory)
    , m_weekSchedules(new list(this))
    , m_monthSchedules(new list(this))
{
    qRegisterMetaType<scheduler*>();
    qRegisterMetaType<daySchedules*>();
    qRegisterMetaType<list*>();
    // The cells are made once and kept; each layout only refills the list inside a cell, which it
    // finds by index. The numbers of cells must therefore match the loops of the two layout
    // methods.
    QList<QSharedPointer<listItem>> week;
    for (int day = 0; day < schedulerWeekCells; ++day)
        week.append(QSharedPointer<daySchedules>::create(m_context));
    m_weekSchedules->update(week);
    QList<QSharedPointer<listItem>> month;
    for (int day = 0; day < schedulerMonthCells; ++day)
        month.append(QSharedPointer<daySchedules>::create(m_context));
    m_monthSchedules->update(month);

    // Without an event source nothing is reloaded by itself. Events are ignored while routing
    // entries are shown, because those come from a list that this class does not load.
    if (events) {
        // The payload is not read: the shown range is loaded again.
        const auto refreshOnEvent = [this] {
            if (!m_tbrSchedules)
                refreshView();
        };
        connect(events, &websocket::userScheduleCreateEvent, this, refreshOnEvent);
        connect(events, &websocket::userScheduleRemoveEvent, this, refreshOnEvent);
        connect(events, &websocket::userScheduleUpdateEvent, this, refreshOnEvent);
    }
    // init changes the selection without this signal and so calls refreshView itself.
    connect(this, &scheduler::selectedContactChanged, this, &scheduler::refreshView);
}

// Changes what layoutSource reads and whether loadWeek and loadMonth ask the platform. The cells
// keep their content until the next layout.
void scheduler::setTbrSchedules(bool value)
{
    if (m_tbrSchedules == value)
        return;
    m_tbrSchedules = value;
    Q_EMIT tbrSchedulesChanged();
}

void scheduler::setReadOnly(bool value)
{
    if (m_readOnly == value)
        return;
    m_readOnly = value;
    Q_EMIT readOnlyChanged();
}

// Stores the mode without loading anything; refreshView reads it the next time it runs.
void scheduler::setViewMode(ViewMode value)
{
    if (m_viewMode == value)
        return;
    m_viewMode = value;
    Q_EMIT viewModeChanged();
}

// Local time matters because weeks and months are derived from the date of this value, and near
// midnight the date in UTC can be another day.
QDateTime scheduler::now() const
{
    return m_context->time()->now().toLocalTime();
}

// Whoever gets true must make sure that m_busy is cleared again, through a layout or through one
// of the ends of a request; otherwise all later navigation is refused.
bool scheduler::startBusy()
{
    if (m_busy)
        return false;
    m_busy = true;
    return true;
}

void scheduler::init()
{
    const contact* own = m_context->ownUser();
    m_selectedContact = own ? m_directory->contactById(own->id()).objectCast<contact>() : QSharedPointer<contact>();
    refreshView();
    Q_EMIT initialized();
}

// Routing entries are laid out without a request. Only a contact whose id ends in "_user" is
// loaded; with another contact, or none, the views are emptied.
void scheduler::refreshView()
{
    if (m_tbrSchedules) {
        layoutWeekView();
        return;
    }
    if (m_selectedContact && m_selectedContact->id().endsWith(QLatin1String("_user"))) {
        if (m_viewMode == Weekly)
            refreshWeek();
        else if (m_viewMode == Monthly)
            refreshMonth();
        return;
    }
    // The layouts still run after the clearing, since they emit the ready signals and release
    // m_busy. A reply still on its way is dropped in readSchedules, as its contact is no longer
    // selected.
    clearSchedules();
    layoutWeekView();
    layoutMonthView();
}

void scheduler::setCurrentWeek()
{
    if (!startBusy())
        return;
    const QDateTime today = now();
    // Monday is day 1, so on a Wednesday, day 3, this goes 1 - 3 = -2 days, back to Monday; on a
    // Sunday it goes back 6 days.
    m_beginOfWeek = schedulerStartOfDay(today.addDays(1 - today.date().dayOfWeek()));
    m_endOfWeek = schedulerEndOfDay(m_beginOfWeek.addDays(6));
    // This is the ISO week number, so a Monday at the end of December can already give 1. Stepping
    // changes m_weekNumber but leaves m_currentWeekNumber at the week found here.
    m_weekNumber = m_beginOfWeek.date().weekNumber();
    m_currentWeekNumber = m_weekNumber;
    loadWeek();
}

void scheduler::setNextWeek()
{
    stepWeek(1);
}

void scheduler::setPrevWeek()
{
    stepWeek(-1);
}

void scheduler::stepWeek(int weeks)
{
    if (!startBusy())
        return;
    // addDays keeps the local clock time, so the bounds stay at the edges of a day even when the
    // clocks change within the week; adding 7 times 24 hours would shift them by an hour.
    m_beginOfWeek = m_beginOfWeek.addDays(7 * weeks);
    m_endOfWeek = m_endOfWeek.addDays(7 * weeks);
    m_weekNumber = m_beginOfWeek.date().weekNumber();
    loadWeek();
}

// Expects m_busy to be set by startBusy already; the layout or the request's end releases it.
void scheduler::loadWeek()
{
    if (m_tbrSchedules)
        layoutWeekView();
    else
        requestSchedules(m_beginOfWeek, m_endOfWeek);
}

// Unlike a navigation step, a refresh that meets a running load is not lost but made up for by
// runPendingRefresh. Before any week was chosen it starts with the current one.
void scheduler::refreshWeek()
{
    if (!m_beginOfWeek.isValid()) {
        setCurrentWeek();
        return;
    }
    if (startBusy())
        requestSchedules(m_beginOfWeek, m_endOfWeek);
    else
        m_refreshPending = true;
}

void scheduler::setCurrentMonth()
{
    if (!startBusy())
        return;
    const QDate today = now().date();
    m_beginOfMonth = QDate(today.year(), today.month(), 1).startOfDay();
    // In a month of 30 days the first plus 29 days is the 30th.
    m_endOfMonth = schedulerEndOfDay(m_beginOfMonth.addDays(today.daysInMonth() - 1));
    // Stays at today's month while stepMonth moves m_beginOfMonth.
    m_currentMonth = m_beginOfMonth;
    setVisibleMonthDays();
    loadMonth();
}

void scheduler::setNextMonth()
{
    stepMonth(1);
}

void scheduler::setPrevMonth()
{
    stepMonth(-1);
}

void scheduler::stepMonth(int months)
{
    if (!startBusy())
        return;
    // The start is the first of a month, so addMonths never has to shorten the day. The end is
    // computed from the new month's own length, as adding a month to the old end could miss the
    // last day.
    m_beginOfMonth = m_beginOfMonth.addMonths(months);
    m_endOfMonth = schedulerEndOfDay(m_beginOfMonth.addDays(m_beginOfMonth.date().daysInMonth() - 1));
    setVisibleMonthDays();
    loadMonth();
}

void scheduler::setVisibleMonthDays()
{
    // If the first is a Thursday, day 4, the grid begins 3 days earlier, so that its first cell is
    // a Monday. The request covers the neighbouring months' days too.
    m_firstVisibleMonthDay =
        schedulerStartOfDay(m_beginOfMonth.addDays(1 - m_beginOfMonth.date().dayOfWeek()));
    m_lastVisibleMonthDay = schedulerEndOfDay(m_firstVisibleMonthDay.addDays(schedulerMonthCells - 1));
}

void scheduler::loadMonth()
{
    if (m_tbrSchedules)
        layoutMonthView();
    else
        requestSchedules(m_firstVisibleMonthDay, m_lastVisibleMonthDay);
}

void scheduler::refreshMonth()
{
    if (!m_beginOfMonth.isValid()) {
        setCurrentMonth();
        return;
    }
    if (!m_selectedContact)
        return;
    if (startBusy())
        requestSchedules(m_firstVisibleMonthDay, m_lastVisibleMonthDay);
    else
        m_refreshPending = true;
}

// Called with m_busy set. If no request can be made, no reply will ever clear the flag, so it is
// cleared here.
void scheduler::requestSchedules(const QDateTime& startDate, const QDateTime& endDate)
{
    networkRequest* request =
        m_selectedContact ? requestUserSchedules(m_selectedContact, startDate, endDate) : nullptr;
    if (!request) {
        m_busy = false;
        return;
    }
    // daysTo counts changes of date: a week from Monday to Sunday gives 6, the 42 month cells give
    // 41, so the range alone tells the view.
    const bool week = startDate.daysTo(endDate) == schedulerWeekCells - 1;
    request->setValue(schedulerViewKey, week ? QStringLiteral("Weekly") : QStringLiteral("Monthly"));
    request->setValue(schedulerOwnerKey, m_selectedContact->id());
    connect(request, &networkRequest::finished, this, [this, request] { readSchedules(request); });
    // Without this a failed load would leave navigation blocked for good.
    connect(request, &networkRequest::errorOccurred, this, [this, request] { loadFailed(request); });
}

void scheduler::readSchedules(networkRequest* request)
{
    // The selection moved on while the load ran: its cells are not this reply's.
    if (!m_selectedContact || request->value(schedulerOwnerKey).toString() != m_selectedContact->id()) {
        // Example: contact B is chosen while A loads. The refresh for B finds m_busy set and is
        // put off; A's reply ends here, and the pending refresh loads B. The flag must be cleared
        // first, or that refresh would only be put off again.
        m_busy = false;
        runPendingRefresh();
        return;
    }
    // A reply that is not a JSON object reads as an empty one, so it leads to empty cells, not to
    // an error.
    const QJsonObject object = QJsonDocument::fromJson(request->readAll()).object();
    QList<QSharedPointer<listItem>> loaded;
    for (const QJsonValue& value : object.value(QStringLiteral("schedules")).toArray()) {
        QSharedPointer<schedule> entry = schedule::create(m_context);
        entry->parseFromJSON(value.toObject());
        loaded.append(entry);
    }
    if (list* target = userSchedules())
        target->update(loaded);
    // The view noted on the request decides, since m_viewMode may have changed while the load ran.
    const QString view = request->value(schedulerViewKey).toString();
    if (view == QLatin1String("Weekly"))
        layoutWeekView();
    else if (view == QLatin1String("Monthly"))
        layoutMonthView();
    // Must follow the layout, which clears m_busy; before it, the refresh would only mark itself
    // pending again.
    runPendingRefresh();
}

// The flag is reset before refreshView runs, because that call may set it anew.
void scheduler::runPendingRefresh()
{
    // A change reported while the load ran may be missing from its reply.
    if (std::exchange(m_refreshPending, false))
        refreshView();
}

// The cells and the loaded entries stay as they were, so a failed load leaves the last content in
// view.
void scheduler::loadFailed(networkRequest* request)
{
    logger::instance()->warning(logger::classModule(this),
                                QStringLiteral("schedules not loaded, status %1").arg(request->httpStatusCode()));
    m_busy = false;
    runPendingRefresh();
}

// Returns null when nothing was sent, and callers must handle that, as no signal will follow.
// Otherwise the pointer serves to attach values and connections; the REST manager owns the
// request.
networkRequest* scheduler::send(QNetworkAccessManager::Operation operation, const QUrl& url,
                                const QByteArray& body)
{
    restAPIManager* rest = m_context->rest();
    if (!rest || !url.isValid())
        return nullptr;
    auto request = std::make_unique<networkRequest>(operation, QNetworkRequest(url), body);
    // Taken before the move, which leaves the unique pointer empty.
    networkRequest* sent = request.get();
    rest->send(std::move(request));
    return sent;
}

networkRequest* scheduler::requestUserSchedules(const QSharedPointer<contact>& entry, const QDateTime& start,
                                                const QDateTime& end)
{
    if (!entry || entry->baseId().isEmpty())
        return nullptr;
    return send(QNetworkAccessManager::GetOperation,
                apiUrl::build({QStringLiteral("user"), entry->baseId(), QStringLiteral("profile"),
                               QStringLiteral("schedule")},
                              {{QStringLiteral("start"), schedulerTimestamp(start)},
                               {QStringLiteral("end"), schedulerTimestamp(end)}}),
                QByteArray());
}

networkRequest* scheduler::requestCreateSchedule(const profile* chosen, const QDateTime& from, const QDateTime& to,
                                                 const QDateTime& till, const QString& repeat, int repeatEvery,
                                                 const QString& description)
{
    if (!chosen)
        return nullptr;
    // The hub's profile of that id holds the calendars as last fetched; a
    // view may still hold an older copy.
    const list* hubProfiles = m_context->profiles();
    // This pointer must live as long as owner, which may refer to the profile it holds.
    const QSharedPointer<profile> current =
        hubProfiles ? hubProfiles->getById(chosen->id()).objectCast<profile>() : QSharedPointer<profile>();
    const profile& owner = current ? *current : *chosen;
    QString calendarId;
    // A schedule is created in a calendar, not in a profile: the first one of origin "api" is
    // taken, and calendars of other origins are passed over.
    for (const QSharedPointer<listItem>& item : owner.calendars()->items()) {
        const auto* candidate = qobject_cast<const calendar*>(item.data());
        if (candidate && candidate->origin() == QLatin1String("api")) {
            calendarId = candidate->id();
            break;
        }
    }
    if (calendarId.isEmpty()) {
        logger::instance()->warning(logger::classModule(this), "create: the profile has no calendar", owner.id());
        return nullptr;
    }
    // A description that merely repeats the profile's name is sent as an empty name.
    const QString name = description == owner.name() ? QString() : schedulerCutName(description);
    QByteArray body = "start=" + utility::escape(schedulerTimestamp(from)) + "&end="
        + utility::escape(schedulerTimestamp(to)) + "&repeat_every=" + QByteArray::number(repeatEvery)
        + "&repeat=" + utility::escape(repeat) + "&name=" + utility::escape(name);
    // The field is left out for a series without an end.
    if (till.isValid())
        body += "&repeat_every_end=" + utility::escape(schedulerTimestamp(till));
    return send(QNetworkAccessManager::PostOperation,
                apiUrl::build({QStringLiteral("calendar"), calendarId, QStringLiteral("schedule")}), body);
}

networkRequest* scheduler::requestRemoveSchedule(const QString& calendarId, const QString& scheduleId)
{
    if (calendarId.isEmpty() || scheduleId.isEmpty())
        return nullptr;
    return send(QNetworkAccessManager::DeleteOperation,
                apiUrl::build({QStringLiteral("calendar"), calendarId, QStringLiteral("schedule"), scheduleId}),
                QByteArray());
}

// Does not touch the cells; a new entry appears through the reload that userScheduleCreateEvent
// starts.
void scheduler::qmlCreateSchedule(profile* chosen, const QDateTime& from, const QDateTime& to, const QDateTime& till,
                                  const QString& repeat, int repeatEvery, const QString& description)
{
    networkRequest* created = requestCreateSchedule(chosen, from, to, till, repeat, repeatEvery, description);
    if (!created) {
        tellCreateFailed();
        return;
    }
    connect(created, &networkRequest::finished, this, [this] { Q_EMIT saveFinished(true); });
    connect(created, &networkRequest::errorOccurred, this, &scheduler::tellCreateFailed);
}

void scheduler::qmlEditSchedule(profile* chosen, const QDateTime& from, const QDateTime& to, const QDateTime& till,
                                const QString& repeat, int repeatEvery, const QString& description)
{
    if (!m_selectedSchedule) {
        tellCreateFailed();
        return;
    }
    networkRequest* created = requestCreateSchedule(chosen, from, to, till, repeat, repeatEvery, description);
    if (!created) {
        tellCreateFailed();
        return;
    }
    // The old entry goes only once the new one exists: a refused create
    // keeps it.
    const QSharedPointer<schedule> replaced = m_selectedSchedule;
    // The lambda holds the old entry itself, so a selection changed in the meantime neither alters
    // which entry is removed nor frees it. Success is reported without waiting for the removal.
    connect(created, &networkRequest::finished, this, [this, replaced] {
        replaced->remove();
        Q_EMIT saveFinished(true);
    });
    connect(created, &networkRequest::errorOccurred, this, &scheduler::tellCreateFailed);
}

// A missing selection, a request that could not be sent and a refusal by the platform all end
// here, so a view waiting for saveFinished gets its answer in each case.
void scheduler::tellCreateFailed()
{
    logger::instance()->warning(logger::classModule(this), "schedule not saved");
    const QJsonObject data{
        {QStringLiteral("headerText"), tr("Schedule not saved")},
        {QStringLiteral("subHeaderText"), QString()},
        {QStringLiteral("contentText"), tr("The platform did not take the schedule; nothing was changed.")},
        {QStringLiteral("iconName"), QStringLiteral("event_available.svg")},
    };
    m_context->showNotification(QStringLiteral("scheduleNotSaved"), QStringLiteral("default"), 0, data);
    Q_EMIT saveFinished(false);
}

void scheduler::clearSchedules()
{
    // The cast needs no check because the constructor puts nothing but daySchedules into these two
    // lists.
    for (const list* cells : {m_weekSchedules, m_monthSchedules}) {
        for (const QSharedPointer<listItem>& cell : cells->items())
            cell.staticCast<daySchedules>()->clear();
    }
    if (list* routing = routingSchedules())
        routing->clear();
    if (list* loaded = userSchedules())
        loaded->clear();
}

// Returns a new list with one entry per occurrence in the range; without a source it is empty. An
// entry that ends before it starts is left out.
QSharedPointer<list> scheduler::expandSchedules(const QDateTime& rangeStart, const QDateTime& rangeEnd,
                                                const list* source) const
{
    auto result = QSharedPointer<list>::create();
    if (!source)
        return result;
    QList<QSharedPointer<listItem>> found;
    for (const QSharedPointer<listItem>& item : source->items()) {
        if (!item.objectCast<schedule>())
            continue;
        QSharedPointer<schedule> series = schedule::create(m_context);
        // Works on a copy, so that the longer end set below never reaches the source list. As it
        // is set before the expansion, repeated occurrences last the hour too: 10:00 to 10:00
        // shows as 10:00 to 11:00.
        series->update(item);
        if (series->end() < series->start())
            continue;
        // An entry without duration shows one hour long.
        if (series->end() == series->start())
            series->setEnd(series->start().addSecs(3600));
        for (const QSharedPointer<schedule>& occurrence : series->occurrencesIn(rangeStart, rangeEnd))
            found.append(occurrence);
    }
    result->update(found);
    return result;
}

QSharedPointer<list> scheduler::sortSchedules(QSharedPointer<list> schedules)
{
    // Sorts the given list in place and hands the same one back, which lets dayOccurrences chain
    // the calls.
    schedules->sort(false, schedulerComesFirst);
    return schedules;
}

const list* scheduler::layoutSource() const
{
    return m_tbrSchedules ? routingSchedules() : userSchedules();
}

list* scheduler::userSchedules() const
{
    return m_lists ? m_lists->userSchedules() : nullptr;
}

list* scheduler::routingSchedules() const
{
    return m_lists ? m_lists->routingSchedules() : nullptr;
}

// Expands the source for this one day, so an occurrence that runs past midnight is found again for
// the next day and appears in both cells.
QList<QSharedPointer<schedule>> scheduler::dayOccurrences(const QDateTime& dayStart, const list* source) const
{
    const QSharedPointer<list> day =
        sortSchedules(expandSchedules(dayStart, schedulerEndOfDay(dayStart), source));
    QList<QSharedPointer<schedule>> entries;
    for (const QSharedPointer<listItem>& item : day->items())
        entries.append(item.staticCast<schedule>());
    return entries;
}

void scheduler::layoutWeekView()
{
    Q_EMIT datesChanged();
    const list* source = layoutSource();
    for (int d = 0; d < schedulerWeekCells; ++d) {
        // The day is packed completely before widths are computed, because an entry's width
        // depends on what stands in the columns to its right.
        const QList<QList<QSharedPointer<schedule>>> columns =
            schedulerPack(dayOccurrences(m_beginOfWeek.addDays(d), source));
        QList<QSharedPointer<listItem>> placed;
        for (qsizetype j = 0; j < columns.size(); ++j) {
            for (const QSharedPointer<schedule>& occurrence : columns[j]) {
                QSharedPointer<schedule> shown = schedule::create(m_context);
                shown->update(occurrence);
                // These setters emit no signal, so the values must be in place before the cell's
                // list takes the entry.
                shown->setWidth(schedulerWidth(columns, j, *occurrence));
                shown->setColumn(int(j));
                shown->setColumns(int(columns.size()));
                placed.append(shown);
            }
        }
        m_weekSchedules->getAt(d).staticCast<daySchedules>()->schedules()->update(placed);
    }
    Q_EMIT weekSchedulesReady();
    // Cleared last: a step called directly from weekSchedulesReady during a load is still refused.
    m_busy = false;
}

// The month has no columns; its cells just list the day's occurrences in sorted order.
void scheduler::layoutMonthView()
{
    Q_EMIT datesChanged();
    const list* source = layoutSource();
    for (int i = 0; i < schedulerMonthCells; ++i) {
        QList<QSharedPointer<listItem>> entries;
        for (const QSharedPointer<schedule>& occurrence : dayOccurrences(m_firstVisibleMonthDay.addDays(i), source))
            entries.append(occurrence);
        m_monthSchedules->getAt(i).staticCast<daySchedules>()->schedules()->update(entries);
    }
    Q_EMIT monthSchedulesReady();
    m_busy = false;
}

void scheduler::qmlSetSelectedContact(contact* value)
{
    if (value == m_selectedContact.data())
        return;
    // The view's raw pointer is exchanged for the directory's shared one, which keeps the contact
    // alive. A contact the directory does not know becomes an empty selection, and the signal then
    // empties the views.
    m_selectedContact = value && m_directory ? m_directory->contactById(value->id()).objectCast<contact>()
                                             : QSharedPointer<contact>();
    Q_EMIT selectedContactChanged();
}

void scheduler::qmlSetSelectedSchedule(schedule* value)
{
    m_selectedSchedule.reset();
    if (value) {
        // Looks the id up in the week first, then in the month, and takes the first match as a
        // shared pointer, so the selection survives a new layout. Without a match it stays empty,
        // and qmlEditSchedule reports a failure.
        for (const list* cells : {m_weekSchedules, m_monthSchedules}) {
            for (const QSharedPointer<listItem>& cell : cells->items()) {
                const QSharedPointer<listItem> found =
                    cell.staticCast<daySchedules>()->schedules()->getById(value->id());
                if (found) {
                    m_selectedSchedule = found.staticCast<schedule>();
                    break;
                }
            }
            if (m_selectedSchedule)
                break;
        }
    }
    // Emitted even if the same entry was chosen again, unlike in setSelectedSchedule.
    Q_EMIT selectedScheduleChanged();
}

void scheduler::setSelectedSchedule(QSharedPointer<schedule> value)
{
    if (value == m_selectedSchedule)
        return;
    m_selectedSchedule = std::move(value);
    Q_EMIT selectedScheduleChanged();
}

} // namespace zuv
