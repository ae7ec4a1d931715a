/*
 * Opens a pair of sound devices through the endpoint and remembers the port its capture feeds.
 * open() has to succeed before startTransmit(), and close(), which the destructor also runs,
 * releases that port and may be repeated.
 */
#include "sip/engine/extraaudiodevice.h"

#include "sip/engine/audiomediaport.h"
#include "sip/engine/endpoint.h"
#include "sip/engine/engineerror.h"

namespace zuv::engine {

extraAudioDevice::extraAudioDevice(int playbackDevice, int captureDevice)
    : m_playback(playbackDevice)
    , m_capture(captureDevice)
{
}

extraAudioDevice::~extraAudioDevice()
{
    close();
}

void extraAudioDevice::open()
{
    endpoint::running("open sound device").soundDeviceOpen(*this);
    // Set only once the endpoint has returned: a throw above leaves the flag unchanged.
    m_opened = true;
}

void extraAudioDevice::close()
{
    if (m_port) {
        if (endpoint* e = endpoint::instance())
            e->portRelease(*m_port);
        m_port = nullptr;
    }
    m_opened = false;
}

void extraAudioDevice::startTransmit(audioMediaPort& port)
{
    if (!m_opened)
        throw error(0, QStringLiteral("start transmit"), QStringLiteral("the device is not open"));
    endpoint::running("start transmit").portConnect(port, *this);
    m_port = &port;
}

} // namespace zuv::engine
