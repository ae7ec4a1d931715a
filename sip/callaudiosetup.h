#pragma once

namespace zuv {

// The devices and levels a call starts with, taken from the worker's
// defaults when the call is created.
struct callAudioSetup
{
    // The engine's slot of an incoming call; -1 for an outgoing call, which
    // takes the next free slot.
    int slot = -1;
    // -2: the default playback device, -1: the default capture device.
    int speakerDevice = -2;
    int microphoneDevice = -1;
    float speakerLevel = 1.0f;
    float microphoneLevel = 1.0f;
};

} // namespace zuv
