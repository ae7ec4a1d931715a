#include "automationsfixture.h"

#include "app/models.h"
#include "calls/phonedevice.h"

automationsFixture::automationsFixture(zuv::models& models, QObject* parent)
    : QObject(parent)
    , m_models(models)
{
}

void automationsFixture::addPhoneDevice(const QString& id, const QString& label)
{
    auto device = QSharedPointer<zuv::phoneDevice>::create();
    device->setId(id);
    device->setLabel(label);
    m_models.phoneDevices()->append(device);
    m_added.append(id);
}

void automationsFixture::clear()
{
    for (const QString& id : std::as_const(m_added))
        m_models.phoneDevices()->remove(id);
    m_added.clear();
}
