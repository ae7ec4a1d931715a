#include "sip/engine/siprequestgate.h"

#include "sip/engine/sipheadersection.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace zuv::engine {

namespace {

// The To tag of the gate's answers: the ACK of a refused INVITE carries it.
const QByteArray gateTag = "zuv-refused";

// Enough to recognise a retransmitted INVITE of the calls that took the slots.
constexpr qsizetype admittedKept = 16;

const QByteArray allowed = "INVITE, ACK, CANCEL, BYE, OPTIONS, INFO, NOTIFY, REFER, UPDATE, PRACK";

struct message
{
    sipHeaderSection headers;
    // The bytes the library is to read: the message, or it with its long
    // display names cut.
    QByteArray bytes;
    QByteArray method; // upper case; empty for a response
    QByteArrayView body;
    // The longest value of a header the library parses, folded lines joined.
    qsizetype longestParsed = 0;
    // An address header whose quotes do not close, or whose display name is
    // too long and neither one quoted string nor plain words.
    bool badAddress = false;

    QList<QByteArray> values(QByteArrayView name) const
    {
        QList<QByteArray> found;
        for (const sipHeaderSection::field& h : headers.fields()) {
            if (h.name == name)
                found.append(h.value);
        }
        return found;
    }

    QByteArray value(QByteArrayView name) const
    {
        for (const sipHeaderSection::field& h : headers.fields()) {
            if (h.name == name)
                return h.value;
        }
        return {};
    }
};

// Headers the library parses into addresses, routes or its transaction keys.
bool isParsed(QByteArrayView name)
{
    static const QList<QByteArrayView> parsed{"via", "to", "from", "contact", "route", "record-route", "refer-to",
                                              "referred-by", "reply-to", "call-id", "cseq", "diversion",
                                              "remote-party-id", "p-asserted-identity", "p-preferred-identity"};
    return parsed.contains(name);
}

// Headers whose values are addresses with display names.
bool isAddress(QByteArrayView name)
{
    static const QList<QByteArrayView> addresses{"from", "to", "contact", "reply-to", "referred-by",
                                                 "p-asserted-identity", "p-preferred-identity", "remote-party-id",
                                                 "diversion", "refer-to"};
    return addresses.contains(name);
}

// The first maxDisplayName bytes of a display name or fewer, ending between
// two characters and not inside an escape.
QByteArrayView cutName(QByteArrayView name, bool quoted)
{
    qsizetype size = sipRequestGate::maxDisplayName;
    while (size > 0 && (static_cast<unsigned char>(name[size]) & 0xC0) == 0x80)
        --size;
    if (quoted) {
        for (qsizetype i = 0; i < size; ++i) {
            if (name[i] == '\\' && ++i == size)
                size = i - 1;
        }
    }
    name.truncate(size);
    while (!quoted && !name.isEmpty() && sipHeaderSection::isBlank(name.back()))
        name.chop(1);
    return name;
}

// The end of the quoted string that starts text: its closing quote; -1 when
// it does not close.
qsizetype closingQuote(QByteArrayView text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i;
    }
    return -1;
}

// Cuts the display name in front of an address that starts at begin and has
// its '<' at bracket when it is longer than the screen takes. False when it is
// too long and neither one quoted string nor plain words.
bool cutDisplayName(QByteArrayView value, qsizetype begin, qsizetype bracket, QByteArray& out, qsizetype& copied)
{
    const QByteArrayView name = sipHeaderSection::trimmed(value.sliced(begin, bracket - begin));
    begin = name.data() - value.data();
    const bool quoted = name.startsWith('"') && closingQuote(name) == name.size() - 1;
    const QByteArrayView text = quoted ? name.sliced(1, name.size() - 2) : name;
    if (text.size() <= sipRequestGate::maxDisplayName)
        return true;
    if (!quoted && name.contains('"'))
        return false;
    out += value.sliced(copied, begin - copied);
    if (quoted)
        out += '"' + cutName(text, true).toByteArray() + '"';
    else
        out += cutName(text, false);
    copied = begin + name.size();
    return true;
}

// Cuts the long display names of an address header's value into cut; false
// when none is. Sets bad when the value cannot be read as addresses.
bool cutDisplayNames(const QByteArray& value, QByteArray& cut, bool& bad)
{
    qsizetype copied = 0;
    qsizetype begin = 0;
    qsizetype bracket = -1;
    bool quoted = false;
    bool bracketed = false;
    const auto endAddress = [&](qsizetype end) {
        if (bracket >= 0 && !cutDisplayName(value, begin, bracket, cut, copied))
            bad = true;
        begin = end + 1;
        bracket = -1;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (bracketed) {
            bracketed = c != '>';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '<') {
            bracketed = true;
            if (bracket < 0)
                bracket = i;
        } else if (c == ',') {
            endAddress(i);
        }
    }
    if (quoted) {
        bad = true;
        return false;
    }
    endAddress(value.size());
    if (copied == 0)
        return false;
    cut += value.sliced(copied);
    return true;
}

// Cuts the long display names of the message's address headers; the cut
// headers are written on one line each, every other byte stays.
void cutDisplayNames(message& m, const QByteArray& bytes)
{
    m.bytes = bytes;
    QByteArray rewritten;
    qsizetype copied = 0;
    for (sipHeaderSection::field& h : m.headers.fields()) {
        if (!isAddress(h.name))
            continue;
        QByteArray value;
        if (!cutDisplayNames(h.value, value, m.badAddress))
            continue;
        rewritten += QByteArrayView(bytes).sliced(copied, h.begin - copied);
        rewritten += h.written;
        rewritten += ": " + value + "\r\n";
        h.value = value;
        copied = h.end;
    }
    if (copied > 0)
        m.bytes = rewritten + bytes.sliced(copied);
}

// Why the bytes are not one SIP message; nullptr when they are one.
const char* parse(const QByteArray& bytes, message& out)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return "no end of the header section";
    if (!out.headers.read(QByteArrayView(bytes).first(end + 2)))
        return out.headers.error();
    out.body = QByteArrayView(bytes).sliced(end + 4);
    out.method = out.headers.method().toByteArray().toUpper();
    cutDisplayNames(out, bytes);
    for (const sipHeaderSection::field& h : out.headers.fields()) {
        if (isParsed(h.name))
            out.longestParsed = qMax(out.longestParsed, h.value.size());
    }
    return nullptr;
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
    return sipRequestGate::verdict{false, answerTo(request, status, reason), status, request.method, {}, {}, {}};
}

sipRequestGate::verdict passed(const message& m)
{
    return sipRequestGate::verdict{true, {}, 0, m.method, {}, {}, m.bytes};
}

// The message holds exactly the body its Content-Length announces; a body
// needs one. Anything after it would be read as another message.
bool badLength(const message& m)
{
    const qlonglong length = m.headers.contentLength();
    if (length == sipHeaderSection::noLength)
        return !m.body.isEmpty();
    return length != m.body.size();
}

// A start line or a parsed header longer than the library's parser takes:
// its address parser fails on longer display names. Other headers the
// library keeps as text (the program takes an X-GUID of 8 KiB and more).
bool longLine(const message& m)
{
    return m.headers.startLine().size() > sipRequestGate::maxLineLength
           || m.longestParsed > sipRequestGate::maxLineLength;
}

bool manyLines(const message& m)
{
    return m.headers.lines() > sipRequestGate::maxHeaderLines;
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
    return type == "application/sdp" && !m.body.isEmpty()
           && !usableMedia(QByteArray::fromRawData(m.body.data(), m.body.size()));
}

// The Call-ID in bytes of its own: header values refer to the message's
// bytes, and this one outlives them (in a verdict, among the admitted calls).
QByteArray callIdOf(const message& m)
{
    const QByteArray id = m.value("call-id");
    return QByteArray(id.constData(), id.size());
}

// The method of a response's request, from its CSeq.
QByteArray answeredMethod(const message& m)
{
    return m.value("cseq").simplified().split(' ').value(1).toUpper();
}

sipRequestGate::verdict drop(const QByteArray& method, const QByteArray& why)
{
    return sipRequestGate::verdict{false, {}, 0, method, why, {}, {}};
}

// Responses are the library's to match; those it cannot take safely go, and
// an answer with media it must not send to ends its call instead of starting it.
sipRequestGate::verdict screenResponse(const message& m, qsizetype size)
{
    if (size > sipRequestGate::maxDatagramSize || longLine(m) || manyLines(m) || badLength(m) || m.badAddress)
        return drop(m.method, "oversized or malformed response");
    static const QList<QByteArray> offerAnswer{"INVITE", "UPDATE", "PRACK"};
    const int status = m.headers.startLine().sliced(8, 3).toInt();
    if (status > 100 && status < 300 && offerAnswer.contains(answeredMethod(m)) && unusableOffer(m)) {
        sipRequestGate::verdict refused = drop(m.method, "answer with unusable media");
        refused.endCall = callIdOf(m);
        return refused;
    }
    return passed(m);
}

} // namespace

sipRequestGate::verdict sipRequestGate::screen(const QByteArray& bytes, bool slotFree, bool fromServer)
{
    if (bytes.isEmpty())
        return drop({}, "empty message");
    if (sipHeaderSection::isKeepAlive(bytes))
        return verdict{true, {}, 0, {}, {}, {}, bytes};
    if (bytes.size() > maxMessageSize)
        return drop({}, "message too large to read");
    message m;
    if (const char* error = parse(bytes, m))
        return drop({}, error);
    if (m.method.isEmpty())
        return screenResponse(m, bytes.size());
    // Unanswered: an answer would tell a scanner that a softphone listens here.
    if (!fromServer)
        return drop(m.method, "request from an unknown source");
    const QByteArray& method = m.method;
    const bool tooLong = bytes.size() > maxDatagramSize || longLine(m);
    if (method == "ACK") {
        // An ACK is never answered; that of an answer of the gate ends here.
        if (tooLong || manyLines(m) || badLength(m) || m.badAddress || hasTag(m.value("to"), gateTag))
            return verdict{false, {}, 0, method, {}, {}, {}};
        // An answer in an ACK with media the softphone must not send to ends the call.
        if (unusableOffer(m)) {
            verdict refused = drop(method, "answer with unusable media");
            refused.endCall = callIdOf(m);
            return refused;
        }
        return passed(m);
    }
    if (bytes.size() > maxDatagramSize)
        return refuse(m, 513, "Message Too Large");
    if (m.headers.startLine().size() > maxLineLength)
        return refuse(m, 414, "Request-URI Too Long");
    if (tooLong)
        return refuse(m, 400, "Header Too Long");
    if (manyLines(m))
        return refuse(m, 400, "Too Many Headers");
    if (badLength(m))
        return refuse(m, 400, "Bad Content-Length");
    if (m.badAddress)
        return refuse(m, 400, "Bad Address");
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
        const QByteArray callId = callIdOf(m);
        if (admitted(callId))
            return passed(m);
        if (!slotFree)
            return refuse(m, 486, "Busy Here");
        admit(callId);
    }
    return passed(m);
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
