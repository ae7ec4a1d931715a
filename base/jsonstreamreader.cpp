/*
 * Cuts a byte stream into top-level JSON values by tracking bracket depth and string state, and
 * parses a value only once its closing bracket has arrived. Each pass of read() finishes a skip in
 * progress, drops leading white space, then reports junk, takes a complete value or waits for more
 * bytes. The scan state outlives a read, so bytes already examined are not scanned again; whatever
 * removes a value from the buffer must clear that state.
 */
#include "base/jsonstreamreader.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace zuv {

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool opensValue(char c)
{
    // '[' counts too, so an array is consumed whole and reported once, rather than the objects
    // inside it being read as messages.
    return c == '{' || c == '[';
}

QString tooLong()
{
    return QStringLiteral("message longer than %1 bytes").arg(jsonStreamReader::maximumMessageBytes);
}

} // namespace

QList<jsonStreamReader::message> jsonStreamReader::read(const QByteArray& data)
{
    QList<message> messages;
    m_buffer.append(data);
    for (;;) {
        if (m_skipping) {
            const qsizetype length = completeValueLength();
            m_buffer.remove(0, length == 0 ? m_buffer.size() : length);
            if (length == 0) {
                // Only the position restarts with the emptied buffer; depth and string state must
                // survive, or the end of the skipped message would be missed.
                m_scanned = 0;
                break;
            }
            clearScan();
            m_skipping = false;
        }
        qsizetype start = 0;
        while (start < m_buffer.size() && isJsonSpace(m_buffer.at(start)))
            ++start;
        m_buffer.remove(0, start);
        if (m_buffer.isEmpty())
            break;
        if (!opensValue(m_buffer.at(0))) {
            skipJunk(messages);
            continue;
        }
        const qsizetype length = completeValueLength();
        if (length == 0) {
            // Checked only while the end is missing; an over-long value that arrives complete is
            // refused in takeValue() instead.
            if (m_buffer.size() > maximumMessageBytes)
                startSkipping(messages);
            break;
        }
        takeValue(length, messages);
    }
    return messages;
}

void jsonStreamReader::reset()
{
    m_buffer.clear();
    clearScan();
    m_skipping = false;
}

qsizetype jsonStreamReader::completeValueLength()
{
    for (; m_scanned < m_buffer.size(); ++m_scanned) {
        const char c = m_buffer.at(m_scanned);
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
            continue;
        }
        if (c == '"') {
            m_inString = true;
        } else if (opensValue(c)) {
            ++m_depth;
        } else if ((c == '}' || c == ']') && --m_depth == 0) {
            // Steps past the closing bracket, so the position equals the length: for {"a":"}"} the
            // brace in the string is ignored and the result is 9.
            return ++m_scanned;
        }
    }
    return 0;
}

void jsonStreamReader::takeValue(qsizetype length, QList<message>& messages)
{
    const QByteArray bytes = m_buffer.left(length);
    m_buffer.remove(0, length);
    clearScan();
    if (length > maximumMessageBytes) {
        messages.append({{}, tooLong()});
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        messages.append({{}, QStringLiteral("not JSON: %1").arg(error.errorString())});
    else if (!document.isObject())
        messages.append({{}, QStringLiteral("not a JSON object")});
    else
        messages.append({document.object(), {}});
}

// Bytes outside any object, up to the next one or the end of the read:
// one report for them.
void jsonStreamReader::skipJunk(QList<message>& messages)
{
    // Starts at 1 because read() has already found that the first byte opens nothing; at least one
    // byte goes, so the loop always advances.
    qsizetype end = 1;
    while (end < m_buffer.size() && !opensValue(m_buffer.at(end)))
        ++end;
    m_buffer.remove(0, end);
    messages.append({{}, QStringLiteral("expected '{' where a message begins")});
}

// The message is refused now; the rest of it is scanned for its end as it
// arrives, and dropped.
void jsonStreamReader::startSkipping(QList<message>& messages)
{
    messages.append({{}, tooLong()});
    m_buffer.clear();
    // The depth and string state stay as they are, because the next bytes continue the same
    // message.
    m_scanned = 0;
    m_skipping = true;
}

void jsonStreamReader::clearScan()
{
    m_scanned = 0;
    m_depth = 0;
    m_inString = false;
    m_escaped = false;
}

} // namespace zuv
