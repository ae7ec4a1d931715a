/*
 * Turns the typed domain into the base address for searches, or into a translated message that
 * says what is wrong with it. Both public calls run the same check and each takes one half of its
 * result, so exactly one of address and message is filled. Nothing is remembered between calls.
 */
#include "integrations/helpdeskdomain.h"

#include "base/loopback.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QRegularExpression>

namespace zuv {

QUrl helpdeskDomain::address(const QString& domain)
{
    return read(domain).address;
}

QString helpdeskDomain::problem(const QString& domain)
{
    return read(domain).problem;
}

// Labels of letters, digits and inner hyphens, at least two of them; the
// top level may be an internationalised "xn--" label.
bool helpdeskDomain::isHostName(const QString& host)
{
    static const QRegularExpression name(QStringLiteral(
        R"(^(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\.)+(?:[a-z]{2,63}|xn--[a-z0-9-]{1,59})$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return name.match(host).hasMatch() || loopback::isLoopbackHost(host) || !QHostAddress(host).isNull();
}

helpdeskDomain::checked helpdeskDomain::read(const QString& domain)
{
    const auto fault = [](const char* text) { return checked{{}, QCoreApplication::translate("helpdeskDomain", text)}; };
    const QString typed = domain.trimmed();
    const bool schemed = typed.contains(QLatin1String("://"));
    const QUrl address(schemed ? typed : QStringLiteral("https://") + typed, QUrl::StrictMode);
    if (!address.isValid() || !isHostName(address.host()))
        return fault("Type the helpdesk's host name, perhaps with a port (help.example.com or 127.0.0.1:8443).");
    const QString scheme = address.scheme();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return fault("The address begins with https:// or with nothing.");
    if (!address.userInfo().isEmpty() || (!address.path().isEmpty() && address.path() != QLatin1String("/"))
        || address.hasQuery() || address.hasFragment())
        return fault("Type the host alone, without a path, user name or query.");
    if (!loopback::securedOrLoopback(address))
        return fault("http:// is only for this machine (localhost, 127.0.0.1): use https://.");
    return {address.adjusted(QUrl::RemovePath), {}};
}

} // namespace zuv
