/*
 * Tests a host or URL by its text alone, with no name lookup, for whether plain text would stay on
 * this machine.
 */
#include "base/loopback.h"

#include <QHostAddress>

namespace zuv {

bool loopback::isLoopbackHost(const QString& host)
{
    // Text that is no IP address gives a null QHostAddress, which does not count as loopback.
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

bool loopback::securedOrLoopback(const QUrl& url, transport kind)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const bool web = kind == transport::web;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String(web ? "https" : "wss"))
        return true;
    return scheme == QLatin1String(web ? "http" : "ws") && isLoopbackHost(url.host());
}

} // namespace zuv
