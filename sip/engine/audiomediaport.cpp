#include "sip/engine/audiomediaport.h"

#include "sip/engine/endpoint.h"

namespace zuv::engine {

audioMediaPort::audioMediaPort() = default;

audioMediaPort::~audioMediaPort()
{
    // No frame may arrive once the object is gone.
    if (endpoint* e = endpoint::instance())
        e->portRelease(*this);
}

void audioMediaPort::createPort(const QString& name, const mediaFormatAudio& format)
{
    m_name = name;
    m_format = format;
}

void audioMediaPort::onFrameReceived(const qint16*, int) {}

} // namespace zuv::engine
