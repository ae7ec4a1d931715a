#pragma once

#include <QByteArray>
#include <QList>

namespace zuv::engine {

// Looks at a SIP datagram before the library reads it and refuses what the
// softphone does not serve or the library cannot take safely: requests for
// instant messages, presence and the like, requests outside a dialog that
// only make sense inside one, address headers longer than the library's
// parser survives, a Content-Length the datagram does not hold, and new
// calls while every call slot is taken. A refused
// request gets its answer here and never reaches the library.
class sipRequestGate
{
public:
    struct verdict
    {
        // The library may read the datagram.
        bool pass = true;
        // The answer to send back to the datagram's source; empty: none (the
        // datagram is dropped, as an ACK to one of the gate's answers is).
        QByteArray answer;
        // The refusal's status code; 0 when none was made.
        int status = 0;
        QByteArray method;
    };

    // Longest request line, and longest value of a header the library parses
    // as an address or a route, in bytes. Real ones stay far below; the
    // library's address parser fails on display names of about 1,020
    // characters and then works on a missing address.
    static constexpr int maxLineLength = 1000;

    // slotFree: whether a new call could take a call slot now.
    verdict screen(const QByteArray& datagram, bool slotFree);

private:
    bool admitted(const QByteArray& callId) const;
    void admit(const QByteArray& callId);

    // The Call-IDs of the calls let through last: retransmissions of their
    // INVITEs go to the library while the slots are all taken.
    QList<QByteArray> m_admitted;
};

} // namespace zuv::engine
