/*
 * Turns a connection's bytes into requests, resuming wherever the last bytes ran out. feed appends
 * to one buffer and parse goes on from the stage the fields record: head, then body or chunks. A
 * finished request stays in place, with later bytes only buffered, until take hands it over and
 * parses what follows. After a failure feed ignores further input, so the caller should answer
 * with the error and close.
 */
#include "tests/fakemodel/httprequestreader.h"

#include <algorithm>
#include <cctype>

namespace {

bool isTokenChar(char c)
{
    static const QByteArray specials("!#$%&'*+-.^_`|~");
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || specials.contains(c);
}

// Empty text is no token, which needs its own test because all_of is true for an empty range.
bool isToken(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool isDigits(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A header value may hold visible characters, blanks and tabs (and bytes
// above 127), never control characters.
bool isFieldValue(const QByteArray& text)
{
    // The cast matters where char is signed: bytes above 127 would be negative there and fail the
    // comparison with 0x20. Empty text passes, so a header may have an empty value.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '\t' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f); });
}

} // namespace

httpRequestReader::state httpRequestReader::feed(QByteArrayView bytes)
{
    if (m_state == state::failed)
        return m_state;
    m_buffer.append(bytes);
    if (m_state == state::incomplete)
        m_state = parse();
    return m_state;
}

// Call only when the state is ready. The per-request fields must be reset before parse runs, as
// the buffer may already hold the next request; the state can thus be ready again at once, and no
// feed is needed to get it.
fakeRequest httpRequestReader::take()
{
    fakeRequest request = m_request;
    m_request = fakeRequest();
    m_headRead = false;
    m_chunked = false;
    m_contentLength = 0;
    m_chunkLeft = -1;
    m_trailers = false;
    m_state = parse();
    return request;
}

httpRequestReader::state httpRequestReader::parse()
{
    if (!m_headRead) {
        const state head = readHead();
        if (head != state::ready)
            return head;
    }
    return m_chunked ? readChunks() : readBody();
}

// Returns failed for the caller to pass up; parse's caller stores it in m_state.
httpRequestReader::state httpRequestReader::fail(int status, const QByteArray& text)
{
    m_errorStatus = status;
    m_errorText = text;
    m_buffer.clear();
    return state::failed;
}

// Waits for the empty line that ends the head and takes nothing from the buffer before, so a
// partial head is searched again on the next feed.
httpRequestReader::state httpRequestReader::readHead()
{
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    // Without this bound a head that never ends would grow the buffer for ever.
    if (end < 0)
        return m_buffer.size() > maxHeadBytes ? fail(431, "request head too large") : state::incomplete;
    if (end > maxHeadBytes)
        return fail(431, "request head too large");
    // Every line, the last one too, keeps its "\r".
    QList<QByteArray> lines = m_buffer.left(end + 2).split('\n');
    // The text ends in a line feed, so split leaves an empty last piece: one request line and one
    // header give three pieces.
    lines.removeLast();
    m_buffer.remove(0, end + 4);
    // The request line is not counted: 100 header lines pass, 101 fail.
    if (lines.size() - 1 > maxHeaderLines)
        return fail(431, "too many header lines");
    for (QByteArray& line : lines) {
        if (!line.endsWith('\r'))
            return fail(400, "a line not ended by CRLF");
        line.chop(1);
    }
    // Exactly one space between the parts: a doubled space makes a fourth piece and is refused.
    const QList<QByteArray> start = lines.first().split(' ');
    if (start.size() != 3 || !isToken(start[0]) || !start[1].startsWith('/'))
        return fail(400, "malformed request line");
    if (start[2] != "HTTP/1.1" && start[2] != "HTTP/1.0")
        return fail(505, "HTTP version not supported");
    const QByteArray& target = start[1];
    if (!isFieldValue(target) || target.contains(' ') || target.contains('\t'))
        return fail(400, "malformed request target");
    m_request.method = QString::fromLatin1(start[0]);
    // "/a?b=c" gives path "/a" and query "b=c". Both stay percent-encoded.
    const qsizetype question = target.indexOf('?');
    m_request.path = QString::fromLatin1(target.left(question < 0 ? target.size() : question));
    m_request.routePath = m_request.path;
    m_request.query = question < 0 ? QString() : QString::fromLatin1(target.mid(question + 1));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A false without an error status means plain bad syntax; otherwise readHeaderLine has
        // already called fail, and its status must stand.
        if (!readHeaderLine(lines[i]))
            return m_errorStatus ? state::failed : fail(400, "malformed header line");
    }
    m_headRead = true;
    return state::ready;
}

bool httpRequestReader::readHeaderLine(const QByteArray& line)
{
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = line.left(colon);
    const QByteArray value = line.mid(colon + 1).trimmed();
    // colon is -1 when missing and 0 for an empty name. A blank before the colon stays in the
    // name, which is then no token.
    if (colon <= 0 || !isToken(name) || !isFieldValue(value))
        return false;
    m_request.headers.append({name, value});
    if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
        if (value.compare("chunked", Qt::CaseInsensitive) != 0) {
            fail(501, "transfer coding not supported");
            return false;
        }
        m_chunked = true;
    } else if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
        // Beyond the bound a length is refused before its digits can overflow.
        if (!isDigits(value) || (m_contentLength > 0 && value.toLongLong() != m_contentLength))
            return false;
        // Ten digits always fit a 64-bit number, so the conversion after the size test is exact.
        if (value.size() > 10 || value.toLongLong() > maxBodyBytes) {
            fail(413, "request body too large");
            return false;
        }
        m_contentLength = value.toLongLong();
    }
    // Tested after each line, so the pair is caught in either order; with both, the body's end
    // would be ambiguous.
    if (m_chunked && !m_request.header("Content-Length").isNull()) {
        fail(400, "both Content-Length and Transfer-Encoding");
        return false;
    }
    return true;
}

httpRequestReader::state httpRequestReader::readBody()
{
    // Without a Content-Length the length is 0 and the request is ready with an empty body.
    if (m_buffer.size() < m_contentLength)
        return state::incomplete;
    m_request.body = m_buffer.left(m_contentLength);
    m_buffer.remove(0, m_contentLength);
    return state::ready;
}

// Loops over size line and data until bytes run out or the zero chunk leads to the trailers. A
// chunk is taken only whole: one of size 5 waits for 7 bytes, its line end included.
httpRequestReader::state httpRequestReader::readChunks()
{
    for (;;) {
        if (m_trailers)
            return readTrailers();
        if (m_chunkLeft < 0) {
            const state size = readChunkSize();
            if (size != state::ready)
                return size;
            continue;
        }
        // The chunk's bytes and the line end after them.
        if (m_buffer.size() < m_chunkLeft + 2)
            return state::incomplete;
        if (m_buffer.mid(m_chunkLeft, 2) != "\r\n")
            return fail(400, "malformed chunk");
        m_request.body.append(m_buffer.left(m_chunkLeft));
        m_buffer.remove(0, m_chunkLeft + 2);
        m_chunkLeft = -1;
    }
}

httpRequestReader::state httpRequestReader::readChunkSize()
{
    const qsizetype end = m_buffer.indexOf("\r\n");
    if (end < 0)
        return m_buffer.size() > maxChunkLineBytes ? fail(400, "chunk size line too long") : state::incomplete;
    if (end > maxChunkLineBytes)
        return fail(400, "chunk size line too long");
    const QByteArray line = m_buffer.left(end);
    // Drops a chunk extension: "1a;x=y" leaves "1a", which is 26.
    const QByteArray digits = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed();
    m_buffer.remove(0, end + 2);
    // Eight hex digits are at most 4294967295, so the conversion cannot overflow.
    const bool hex = !digits.isEmpty() && digits.size() <= 8
                     && std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(uchar(c)); });
    if (!hex)
        return fail(400, "malformed chunk size");
    const qsizetype size = digits.toLongLong(nullptr, 16);
    // Adds the announced size to what is already read, so an oversized body is refused before its
    // bytes arrive.
    if (m_request.body.size() + size > maxBodyBytes)
        return fail(413, "request body too large");
    m_chunkLeft = size;
    // Size 0 marks the last chunk; the loop in readChunks then turns to the trailers.
    m_trailers = size == 0;
    return state::ready;
}

httpRequestReader::state httpRequestReader::readTrailers()
{
    // Trailer lines are read over and dropped, up to the empty line.
    for (;;) {
        const qsizetype end = m_buffer.indexOf("\r\n");
        if (end < 0)
            return m_buffer.size() > maxHeadBytes ? fail(431, "trailers too large") : state::incomplete;
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 2);
        // With no trailers the empty line comes at once and completes the request.
        if (line.isEmpty())
            return state::ready;
        if (line.size() > maxHeadBytes)
            return fail(431, "trailers too large");
    }
}
