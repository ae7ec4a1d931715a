#pragma once

#include "base/list.h"
#include "calls/call.h"
#include "sip/audiodevice.h"
#include "tests/app/listtestitem.h"

// Items with only the properties that the model hub reads by name, standing
// in for the item classes of the later subsystems.

// An audio device that is an input, an output, both or neither.
struct deviceItem
{
    static QSharedPointer<zuv::audioDevice> make(const QString& id, bool input, bool output)
    {
        auto item = QSharedPointer<zuv::audioDevice>::create();
        item->setId(id);
        item->setIsInput(input);
        item->setIsOutput(output);
        return item;
    }
};

// A call with its direction and as many call-travel steps.
struct callItem
{
    static QSharedPointer<zuv::call> make(const QString& id, const QString& direction, int travelSteps = 0)
    {
        auto item = QSharedPointer<zuv::call>::create();
        item->setId(id);
        item->setDirection(direction);
        for (int step = 0; step < travelSteps; ++step)
            item->callTravel()->append(plainItem::make(QString::number(step)));
        return item;
    }
};

// A presence profile: "userId".
class profileItem : public plainItem
{
    Q_OBJECT
    Q_PROPERTY(QString userId READ userId NOTIFY dataChanged)

public:
    static QSharedPointer<profileItem> make(const QString& id, const QString& userId)
    {
        auto item = QSharedPointer<profileItem>::create();
        item->setId(id);
        item->m_userId = userId;
        return item;
    }

    QString userId() const { return m_userId; }

private:
    QString m_userId;
};
