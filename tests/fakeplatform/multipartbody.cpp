/*
 * Splits an upload's body by walking from one delimiter line to the next and handing the bytes
 * between them to a parser for single parts. The boundary is taken from the content type first,
 * since the search depends on it. Failures travel up as an empty optional with the reason in the
 * error text, and the first one ends the parse without a partial result. The accessors of a part
 * then look up its stored header lines on demand.
 */
#include "tests/fakeplatform/multipartbody.h"

#include <QRegularExpression>

namespace {

// Where the delimiter "CR LF -- boundary" ending a part starts, from from on;
// a match counts only when "--" or blanks and CR LF follow it. -1 when none.
qsizetype delimiterAt(const QByteArray& body, const QByteArray& delimiter, qsizetype from)
{
    // A hit that fails both tests is part of the content, for example "--abcd" when the boundary
    // is "abc". The search then resumes one byte further on.
    for (qsizetype at = body.indexOf(delimiter, from); at >= 0; at = body.indexOf(delimiter, at + 1)) {
        qsizetype after = at + delimiter.size();
        if (body.mid(after, 2) == "--")
            return at;
        while (after < body.size() && (body[after] == ' ' || body[after] == '\t'))
            ++after;
        if (body.mid(after, 2) == "\r\n")
            return at;
    }
    return -1;
}

std::optional<QByteArray> boundaryOf(const QByteArray& contentType)
{
    // Group 1 takes a quoted boundary, which may hold blanks and semicolons, and group 2 a bare
    // one. Both need at least one character, so boundary="" does not match at all.
    static const QRegularExpression pattern(
        QStringLiteral(R"re(^\s*multipart/form-data\s*;.*\bboundary=(?:"([^"]+)"|([^\s;"]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(contentType));
    if (!match.hasMatch())
        return std::nullopt;
    const QString boundary = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
    return boundary.size() <= 70 ? std::optional<QByteArray>(boundary.toLatin1()) : std::nullopt;
}

std::optional<multipartBody::part> partOf(const QByteArray& bytes, QString* error)
{
    multipartBody::part result;
    // No header lines: the part starts with its blank line.
    const qsizetype end = bytes.startsWith("\r\n") ? 0 : bytes.indexOf("\r\n\r\n");
    if (end < 0) {
        *error = QStringLiteral("a part's headers do not end with a blank line");
        return std::nullopt;
    }
    if (end > 0) {
        for (const QByteArray& line : bytes.left(end).split('\n')) {
            // Splitting at LF leaves a CR at the end of each line but the last, whose CR LF
            // belongs to the blank line and was cut off with it.
            const QByteArray trimmed = line.endsWith('\r') ? line.chopped(1) : line;
            const qsizetype colon = trimmed.indexOf(':');
            if (colon <= 0) {
                *error = QStringLiteral("a part's header line has no name: ") + QString::fromUtf8(trimmed);
                return std::nullopt;
            }
            result.headers.append({trimmed.left(colon).trimmed(), trimmed.mid(colon + 1).trimmed()});
        }
    }
    // Skips the separator: 4 bytes for CR LF CR LF after headers, but only 2 when the part has no
    // headers and starts with its blank line.
    result.body = bytes.mid(end + (end == 0 ? 2 : 4));
    return result;
}

} // namespace

QByteArray multipartBody::part::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

std::optional<QString> multipartBody::part::disposition(const QByteArray& parameter) const
{
    // The name must follow the start, a semicolon or a blank, so asking for "name" does not find
    // the end of "filename". It is escaped because it becomes part of the pattern.
    const QRegularExpression pattern(QStringLiteral(R"re((?:^|[;\s])%1=(?:"([^"]*)"|([^\s;"]*)))re")
                                         .arg(QRegularExpression::escape(QString::fromLatin1(parameter))),
                                     QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(header("Content-Disposition")));
    if (!match.hasMatch())
        return std::nullopt;
    // Tests whether the quoted group took part, not whether it is empty: filename="" yields an
    // empty string, which callers can tell from an absent parameter.
    return match.capturedStart(1) >= 0 ? match.captured(1) : match.captured(2);
}

std::optional<multipartBody> multipartBody::parse(const QByteArray& contentType, const QByteArray& body,
                                                  QString* error)
{
    multipartBody result;
    const std::optional<QByteArray> boundary = boundaryOf(contentType);
    if (!boundary) {
        *error = QStringLiteral("Content-Type must be multipart/form-data with a boundary of 1 to 70 characters");
        return std::nullopt;
    }
    result.boundary = *boundary;
    const QByteArray delimiter = "\r\n--" + *boundary;
    // A line break before the first delimiter, so that it needs no case of its own.
    const QByteArray text = "\r\n" + body;
    qsizetype at = delimiterAt(text, delimiter, 0);
    if (at < 0) {
        *error = QStringLiteral("the body does not start with the boundary");
        return std::nullopt;
    }
    // With the boundary "b" and the body "--b", "A: 1", a blank line, "hi", "--b--", the first
    // delimiter is at 0 and the part starts at 7. The next delimiter is at 17, so the part is the
    // 10 bytes from 7 to 16, and the "--" at 22 ends the loop.
    while (text.mid(at + delimiter.size(), 2) != "--") {
        // The line break is certain to be found, since delimiterAt accepted this delimiter only
        // because blanks and CR LF follow it. Searching for it skips those blanks.
        const qsizetype next = text.indexOf("\r\n", at + delimiter.size()) + 2;
        const qsizetype end = delimiterAt(text, delimiter, next);
        if (end < 0) {
            *error = QStringLiteral("the body does not end with the closing boundary");
            return std::nullopt;
        }
        const std::optional<part> read = partOf(text.mid(next, end - next), error);
        if (!read)
            return std::nullopt;
        result.parts.append(*read);
        at = end;
    }
    if (result.parts.isEmpty()) {
        *error = QStringLiteral("the body has no parts");
        return std::nullopt;
    }
    return result;
}
