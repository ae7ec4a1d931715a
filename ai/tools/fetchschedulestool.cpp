/*
 * Lists the user's planned entries within a time window, one row for each entry or series. invoke
 * checks the window and requests the schedules; when the reply arrives, entriesOf parses the
 * records into a temporary list, lets the calendar manager expand them into occurrences and keeps
 * the first occurrence of each id. entryOf then turns that occurrence into the object the model
 * reads. The same window serves both the request and the expansion.
 */
#include "ai/tools/fetchschedulestool.h"

#include "ai/tools/scheduletimes.h"
#include "ai/tools/toolschema.h"
#include "backend/networkrequest.h"
#include "base/list.h"
#include "contacts/directoryfeature.h"
#include "contacts/schedule.h"
#include "contacts/scheduler.h"

#include <QJsonDocument>
#include <QSet>

namespace zuv {

namespace {

// Every occurrence in the window is made before the first of each series
// is picked: a window of centuries over a daily entry would take the
// program's memory.
constexpr int longestWindowDays = 366;

} // namespace

fetchSchedulesTool::fetchSchedulesTool(const assistantToolContext& context, QObject* parent)
    : scheduleTool(QStringLiteral("fetch_schedules"), context, parent)
{
}

QString fetchSchedulesTool::description() const
{
    return QStringLiteral(
        "Lists the user's planned presence entries (made with create_schedule or in the calendar) that fall inside a "
        "time window. Use it to answer \"what do I have planned\" and to resolve the user's wording to the `id` of an "
        "entry before acting on it. Takes `from` and `to` as local ISO 8601 times. Times are the user's local clock: "
        "whenever the request is worded relatively (\"today\", \"next week\"), call current_time first and derive the "
        "dates from it — never guess today's date. Returns a JSON array of objects with `id`, `calendarId`, `name`, "
        "`from`/`to` (the first occurrence inside the window), `profileId`, `repeat` (\"no-repeat\" for one-off "
        "entries) and `repeatEvery` for recurring ones. A recurring entry is listed once — its `id` identifies the "
        "whole series, so acting on it affects every occurrence. Entries with `origin` set come from an external "
        "calendar and cannot be changed here.");
}

QJsonObject fetchSchedulesTool::parameters() const
{
    return toolSchema::object(
        {{QStringLiteral("from"),
          toolSchema::property(QStringLiteral("string"),
                               QStringLiteral("Local start of the window, ISO 8601, e.g. \"2026-09-14T00:00\"."))},
         {QStringLiteral("to"), toolSchema::property(QStringLiteral("string"),
                                                     QStringLiteral("Local end of the window, ISO 8601. Must be "
                                                                    "later than `from`."))}},
        {QStringLiteral("from"), QStringLiteral("to")});
}

void fetchSchedulesTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    QDateTime from;
    QDateTime to;
    if (!readWindow(arguments, &from, &to)) {
        Q_EMIT failed(callId, windowFailure);
        return;
    }
    // The limit is compared in seconds: 366 days are 31,622,400 seconds, and a window of exactly
    // that length is still accepted.
    if (from.secsTo(to) > qint64(longestWindowDays) * 24 * 3600) {
        Q_EMIT failed(callId, QStringLiteral("Arguments 'from' and 'to' may be at most %1 days apart — ask for a "
                                             "shorter window")
                                  .arg(longestWindowDays));
        return;
    }
    // The calendar manager may be missing, or may return no request for the own user; both are
    // reported as a user who is not loaded yet.
    networkRequest* request = calendarManager() ? calendarManager()->requestUserSchedules(ownUser(), from, to) : nullptr;
    if (!request) {
        Q_EMIT failed(callId, QStringLiteral("The current user is not loaded yet"));
        return;
    }
    // The window is captured by value, because the reply is read after invoke has returned and its
    // local variables are gone.
    answerWithStatus(callId, request, QStringLiteral("Failed to fetch schedules"),
                     [this, from, to](networkRequest& reply) { return entriesOf(reply.readAll(), from, to); });
}

QJsonArray fetchSchedulesTool::entriesOf(const QByteArray& reply, const QDateTime& from, const QDateTime& to) const
{
    // A list of the tool's own: the calendar's lists follow the platform's events.
    list loaded;
    // A reply that is not JSON or has no `schedules` array yields no records, and the model then
    // gets an empty list rather than a failure.
    const QJsonArray records = QJsonDocument::fromJson(reply).object().value(QStringLiteral("schedules")).toArray();
    for (const QJsonValue& record : records) {
        if (!record.isObject())
            continue;
        QSharedPointer<schedule> entry = schedule::create(m_context.directory->itemContext());
        entry->parseFromJSON(record.toObject());
        loaded.append(entry);
    }
    QJsonArray entries;
    QSet<QString> listed;
    // Expansion turns each record into the occurrences that fall in the window, all carrying the
    // id of their series. A daily entry with id "7" over three days gives three items: the first
    // becomes a row and puts "7" into the set, and the other two are skipped. The row's times are
    // thus those of the first occurrence in the list, not those of the series' original start.
    const QSharedPointer<list> occurrences = calendarManager()->expandSchedules(from, to, &loaded);
    for (const QSharedPointer<listItem>& item : occurrences->items()) {
        const auto occurrence = item.objectCast<schedule>();
        if (!occurrence || listed.contains(occurrence->id()))
            continue;
        listed.insert(occurrence->id());
        entries.append(entryOf(*occurrence));
    }
    return entries;
}

QJsonObject fetchSchedulesTool::entryOf(const schedule& occurrence)
{
    // A single entry is reported with the same "no-repeat" word that create_schedule accepts, so
    // the model sees one vocabulary in both tools.
    const bool once = !occurrence.isRepeatable();
    QJsonObject entry{{QStringLiteral("id"), occurrence.id()},
                      {QStringLiteral("calendarId"), calendarOf(occurrence)},
                      {QStringLiteral("name"), entryName(occurrence)},
                      {QStringLiteral("from"), scheduleTimes::localText(occurrence.start())},
                      {QStringLiteral("to"), scheduleTimes::localText(occurrence.end())},
                      {QStringLiteral("repeat"), once ? QStringLiteral("no-repeat") : occurrence.repeat()}};
    // The key is left out, not sent empty, so that the model does not take an empty string for a
    // profile id.
    if (!occurrence.profileId().isEmpty())
        entry.insert(QStringLiteral("profileId"), occurrence.profileId());
    // An interval below 1 is reported as 1: a weekly entry stored with 0 reads as repeating every
    // week.
    if (!once)
        entry.insert(QStringLiteral("repeatEvery"), qMax(1, occurrence.repeatEvery()));
    // The presence of `origin` is what tells the model that an entry belongs to an external
    // calendar and cannot be changed here, so it is added for those entries alone.
    if (isOutside(occurrence))
        entry.insert(QStringLiteral("origin"), occurrence.origin());
    return entry;
}

} // namespace zuv
