/*
 * Keeps the entries of one calendar cell in a list, and duplicates a cell by filling fresh entries
 * from the originals instead of sharing them.
 */
#include "contacts/dayschedules.h"

#include "contacts/schedule.h"

namespace zuv {

daySchedules::daySchedules(const directoryContext* context)
    : m_context(context)
    , m_schedules(new list(this))
{
}

bool daySchedules::parseFromJSON(const QJsonObject&)
{
    Q_EMIT dataChanged();
    return true;
}

bool daySchedules::update(QSharedPointer<listItem> other)
{
    if (!updateSource<daySchedules>(other))
        return false;
    Q_EMIT dataChanged();
    return true;
}

listItem* daySchedules::copy() const
{
    auto* day = new daySchedules(m_context);
    QList<QSharedPointer<listItem>> copies;
    for (const QSharedPointer<listItem>& source : m_schedules->items()) {
        // Items that are not schedules are skipped, so a copy can hold fewer rows than its source;
        // the order of the others stays.
        if (!source.objectCast<schedule>())
            continue;
        QSharedPointer<schedule> entry = schedule::create(m_context);
        entry->update(source);
        copies.append(entry);
    }
    day->m_schedules->update(copies);
    return day;
}

void daySchedules::clear()
{
    m_schedules->update({});
}

} // namespace zuv
