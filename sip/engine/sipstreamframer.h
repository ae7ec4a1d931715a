#pragma once

#include "sip/engine/siprequestgate.h"

#include <QByteArray>

#include <optional>

namespace zuv::engine {

// Cuts the bytes of one SIP stream (a TCP connection or a TLS session) into
// whole messages for the screen: each message's header section and the
// Content-Length of body it announces (every message on a stream has one),
// and the CR LF keep-alives between messages as messages of their own. A
// stream that cannot be cut so (a line that is no start line where a message
// begins, a header section or a message too long, a Content-Length missing or
// malformed) is broken: nothing more of it passes, and its connection is to
// be closed.
class sipStreamFramer
{
public:
    // Most bytes held: what is left of one message after each append, and a
    // read of a few messages more.
    static constexpr qsizetype maxBuffered = 4 * sipRequestGate::maxMessageSize;

    void append(const char* data, qsizetype size);
    // The next whole message or keep-alive; none until more bytes come, or
    // ever once the stream is broken. The owner takes messages until there
    // is none before it appends again.
    std::optional<QByteArray> next();
    bool broken() const { return m_broken; }

private:
    std::optional<QByteArray> take(qsizetype size);
    // Finds the end of the header section of the message at m_start; false
    // while it has not come yet or when the stream breaks.
    bool findHeaderEnd();
    void breakOff();

    QByteArray m_buffer;
    // Where the next message begins in m_buffer.
    qsizetype m_start = 0;
    // The start of the first header line not yet read, and how far the
    // search for its end got.
    qsizetype m_line = 0;
    qsizetype m_searched = 0;
    // The size of the message at m_start once its header section is read; 0 before.
    qsizetype m_size = 0;
    bool m_broken = false;
};

} // namespace zuv::engine
