#pragma once

#include "base/list.h"
#include "calls/call.h"
#include "tests/app/listtestitem.h"

// Items with only the properties that the model hub reads by name, standing
// in for the item classes of the later subsystems.

// An audio device: "isInput", "isOutput".
class deviceItem : public plainItem
{
    Q_OBJECT
    Q_PROPERTY(bool isInput READ isInput NOTIFY dataChanged)
    Q_PROPERTY(bool isOutput READ isOutput NOTIFY dataChanged)

public:
    static QSharedPointer<deviceItem> make(const QString& id, bool input, bool output)
    {
        auto item = QSharedPointer<deviceItem>::create();
        item->setId(id);
        item->m_isInput = input;
        item->m_isOutput = output;
        return item;
    }

    bool isInput() const { return m_isInput; }
    bool isOutput() const { return m_isOutput; }

    void setIsOutput(bool value)
    {
        m_isOutput = value;
        Q_EMIT dataChanged();
    }

private:
    bool m_isInput = false;
    bool m_isOutput = false;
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
