/*
 * Plans a profile for a time window by checking the model's arguments one after another and then
 * sending a single request through the calendar manager. Each check that fails answers the call id
 * and returns, so nothing is sent for a half-valid call. The answer is prepared before the request
 * goes out but is given only after the reply has supplied the new entry's id. That id and the
 * calendar id are what remove_schedule needs to undo the entry.
 */
#include "ai/tools/createscheduletool.h"

#include "ai/tools/scheduletimes.h"
#include "ai/tools/toolschema.h"
#include "backend/networkrequest.h"
#include "base/listproxy.h"
#include "contacts/calendar.h"
#include "contacts/directoryfeature.h"
#include "contacts/profile.h"
#include "contacts/scheduler.h"

#include <QJsonDocument>

#include <limits>

namespace zuv {

namespace {

const QString profileIdKey = QStringLiteral("profileId");
const QString repeatKey = QStringLiteral("repeat");
const QString repeatEveryKey = QStringLiteral("repeatEvery");
const QString noRepeat = QStringLiteral("no-repeat");
// The same list is offered to the model as the allowed choices and used by invoke to check the
// argument, so a kind added here is both offered and accepted. noRepeat has to stay defined above
// it, because the list copies it during static initialisation.
const QStringList repeatKinds{noRepeat, QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly"),
                              QStringLiteral("yearly")};

} // namespace

createScheduleTool::createScheduleTool(const assistantToolContext& context, QObject* parent)
    : scheduleTool(QStringLiteral("create_schedule"), context, parent)
{
}

QString createScheduleTool::description() const
{
    return QStringLiteral(
        "Plans one of the user's presence profiles for a time window. This is the ONLY tool able to handle a request "
        "that names any time, in any language — a clock time, a day, a date, a duration or a range: \"set lunch at "
        "12:00\", \"meeting until 16\", \"meeting from 17\", \"meeting from 16 to 17\", \"lunch tomorrow 13-14\", "
        "\"lunch at 12 every Monday\" — including recurring entries, and also when the time is today or only minutes "
        "away. Verbs like \"set\" or \"activate\" do not make it a set_profile request; the presence of a time does. "
        "When the request names no time whatsoever, use set_profile instead. Either bound alone is enough: a start "
        "without an end (\"meeting at 16:00\") means a one-hour window; an end without a start (\"meeting until "
        "16\") starts now. State any assumption you made in your answer. An entry starting now already switches the "
        "profile, so do not call set_profile as well. Requires `profileId` from profiles_list, whose `canSchedule` "
        "must be true, plus `from` and `to` as local ISO 8601 times; optional `repeat`/`repeatEvery`/`until` make it "
        "recurring, `description` labels the entry. Recurrence is anchored to `from` — there is no weekday list — so "
        "\"every Monday\" means `from` on the next Monday with repeat \"weekly\", and \"every second week\" adds "
        "repeatEvery 2. Two weekdays (\"Mondays and Wednesdays\") need one call per day. For relative wording "
        "(\"tomorrow\", \"on Friday\", \"in an hour\", \"until 16:00\") call current_time first — never guess "
        "today's date. Returns `scheduleId` and `calendarId` of the new entry; pass both to remove_schedule when the "
        "user undoes it (\"cancel that\", \"undo\").");
}

QJsonObject createScheduleTool::parameters() const
{
    QJsonObject repeat = toolSchema::choice(repeatKinds,
                                            QStringLiteral("Repetition unit (default \"no-repeat\"); \"weekly\" "
                                                           "repeats on the weekday of `from`, \"monthly\" on its day "
                                                           "of month."));
    // Both bounds are required here even though the user may name only one: the description tells
    // the model how to fill in the other, with a one-hour window or a start of now.
    return toolSchema::object(
        {{profileIdKey, textArgument(QStringLiteral("Profile id from profiles_list; its `canSchedule` must be true."))},
         {QStringLiteral("from"), textArgument(QStringLiteral("Local start time, ISO 8601, e.g. \"2026-09-12T13:00\"."))},
         {QStringLiteral("to"), textArgument(QStringLiteral("Local end time, ISO 8601. Must be later than `from`."))},
         {repeatKey, repeat},
         {repeatEveryKey, toolSchema::property(QStringLiteral("integer"),
                                               QStringLiteral("Interval in `repeat` units: 2 with \"weekly\" means "
                                                              "every second week (default 1)."))},
         {QStringLiteral("until"), textArgument(QStringLiteral("Local ISO 8601 time after which the recurrence "
                                                               "stops. Omit to repeat indefinitely."))},
         {QStringLiteral("description"), textArgument(QStringLiteral("Short label for the entry, max 30 "
                                                                     "characters. Omit to use the profile name."))}},
        {profileIdKey, QStringLiteral("from"), QStringLiteral("to")});
}

QSharedPointer<profile> createScheduleTool::ownProfile(const QString& profileId) const
{
    // Without a directory the result is null as well, which invoke reports as an unknown profile
    // id.
    if (!m_context.directory)
        return {};
    return m_context.directory->ownProfiles()->getById(profileId).objectCast<profile>();
}

int createScheduleTool::repeatEvery(const QJsonObject& arguments)
{
    const QJsonValue value = arguments.value(repeatEveryKey);
    if (!value.isDouble())
        return 1;
    const double every = value.toDouble();
    // JSON numbers arrive as doubles, so a whole number is recognised by surviving the trip
    // through an integer: 2.0 gives 2, while 2.5 becomes 2, differs from the original and falls
    // back to 1. Zero, negative numbers and values too large for an int fall back to 1 as well,
    // without a failure.
    if (every != double(qint64(every)) || every < 1 || every > std::numeric_limits<int>::max())
        return 1;
    return int(every);
}

void createScheduleTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QString profileId = trimmedText(arguments, profileIdKey);
    if (profileId.isEmpty()) {
        Q_EMIT failed(callId, QStringLiteral("Missing or empty required argument 'profileId'"));
        return;
    }
    const QSharedPointer<profile> chosen = ownProfile(profileId);
    if (!chosen) {
        Q_EMIT failed(callId, QStringLiteral("Unknown profile id '%1' — call profiles_list first").arg(profileId));
        return;
    }
    // A profile can be planned only if it has a calendar to hold the entry. The calendar's id also
    // goes into the answer.
    const QSharedPointer<calendar> target = chosen->apiCalendar();
    if (!target) {
        Q_EMIT failed(callId,
                      QStringLiteral("Profile '%1' cannot be scheduled (canSchedule is false)").arg(chosen->name()));
        return;
    }
    QDateTime from;
    QDateTime to;
    if (!readWindow(arguments, &from, &to)) {
        Q_EMIT failed(callId, windowFailure);
        return;
    }
    // Case is ignored, so "Weekly" is taken as "weekly", and a missing or blank value means a
    // single entry. Any other word is refused rather than planned once, since the user would
    // otherwise believe that the entry repeats.
    QString repeat = trimmedText(arguments, repeatKey).toLower();
    if (repeat.isEmpty())
        repeat = noRepeat;
    if (!repeatKinds.contains(repeat)) {
        Q_EMIT failed(callId, QStringLiteral("Argument 'repeat' must be one of: ") + repeatKinds.join(QStringLiteral(", ")));
        return;
    }
    const bool once = repeat == noRepeat;
    // For a single entry the interval is 0 and the end of the recurrence stays an invalid date,
    // whatever the model sent in `repeatEvery` and `until`. The answer then also shows
    // `repeatEvery` as 0.
    const int every = once ? 0 : repeatEvery(arguments);
    const QDateTime until = once ? QDateTime() : scheduleTimes::read(arguments, QStringLiteral("until"));
    QString label = trimmedText(arguments, QStringLiteral("description"));
    if (label.isEmpty())
        label = chosen->name();
    // Built now and copied into the handler below, because the arguments and the local values are
    // gone by the time the reply arrives. Its "done" status is not sent unless the reply also
    // holds an id.
    const QJsonObject planned{{QStringLiteral("status"), QStringLiteral("done")},
                              {QStringLiteral("profile"), chosen->name()},
                              {QStringLiteral("calendarId"), target->id()},
                              {QStringLiteral("from"), from.toString(Qt::ISODate)},
                              {QStringLiteral("to"), to.toString(Qt::ISODate)},
                              {repeatKey, repeat},
                              {repeatEveryKey, every}};
    networkRequest* request =
        calendarManager() ? calendarManager()->requestCreateSchedule(chosen.data(), from, to, until, repeat, every, label) : nullptr;
    // A missing calendar manager and a manager that made no request end in the same failure,
    // before any handler is connected.
    if (!request) {
        Q_EMIT failed(callId, QStringLiteral("Profile '%1' cannot be scheduled").arg(chosen->name()));
        return;
    }
    // The tool is the connection's context object, so the handler is not run once the tool has
    // been destroyed.
    connect(request, &networkRequest::finished, this, [this, callId, request, planned] {
        const QJsonValue id = QJsonDocument::fromJson(request->readAll()).object().value(QStringLiteral("id"));
        // The id may come as a number or as a string. A number goes through an integer because
        // formatting the double directly would turn 1234567 into "1.23457e+06", which identifies
        // no entry.
        const QString scheduleId = id.isDouble() ? QString::number(qint64(id.toDouble())) : id.toString();
        // A reply that is not JSON, is no object or has no `id` ends up here with an empty string.
        // Without an id the entry could not be removed later, so the call is reported as failed.
        if (scheduleId.isEmpty()) {
            Q_EMIT failed(callId, QStringLiteral("The server accepted the request but returned no schedule id"));
            return;
        }
        QJsonObject created = planned;
        created.insert(QStringLiteral("scheduleId"), scheduleId);
        finishWith(callId, created);
    });
    failWithStatus(callId, request, QStringLiteral("The server rejected the schedule"));
}

} // namespace zuv
