#pragma once

#include <QString>

namespace zuv::engine {

// Device indexes: a position in the last scanned device list, or one of
// these two for whatever the system uses by default.
inline constexpr int defaultCaptureDevice = -1;
inline constexpr int defaultPlaybackDevice = -2;

struct audioDevInfo
{
    int id = -1;
    QString name;
    // Capture and playback channels; 0 when the device has no such side.
    int inputCount = 0;
    int outputCount = 0;
};

} // namespace zuv::engine
