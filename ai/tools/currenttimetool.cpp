/*
 * Tells the model the present local time, which it needs before it can turn relative wording into
 * the ISO times that the schedule tools take. The answer is built within the call from the system
 * clock and the system time zone, so invoke has no failure path.
 */
#include "ai/tools/currenttimetool.h"

#include "ai/tools/scheduletimes.h"
#include "ai/tools/toolschema.h"

#include <QLocale>
#include <QTimeZone>

namespace zuv {

currentTimeTool::currentTimeTool(QObject* parent)
    : assistantTool(QStringLiteral("current_time"), parent)
{
}

QString currentTimeTool::description() const
{
    return QStringLiteral(
        "Returns the user's current local date and time. Takes no arguments. Returns a JSON object with `localTime` "
        "(ISO 8601 with the UTC offset), `weekday` (English day name) and `timeZone`. Call this before "
        "create_schedule whenever the user words a time relatively — \"today\", \"tomorrow\", \"on Friday\", \"in two "
        "hours\" — since you cannot know the current date otherwise. Also use it to answer what time or day it is for "
        "the user.");
}

QJsonObject currentTimeTool::parameters() const
{
    return toolSchema::object({});
}

void currentTimeTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    Q_UNUSED(arguments)
    const QDateTime now = QDateTime::currentDateTime();
    // The time and the weekday come from the same reading of the clock, so they cannot disagree
    // around midnight. The C locale keeps the day name English, such as "Monday", whatever
    // language the user's system is set to.
    finishWith(callId, QJsonObject{{QStringLiteral("localTime"), scheduleTimes::withOffset(now)},
                                   {QStringLiteral("weekday"), QLocale::c().toString(now.date(), QStringLiteral("dddd"))},
                                   {QStringLiteral("timeZone"), QString::fromUtf8(QTimeZone::systemTimeZoneId())}});
}

} // namespace zuv
