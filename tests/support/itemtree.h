#pragma once

#include <QList>
#include <QQuickItem>

// Items found through the items' own tree: what a repeater or a loader makes
// is an item of the scene, not always a QObject child of it.
inline void collectItemsNamed(QQuickItem* root, const QString& name, QList<QQuickItem*>& found)
{
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem* child : root->childItems())
        collectItemsNamed(child, name, found);
}

inline QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name)
{
    QList<QQuickItem*> found;
    collectItemsNamed(root, name, found);
    return found;
}

inline QQuickItem* itemNamed(QQuickItem* root, const QString& name)
{
    const QList<QQuickItem*> found = itemsNamed(root, name);
    return found.isEmpty() ? nullptr : found.constFirst();
}
