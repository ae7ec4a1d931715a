#pragma once

#include <QByteArray>

#include <optional>

namespace zuv::engine {

// Cuts a SIP byte stream (TCP, or TLS once decrypted) into whole messages:
// the header section up to its blank line and the body its Content-Length
// gives. Line breaks between messages come out as keep-alives. A stream
// whose next message has no readable length or outgrows the bound cannot be
// framed: it is broken, and its connection is to be closed.
class sipStreamFramer
{
public:
    // Longest header section, and longest body, a message may have.
    static constexpr qsizetype maxHeaderSize = 65536;
    static constexpr qsizetype maxBodySize = 65536;

    void append(const char* data, qsizetype size);
    // The next whole message or keep-alive; none while more bytes are needed.
    std::optional<QByteArray> next();
    bool broken() const { return m_broken; }

private:
    QByteArray m_buffer;
    bool m_broken = false;
};

} // namespace zuv::engine
