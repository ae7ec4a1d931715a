/*
 * Starts and stops the callback thread, the control and its socket server as one unit. A non-null
 * m_control marks the unit as running, whether or not the socket could be opened.
 */
#include "kitstandin.h"

#include "kitcontrol.h"
#include "kitcontrolserver.h"

namespace zuv {

kitStandIn::kitStandIn(const QString& vendor)
    : m_vendor(vendor)
{
}

kitStandIn::~kitStandIn()
{
    stop();
}

bool kitStandIn::start(kitDriver& driver)
{
    std::lock_guard lock(m_mutex);
    if (m_control)
        return false;
    // Callbacks run before the socket opens, so an early command's callback is not dropped.
    m_callbacks.start();
    m_control = std::make_unique<kitControl>(m_devices, driver);
    m_server = std::make_unique<kitControlServer>(*m_control);
    if (!m_server->start(kitControlServer::defaultPath(m_vendor)))
        m_server.reset();
    return true;
}

void kitStandIn::stop()
{
    std::unique_ptr<kitControlServer> server;
    std::unique_ptr<kitControl> control;
    {
        std::lock_guard lock(m_mutex);
        // Both are moved out so that the server's thread is joined without holding m_mutex, which
        // isRunning and controlPath also take.
        server = std::move(m_server);
        control = std::move(m_control);
    }
    // The control goes first: it may still post a callback.
    server.reset();
    m_callbacks.stop();
}

bool kitStandIn::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_control != nullptr;
}

QString kitStandIn::controlPath() const
{
    std::lock_guard lock(m_mutex);
    return m_server ? m_server->path() : QString();
}

} // namespace zuv
