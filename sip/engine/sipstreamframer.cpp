#include "sip/engine/sipstreamframer.h"

#include "sip/engine/sipheadersection.h"

#include <utility>

namespace zuv::engine {

void sipStreamFramer::append(const char* data, qsizetype size)
{
    if (m_broken || size <= 0)
        return;
    // Dropping the bytes already given out only moves the buffer's start.
    m_buffer.remove(0, m_start);
    m_line -= m_start;
    m_searched -= m_start;
    m_start = 0;
    if (m_buffer.size() + size > maxBuffered)
        return breakOff();
    m_buffer.append(data, size);
}

std::optional<QByteArray> sipStreamFramer::next()
{
    if (m_broken || m_start == m_buffer.size())
        return std::nullopt;
    if (m_size == 0) {
        qsizetype end = m_start;
        while (end < m_buffer.size() && (m_buffer.at(end) == '\r' || m_buffer.at(end) == '\n'))
            ++end;
        if (end > m_start)
            return take(end - m_start);
        if (!findHeaderEnd())
            return std::nullopt;
    }
    if (m_buffer.size() - m_start < m_size)
        return std::nullopt;
    return take(m_size);
}

bool sipStreamFramer::findHeaderEnd()
{
    for (;;) {
        // A CR at the end of what was searched may be the first half of a line end.
        const qsizetype end = m_buffer.indexOf("\r\n", qMax(m_line, m_searched - 1));
        if (end < 0) {
            m_searched = m_buffer.size();
            if (m_searched - m_start > sipRequestGate::maxMessageSize)
                breakOff();
            return false;
        }
        const QByteArrayView line = QByteArrayView(m_buffer).sliced(m_line, end - m_line);
        if (m_line == m_start && !sipHeaderSection::isStartLine(line)) {
            breakOff();
            return false;
        }
        if (line.isEmpty()) {
            sipHeaderSection headers;
            const qsizetype length = headers.read(QByteArrayView(m_buffer).sliced(m_start, end - m_start))
                                         ? headers.contentLength()
                                         : sipHeaderSection::badLength;
            m_size = end + 2 - m_start + length;
            if (length < 0 || m_size > sipRequestGate::maxMessageSize) {
                breakOff();
                return false;
            }
            return true;
        }
        m_line = m_searched = end + 2;
        if (m_line - m_start > sipRequestGate::maxMessageSize) {
            breakOff();
            return false;
        }
    }
}

std::optional<QByteArray> sipStreamFramer::take(qsizetype size)
{
    QByteArray message;
    if (m_start == 0 && size == m_buffer.size()) {
        // The whole buffer is the message: handed over, not copied.
        message = std::exchange(m_buffer, QByteArray());
    } else {
        message = m_buffer.sliced(m_start, size);
        m_start += size;
    }
    m_line = m_searched = m_start;
    m_size = 0;
    return message;
}

void sipStreamFramer::breakOff()
{
    m_broken = true;
    m_buffer = QByteArray();
    m_start = m_line = m_searched = m_size = 0;
}

} // namespace zuv::engine
