#pragma once

#include "tests/app/listtestitem.h"

// A row of the hub's outputAudioDevices view, of which the media items read
// only the name, by property.
class outputItem : public nameItem
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY dataChanged)

public:
    static QSharedPointer<outputItem> make(const QString& name)
    {
        static int nextId = 0;
        auto item = QSharedPointer<outputItem>::create();
        item->parseFromJSON({{"id", QString::number(++nextId)}, {"name", name}});
        return item;
    }
};
