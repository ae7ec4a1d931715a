#pragma once

#include "base/list.h"
#include "base/listitem.h"

#include <QSharedPointer>

#include <utility>

namespace zuv::selection {

// Stores value in member and emits owner's changed signal, only when it
// differs.
template <typename O, typename V>
void store(O* owner, V& member, V value, void (O::*changed)())
{
    if (member == value)
        return;
    member = std::move(value);
    Q_EMIT(owner->*changed)();
}

// A QML write of a selection: nothing when value is the current selection;
// otherwise found is stored and changed emitted, whether or not it differs.
template <typename O, typename T>
void write(O* owner, QSharedPointer<T>& member, const T* value, QSharedPointer<T> found, void (O::*changed)())
{
    if (value == member.data())
        return;
    member = std::move(found);
    Q_EMIT(owner->*changed)();
}

// The entry of source with value's id, as the list holds it; null for null.
template <typename T>
QSharedPointer<T> entryOf(const list& source, const T* value)
{
    return value ? qSharedPointerObjectCast<T>(source.getById(value->id())) : nullptr;
}

// Whether that very item is in the list.
inline bool holds(const list& source, const QSharedPointer<listItem>& item)
{
    return source.containsItem(item.data());
}

} // namespace zuv::selection
