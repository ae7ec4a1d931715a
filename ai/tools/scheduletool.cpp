/*
 * Supplies the lookups and reply wiring that schedule tools build on. Calendar manager and own
 * user are fetched from the directory at each use, and both come back null when there is no
 * directory. The entry helpers fall back from the entry to its profile. Replies are connected to
 * signals of the request, so a caller has to hand over a request that is not null.
 */
#include "ai/tools/scheduletool.h"

#include "ai/tools/scheduletimes.h"
#include "ai/tools/toolschema.h"
#include "backend/networkrequest.h"
#include "contacts/calendar.h"
#include "contacts/directoryfeature.h"
#include "contacts/profile.h"
#include "contacts/schedule.h"
#include "contacts/scheduler.h"

namespace zuv {

const QString scheduleTool::windowFailure =
    QStringLiteral("Arguments 'from' and 'to' must be ISO 8601 times with 'to' later than 'from'");

scheduleTool::scheduleTool(const QString& name, const assistantToolContext& context, QObject* parent)
    : assistantTool(name, parent)
    , m_context(context)
{
}

QJsonObject scheduleTool::textArgument(const QString& description)
{
    return toolSchema::property(QStringLiteral("string"), description);
}

scheduler* scheduleTool::calendarManager() const
{
    return m_context.directory ? m_context.directory->schedulerManager() : nullptr;
}

QSharedPointer<contact> scheduleTool::ownUser() const
{
    const contact* own = m_context.directory ? m_context.directory->ownUser() : nullptr;
    if (!own)
        return {};
    // The directory gives a plain pointer; looking its id up in the contacts model yields the
    // shared one callers can hold.
    return m_context.directory->contactsModel()->contactById(own->id()).objectCast<contact>();
}

bool scheduleTool::readWindow(const QJsonObject& arguments, QDateTime* from, QDateTime* to)
{
    *from = scheduleTimes::read(arguments, QStringLiteral("from"));
    *to = scheduleTimes::read(arguments, QStringLiteral("to"));
    // The comparison is strict, so equal times are refused, and it is between moments: 12:00+02:00
    // to 11:00Z passes, being 10:00 to 11:00 in UTC. Both outputs are written even when the result
    // is false.
    return from->isValid() && to->isValid() && *to > *from;
}

QString scheduleTool::entryName(const schedule& entry)
{
    const QString name = entry.displayName();
    if (!name.isEmpty() || !entry.profile())
        return name;
    return entry.profile()->name();
}

QString scheduleTool::calendarOf(const schedule& entry)
{
    // Also the way out when there is no "api" calendar to fall back on, in which case the result
    // is empty.
    if (!entry.calendarId().isEmpty() || !entry.profile() || !entry.profile()->apiCalendar())
        return entry.calendarId();
    return entry.profile()->apiCalendar()->id();
}

bool scheduleTool::isOutside(const schedule& entry)
{
    return !entry.origin().isEmpty() && entry.origin() != QLatin1String("api");
}

void scheduleTool::answerWithStatus(const QString& callId, networkRequest* request, const QString& failure,
                                    const resultBuilder& build)
{
    // Having this as the context object ends the connection with the tool, so the lambda cannot
    // run on a destroyed one.
    connect(request, &networkRequest::finished, this,
            [this, callId, request, build] { finishWith(callId, build(*request)); });
    failWithStatus(callId, request, failure);
}

void scheduleTool::failWithStatus(const QString& callId, networkRequest* request, const QString& failure)
{
    connect(request, &networkRequest::errorOccurred, this, [this, callId, request, failure] {
        Q_EMIT failed(callId, failure + QStringLiteral(" (status %1)").arg(request->httpStatusCode()));
    });
}

} // namespace zuv
