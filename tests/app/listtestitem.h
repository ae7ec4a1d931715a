#pragma once

#include "base/list.h"
#include "base/listitem.h"

#include <QJsonObject>

// A small concrete item for tests and benchmarks of the lists: an id, a name
// (its display text) and a number.
class nameItem : public zuv::listItem
{
    Q_OBJECT

public:
    static QSharedPointer<nameItem> make(const QString& id, const QString& name, int number = 0)
    {
        auto item = QSharedPointer<nameItem>::create();
        item->parseFromJSON({{"id", id}, {"name", name}, {"number", number}});
        return item;
    }

    const QString& name() const { return m_name; }
    int number() const { return m_number; }
    QString displayText() const override { return m_name; }

    void setName(const QString& name)
    {
        if (m_name == name)
            return;
        m_name = name;
        Q_EMIT dataChanged();
    }

    bool parseFromJSON(const QJsonObject& object) override
    {
        QSignalBlocker quiet(this); // one dataChanged at the end
        if (object.contains("id"))
            setId(object.value("id").toString());
        if (object.contains("name"))
            m_name = object.value("name").toString();
        if (object.contains("number"))
            m_number = object.value("number").toInt();
        quiet.unblock();
        Q_EMIT dataChanged();
        return true;
    }

    bool update(QSharedPointer<zuv::listItem> other) override
    {
        const nameItem* source = updateSource<nameItem>(other);
        if (!source)
            return false;
        m_name = source->m_name;
        m_number = source->m_number;
        Q_EMIT dataChanged();
        return true;
    }

    zuv::listItem* copy() const override
    {
        auto* twin = new nameItem;
        twin->setId(id());
        twin->m_name = m_name;
        twin->m_number = m_number;
        return twin;
    }

private:
    QString m_name;
    int m_number = 0;
};

// An item without copies or display text.
class plainItem : public zuv::listItem
{
    Q_OBJECT

public:
    static QSharedPointer<plainItem> make(const QString& id)
    {
        auto item = QSharedPointer<plainItem>::create();
        item->setId(id);
        return item;
    }

    bool parseFromJSON(const QJsonObject&) override { return true; }
    bool update(QSharedPointer<zuv::listItem> other) override { return updateSource<plainItem>(other) != nullptr; }
};

// The name item at a row of a list of name items.
inline const nameItem& nameAt(const zuv::list& model, int row)
{
    return *static_cast<const nameItem*>(model.itemAt(row));
}

// What every manager does with a full server reply: items that came again are
// updated in place, new ones appended, vanished ones removed.
inline void refreshList(zuv::list& model, const QList<QSharedPointer<nameItem>>& reply)
{
    model.setAllDeprecated();
    for (const QSharedPointer<nameItem>& fresh : reply) {
        if (const QSharedPointer<zuv::listItem> existing = model.getById(fresh->id())) {
            existing->update(fresh);
            existing->setDeprecated(false);
        } else {
            model.append(fresh);
        }
    }
    model.removeDeprecated();
}
