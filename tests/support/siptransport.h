#pragma once

#include <QString>

// How a SIP peer of the tests is reached.
enum class sipTransport { udp, tcp, tls };

// "udp", "tcp" or "tls", as in a SIP URI's transport parameter.
inline QString sipTransportName(sipTransport transport)
{
    switch (transport) {
    case sipTransport::udp:
        return QStringLiteral("udp");
    case sipTransport::tcp:
        return QStringLiteral("tcp");
    case sipTransport::tls:
        return QStringLiteral("tls");
    }
    return {};
}
