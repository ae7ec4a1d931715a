#include "sip/engine/sipstreamframer.h"

#include <QList>

namespace zuv::engine {

namespace {

// The Content-Length of a header section (long or compact name); -1 when
// it is missing twice, no number or negative. A message without one has no body.
qsizetype contentLength(const QByteArray& headers)
{
    qsizetype found = -2;
    for (const QByteArray& line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (name != "content-length" && name != "l")
            continue;
        bool ok = false;
        const qlonglong value = line.mid(colon + 1).trimmed().toLongLong(&ok);
        if (found != -2 || !ok || value < 0)
            return -1;
        found = value;
    }
    return found == -2 ? 0 : found;
}

} // namespace

void sipStreamFramer::append(const char* data, qsizetype size)
{
    if (!m_broken)
        m_buffer.append(data, size);
}

std::optional<QByteArray> sipStreamFramer::next()
{
    if (m_broken || m_buffer.isEmpty())
        return std::nullopt;
    // Line breaks before a message: a keep-alive.
    qsizetype breaks = 0;
    while (breaks < m_buffer.size() && (m_buffer[breaks] == '\r' || m_buffer[breaks] == '\n'))
        ++breaks;
    if (breaks > 0) {
        if (breaks == m_buffer.size() && m_buffer.endsWith('\r'))
            return std::nullopt; // its line feed is still on the way
        const QByteArray keepAlive = m_buffer.left(breaks);
        m_buffer.remove(0, breaks);
        return keepAlive;
    }
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        m_broken = m_buffer.size() > maxHeaderSize;
        return std::nullopt;
    }
    const qsizetype length = contentLength(m_buffer.left(end));
    if (end > maxHeaderSize || length < 0 || length > maxBodySize) {
        m_broken = true;
        return std::nullopt;
    }
    const qsizetype size = end + 4 + length;
    if (m_buffer.size() < size)
        return std::nullopt;
    const QByteArray message = m_buffer.left(size);
    m_buffer.remove(0, size);
    return message;
}

} // namespace zuv::engine
