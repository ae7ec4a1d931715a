/*
 * Passes playback requests on to the endpoint and remembers only whether a player was created.
 * createPlayer() must succeed before startTransmit(), which also needs an open device.
 */
#include "sip/engine/audiomediaplayer.h"

#include "sip/engine/endpoint.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/extraaudiodevice.h"

namespace zuv::engine {

audioMediaPlayer::audioMediaPlayer() = default;

audioMediaPlayer::~audioMediaPlayer()
{
    // The endpoint may already be gone, and then nothing is released.
    if (endpoint* e = endpoint::instance())
        e->playerRelease(*this);
}

void audioMediaPlayer::createPlayer(const QString& file, unsigned options)
{
    // Options 0 ask for looping, fileNoLoop for a single pass. A throw leaves m_created false.
    endpoint::running("create player").playerCreate(*this, file, (options & fileNoLoop) == 0);
    m_created = true;
}

void audioMediaPlayer::startTransmit(const extraAudioDevice& device)
{
    if (!m_created || !device.isOpened())
        throw error(0, QStringLiteral("start transmit"), QStringLiteral("no player or device not open"));
    endpoint::running("start transmit").playerStart(*this, device);
}

void audioMediaPlayer::stopTransmit(const extraAudioDevice&)
{
    // Stopping without a player does nothing, whereas starting without one throws.
    if (m_created)
        endpoint::running("stop transmit").playerStop(*this);
}

void audioMediaPlayer::onEof2() {}

} // namespace zuv::engine
