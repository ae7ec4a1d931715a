/*
 * Empties a device list and refills it with audio devices parsed from JSON, in the order of the
 * entries.
 */
#include "audiodevicesfixture.h"

#include "base/list.h"
#include "sip/audiodevice.h"

#include <QJsonObject>

void audioDevicesFixture::fill(zuv::list* devices, const QJsonArray& entries) const
{
    devices->clear();
    for (const auto& entry : entries) {
        auto device = QSharedPointer<zuv::audioDevice>::create();
        // An entry that isn't an object is parsed as an empty one and still adds a device.
        device->parseFromJSON(entry.toObject());
        devices->append(device);
    }
}
