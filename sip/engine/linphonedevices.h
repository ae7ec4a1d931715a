#pragma once

#include "sip/engine/audiodevinfo.h"

#include <memory>
#include <string>
#include <vector>

namespace linphone {
class AudioDevice;
class Core;
} // namespace linphone

namespace zuv::engine {

// The sound devices of a liblinphone core as the engine numbers them: the
// position in the list read at the last load, -1 and -2 for the default
// capture and playback devices. Lives on the SIP thread.
class linphoneDevices
{
public:
    // Takes the core's device list as it is now; indexes change only here.
    void load(const std::shared_ptr<linphone::Core>& core);
    // Asks the sound servers for their devices anew, then loads the list.
    void reload(const std::shared_ptr<linphone::Core>& core);
    void clear();

    std::vector<audioDevInfo> list() const;
    // Throws engine::error for an index the list does not have.
    audioDevInfo info(int deviceId) const;
    // The device for an index that can capture (play); -1 (-2) is the
    // default. Throws engine::error when there is no such device.
    std::shared_ptr<linphone::AudioDevice> capture(int deviceId) const;
    std::shared_ptr<linphone::AudioDevice> playback(int deviceId) const;

private:
    std::shared_ptr<linphone::AudioDevice> resolve(int deviceId, bool forCapture) const;
    audioDevInfo describe(int index) const;
    int defaultIndex(bool forCapture) const;

    std::vector<std::shared_ptr<linphone::AudioDevice>> m_devices;
    int m_defaultCapture = -1;
    int m_defaultPlayback = -1;
};

} // namespace zuv::engine
