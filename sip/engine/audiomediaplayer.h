#pragma once

#include <QString>

namespace zuv::engine {

class extraAudioDevice;

// A WAV file player. Derive from it for the end-of-file callback. Runs on
// the SIP thread; failing operations throw engine::error.
class audioMediaPlayer
{
public:
    // createPlayer option: play the file once instead of looping.
    static constexpr unsigned fileNoLoop = 1;

    audioMediaPlayer();
    virtual ~audioMediaPlayer();
    audioMediaPlayer(const audioMediaPlayer&) = delete;
    audioMediaPlayer& operator=(const audioMediaPlayer&) = delete;

    // Opens the file; it throws when the file cannot be played.
    void createPlayer(const QString& file, unsigned options = 0);
    // Plays on the playback side of an open device.
    void startTransmit(const extraAudioDevice& device);
    void stopTransmit(const extraAudioDevice& device);

    // A file played once reached its end. May run on a media thread.
    virtual void onEof2();

private:
    bool m_created = false;
};

} // namespace zuv::engine
