#include "base/listitem.h"

#include "base/list.h"
#include "base/logger.h"

#include <QQmlEngine>

namespace zuv {

listItem::listItem()
{
    // QML only borrows items; the shared pointers own them.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

void listItem::setId(const QString& id)
{
    if (m_id == id)
        return;
    m_id = id;
    Q_EMIT dataChanged();
}

// A refresh marks every item; telling views each time would only cost.
void listItem::setDeprecated(bool deprecated)
{
    m_deprecated = deprecated;
}

void listItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT dataChanged();
}

void listItem::setDisplayIconName(const QString& name)
{
    if (m_displayIconName == name)
        return;
    m_displayIconName = name;
    Q_EMIT dataChanged();
}

QString listItem::displayText() const
{
    return {};
}

listItem* listItem::copy() const
{
    return nullptr;
}

void listItem::removeFromSourceModel()
{
    Q_EMIT selfRemoveItem();
    for (const holder& held : std::as_const(m_holders)) {
        if (held.reporting)
            held.owner->requestRemoval(this);
    }
}

void listItem::heldBy(list* owner, bool reporting)
{
    if (holder* held = holderOf(owner)) {
        ++held->rows;
        held->reporting = held->reporting || reporting;
        return;
    }
    if (!m_listed) {
        m_listed = true;
        connect(this, &listItem::dataChanged, this, &listItem::tellHolders);
    }
    m_holders.append({owner, 1, reporting});
}

void listItem::releasedBy(const list* owner)
{
    holder* held = holderOf(owner);
    if (!held || --held->rows > 0)
        return;
    // The connection stays: most items leave their last list to die.
    m_holders.erase(m_holders.begin() + (held - m_holders.begin()));
}

listItem::holder* listItem::holderOf(const list* owner)
{
    for (holder& held : m_holders) {
        if (held.owner == owner)
            return &held;
    }
    return nullptr;
}

// A list told may let the item go, or even end, so each list is told only
// while it still holds the item.
void listItem::tellHolders()
{
    const QVarLengthArray<holder, 1> told = m_holders;
    for (const holder& held : told) {
        if (holderOf(held.owner))
            held.owner->itemChanged(this, held.reporting);
    }
}

void listItem::warnUnusableUpdateSource(const listItem* other) const
{
    if (!other)
        logger::instance()->warning(logger::classModule(this), "update: item pointer is null");
    else
        logger::instance()->warning(logger::classModule(this), "update: item pointer is null",
                                    other->metaObject()->className());
}

} // namespace zuv
