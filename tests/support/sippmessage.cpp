/*
 * Cuts a sipp trace into blocks at its separator lines and turns each block that holds a message
 * into a sippMessage. Start line, headers and body are stored as text; method() and statusCode()
 * work out their answers from that text on each call.
 */
#include "tests/support/sippmessage.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

const QByteArray separator = "----------------------------------------------- ";

// "2026-12-14 22:21:10.054602" as microseconds since the epoch (local time, as sipp writes it).
qint64 stampUs(const QByteArray& stamp)
{
    const int dot = stamp.indexOf('.');
    const QDateTime seconds = QDateTime::fromString(QString::fromLatin1(stamp.left(dot)), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!seconds.isValid())
        return 0;
    // The fraction is padded or cut to six digits before it counts as microseconds: ".05" becomes
    // "050000", thus 50000.
    return seconds.toSecsSinceEpoch() * 1000000 + (dot < 0 ? 0 : stamp.mid(dot + 1).leftJustified(6, '0').left(6).toLongLong());
}

} // namespace

QList<sippMessage> sippMessage::parseTrace(const QByteArray& trace)
{
    // A block: separator and stamp, "UDP message sent (558 bytes):", a blank
    // line, then the message as it went over the wire.
    static const QRegularExpression intro(QStringLiteral(R"(^(\w+) message (sent|received))"));
    QList<sippMessage> messages;
    const QList<QByteArray> lines = trace.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(separator))
            continue;
        const qint64 timeUs = stampUs(lines[i].mid(separator.size()).trimmed());
        // A block reaches to the next separator or the end of the trace, so blank lines inside a
        // message do not end it.
        qsizetype end = i + 1;
        while (end < lines.size() && !lines[end].startsWith(separator))
            ++end;
        const QRegularExpressionMatch match = i + 1 < end ? intro.match(QString::fromLatin1(lines[i + 1])) : QRegularExpressionMatch();
        qsizetype line = i + 2;
        while (line < end && lines[line].trimmed().isEmpty())
            ++line;
        // Blocks without a recognised introduction or without any message text are skipped.
        if (match.hasMatch() && line < end) {
            sippMessage message;
            message.m_transport = match.captured(1);
            message.m_sent = match.captured(2) == QLatin1String("sent");
            message.m_timeUs = timeUs;
            message.m_startLine = QString::fromUtf8(lines[line++].trimmed());
            for (; line < end && !lines[line].trimmed().isEmpty(); ++line) {
                // Splitting at the first colon keeps values such as "<sip:bob@host>" whole; lines
                // with no colon or no name are ignored.
                const qsizetype colon = lines[line].indexOf(':');
                if (colon > 0)
                    message.m_headers.append({QString::fromUtf8(lines[line].left(colon).trimmed()),
                                              QString::fromUtf8(lines[line].mid(colon + 1).trimmed())});
            }
            // Trimming removes the carriage return left by the split at line feeds, so each line
            // gets a full CRLF again. The last trim then takes the final one off the body.
            for (++line; line < end; ++line)
                message.m_body += lines[line].trimmed() + "\r\n";
            message.m_body = message.m_body.trimmed();
            messages.append(message);
        }
        // The loop's increment then lands on the next separator.
        i = end - 1;
    }
    return messages;
}

QString sippMessage::method() const
{
    if (isRequest())
        return m_startLine.section(QLatin1Char(' '), 0, 0);
    // "1 INVITE" gives "INVITE", which tells which request a response belongs to.
    return header(QStringLiteral("CSeq")).section(QLatin1Char(' '), 1, 1);
}

int sippMessage::statusCode() const
{
    return isRequest() ? 0 : m_startLine.section(QLatin1Char(' '), 1, 1).toInt();
}

QString sippMessage::header(const QString& name) const
{
    // Where a header occurs several times, such as Via, the topmost one is returned.
    for (const auto& [key, value] : m_headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}
