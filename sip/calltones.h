#pragma once

namespace zuv {

// The call-progress tones a call plays on its own devices. The audio layer's
// tone player implements it; this base plays nothing, so calls work before
// (and without) any sound.
class callTones
{
public:
    virtual ~callTones() = default;

    // The looped ring-back tone of an outgoing call.
    virtual void playRinging(int /*speakerDevice*/, int /*microphoneDevice*/) {}
    virtual void playBusy(int /*speakerDevice*/, int /*microphoneDevice*/) {}
    virtual void playDisconnect(int /*speakerDevice*/, int /*microphoneDevice*/) {}
    virtual void stopAll() {}
    // From then on no tone starts (the program is closing).
    virtual void stop() {}
};

} // namespace zuv
