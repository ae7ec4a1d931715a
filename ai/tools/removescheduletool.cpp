/*
 * Deletes one planned entry in two stages that both start from the ids in the arguments.
 * confirmationText() resolves them to describe the entry found, and invoke() resolves them again
 * before it asks the calendar manager for the removal. resolve() searches the own user's schedules
 * only and also compares the calendar, so an id alone is not enough. The refusals in invoke() come
 * before the request is made, and the final answer arrives later through answerWithStatus().
 */
#include "ai/tools/removescheduletool.h"

#include "ai/tools/toolschema.h"
#include "base/list.h"
#include "contacts/contact.h"
#include "contacts/schedule.h"
#include "contacts/scheduler.h"

#include <QLocale>

namespace zuv {

namespace {

const QString scheduleIdKey = QStringLiteral("scheduleId");
const QString calendarIdKey = QStringLiteral("calendarId");
// Names both ids whichever one is absent, and the tool that supplies them, so the model can
// recover by itself.
const QString missingIds =
    QStringLiteral("Arguments 'scheduleId' and 'calendarId' are required — call fetch_schedules to obtain them");

} // namespace

removeScheduleTool::removeScheduleTool(const assistantToolContext& context, QObject* parent)
    : scheduleTool(QStringLiteral("remove_schedule"), context, parent)
{
}

QString removeScheduleTool::description() const
{
    return QStringLiteral(
        "Deletes one of the user's planned presence entries. Both arguments come from fetch_schedules — call it to "
        "resolve the user's wording (\"the lunch on Friday\") to the entry's `id` and `calendarId`, or reuse the ids "
        "returned by create_schedule in this conversation. Never invent ids. Deleting a recurring entry removes the "
        "whole series, every occurrence — say so before doing it when the entry's `repeat` is not \"no-repeat\". "
        "Entries whose `origin` is set come from an external calendar and cannot be deleted here. The user is asked "
        "to confirm before the entry is deleted, so state plainly what you are about to remove instead of asking for "
        "permission yourself. Returns a status object.");
}

QJsonObject removeScheduleTool::parameters() const
{
    return toolSchema::object(
        {{scheduleIdKey, textArgument(QStringLiteral("The entry's `id` as returned by fetch_schedules."))},
         {calendarIdKey, textArgument(QStringLiteral("The entry's `calendarId` as returned by fetch_schedules."))},
         {QStringLiteral("name"), textArgument(QStringLiteral("The entry's `name` from fetch_schedules — shown to "
                                                              "the user in the confirmation."))},
         {QStringLiteral("from"), textArgument(QStringLiteral("The entry's `from` from fetch_schedules — shown to "
                                                              "the user in the confirmation."))},
         {QStringLiteral("repeat"), textArgument(QStringLiteral("The entry's `repeat` from fetch_schedules; "
                                                                "\"no-repeat\" for one-off entries."))}},
        {scheduleIdKey, calendarIdKey});
}

QSharedPointer<schedule> removeScheduleTool::resolve(const QJsonObject& arguments) const
{
    const QSharedPointer<contact> own = ownUser();
    const QString scheduleId = trimmedText(arguments, scheduleIdKey);
    if (!own || scheduleId.isEmpty())
        return {};
    // objectCast turns an unknown id and an object of another type alike into null, which the next
    // check covers.
    const auto entry = own->schedules()->getById(scheduleId).objectCast<schedule>();
    // The comparison uses calendarOf(), not the entry's own field, so an entry without a calendar
    // id still matches through its profile's "api" calendar.
    if (!entry || calendarOf(*entry) != trimmedText(arguments, calendarIdKey))
        return {};
    return entry;
}

QString removeScheduleTool::confirmationText(const QJsonObject& arguments) const
{
    const QSharedPointer<schedule> entry = resolve(arguments);
    // With nothing resolved the question falls back to a general word instead of quoting the
    // arguments; invoke() refuses such ids with a failure as long as they stay unresolved.
    if (!entry)
        return tr("Remove \"%1\"").arg(tr("schedule"));
    const QString name = entryName(*entry);
    QString text = tr("Remove \"%1\"").arg(name.isEmpty() ? tr("schedule") : name);
    // The start is converted to the user's clock, so 11:00 UTC reads 12:00 at an offset of one
    // hour. The C locale gives English day and month names whatever the system's language. An
    // entry without a valid start gets no time part.
    if (entry->start().isValid())
        text += QStringLiteral(" — ")
            + QLocale::c().toString(entry->start().toLocalTime(), QStringLiteral("dddd d MMMM, HH:mm"));
    if (entry->isRepeatable())
        text += QLatin1Char('\n') + tr("This removes every occurrence of the repeating entry.");
    return text;
}

void removeScheduleTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QString scheduleId = trimmedText(arguments, scheduleIdKey);
    const QString calendarId = trimmedText(arguments, calendarIdKey);
    // Comes before resolve(), which by itself would let an empty calendar id match an entry for
    // which calendarOf() is empty too.
    if (scheduleId.isEmpty() || calendarId.isEmpty()) {
        Q_EMIT failed(callId, missingIds);
        return;
    }
    // Looked up anew rather than carried over from confirmationText(), so an entry that has left
    // the list in the meantime is reported and no request is made. The two-argument arg() below
    // fills both places in one pass, so a "%2" inside the first id stays as it is.
    const QSharedPointer<schedule> entry = resolve(arguments);
    if (!entry) {
        Q_EMIT failed(callId, QStringLiteral("No entry '%1' in the user's calendar '%2' — call fetch_schedules to "
                                             "obtain the ids")
                                  .arg(scheduleId, calendarId));
        return;
    }
    // Needs the resolved entry, since the origin is read from it and not from the arguments.
    if (isOutside(*entry)) {
        Q_EMIT failed(callId, QStringLiteral("Entry '%1' comes from an external calendar (%2) and cannot be deleted "
                                             "here")
                                  .arg(scheduleId, entry->origin()));
        return;
    }
    networkRequest* request = calendarManager() ? calendarManager()->requestRemoveSchedule(calendarId, scheduleId) : nullptr;
    // A missing calendar manager and a null request end here alike, so answerWithStatus() gets a
    // request it can connect to.
    if (!request) {
        Q_EMIT failed(callId, missingIds);
        return;
    }
    // The id is captured by value because the builder runs after invoke() has returned.
    answerWithStatus(callId, request, QStringLiteral("The server rejected the removal"), [scheduleId](networkRequest&) {
        return QJsonObject{{QStringLiteral("status"), QStringLiteral("done")}, {scheduleIdKey, scheduleId}};
    });
}

} // namespace zuv
