#pragma once

#include "base/list.h"
#include "contacts/profileentry.h"
#include "tests/app/listtestitem.h"

// Items with only what the model hub reads of them, standing in for the item
// classes of the later subsystems.

// A presence profile: whose it is.
class profileItem : public zuv::profileEntry
{
    Q_OBJECT

public:
    static QSharedPointer<profileItem> make(const QString& id, const QString& userId)
    {
        auto item = QSharedPointer<profileItem>::create();
        item->setId(id);
        item->m_userId = userId;
        return item;
    }

    QString userId() const override { return m_userId; }
    bool parseFromJSON(const QJsonObject&) override { return true; }
    bool update(QSharedPointer<zuv::listItem>) override { return true; }

private:
    QString m_userId;
};
