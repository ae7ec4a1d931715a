#pragma once

#include <QString>

namespace zuv {

// The call-progress tones a call plays on its own devices, and their
// settings. The tone player implements it; this base plays nothing, so
// calls work without any sound.
class callTones
{
public:
    enum class tone { ring, ringing, waiting, disconnect, busy };

    virtual ~callTones() = default;

    // A tone with no file or switched off stays silent.
    virtual void setFile(tone /*kind*/, const QString& /*file*/) {}
    virtual void setEnabled(tone /*kind*/, bool /*yes*/) {}

    // The looped ring-back tone of an outgoing call.
    virtual void playRinging(int /*speakerDevice*/, int /*microphoneDevice*/) {}
    virtual void playBusy(int /*speakerDevice*/, int /*microphoneDevice*/) {}
    virtual void playDisconnect(int /*speakerDevice*/, int /*microphoneDevice*/) {}
    virtual void stopAll() {}
    // From then on no tone starts (the program is closing).
    virtual void stop() {}
};

} // namespace zuv
