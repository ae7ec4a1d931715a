#pragma once

#include "base/list.h"
#include "base/listproxy.h"

#include <QList>
#include <QSharedPointer>
#include <QStringList>

// The ids of a list's rows, in order: what the contact centre's tests compare.
inline QStringList idsOf(const QList<QSharedPointer<zuv::listItem>>& items)
{
    QStringList ids;
    for (const QSharedPointer<zuv::listItem>& item : items)
        ids.append(item->id());
    return ids;
}

inline QStringList idsOf(const zuv::list& rows)
{
    return idsOf(rows.items());
}

inline QStringList idsOf(const zuv::listProxy& view)
{
    QStringList ids;
    for (int row = 0; row < view.count(); ++row)
        ids.append(view.getAt(row)->id());
    return ids;
}
