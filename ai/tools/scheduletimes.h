#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

namespace zuv {

// Times as the schedule tools exchange them with the model: ISO 8601 on the
// user's local clock unless a text carries an offset or "Z". The back end
// gets UTC from the scheduler, so a DST change between now and the entry
// moves nothing.
class scheduleTimes
{
public:
    // The argument as a moment; invalid when missing, not a text, too long
    // or not ISO 8601.
    static QDateTime read(const QJsonObject& arguments, const QString& key);
    // The moment on the local clock, with seconds and without offset.
    static QString localText(const QDateTime& moment);
    // The moment on the local clock with its offset ("Z" for none).
    static QString withOffset(const QDateTime& moment);
};

} // namespace zuv
