#include "sip/engine/linphonedevices.h"

#include "sip/engine/engineerror.h"

#include <linphone++/linphone.hh>
#include <linphone/core.h>
#include <mediastreamer2/msfactory.h>
#include <mediastreamer2/mssndcard.h>

#include <cstring>

namespace zuv::engine {

namespace {

using capability = linphone::AudioDevice::Capabilities;

bool can(const std::shared_ptr<linphone::AudioDevice>& device, bool forCapture)
{
    return device->hasCapability(forCapture ? capability::CapabilityRecord : capability::CapabilityPlay);
}

// The position of the device with that library id; -1 when it is not listed.
int indexOf(const std::vector<std::shared_ptr<linphone::AudioDevice>>& devices, const std::string& id)
{
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (devices[i]->getId() == id)
            return static_cast<int>(i);
    }
    return -1;
}

// The library's default when it is listed and has that side, else the first device that has it.
int chooseDefault(const std::vector<std::shared_ptr<linphone::AudioDevice>>& devices,
                  const std::shared_ptr<const linphone::AudioDevice>& preferred, bool forCapture)
{
    const int index = preferred ? indexOf(devices, preferred->getId()) : -1;
    if (index >= 0 && can(devices[static_cast<std::size_t>(index)], forCapture))
        return index;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (can(devices[i], forCapture))
            return static_cast<int>(i);
    }
    return -1;
}

// mediastreamer2 takes a reference on its one PulseAudio connection at every
// detection of the cards, a reload's too, and drops one only when the card
// manager goes: after a reload the connection, and the thread that serves it,
// would outlive every engine and still run while the process ends. The
// reload's reference is given back at once.
void releaseReloadReference(const std::shared_ptr<linphone::Core>& core)
{
    MSSndCardManager* manager = ms_factory_get_snd_card_manager(linphone_core_get_ms_factory(core->cPtr()));
    for (MSList* item = manager->descs; item; item = item->next) {
        auto* description = static_cast<MSSndCardDesc*>(item->data);
        if (description->unload && std::strcmp(description->driver_type, "PulseAudio") == 0)
            description->unload(manager);
    }
}

} // namespace

void linphoneDevices::reload(const std::shared_ptr<linphone::Core>& core)
{
    core->reloadSoundDevices();
    releaseReloadReference(core);
    load(core);
}

void linphoneDevices::load(const std::shared_ptr<linphone::Core>& core)
{
    const auto listed = core->getExtendedAudioDevices();
    m_devices.assign(listed.begin(), listed.end());
    m_defaultCapture = chooseDefault(m_devices, core->getDefaultInputAudioDevice(), true);
    m_defaultPlayback = chooseDefault(m_devices, core->getDefaultOutputAudioDevice(), false);
}

void linphoneDevices::clear()
{
    m_devices.clear();
    m_defaultCapture = -1;
    m_defaultPlayback = -1;
}

std::vector<audioDevInfo> linphoneDevices::list() const
{
    std::vector<audioDevInfo> infos;
    for (std::size_t i = 0; i < m_devices.size(); ++i)
        infos.push_back(describe(static_cast<int>(i)));
    return infos;
}

audioDevInfo linphoneDevices::info(int deviceId) const
{
    if (deviceId == defaultCaptureDevice || deviceId == defaultPlaybackDevice) {
        const int index = defaultIndex(deviceId == defaultCaptureDevice);
        return index < 0 ? audioDevInfo{} : describe(index);
    }
    if (deviceId < 0 || deviceId >= static_cast<int>(m_devices.size()))
        throw error(0, QStringLiteral("audio device"), QStringLiteral("no audio device %1").arg(deviceId));
    return describe(deviceId);
}

std::shared_ptr<linphone::AudioDevice> linphoneDevices::capture(int deviceId) const
{
    return resolve(deviceId, true);
}

std::shared_ptr<linphone::AudioDevice> linphoneDevices::playback(int deviceId) const
{
    return resolve(deviceId, false);
}

std::shared_ptr<linphone::AudioDevice> linphoneDevices::resolve(int deviceId, bool forCapture) const
{
    const bool isDefault = deviceId == defaultCaptureDevice || deviceId == defaultPlaybackDevice;
    const int index = isDefault ? defaultIndex(forCapture) : deviceId;
    const QString side = forCapture ? QStringLiteral("capture") : QStringLiteral("playback");
    if (index < 0 || index >= static_cast<int>(m_devices.size()))
        throw error(0, QStringLiteral("audio device"), QStringLiteral("no %1 device %2").arg(side).arg(deviceId));
    const auto& device = m_devices[static_cast<std::size_t>(index)];
    if (!can(device, forCapture))
        throw error(0, QStringLiteral("audio device"), QStringLiteral("device %1 has no %2").arg(deviceId).arg(side));
    return device;
}

audioDevInfo linphoneDevices::describe(int index) const
{
    const auto& device = m_devices[static_cast<std::size_t>(index)];
    return audioDevInfo{index, QString::fromStdString(device->getDeviceName()), can(device, true) ? 1 : 0,
                        can(device, false) ? 1 : 0};
}

int linphoneDevices::defaultIndex(bool forCapture) const
{
    return forCapture ? m_defaultCapture : m_defaultPlayback;
}

} // namespace zuv::engine
