#pragma once

#include "base/list.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QVariant>

// A QML binding on the item of one list row, as a view's delegate holds it
// (the row's "listItem" role): shown() is what the delegate shows now.
class boundRow
{
public:
    // expression reads the row's item as "item", e.g. "item.displayName".
    boundRow(const zuv::list& rows, int row, const QString& expression)
    {
        QQmlComponent component(&m_engine);
        component.setData(("import QtQml\nQtObject { property QtObject item; property var shown: item ? " + expression
                           + " : undefined }")
                              .toUtf8(),
                          QUrl());
        const QVariant item = rows.data(rows.index(row), zuv::list::ListItemRole);
        m_binding.reset(component.createWithInitialProperties({{"item", item}}));
    }

    bool valid() const { return !m_binding.isNull(); }
    QVariant shown() const { return m_binding ? m_binding->property("shown") : QVariant(); }

private:
    QQmlEngine m_engine;
    QScopedPointer<QObject> m_binding;
};
