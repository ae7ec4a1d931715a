#pragma once

#include <QByteArray>
#include <QList>

namespace zuv::engine {

// Looks at each SIP message before the library reads it (a datagram, or one
// message framed off a stream) and refuses what the softphone does not serve
// or the library cannot take safely: bytes that are not exactly one SIP
// message (leading bytes, a line that is no start line or header line, a
// Content-Length missing before a body or unlike the body), requests from
// anyone but the server it registered with, datagrams and header lines
// longer than the library's parser gets through in reasonable time, a
// Content-Length the datagram does not hold, requests for instant messages,
// presence and the like, requests outside a dialog that only make sense
// inside one, offers of unusable media (payload types beyond 127, group,
// broadcast or malformed addresses), and new calls while every call slot is
// taken. A refused request gets its answer here and never reaches the
// library; an answer with unusable media is taken away from it, and its call
// is to be ended. Display names too long for the library are cut rather than
// refused, so such a caller still rings.
class sipRequestGate
{
public:
    struct verdict
    {
        // The library may read the message (as `message` gives it).
        bool pass = true;
        // The answer to send back to the message's source; empty: none (the
        // message is dropped, as an ACK to one of the gate's answers is).
        QByteArray answer;
        // The refusal's status code; 0 when none was made.
        int status = 0;
        QByteArray method;
        // Why a message went without an answer, for the log; empty for an
        // ACK that ends one of the gate's answers.
        QByteArray dropped;
        // The Call-ID of the call whose answer was refused: it ends.
        QByteArray endCall;
        // What the library reads when the message passes: the message itself,
        // or it with its over-long display names cut.
        QByteArray message;
    };

    // Longest start line, and longest value of a header the library parses
    // as an address, a route or a transaction key, in bytes. Real ones stay far below; the
    // library's address parser fails on display names of about 1,020
    // characters and then works on a missing address.
    static constexpr int maxLineLength = 1000;
    // Longest datagram. SIP over UDP stays below the path's MTU, and the
    // library's parser takes seconds over messages of tens of kilobytes.
    static constexpr int maxDatagramSize = 16384;
    // Longest message read at all to answer it: a UDP datagram's limit. What
    // is longer is dropped unanswered; a stream breaks off there.
    static constexpr int maxMessageSize = 65536;
    // Most header lines of a message; real ones have a few dozen.
    static constexpr int maxHeaderLines = 200;
    // Longest display name in an address header, in bytes; a longer one is
    // cut to this (between characters, its quotes kept).
    static constexpr int maxDisplayName = 128;

    // Screens one whole message; CR LF keep-alives pass unchanged. slotFree:
    // whether a new call could take a call slot now; fromServer: whether the
    // message came from the registrar or outbound proxy of a registered
    // account. Requests from anyone else are dropped unanswered, and so is
    // what cannot be read as one message (no Via to answer to can be trusted).
    verdict screen(const QByteArray& message, bool slotFree, bool fromServer);

private:
    bool admitted(const QByteArray& callId) const;
    void admit(const QByteArray& callId);

    // The Call-IDs of the calls let through last: retransmissions of their
    // INVITEs go to the library while the slots are all taken.
    QList<QByteArray> m_admitted;
};

} // namespace zuv::engine
