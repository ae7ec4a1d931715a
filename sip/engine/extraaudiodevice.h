#pragma once

namespace zuv::engine {

class audioMediaPort;

// A sound device of its own for one user of audio (a call, a tone, the
// microphone meter): a playback and a capture device by index. Opening
// checks that both exist; what plays or records on it is connected by
// its user. Runs on the SIP thread; failing operations throw engine::error.
class extraAudioDevice
{
public:
    extraAudioDevice(int playbackDevice, int captureDevice);
    ~extraAudioDevice();
    extraAudioDevice(const extraAudioDevice&) = delete;
    extraAudioDevice& operator=(const extraAudioDevice&) = delete;

    void open();
    // Stops the capture feeding a port, if any.
    void close();
    bool isOpened() const { return m_opened; }
    int playbackDevice() const { return m_playback; }
    int captureDevice() const { return m_capture; }

    // The capture side feeds the port, in the port's format, until close.
    void startTransmit(audioMediaPort& port);

private:
    int m_playback;
    int m_capture;
    bool m_opened = false;
    audioMediaPort* m_port = nullptr;
};

} // namespace zuv::engine
