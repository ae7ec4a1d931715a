#include "sip/engine/siprequestgate.h"

#include <QMap>

#include <arpa/inet.h>
#include <netinet/in.h>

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
    QByteArray body;
    // The longest value of a header the library parses, folded lines joined.
    qsizetype longestParsed = 0;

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
                                                      {"b", "referred-by"}, {"l", "content-length"},
                                                      {"c", "content-type"}};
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
    if (end >= 0)
        out.body = datagram.mid(bodyStart);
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
    for (const header& h : out.headers) {
        if (isParsed(h.name))
            out.longestParsed = qMax(out.longestParsed, h.value.size());
    }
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
    return sipRequestGate::verdict{false, answerTo(request, status, reason), status, request.method, {}, {}};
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

// A start line or a parsed header longer than the library's parser takes:
// its address parser fails on longer display names. Other headers the
// library keeps as text (the program takes an X-GUID of 8 KiB and more).
bool longLine(const message& m)
{
    return m.startLine.size() > sipRequestGate::maxLineLength || m.longestParsed > sipRequestGate::maxLineLength;
}

// What a media stream may be sent to: one host, given by its IPv4 or IPv6
// address. The unspecified address means a stream on hold, which sends nothing.
bool unicastAddress(const QByteArray& connection, bool onHold)
{
    const QList<QByteArray> fields = connection.simplified().split(' ');
    if (fields.size() != 3 || fields[0] != "IN")
        return false;
    // A group's address goes with its TTL and count after slashes.
    const QByteArray host = fields[2].split('/').first();
    if (fields[1] == "IP4") {
        in_addr address{};
        if (inet_pton(AF_INET, host.constData(), &address) != 1)
            return false;
        const quint32 value = ntohl(address.s_addr);
        if (value == INADDR_ANY)
            return onHold;
        return !IN_MULTICAST(value) && value != INADDR_BROADCAST;
    }
    if (fields[1] == "IP6") {
        in6_addr address{};
        if (inet_pton(AF_INET6, host.constData(), &address) != 1)
            return false;
        if (IN6_IS_ADDR_UNSPECIFIED(&address))
            return onHold;
        return !IN6_IS_ADDR_MULTICAST(&address);
    }
    return false;
}

bool isHold(const QByteArray& direction)
{
    return direction == "sendonly" || direction == "inactive";
}

// Whether an SDP offer or answer describes media the softphone can use:
// RTP payload types within 0-127, and connection addresses of one host each.
bool usableMedia(const QByteArray& sdp)
{
    struct section
    {
        QByteArray connection;
        QByteArray direction;
        bool disabled = false;
    };
    section session;
    QList<section> streams;
    for (QByteArray line : sdp.split('\n')) {
        line = line.trimmed();
        section& current = streams.isEmpty() ? session : streams.last();
        if (line.startsWith("m=")) {
            const QList<QByteArray> fields = line.mid(2).simplified().split(' ');
            if (fields.size() < 4)
                return false;
            if (fields[2].toUpper().contains("RTP")) {
                for (const QByteArray& format : fields.mid(3)) {
                    bool ok = false;
                    const int type = format.toInt(&ok);
                    if (!ok || type < 0 || type > 127)
                        return false;
                }
            }
            streams.append(section{{}, {}, fields[1].split('/').first().toInt() == 0});
        } else if (line.startsWith("c=")) {
            current.connection = line.mid(2);
        } else if (line == "a=sendonly" || line == "a=recvonly" || line == "a=inactive" || line == "a=sendrecv") {
            current.direction = line.mid(2);
        }
    }
    bool allOnHold = true;
    for (const section& stream : std::as_const(streams)) {
        if (stream.disabled)
            continue;
        const bool onHold = isHold(stream.direction.isEmpty() ? session.direction : stream.direction);
        allOnHold = allOnHold && onHold;
        if (!stream.connection.isEmpty() && !unicastAddress(stream.connection, onHold))
            return false;
    }
    return session.connection.isEmpty() || unicastAddress(session.connection, allOnHold || isHold(session.direction));
}

// Whether a message carries an SDP body whose media the softphone cannot use.
bool unusableOffer(const message& m)
{
    const QByteArray type = m.value("content-type").split(';').first().trimmed().toLower();
    return type == "application/sdp" && !m.body.isEmpty() && !usableMedia(m.body);
}

// The method of a response's request, from its CSeq.
QByteArray answeredMethod(const message& m)
{
    return m.value("cseq").simplified().split(' ').value(1).toUpper();
}

sipRequestGate::verdict drop(const message& m, const QByteArray& why)
{
    return sipRequestGate::verdict{false, {}, 0, m.method, why, {}};
}

// Responses are the library's to match; those it cannot take safely go, and
// an answer with media it must not send to ends its call instead of starting it.
sipRequestGate::verdict screenResponse(const message& m, qsizetype size)
{
    if (size > sipRequestGate::maxDatagramSize || longLine(m) || badLength(m))
        return drop(m, "oversized or malformed response");
    static const QList<QByteArray> offerAnswer{"INVITE", "UPDATE", "PRACK"};
    const int status = m.startLine.mid(8, 3).toInt();
    if (status > 100 && status < 300 && offerAnswer.contains(answeredMethod(m)) && unusableOffer(m)) {
        sipRequestGate::verdict refused = drop(m, "answer with unusable media");
        refused.endCall = m.value("call-id");
        return refused;
    }
    return {};
}

} // namespace

sipRequestGate::verdict sipRequestGate::screen(const QByteArray& datagram, bool slotFree, bool fromServer)
{
    message m;
    if (!parse(datagram, m))
        return {};
    if (m.method.isEmpty())
        return screenResponse(m, datagram.size());
    // Unanswered: an answer would tell a scanner that a softphone listens here.
    if (!fromServer)
        return drop(m, "request from an unknown source");
    const QByteArray& method = m.method;
    const bool tooLong = datagram.size() > maxDatagramSize || longLine(m);
    if (method == "ACK") {
        // An ACK is never answered; that of an answer of the gate ends here.
        if (tooLong || badLength(m) || hasTag(m.value("to"), gateTag))
            return verdict{false, {}, 0, method, {}, {}};
        // An answer in an ACK with media the softphone must not send to ends the call.
        if (unusableOffer(m)) {
            verdict refused = drop(m, "answer with unusable media");
            refused.endCall = m.value("call-id");
            return refused;
        }
        return {};
    }
    if (datagram.size() > maxDatagramSize)
        return refuse(m, 513, "Message Too Large");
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
    if ((method == "INVITE" || method == "UPDATE") && unusableOffer(m))
        return refuse(m, 488, "Not Acceptable Here");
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
