/*
 * Reads a calendar's origin and list id from a JSON record and announces the change through
 * dataChanged.
 */
#include "contacts/calendar.h"

#include "calls/jsonrecord.h"

namespace zuv {

calendar::calendar(const directoryContext* /*context*/)
{
}

bool calendar::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    record.readText("origin", m_origin);
    // A record without this id leaves the item's list id as it was.
    if (const auto id = record.text("pbx_calendar_id"))
        setId(*id);
    Q_EMIT dataChanged();
    return true;
}

bool calendar::update(QSharedPointer<zuv::listItem> other)
{
    if (!updateSource<calendar>(other))
        return false;
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
