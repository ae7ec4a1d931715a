/*
 * Runs a microphone level meter that is separate from any call. Starting makes a measuring port
 * and a sound device, opens the device under the shared SIP audio lock and lets it transmit into
 * the port, whose level signal is passed on. Stopping closes the device under the same lock before
 * either object is released.
 */
#include "sip/microphonetester.h"

#include "base/logger.h"
#include "sip/audiomediaport.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/extraaudiodevice.h"
#include "sip/sipaudiomutex.h"

namespace zuv {

microphoneTester::microphoneTester(QObject* parent)
    : QObject(parent)
{
}

microphoneTester::~microphoneTester()
{
    stop();
}

void microphoneTester::start(int microphoneDevice, int speakerDevice)
{
    if (m_port)
        return;
    m_port = std::make_shared<audioMediaPort>();
    // Frames arrive on a media thread: the level crosses to this thread queued.
    connect(m_port.get(), &audioMediaPort::levelChanged, this, &microphoneTester::levelChanged);
    // Playback comes before capture here, the reverse of the parameters of start.
    m_soundDevice = std::make_shared<engine::extraAudioDevice>(speakerDevice, microphoneDevice);
    try {
        m_port->createPort(QStringLiteral("micTester"), engine::mediaFormatAudio{16000, 1, 20000, 16});
        QMutexLocker audio(&sipAudioMutex());
        m_soundDevice->open();
        m_soundDevice->startTransmit(*m_port);
    } catch (const engine::error& e) {
        // The port and the device stay set after a failure, so stop still has both to close and
        // release.
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("microphone tester start error: %1").arg(e.reason()));
        Q_EMIT error(SipError::Microphone, e.status(), e.title(), e.reason(), QString());
    }
}

void microphoneTester::stop()
{
    // Testing the port is enough, because start sets both pointers together and stop clears both.
    if (!m_port)
        return;
    {
        QMutexLocker audio(&sipAudioMutex());
        m_soundDevice->close();
    }
    m_port->disconnect();
    m_port.reset();
    m_soundDevice.reset();
}

} // namespace zuv
