/*
 * Cuts a byte stream into JSON objects by following brackets and strings, then has Qt parse each
 * finished stretch. The scan state outlives a read, so a message may come in many pieces without
 * being scanned anew. An error ends reading until reset, but objects completed earlier in the same
 * read are still returned.
 */
#include "sip/jsonstreamreader.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace zuv {

namespace {

// Far beyond any message of the protocol; an object that grows past it is
// a stream that lost its way, not a message still under way.
constexpr qsizetype maximumObjectBytes = 1024 * 1024;

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

QList<QJsonObject> jsonStreamReader::read(const QByteArray& data)
{
    QList<QJsonObject> objects;
    if (failed())
        return objects;
    m_buffer.append(data);
    while (!failed()) {
        qsizetype start = 0;
        while (start < m_buffer.size() && isJsonSpace(m_buffer.at(start)))
            ++start;
        m_buffer.remove(0, start);
        // The position counts from the buffer's front, so it moves back with the removed bytes.
        m_scanned = qMax<qsizetype>(0, m_scanned - start);
        if (m_buffer.isEmpty())
            break;
        if (m_buffer.at(0) != '{') {
            fail(QStringLiteral("expected '{' where a message begins"));
            break;
        }
        const qsizetype length = completeObjectLength();
        if (length == 0) {
            if (m_buffer.size() > maximumObjectBytes)
                fail(QStringLiteral("message longer than %1 bytes").arg(maximumObjectBytes));
            break;
        }
        takeObject(length, objects);
    }
    return objects;
}

void jsonStreamReader::reset()
{
    m_buffer.clear();
    m_scanned = 0;
    m_depth = 0;
    m_inString = false;
    m_escaped = false;
    m_error.clear();
}

qsizetype jsonStreamReader::completeObjectLength()
{
    for (; m_scanned < m_buffer.size(); ++m_scanned) {
        const char c = m_buffer.at(m_scanned);
        // Brackets inside a string do not count: {"a":"}"} ends at its ninth byte, not its
        // seventh. A backslash shields only the byte after it.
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
        } else if (c == '{' || c == '[') {
            // Both bracket kinds share one depth, so "{]" counts as finished and is left to the
            // parser to refuse.
            ++m_depth;
        } else if ((c == '}' || c == ']') && --m_depth == 0) {
            // Turns the index into a length: "{}" closes at index 1 and gives 2.
            return ++m_scanned;
        }
    }
    return 0;
}

void jsonStreamReader::takeObject(qsizetype length, QList<QJsonObject>& objects)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(m_buffer.left(length), &error);
    m_buffer.remove(0, length);
    // The string flags need no reset, as an object ends outside any string.
    m_scanned = 0;
    m_depth = 0;
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        fail(QStringLiteral("not a JSON object: %1").arg(error.errorString()));
        return;
    }
    objects.append(document.object());
}

void jsonStreamReader::fail(const QString& error)
{
    m_error = error;
    m_buffer.clear();
    m_scanned = 0;
}

} // namespace zuv
