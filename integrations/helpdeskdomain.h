#pragma once

#include <QString>
#include <QUrl>

namespace zuv {

// The helpdesk's address as the user types it in the "Domain" field: a host
// name, an IP address or localhost, perhaps with a port and an https://
// scheme; http:// only to this machine (the local demo and tests).
class helpdeskDomain
{
public:
    // The address searches go to; invalid when problem names a fault.
    static QUrl address(const QString& domain);
    // Why the text is no helpdesk address, for the user; empty when it is.
    static QString problem(const QString& domain);

private:
    struct checked
    {
        QUrl address;
        QString problem;
    };
    static checked read(const QString& domain);
    static bool isHostName(const QString& host);
};

} // namespace zuv
