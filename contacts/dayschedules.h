#pragma once

#include "base/list.h"
#include "base/listitem.h"

namespace zuv {

class directoryContext;

// One cell of the calendar: the entries that fall on one day of the week or
// month view, in display order.
class daySchedules : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(zuv::list* schedules READ schedules CONSTANT)

public:
    // The context is handed to the entries of copies.
    explicit daySchedules(const zuv::directoryContext* context = nullptr);

    zuv::list* schedules() const { return m_schedules; }

    // A cell has no record of its own: announces dataChanged only.
    bool parseFromJSON(const QJsonObject& object) override;
    // Copies nothing; announces dataChanged.
    bool update(QSharedPointer<zuv::listItem> other) override;
    // A new cell, owned by the caller, holding new entries with this cell's
    // values in the same order, so that views can lay them out on their own.
    zuv::listItem* copy() const override;

    void clear();

private:
    const zuv::directoryContext* m_context;
    zuv::list* m_schedules;
};

} // namespace zuv
