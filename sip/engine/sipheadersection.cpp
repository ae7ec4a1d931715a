/*
 * Splits the header block of a SIP message into its start line and a list of fields in a single
 * forward pass. read() resets the object, checks each byte and hands every line without its CR LF
 * to readLine(), which stores the start line, appends a field or extends the last one. A folded
 * value is gathered in m_folded and written back by endFolding(), when the next field starts or
 * the section ends. contentLength() then works on the fields found; after a failed read() the
 * fields may be partly filled.
 */
#include "sip/engine/sipheadersection.h"

namespace zuv::engine {

namespace {

struct knownName
{
    QByteArrayView full;
    // 0 for a header that has no one-letter form here.
    char compact;
};

// The headers the program reads, with their compact forms.
constexpr knownName known[] = {
    {"via", 'v'},           {"from", 'f'},           {"to", 't'},
    {"call-id", 'i'},       {"cseq", 0},             {"contact", 'm'},
    {"content-length", 'l'}, {"content-type", 'c'},  {"route", 0},
    {"record-route", 0},    {"refer-to", 'r'},       {"referred-by", 'b'},
    {"reply-to", 0},        {"diversion", 0},        {"remote-party-id", 0},
    {"p-asserted-identity", 0}, {"p-preferred-identity", 0},
};

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The result points into the static table, so it outlives the message. A one-letter name is
// compared with the compact forms only: "I" gives "call-id", "X" gives an empty view.
QByteArrayView fullName(QByteArrayView written)
{
    for (const knownName& name : known) {
        if (written.size() == 1 ? lower(written.front()) == name.compact
                                : qstrnicmp(written.data(), written.size(), name.full.data(), name.full.size()) == 0)
            return name.full;
    }
    return {};
}

// RFC 3261's token: what a method or a header name is made of.
bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric && !QByteArrayView("-.!%*_+`'~").contains(c))
            return false;
    }
    return true;
}

bool isVersion(QByteArrayView text)
{
    // Both lengths count in the comparison, so longer or shorter text fails; case does not matter.
    return qstrnicmp(text.data(), text.size(), "SIP/2.0", 7) == 0;
}

} // namespace

bool sipHeaderSection::isKeepAlive(QByteArrayView bytes)
{
    // Empty input passes too.
    for (const char c : bytes) {
        if (c != '\r' && c != '\n')
            return false;
    }
    return true;
}

QByteArrayView sipHeaderSection::trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool sipHeaderSection::isStartLine(QByteArrayView line)
{
    if (line.size() > 8 && isVersion(line.first(7)) && line[7] == ' ') {
        // The reason phrase may be missing: "SIP/2.0 200" has 11 characters and is accepted, while
        // a longer line needs a space at index 11.
        const QByteArrayView code = line.sliced(8).first(qMin<qsizetype>(3, line.size() - 8));
        bool ok = false;
        const int status = code.size() == 3 && code.front() >= '1' && code.front() <= '6' ? code.toInt(&ok) : 0;
        return ok && status >= 100 && (line.size() == 11 || line[11] == ' ');
    }
    const qsizetype method = line.indexOf(' ');
    const qsizetype uri = method < 0 ? -1 : line.indexOf(' ', method + 1);
    // In "OPTIONS sip:a SIP/2.0" the spaces are at 7 and 13, and all that follows the second must
    // be the version, so a third space fails.
    return method > 0 && uri > method + 1 && isToken(line.first(method)) && !line.first(uri).contains('\t')
           && isVersion(line.sliced(uri + 1));
}

bool sipHeaderSection::fail(const char* why)
{
    m_error = why;
    return false;
}

bool sipHeaderSection::read(QByteArrayView section)
{
    m_fields.clear();
    m_startLine = {};
    m_method = {};
    m_lines = 0;
    m_error = "";
    m_folding = false;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const char c = section[i];
        if (c == '\r') {
            if (i + 1 == section.size() || section[i + 1] != '\n')
                return fail("line break without its LF");
            if (!readLine(section, begin, i))
                return false;
            // Steps over the LF: with the CR at 11, i becomes 12 and the next line begins at 13.
            begin = ++i + 1;
        } else if (c == '\n') {
            return fail("line break without its CR");
        } else if ((static_cast<unsigned char>(c) < ' ' && c != '\t') || c == 127) {
            // Without the cast, bytes from 128 up would be negative where char is signed, and
            // UTF-8 text would be refused.
            return fail("control character in the headers");
        }
    }
    // Bytes after the last CR LF leave begin short of the end; an empty section has no start line.
    if (begin != section.size() || m_startLine.isEmpty())
        return fail("no end of the header section");
    endFolding();
    return true;
}

void sipHeaderSection::endFolding()
{
    // A deep copy, so a folded value no longer depends on the section's bytes.
    if (m_folding)
        m_fields.last().value = trimmed(m_folded).toByteArray();
    m_folding = false;
}

bool sipHeaderSection::readLine(QByteArrayView section, qsizetype begin, qsizetype end)
{
    const QByteArrayView line = section.sliced(begin, end - begin);
    if (begin == 0) {
        if (!isStartLine(line))
            return fail("no start line");
        m_startLine = line;
        // A request can't begin with the version, since "/" is not allowed in a method.
        if (!isVersion(line.first(7)))
            m_method = line.first(line.indexOf(' '));
        return true;
    }
    ++m_lines;
    if (!line.isEmpty() && isBlank(line.front())) {
        // A continuation of the header line before.
        if (m_fields.isEmpty())
            return fail("continuation of the start line");
        // Starts again from the raw bytes, as the stored value has lost its trailing blanks. The 2
        // is the previous line's CR LF: for "Subject: a " the value begins at 9 and this line at
        // 13, giving the two characters "a ".
        if (!m_folding)
            m_folded = section.sliced(m_valueBegin, begin - 2 - m_valueBegin).toByteArray();
        m_folding = true;
        m_folded += line;
        m_fields.last().end = end + 2;
        return true;
    }
    // Must come before the append below, because it writes to the last field.
    endFolding();
    const qsizetype colon = line.indexOf(':');
    const QByteArrayView name = colon < 0 ? QByteArrayView() : trimmed(line.first(colon));
    if (!isToken(name))
        return fail("header line without a name and a colon");
    const QByteArrayView value = trimmed(line.sliced(colon + 1));
    // Trimming only narrows the view, so even an empty value still points into the section and the
    // subtraction holds.
    m_valueBegin = value.data() - section.data();
    m_fields.append(field{name, fullName(name), QByteArray::fromRawData(value.data(), value.size()), begin, end + 2});
    return true;
}

qlonglong sipHeaderSection::contentLength() const
{
    qlonglong length = noLength;
    for (const field& f : m_fields) {
        if (f.name != "content-length")
            continue;
        // A second field is refused even if it repeats the same number, and "l" counts as one too.
        // Nine digits always fit the result.
        if (length != noLength || f.value.isEmpty() || f.value.size() > 9)
            return badLength;
        // Digits only, so a sign or inner blank is refused.
        for (const char c : f.value) {
            if (c < '0' || c > '9')
                return badLength;
        }
        length = f.value.toLongLong();
    }
    return length;
}

} // namespace zuv::engine
