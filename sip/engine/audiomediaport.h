#pragma once

#include <QString>
#include <QtGlobal>

namespace zuv::engine {

// The shape of the frames a port receives.
struct mediaFormatAudio
{
    int clockRate = 16000;
    int channelCount = 1;
    int frameTimeUsec = 20000;
    int bitsPerSample = 16;
};

// A sink of audio frames: a capture device connected to it (see
// extraAudioDevice::startTransmit) delivers one frame per frame time.
// Derive from it for the frames.
class audioMediaPort
{
public:
    audioMediaPort();
    virtual ~audioMediaPort();
    audioMediaPort(const audioMediaPort&) = delete;
    audioMediaPort& operator=(const audioMediaPort&) = delete;

    void createPort(const QString& name, const mediaFormatAudio& format);
    const QString& name() const { return m_name; }
    const mediaFormatAudio& format() const { return m_format; }

    // One frame of 16-bit samples, count of them. Runs on a media thread:
    // keep it short and allocate nothing.
    virtual void onFrameReceived(const qint16* samples, int count);

private:
    QString m_name;
    mediaFormatAudio m_format;
};

} // namespace zuv::engine
