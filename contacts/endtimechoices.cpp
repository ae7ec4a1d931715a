/*
 * Turns a chosen profile and the present time into a list of proposals, and a picked proposal back
 * into an end time. A duration is kept as minutes and counted from the moment given to endOf,
 * while a fixed time is computed in proposals and kept as it is. The present time is always passed
 * in, so the functions read no clock and hold no state.
 */
#include "contacts/endtimechoices.h"

#include "contacts/profile.h"

#include <QTime>

namespace {

// The 64-bit literal keeps the arithmetic in the type of the epoch milliseconds: 1,800,000 ms.
constexpr qint64 endTimeHalfHourMs = 30LL * 60 * 1000;

// Rounded down to the previous half hour counted from the epoch.
QDateTime endTimeRoundedDown(const QDateTime& value)
{
    // 14:50 is 20 minutes past a half hour and becomes 14:30, in a zone whose offset is a whole
    // number of half hours.
    const qint64 ms = value.toMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(ms - ms % endTimeHalfHourMs);
}

// Today at the hour, unless half an hour from now is already past it: then
// an hour and a half from now, rounded.
QDateTime endTimeTodayAt(const QDateTime& now, int hour)
{
    const QDateTime target(now.date(), QTime(hour, 0));
    // For hour 17: at 16:30 the sum is exactly 17:00, not past it, so 17:00 stands; at 16:45 it is
    // 17:15, so 18:15 is rounded down to 18:00.
    return now.addSecs(30 * 60) > target ? endTimeRoundedDown(now.addSecs(90 * 60)) : target;
}

QVariantMap endTimeProposal(const QString& text, int minutes, const QDateTime& end)
{
    // An invalid end is stored as an empty variant, which endOf reads back as an invalid time
    // before it turns to the minutes.
    return {{QStringLiteral("text"), text},
            {QStringLiteral("minutes"), minutes},
            {QStringLiteral("end"), end.isValid() ? QVariant(end) : QVariant()}};
}

} // namespace

namespace zuv {

endTimeChoices::endTimeChoices(QObject* parent)
    : QObject(parent)
{
}

QVariantList endTimeChoices::proposals(const profile* chosen, const QDateTime& now)
{
    QVariantList result{endTimeProposal(tr("Always"), 0, QDateTime())};
    const auto addDuration = [&result](int minutes) {
        result.append(endTimeProposal(durationText(minutes), minutes, QDateTime()));
    };
    const auto addEnd = [&result, &now](const QDateTime& end) {
        result.append(endTimeProposal(untilText(end, now), 0, end));
    };
    // Without a profile only "Always" is offered.
    if (!chosen)
        return result;
    if (!chosen->isNewTemplateProfile()) {
        for (const int minutes : {15, 30, 60})
            addDuration(minutes);
        return result;
    }
    const QString type = chosen->profileTypeId();
    if (type == QLatin1String("1") || type == QLatin1String("4")) {
        addDuration(60);
        addEnd(endTimeTodayAt(now, type == QLatin1String("1") ? 17 : 13));
    } else if (type == QLatin1String("2") || type == QLatin1String("3") || type == QLatin1String("7")) {
        addDuration(60);
        addEnd(endTimeRoundedDown(now.addSecs(90 * 60)));
    } else if (type == QLatin1String("5") || type == QLatin1String("8") || type == QLatin1String("6")) {
        // 960 minutes, which durationText shows as whole hours.
        addDuration(16 * 60);
        // Type 6 ends at 08:00 a week from today, the other two at 08:00 tomorrow; the days are
        // added to the date, so month ends need no care.
        const int days = type == QLatin1String("6") ? 7 : 1;
        addEnd(QDateTime(now.date().addDays(days), QTime(8, 0)));
    }
    // A type id matched by no branch leaves "Always" alone.
    return result;
}

QDateTime endTimeChoices::endOf(const QVariantMap& proposal, const QDateTime& now)
{
    // A valid fixed end wins over the minutes.
    const QDateTime end = proposal.value(QStringLiteral("end")).toDateTime();
    if (end.isValid())
        return end;
    const int minutes = proposal.value(QStringLiteral("minutes")).toInt();
    return minutes > 0 ? now.addSecs(minutes * 60LL) : QDateTime();
}

QDateTime endTimeChoices::customEnd(const QDate& date, int hour, int minute, const QDateTime& now)
{
    // An hour of 24 or a minute of 60 makes an invalid time and so no end.
    const QTime time(hour, minute);
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime end(date, time);
    return end > now ? end : QDateTime();
}

QString endTimeChoices::durationText(int minutes)
{
    // 45 gives only minutes, 60 only "1 Hour", and 90 "1 Hour 30 Minutes".
    const QString minutesText = QString::number(minutes % 60) + QLatin1Char(' ') + tr("Minutes");
    if (minutes < 60)
        return minutesText;
    const int hours = minutes / 60;
    QString text = QString::number(hours) + QLatin1Char(' ') + (hours == 1 ? tr("Hour") : tr("Hours"));
    if (minutes % 60 != 0)
        text += QLatin1Char(' ') + minutesText;
    return text;
}

QString endTimeChoices::untilText(const QDateTime& end, const QDateTime& now)
{
    const QString time = end.toString(QStringLiteral("hh:mm"));
    // Calendar days are compared, not elapsed hours: at 23:30 an end one hour later already reads
    // as tomorrow 00:30.
    if (end.date() == now.date())
        return tr("Until") + QLatin1Char(' ') + time;
    if (end.date() == now.date().addDays(1))
        return tr("Until tomorrow") + QLatin1Char(' ') + time;
    return tr("Until") + QLatin1Char(' ') + end.toString(QStringLiteral("dd/MM hh:mm"));
}

} // namespace zuv
