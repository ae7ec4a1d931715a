#include "base/listitem.h"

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

QString listItem::id() const
{
    return m_id;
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
}

void listItem::warnUnusableUpdateSource(const listItem* other) const
{
    if (!other)
        logger::instance()->warning(logger::classModule(this), "update: item pointer is null");
    else
        logger::instance()->warning(logger::classModule(this), "update: item of another class",
                                    other->metaObject()->className());
}

} // namespace zuv
