/*
 * Holds one planned-presence entry and works out when it applies. An entry carries the times of
 * the occurrence it shows, plus the first occurrence's times and its own index; from the first
 * times and the repeat rule it builds a series on demand, which answers what is active now, what
 * comes next and what falls in a range. Further occurrences are copies of the entry moved to other
 * times. Parsing resolves profile, colour and icon in the context's lists first and then falls
 * back to the profile and to defaults. A change to times or rule must drop the cached series.
 */
#include "contacts/schedule.h"

#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "calls/jsonrecord.h"
#include "contacts/directorycontext.h"
#include "contacts/directoryrequest.h"

#include <QMetaType>

#include <memory>

namespace zuv {

namespace {

// Shared entries reach QML and queued slots as plain object pointers.
bool registerScheduleTypes()
{
    qRegisterMetaType<schedule*>();
    qRegisterMetaType<QSharedPointer<schedule>>();
    return QMetaType::registerConverter<QSharedPointer<schedule>, schedule*>(
        [](const QSharedPointer<schedule>& entry) { return entry.data(); });
}

} // namespace

schedule::schedule(const directoryContext* context)
    : m_context(context ? context : &directoryContext::none())
{
}

QSharedPointer<schedule> schedule::create(const directoryContext* context)
{
    static const bool registered = registerScheduleTypes();
    Q_UNUSED(registered)
    return QSharedPointer<schedule>(new schedule(context));
}

QString schedule::displayName() const
{
    if (m_name.compare(QLatin1String("Closed"), Qt::CaseInsensitive) == 0)
        return tr("Closed");
    return m_name;
}

bool schedule::isRepeatable() const
{
    return !m_repeat.isEmpty() && m_repeat != QLatin1String("no-repeat");
}

QDateTime schedule::now() const
{
    return m_context->time()->now().toLocalTime();
}

// For an entry from 09:00 to 10:00 this gives 30 at 08:59:30, 2700 at 09:15 (seconds to the end,
// not the start) and -1 once 10:00 has passed.
int schedule::secondsToStart() const
{
    const QDateTime current = now();
    if (current < m_start)
        return int(current.secsTo(m_start));
    if (current <= m_end)
        return int(current.secsTo(m_end));
    return -1;
}

// Built on first use and kept; a method that changes a field used here has to reset m_series, or
// the answers follow the old rule.
const scheduleSeries& schedule::series() const
{
    if (!m_series)
        m_series.emplace(m_firstStart, m_firstEnd, m_repeat, m_repeatEvery, m_repeatEveryEnd);
    return *m_series;
}

bool schedule::isActiveNow() const
{
    return series().covering(now(), m_occurrence).has_value();
}

QDateTime schedule::currentEnd() const
{
    const std::optional<scheduleSeries::occurrence> inEffect = series().covering(now(), m_occurrence);
    return inEffect ? inEffect->end : m_end;
}

QSharedPointer<schedule> schedule::nextOccurrence() const
{
    if (!isRepeatable())
        return nullptr;
    const scheduleSeries& rule = series();
    // A repeat word the series does not know gives no step to count with, so there is no next
    // entry.
    if (rule.kind() == scheduleSeries::step::unknown) {
        logger::instance()->warning(logger::classModule(this), "unknown schedule-repeat type");
        return nullptr;
    }
    const std::optional<scheduleSeries::occurrence> next = rule.at(m_occurrence + 1);
    return next ? copyAt(*next) : nullptr;
}

QList<QSharedPointer<schedule>> schedule::occurrencesIn(const QDateTime& rangeStart, const QDateTime& rangeEnd) const
{
    QList<QSharedPointer<schedule>> found;
    for (const scheduleSeries::occurrence& at : series().within(rangeStart, rangeEnd, m_occurrence))
        found.append(copyAt(at));
    return found;
}

// Sets the members directly, since setStart() and setEnd() would make the moved times occurrence
// 0. In a daily series from 1 March, the copy at index 3 starts on 4 March but keeps 1 March as
// its first start, so its own nextOccurrence() asks for index 4.
QSharedPointer<schedule> schedule::copyAt(const scheduleSeries::occurrence& at) const
{
    QSharedPointer<schedule> moved = create(m_context);
    moved->takeValues(*this);
    moved->m_start = at.start;
    moved->m_end = at.end;
    moved->m_occurrence = at.index;
    return moved;
}

bool schedule::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    QString id;
    if (record.readText("id", id))
        setId(id);
    record.readDateTime("start", m_start);
    record.readDateTime("end", m_end);
    record.readDateTime("repeat_every_end", m_repeatEveryEnd);
    record.readInt("repeat_every", m_repeatEvery);
    record.readText("repeat", m_repeat);
    record.readText("name", m_name);
    record.readText("origin", m_origin);
    record.readText("pbx_calendar_id", m_calendarId);
    record.readText("pbx_color_id", m_colorId);
    record.readText("pbx_icon_id", m_iconId);
    record.readText("pbx_profile_id", m_profileId);
    record.readInt("pbx_profile_priority", m_profilePriority);
    record.readText("pbx_user_id", m_userId);
    // Must follow the reading of times and rule: the entry's times become occurrence 0 and a
    // series built from older values is dropped.
    restartSeries();

    // Looked up anew at each parse; a colour or icon that is not found is null and left to the
    // fallbacks below.
    m_profile = lookUp<zuv::profile>(m_context->profiles(), m_profileId);
    m_color = lookUp<zuv::color>(m_context->colors(), m_colorId);
    m_icon = lookUp<zuv::icon>(m_context->icons(), m_iconId);
    if (m_profile)
        findProfile();
    else if (record.has("pbx_profile"))
        takeFromTemporaryProfile(record.object("pbx_profile"));
    if (!m_color)
        m_color = color::defaultColor();
    if (!m_icon)
        m_icon = icon::defaultIcon(m_context);
    Q_EMIT dataChanged();
    return true;
}

template <typename T>
QSharedPointer<T> schedule::lookUp(const list* items, const QString& id) const
{
    return items ? items->getById(id).objectCast<T>() : nullptr;
}

// Fills gaps from the found profile; what the entry already has stays. A colour still null
// afterwards gets the default in parseFromJSON().
void schedule::findProfile()
{
    if (!m_icon)
        m_icon = m_profile->icon();
    if (!m_color)
        m_color = color::findByHex(m_profile->color(), m_context);
    if (m_profilePriority == noProfilePriority)
        m_profilePriority = m_profile->priority();
    if (m_name.isEmpty())
        m_name = m_profile->name();
}

// Only the profile's name and icon and colour ids are read: a profile item
// made for them, with its calendars, would cost more than the schedule.
void schedule::takeFromTemporaryProfile(const QJsonObject& profileObject)
{
    const jsonRecord profileRecord(profileObject, zuv::profile::staticMetaObject);
    if (m_name.isEmpty())
        profileRecord.readText("name", m_name);
    if (m_icon && m_color)
        return;
    QString iconId;
    profileRecord.readText("pbx_icon_id", iconId);
    m_icon = lookUp<zuv::icon>(m_context->icons(), iconId);
    const jsonRecord record(profileObject, this);
    QString colorId;
    record.readText("pbx_color_id", colorId);
    m_color = lookUp<zuv::color>(m_context->colors(), colorId);
}

bool schedule::update(QSharedPointer<listItem> other)
{
    const schedule* source = updateSource<schedule>(other);
    if (!source)
        return false;
    takeValues(*source);
    Q_EMIT dataChanged();
    return true;
}

// Both update() and copyAt() rely on this list of fields, so a new member has to be added here to
// survive them. The context stays the entry's own.
void schedule::takeValues(const schedule& source)
{
    setDeprecated(source.deprecated());
    setId(source.id());
    m_start = source.m_start;
    m_end = source.m_end;
    m_repeatEveryEnd = source.m_repeatEveryEnd;
    m_repeatEvery = source.m_repeatEvery;
    m_repeat = source.m_repeat;
    m_name = source.m_name;
    m_origin = source.m_origin;
    m_conditionType = source.m_conditionType;
    m_priority = source.m_priority;
    m_calendarId = source.m_calendarId;
    m_colorId = source.m_colorId;
    m_iconId = source.m_iconId;
    m_profileId = source.m_profileId;
    m_profilePriority = source.m_profilePriority;
    m_userId = source.m_userId;
    m_profile = source.m_profile;
    m_color = source.m_color;
    m_icon = source.m_icon;
    m_width = source.m_width;
    m_column = source.m_column;
    m_columns = source.m_columns;
    m_editable = source.m_editable;
    m_firstStart = source.m_firstStart;
    m_firstEnd = source.m_firstEnd;
    m_occurrence = source.m_occurrence;
    // Can be taken over as built, because the first times and the rule it came from are copied
    // above.
    m_series = source.m_series;
}

void schedule::setColorHex(const QString& hex)
{
    m_color = color::customColor(hex);
}

void schedule::setEditable(bool value)
{
    if (m_editable == value)
        return;
    m_editable = value;
    Q_EMIT editableChanged();
}

// An entry at occurrence 3 becomes occurrence 0 of a series that begins at its new start.
void schedule::setStart(const QDateTime& value)
{
    m_start = value;
    restartSeries();
}

void schedule::setEnd(const QDateTime& value)
{
    m_end = value;
    restartSeries();
}

void schedule::setRepeatEvery(int value)
{
    m_repeatEvery = value;
    // The first times and the index stay; only the series built with the old step goes.
    m_series.reset();
}

void schedule::restartSeries()
{
    m_firstStart = m_start;
    m_firstEnd = m_end;
    m_occurrence = 0;
    m_series.reset();
}

void schedule::updateSecondsToStart()
{
    // The value comes from the clock and no member changes, so views have to be told to read it
    // again.
    Q_EMIT secondsToStartChanged();
}

void schedule::remove()
{
    QString calendarId = m_calendarId;
    // Without a calendar id of its own the entry is taken to lie in its profile's api calendar;
    // asking for that may build the profile's calendar list.
    if (calendarId.isEmpty() && m_profile && m_profile->apiCalendar())
        calendarId = m_profile->apiCalendar()->id();
    if (calendarId.isEmpty()) {
        logger::instance()->warning(logger::classModule(this), "remove: no calendar id available to remove schedule",
                                    id());
        return;
    }
    directoryRequest::send(this, m_context->rest(), QStringLiteral("remove"), QNetworkAccessManager::DeleteOperation,
                           {QStringLiteral("calendar"), calendarId, QStringLiteral("schedule"), id()});
}

} // namespace zuv
