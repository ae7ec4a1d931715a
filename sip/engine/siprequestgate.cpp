#include "sip/engine/siprequestgate.h"

#include <QMap>

namespace zuv::engine {

namespace {

// The To tag of the gate's answers: the ACK of a refused INVITE carries it.
const QByteArray gateTag = "zuv-refused";

// Enough to recognise a retransmitted INVITE of the calls that took the slots.
constexpr qsizetype admittedKept = 16;

const QByteArray allowed = "INVITE, ACK, CANCEL, BYE, OPTIONS, INFO, NOTIFY, REFER, UPDATE, PRACK";

struct header
{
    QByteArray name; // lower case, compact forms spelled out
    QByteArray value;
};

struct message
{
    QByteArray startLine;
    QByteArray method; // empty for a response
    QList<header> headers;
    // The bytes after the header section; -1 when the section has no end.
    qsizetype bodySize = -1;

    QList<QByteArray> values(const QByteArray& name) const
    {
        QList<QByteArray> found;
        for (const header& h : headers) {
            if (h.name == name)
                found.append(h.value);
        }
        return found;
    }

    QByteArray value(const QByteArray& name) const
    {
        const QList<QByteArray> found = values(name);
        return found.isEmpty() ? QByteArray() : found.first();
    }
};

QByteArray fullName(const QByteArray& name)
{
    static const QMap<QByteArray, QByteArray> compact{{"t", "to"},         {"f", "from"},          {"m", "contact"},
                                                      {"v", "via"},        {"i", "call-id"},       {"r", "refer-to"},
                                                      {"b", "referred-by"}, {"l", "content-length"}};
    const QByteArray lower = name.trimmed().toLower();
    return compact.value(lower, lower);
}

// Headers the library parses into addresses, routes or its transaction keys.
bool isParsed(const QByteArray& name)
{
    static const QList<QByteArray> parsed{"via", "to", "from", "contact", "route", "record-route", "refer-to",
                                          "referred-by", "reply-to", "call-id", "cseq", "diversion",
                                          "remote-party-id", "p-asserted-identity", "p-preferred-identity"};
    return parsed.contains(name);
}

bool isToken(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c <= ' ' || c >= 127 || c == ':' || c == '<' || c == '>' || c == '"')
            return false;
    }
    return true;
}

// The header section of a datagram; false when it holds no start line.
bool parse(const QByteArray& datagram, message& out)
{
    qsizetype end = datagram.indexOf("\r\n\r\n");
    qsizetype bodyStart = end + 4;
    if (end < 0) {
        end = datagram.indexOf("\n\n");
        bodyStart = end + 2;
    }
    out.bodySize = end < 0 ? -1 : datagram.size() - bodyStart;
    const QList<QByteArray> lines = (end < 0 ? datagram : datagram.left(end)).split('\n');
    bool started = false;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!started) {
            if (line.isEmpty())
                continue; // keep-alive line breaks before the message
            out.startLine = line;
            started = true;
            continue;
        }
        if ((line.startsWith(' ') || line.startsWith('\t')) && !out.headers.isEmpty()) {
            out.headers.last().value += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        out.headers.append(header{fullName(line.left(colon)), line.mid(colon + 1).trimmed()});
    }
    if (!started)
        return false;
    if (!out.startLine.startsWith("SIP/")) {
        const QByteArray method = out.startLine.left(out.startLine.indexOf(' '));
        if (isToken(method))
            out.method = method.toUpper();
    }
    return true;
}

bool hasTag(const QByteArray& address, const QByteArray& tag = {})
{
    // Parameters of the header follow the closing bracket of a bracketed address.
    const qsizetype bracket = address.lastIndexOf('>');
    const QByteArray parameters = (bracket < 0 ? address : address.mid(bracket + 1)).toLower();
    const qsizetype at = parameters.indexOf(";tag=");
    if (at < 0)
        return false;
    if (tag.isEmpty())
        return true;
    QByteArray value = parameters.mid(at + 5);
    const qsizetype next = value.indexOf(';');
    if (next >= 0)
        value.truncate(next);
    return value.trimmed() == tag;
}

// The answer to a request, as RFC 3261 builds one; empty when the request
// lacks what an answer must repeat.
QByteArray answerTo(const message& request, int status, const QByteArray& reason)
{
    const QList<QByteArray> vias = request.values("via");
    const QByteArray from = request.value("from");
    QByteArray to = request.value("to");
    const QByteArray callId = request.value("call-id");
    const QByteArray sequence = request.value("cseq");
    if (vias.isEmpty() || from.isEmpty() || to.isEmpty() || callId.isEmpty() || sequence.isEmpty())
        return {};
    if (!hasTag(to))
        to += ";tag=" + gateTag;
    QByteArray answer = "SIP/2.0 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const QByteArray& via : vias)
        answer += "Via: " + via + "\r\n";
    answer += "From: " + from + "\r\nTo: " + to + "\r\nCall-ID: " + callId + "\r\nCSeq: " + sequence + "\r\n";
    if (status == 405)
        answer += "Allow: " + allowed + "\r\n";
    answer += "Content-Length: 0\r\n\r\n";
    return answer;
}

sipRequestGate::verdict refuse(const message& request, int status, const QByteArray& reason)
{
    return sipRequestGate::verdict{false, answerTo(request, status, reason), status, request.method};
}

// A datagram holds the whole message: a Content-Length that is no number or
// reaches past its end makes it one the library drops without an answer.
bool badLength(const message& m)
{
    const QList<QByteArray> lengths = m.values("content-length");
    if (lengths.isEmpty())
        return false;
    bool ok = false;
    const qlonglong length = lengths.first().toLongLong(&ok);
    return lengths.size() > 1 || !ok || length < 0 || m.bodySize < 0 || length > m.bodySize;
}

bool longParsedHeader(const message& m)
{
    for (const header& h : m.headers) {
        if (isParsed(h.name) && h.value.size() > sipRequestGate::maxLineLength)
            return true;
    }
    return false;
}

} // namespace

sipRequestGate::verdict sipRequestGate::screen(const QByteArray& datagram, bool slotFree)
{
    message m;
    if (!parse(datagram, m))
        return {};
    if (m.method.isEmpty()) {
        // A response: nothing to answer; one the library cannot parse safely is dropped.
        if (longParsedHeader(m))
            return verdict{false, {}, 0, {}};
        return {};
    }
    const QByteArray& method = m.method;
    const bool tooLong = m.startLine.size() > maxLineLength || longParsedHeader(m);
    if (method == "ACK") {
        // An ACK is never answered; that of an answer of the gate ends here.
        if (tooLong || badLength(m) || hasTag(m.value("to"), gateTag))
            return verdict{false, {}, 0, method};
        return {};
    }
    if (m.startLine.size() > maxLineLength)
        return refuse(m, 414, "Request-URI Too Long");
    if (tooLong)
        return refuse(m, 400, "Header Too Long");
    if (badLength(m))
        return refuse(m, 400, "Bad Content-Length");
    const bool inDialog = hasTag(m.value("to"));
    static const QList<QByteArray> notServed{"MESSAGE", "SUBSCRIBE", "PUBLISH", "REGISTER"};
    if (notServed.contains(method))
        return refuse(m, 405, "Method Not Allowed");
    static const QList<QByteArray> served{"INVITE", "CANCEL", "BYE", "OPTIONS", "INFO", "NOTIFY", "REFER",
                                          "UPDATE", "PRACK"};
    if (!served.contains(method))
        return refuse(m, 501, "Not Implemented");
    static const QList<QByteArray> dialogOnly{"BYE", "INFO", "NOTIFY", "REFER", "UPDATE", "PRACK"};
    if (dialogOnly.contains(method) && !inDialog)
        return refuse(m, 481, "Call/Transaction Does Not Exist");
    if (method == "INVITE" && !inDialog) {
        const QByteArray callId = m.value("call-id");
        if (admitted(callId))
            return {};
        if (!slotFree)
            return refuse(m, 486, "Busy Here");
        admit(callId);
    }
    return {};
}

bool sipRequestGate::admitted(const QByteArray& callId) const
{
    return m_admitted.contains(callId);
}

void sipRequestGate::admit(const QByteArray& callId)
{
    m_admitted.append(callId);
    while (m_admitted.size() > admittedKept)
        m_admitted.removeFirst();
}

} // namespace zuv::engine
