/*
 * Adds phone devices to the calls feature's own list and remembers their ids, so that clear() can
 * take them out by id without emptying the whole list.
 */
#include "automationsfixture.h"

#include "calls/callsfeature.h"
#include "calls/phonedevice.h"

automationsFixture::automationsFixture(zuv::callsFeature& calls, QObject* parent)
    : QObject(parent)
    , m_calls(calls)
{
}

void automationsFixture::addPhoneDevice(const QString& id, const QString& label)
{
    auto device = QSharedPointer<zuv::phoneDevice>::create();
    device->setId(id);
    device->setLabel(label);
    m_calls.phoneDevices()->append(device);
    m_added.append(id);
}

void automationsFixture::clear()
{
    for (const QString& id : std::as_const(m_added))
        m_calls.phoneDevices()->remove(id);
    // Forgetting the ids makes a second clear() do nothing.
    m_added.clear();
}
