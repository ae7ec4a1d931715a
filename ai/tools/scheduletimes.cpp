#include "ai/tools/scheduletimes.h"

namespace zuv {

namespace {

// Longer than any ISO 8601 date and time with fractions and an offset.
constexpr int longestTime = 40;

} // namespace

QDateTime scheduleTimes::read(const QJsonObject& arguments, const QString& key)
{
    const QString text = arguments.value(key).toString().trimmed();
    if (text.isEmpty() || text.size() > longestTime)
        return {};
    // Without an offset the text reads as local time.
    return QDateTime::fromString(text, Qt::ISODate);
}

QString scheduleTimes::localText(const QDateTime& moment)
{
    return moment.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString scheduleTimes::withOffset(const QDateTime& moment)
{
    const QDateTime local = moment.toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

} // namespace zuv
