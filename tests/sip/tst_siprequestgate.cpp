// The request gate's rules on messages as they arrive: what is one SIP
// message, who may send requests, the bounds of a message, its
// Content-Length, the media of offers and answers, and long display names
// cut; and the framer that cuts a stream into the messages the gate screens.
#include "sip/engine/siprequestgate.h"
#include "sip/engine/sipstreamframer.h"

#include <QTest>

using zuv::engine::sipRequestGate;
using zuv::engine::sipStreamFramer;

namespace {

// The body that the gate lets through, with a literal unicast address, a port other than 0 and
// payload types within 0 to 127. Rows that test something other than the media use it, so that the
// media cannot be what refuses them.
const QByteArray goodSdp = "v=0\r\no=far 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                           "m=audio 40000 RTP/AVP 0 101\r\na=rtpmap:0 PCMU/8000\r\n";

// Puts session lines before t= and media lines after m=, since a c= or a= line counts for the
// whole session or for one stream by its place. Both arguments must bring their own CR LF. Text
// added after the result starts further streams.
QByteArray sdpWith(const QByteArray& session, const QByteArray& media = {}, const QByteArray& formats = "0")
{
    return "v=0\r\no=far 1 1 IN IP4 127.0.0.1\r\ns=-\r\n" + session + "t=0 0\r\nm=audio 40000 RTP/AVP " + formats
           + "\r\n" + media;
}

// Extra header lines go in after CSeq and must end in CR LF. A given length is written as it
// stands, true or not; an empty one stands for the body's real size.
QByteArray request(const QByteArray& method, const QByteArray& body = {}, const QByteArray& extra = {},
                   const QByteArray& length = {}, const QByteArray& user = "alice")
{
    // Every method but INVITE and OPTIONS gets a To tag here, so that UPDATE, INFO, ACK and
    // MESSAGE look like requests within a call.
    const bool inDialog = method != "INVITE" && method != "OPTIONS";
    QByteArray m = method + " sip:" + user + "@127.0.0.1:5070 SIP/2.0\r\n"
                   "Via: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK-1\r\n"
                   "From: <sip:far@127.0.0.1>;tag=f1\r\n"
                   "To: <sip:alice@127.0.0.1>" + QByteArray(inDialog ? ";tag=a1" : "") + "\r\n"
                   "Call-ID: gate-1@127.0.0.1\r\nCSeq: 1 " + method + "\r\n" + extra;
    if (!body.isEmpty())
        m += "Content-Type: application/sdp\r\n";
    return m + "Content-Length: " + (length.isEmpty() ? QByteArray::number(body.size()) : length) + "\r\n\r\n" + body;
}

// The Content-Length written here is always the body's own, so a row that wants another one has to
// pass a second header in extra. The Call-ID differs from that of request(), which lets a test
// tell which call a verdict names.
QByteArray response(int status, const QByteArray& method, const QByteArray& body = {}, const QByteArray& extra = {})
{
    QByteArray m = "SIP/2.0 " + QByteArray::number(status) + " Answer\r\n"
                   "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=z9hG4bK-2\r\n"
                   "From: <sip:alice@127.0.0.1>;tag=a1\r\nTo: <sip:far@127.0.0.1>;tag=f1\r\n"
                   "Call-ID: call-7@127.0.0.1\r\nCSeq: 1 " + method + "\r\n" + extra;
    if (!body.isEmpty())
        m += "Content-Type: application/sdp\r\n";
    return m + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

// Qt Test runs each private slot as a test, and first calls the slot of the same name with _data
// to fill its table. The tests make their gates and framers themselves, so no row depends on what
// an earlier one left behind.
class tst_siprequestgate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screens_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<bool>("fromServer");
        QTest::addColumn<bool>("pass");
        // The status of the gate's answer; 0: none is sent.
        QTest::addColumn<int>("status");
        // Whether the call of the datagram's Call-ID is to end.
        QTest::addColumn<bool>("ends");
        // The last argument defaults to false, so a row says so only when the refusal must also
        // end a call.
        const auto row = [](const char* name, const QByteArray& datagram, bool fromServer, bool pass, int status,
                            bool ends = false) {
            QTest::newRow(name) << datagram << fromServer << pass << status << ends;
        };
        // At 1,001 bytes this is over the bound by itself, whatever a row wraps around it.
        const QByteArray k(1001, 'k');

        row("request from the server", request("INVITE", goodSdp), true, true, 0);
        row("request from anyone else", request("INVITE", goodSdp), false, false, 0);
        row("OPTIONS from anyone else", request("OPTIONS"), false, false, 0);
        row("response from anyone", response(200, "INVITE", goodSdp), false, true, 0);

        // The padding alone has the size of the largest datagram, so the headers around it push
        // the whole over the bound even if that constant changes.
        const QByteArray pad(sipRequestGate::maxDatagramSize, 'p');
        row("request of 16 KiB and more", request("OPTIONS", pad), true, false, 513);
        // The long URI breaks two rules, and the size of the datagram is the one answered: 513,
        // not the 414 of the next row.
        row("request URI of 20 KB", request("OPTIONS", {}, {}, {}, QByteArray(20000, 'u')), true, false, 513);
        row("request URI of 1,001", request("OPTIONS", {}, {}, {}, k), true, false, 414);
        // Here too the size decides before the header does: 60,000 bytes give 513, while 1,001
        // bytes in the same header give 400.
        row("Contact of 60 KB", request("INVITE", goodSdp, "Contact: <sip:" + QByteArray(60000, 'c') + "@h>\r\n"),
            true, false, 513);
        row("Contact of 1,001", request("INVITE", goodSdp, "Contact: <sip:" + k + "@h>\r\n"), true, false, 400);
        row("Via of 1,001", request("INVITE", goodSdp, "Via: SIP/2.0/UDP " + k + "\r\n"), true, false, 400);
        // The long part stands on the continuation line, so the bound has to be held against the
        // joined value and not just the first line of the header.
        row("folded Route of 1,001", request("INVITE", goodSdp, "Route: <sip:a>,\r\n <sip:" + k + ">\r\n"), true,
            false, 400);
        // The bound on a value is not for every header. This one has 9,000 bytes and passes, as
        // the datagram stays below 16 KiB.
        row("other header of 9,000", request("INVITE", goodSdp, "X-GUID: " + QByteArray(9000, 'g') + "\r\n"), true,
            true, 0);
        // SIP has no reply to a response, so a refused one expects status 0 in every row of this
        // table, where a request with the same flaw would get a 4xx or 513.
        row("response of 16 KiB and more",
            response(200, "OPTIONS", pad), true, false, 0);
        row("response with a Contact of 1,001", response(200, "OPTIONS", {}, "Contact: <sip:" + k + "@h>\r\n"), true,
            false, 0);

        // Five bytes of body are there and 9,999 are announced.
        row("Content-Length past the datagram", request("INVITE", "v=0\r\n", {}, "9999"), true, false, 400);
        row("negative Content-Length", request("INVITE", goodSdp, {}, "-5"), true, false, 400);
        row("Content-Length no number", request("INVITE", goodSdp, {}, "abc"), true, false, 400);
        // The helper still adds its own header, so this response carries two lengths, 9999 and 0.
        row("response with Content-Length past it", response(200, "OPTIONS", {}, "Content-Length: 9999\r\n"), true,
            false, 0);

        // These two pass as they are; the rows below change a few bytes of them, so that the
        // change alone explains the outcome.
        const QByteArray invite = request("INVITE", goodSdp);
        const QByteArray ok = response(200, "OPTIONS");
        // Bytes ahead of the start line get the datagram dropped without an answer, even a line
        // end in front of a good INVITE. Line ends pass only as a datagram of their own, as in the
        // ping and pong rows.
        row("INVITE after CR LF CR LF", "\r\n\r\n" + invite, true, false, 0);
        row("INVITE after CR LF, from anyone", "\r\n" + invite, false, false, 0);
        row("INVITE after a space", ' ' + invite, true, false, 0);
        row("INVITE after a junk line", "hello\r\n" + invite, true, false, 0);
        row("response after CR LF", "\r\n" + ok, true, false, 0);
        row("MESSAGE after CR LF CR LF", "\r\n\r\n" + request("MESSAGE", "hi"), true, false, 0);
        row("64 KiB header after CR LF",
            "\r\n" + request("INVITE", goodSdp, "X-Big: " + QByteArray(65536, 'x') + "\r\n"), true, false, 0);
        // Past 64 KiB the datagram is dropped in silence, whereas the Contact of 60 KB above,
        // still below that, is answered with 513.
        row("64 KiB header", request("INVITE", goodSdp, "X-Big: " + QByteArray(65536, 'x') + "\r\n"), true, false,
            0);
        // The 5,000 lines come to 43,890 bytes: 25,000 for the fixed five of each line and 18,890
        // digits. That is over 16 KiB and under 64 KiB, so the answer is the 513 for size and not
        // the 400 for too many lines.
        QByteArray manyHeaders;
        for (int i = 0; i < 5000; ++i)
            manyHeaders += 'X' + QByteArray::number(i) + ":x\r\n";
        row("5,000 headers after CR LF", "\r\n" + request("INVITE", goodSdp, manyHeaders), true, false, 0);
        row("5,000 headers", request("INVITE", goodSdp, manyHeaders), true, false, 513);
        // As many lines as the bound allows, which the message's own headers then take over it.
        // They are short enough to stay far below the size bound, so only their number can refuse
        // the message.
        QByteArray headers200;
        for (int i = 0; i < sipRequestGate::maxHeaderLines; ++i)
            headers200 += "X:" + QByteArray::number(i) + "\r\n";
        row("200 more header lines", request("INVITE", goodSdp, headers200), true, false, 400);
        row("200 more header lines in a response", response(180, "INVITE", {}, headers200), true, false, 0);
        row("HTTP request line", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n", true, false,
            0);
        // Only the request line has SIP/2.0 directly before its line end; in Via a slash follows
        // it, so the replacement leaves that header alone.
        row("request line of HTTP", QByteArray(invite).replace("SIP/2.0\r\n", "HTTP/1.1\r\n"), true, false, 0);
        // The code keeps its three digits, so it is the value below 100 that refuses it and not
        // the form of the line.
        row("status code 99", QByteArray(ok).replace("SIP/2.0 200", "SIP/2.0 099"), true, false, 0);
        row("header line without a colon", request("INVITE", goodSdp, "Subject hello\r\n"), true, false, 0);
        // The first line after the start line begins with a space, so it would continue a header
        // that does not exist.
        row("header line continuing the start line", QByteArray(invite).insert(invite.indexOf("\r\n") + 2, " x\r\n"),
            true, false, 0);
        row("a line end without CR", QByteArray(invite).replace(invite.indexOf("\r\n"), 2, "\n"), true, false, 0);
        // The length is given because the constructor would otherwise stop at the NUL and leave a
        // header without an end.
        row("NUL in a header", request("INVITE", goodSdp, QByteArray("Subject: a\0b\r\n", 14)), true, false, 0);
        row("no end of the headers", invite.left(invite.indexOf("\r\n\r\n")), true, false, 0);
        row("empty", QByteArray(), true, false, 0);
        // The length of the first request is right, but a datagram holds one message, so bytes
        // left over after its body refuse the whole.
        row("two requests in one datagram", invite + request("OPTIONS"), true, false, 400);
        row("body after Content-Length 0", request("INVITE", goodSdp, {}, "0"), true, false, 400);
        // Renaming the header leaves a body of unannounced size. Without a body the header may be
        // missing, as the row "no body, no Content-Length" has it.
        row("body without Content-Length", QByteArray(invite).replace("Content-Length: ", "X-Length: "), true, false,
            400);
        // The short form l counts as the same header, so this message announces two lengths.
        row("Content-Length twice", request("INVITE", goodSdp, "l: 0\r\n"), true, false, 400);
        row("response with a body after it", ok + "junk", true, false, 0);
        row("no body, no Content-Length", QByteArray(ok).replace("Content-Length: 0\r\n", ""), true, true, 0);
        row("lower-case compact headers", QByteArray(invite).replace("Content-Length:", "l:").replace("Call-ID:", "i:"),
            true, true, 0);
        row("folded Via", QByteArray(invite).replace("Via: SIP/2.0/UDP", "Via:\r\n SIP/2.0/UDP"), true, true, 0);
        // Keep-alives pass from any sender, though requests from that sender do not.
        row("ping", "\r\n\r\n", false, true, 0);
        row("pong", "\r\n", false, true, 0);

        // An RTP payload type has seven bits, so 127 is the last one that passes and 128 the first
        // refused.
        row("payload type 127", request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", {}, "0 127")), true, true, 0);
        row("payload type 128", request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", {}, "0 128")), true, false, 488);
        row("payload type -1", request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", {}, "-1")), true, false, 488);
        row("payload type no number", request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", {}, "x")), true, false,
            488);
        row("group address", request("INVITE", sdpWith("c=IN IP4 224.0.0.1/127\r\n")), true, false, 488);
        // A c= line within a stream takes the place of the session's for that stream, so a good
        // session address must not hide it.
        row("group address of a stream", request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", "c=IN IP4 239.1.2.3\r\n")),
            true, false, 488);
        row("IPv6 group address", request("INVITE", sdpWith("c=IN IP6 ff02::1\r\n")), true, false, 488);
        row("broadcast address", request("INVITE", sdpWith("c=IN IP4 255.255.255.255\r\n")), true, false, 488);
        row("no address", request("INVITE", sdpWith("c=IN IP4 999.999.999.999\r\n")), true, false, 488);
        // Only a literal address is taken; a name is refused just like an address that cannot be
        // read.
        row("host name", request("INVITE", sdpWith("c=IN IP4 media.example.com\r\n")), true, false, 488);
        row("IPv6 address", request("INVITE", sdpWith("c=IN IP6 ::1\r\n")), true, true, 0);
        // With no direction given, a stream both sends and receives, and media cannot be sent to
        // 0.0.0.0. The next two rows pass because sendonly or inactive, on the stream or for the
        // whole session, means that nothing has to be sent there.
        row("unspecified address sending", request("INVITE", sdpWith("c=IN IP4 0.0.0.0\r\n")), true, false, 488);
        row("unspecified address on hold", request("INVITE", sdpWith("c=IN IP4 0.0.0.0\r\n", "a=sendonly\r\n")), true,
            true, 0);
        row("unspecified address, all inactive",
            request("INVITE", sdpWith("c=IN IP4 0.0.0.0\r\na=inactive\r\n")), true, true, 0);
        // Port 0 marks a stream as turned down. No media flows on it, so its group address does
        // not matter and the audio stream decides.
        row("group address of a stream turned down",
            request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n") + "m=video 0 RTP/AVP 96\r\nc=IN IP4 224.0.0.1\r\n"),
            true, true, 0);
        row("UPDATE with a group address", request("UPDATE", sdpWith("c=IN IP4 224.0.0.1\r\n")), true, false, 488);

        // An answer cannot be refused with a status as an offer can. The gate drops it and names
        // the call in endCall, so that the call does not go on without usable media. A provisional
        // 183 is treated in the same way.
        row("answer with a group address", response(200, "INVITE", sdpWith("c=IN IP4 224.0.0.1/127\r\n")), true,
            false, 0, true);
        row("early answer with a group address", response(183, "INVITE", sdpWith("c=IN IP4 224.0.0.1/127\r\n")),
            false, false, 0, true);
        row("answer with payload type 200", response(200, "INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", {}, "200")),
            true, false, 0, true);
        row("answer with a usable address", response(200, "INVITE", goodSdp), true, true, 0);
        // An ACK can carry the answer to an offer made in a 200, and it gets no response of its
        // own, so here too the call is to end and the status stays 0.
        row("ACK with a group address", request("ACK", sdpWith("c=IN IP4 224.0.0.1\r\n")), true, false, 0, true);
    }

    void screens()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(bool, fromServer);
        QFETCH(bool, pass);
        QFETCH(int, status);
        QFETCH(bool, ends);
        sipRequestGate gate;
        // The sender is the third argument. The second is true throughout this table, so no row is
        // refused for want of a free slot.
        const sipRequestGate::verdict verdict = gate.screen(datagram, true, fromServer);
        QCOMPARE(verdict.pass, pass);
        QCOMPARE(verdict.status, status);
        // With status 0 the prefix would be "SIP/2.0 0 ", which no answer has, so the comparison
        // expects false; the next line makes sure that there is no answer at all.
        QCOMPARE(verdict.answer.startsWith("SIP/2.0 " + QByteArray::number(status) + ' '), status != 0);
        QCOMPARE(verdict.answer.isEmpty(), status == 0);
        QCOMPARE(!verdict.endCall.isEmpty(), ends);
        // The leading line feed ties the match to the start of a header line. It relies on the
        // helpers' spelling, so a row that ends a call cannot use the short form i.
        QVERIFY(!ends || datagram.contains("\nCall-ID: " + verdict.endCall + "\r\n"));
        // Nothing here is rewritten; what is dropped unanswered says why.
        QCOMPARE(verdict.message, pass ? datagram : QByteArray());
        QVERIFY(pass || status != 0 || !verdict.dropped.isEmpty());
    }

    // The gate keeps nothing of a datagram's buffer, which the socket reuses:
    // a retransmitted INVITE of an admitted call passes while the slots are
    // taken, and the call to end is named after the buffer is gone.
    void keepsNothingOfTheBuffer()
    {
        // One gate serves the whole test, because the later steps need the call that the first
        // INVITE had admitted.
        sipRequestGate gate;
        QByteArray datagram = request("INVITE", goodSdp);
        QVERIFY(gate.screen(datagram, true, true).pass);
        // Overwrites the bytes in place, as the next read into a socket's buffer would. A Call-ID
        // kept as a view into them would now read as a run of x, and the same INVITE would look
        // like a new call.
        datagram.fill('x');
        QVERIFY(gate.screen(request("INVITE", goodSdp), false, true).pass);
        // The counterpart of the line above: with no slot free, another Call-ID is a new call and
        // is answered 486. This shows that the retransmission passed because its call was known.
        QCOMPARE(gate.screen(request("INVITE", goodSdp).replace("gate-1@", "gate-2@"), false, true).status, 486);
        datagram = response(200, "INVITE", sdpWith("c=IN IP4 224.0.0.1\r\n"));
        const sipRequestGate::verdict refused = gate.screen(datagram, true, true);
        datagram.fill('x');
        QCOMPARE(refused.endCall, QByteArray("call-7@127.0.0.1"));
    }

    // A display name longer than the library takes is cut, in every address
    // header and form, and the message is otherwise the same bytes.
    void cutsLongDisplayNames_data()
    {
        QTest::addColumn<QByteArray>("message");
        // What the library is to read; empty: refused.
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("status");
        const QByteArray n1100(1100, 'n');
        const QByteArray n128(sipRequestGate::maxDisplayName, 'n');
        // A status other than 0 means refusal: the cut line is then ignored and the expected
        // message is empty.
        const auto header = [](const char* name, const QByteArray& line, const QByteArray& cutLine, int status = 0) {
            const QByteArray extra = line + "\r\n";
            QTest::newRow(name)
                << request("INVITE", goodSdp, extra)
                << (status ? QByteArray() : request("INVITE", goodSdp, cutLine + "\r\n")) << status;
        };
        // Full and short names are both tried, and FROM shows that case does not matter. As
        // request() writes a From and a To already, the rows for these carry the header twice, and
        // the added one must be cut as well.
        for (const char* name : {"From", "f", "To", "t", "Contact", "m", "Reply-To", "Referred-By", "b",
                                 "P-Asserted-Identity", "P-Preferred-Identity", "Remote-Party-ID", "Diversion",
                                 "Refer-To", "r", "FROM"}) {
            header(name, name + QByteArray(": \"") + n1100 + "\" <sip:far@127.0.0.1>;tag=x",
                   name + QByteArray(": \"") + n128 + "\" <sip:far@127.0.0.1>;tag=x");
        }
        // The name is "w " 200 times, without quotes. Its first 128 bytes end in a space, which is
        // dropped, so 127 bytes are left and a single space stands before the bracket.
        header("words", "Contact: " + QByteArray(400, 'w').replace(0, 400, QByteArray("w ").repeated(200)) + "<sip:far@h>",
               "Contact: " + QByteArray("w ").repeated(64).chopped(1) + " <sip:far@h>");
        // Each address of a list is cut by itself, and the one without a name keeps its place and
        // its q value.
        header("three contacts", "Contact: \"" + n1100 + "\" <sip:a@h>, <sip:b@h>;q=0.5, \"" + n1100 + "\" <sip:c@h>",
               "Contact: \"" + n128 + "\" <sip:a@h>, <sip:b@h>;q=0.5, \"" + n128 + "\" <sip:c@h>");
        // A header that is rewritten comes out on one line: the line ends of its folds go and the
        // space or tab after the fold stays, here the tab.
        header("folded", "From:\r\n \"" + n1100 + "\"\r\n\t<sip:far@127.0.0.1>;tag=x",
               "From: \"" + n128 + "\"\t<sip:far@127.0.0.1>;tag=x");
        header("folded inside the name", "From: \"" + n1100 + "\r\n " + n1100 + "\" <sip:far@127.0.0.1>;tag=x",
               "From: \"" + n128 + "\" <sip:far@127.0.0.1>;tag=x");
        // Cut between characters and outside an escape.
        header("UTF-8", "To: \"x" + QByteArray("\xc3\xa9").repeated(600) + "\" <sip:alice@h>",
               "To: \"x" + QByteArray("\xc3\xa9").repeated(63) + "\" <sip:alice@h>");
        // The backslash would be byte 128 and its quote byte 129, so both go and 127 bytes are
        // left. The UTF-8 row also ends at 127: the x and 63 characters of two bytes, as a 64th
        // would end at 129.
        header("escape at the cut", "To: \"" + QByteArray(127, 'a') + "\\\"" + n1100 + "\" <sip:alice@h>",
               "To: \"" + QByteArray(127, 'a') + "\" <sip:alice@h>");
        // Inside the quotes the escaped quote, the comma and the brackets are plain text. They
        // take 8 bytes, so 120 of the n fill up the 128.
        header("escaped quote, comma, brackets", "To: \"a\\\"b,<c>" + n1100 + "\" <sip:alice@h>", "To: \"a\\\"b,<c>" + n1100.left(120) + "\" <sip:alice@h>");
        // Within the bound, and where there is no display name: unchanged.
        const QByteArray exact = "To: \"" + n128 + "\" <sip:alice@h>";
        header("128", exact, exact);
        // A long quoted string after the address is a parameter and no name, so looking for quotes
        // alone would cut too much.
        const QByteArray params = "To: <sip:alice@h>;x=\"" + QByteArray(600, 'p') + '"';
        header("quoted parameter", params, params);
        // Too long and no display name of either form, or unclosed: refused.
        header("words and a quote", "From: a\"" + n1100 + "\" <sip:far@h>", {}, 400);
        header("unclosed quote", "From: \"far <sip:far@h>", {}, 400);
        // Values with a name of 1,100 bytes pass above, so the bound on a value holds for what the
        // cut leaves. Here the address alone is already too long for it.
        header("address of 1,000", "Contact: \"" + n1100 + "\" <sip:" + QByteArray(1000, 'k') + "@h>", {}, 400);
        QTest::newRow("answer with a long Contact name")
            << response(180, "INVITE", {}, "Contact: \"" + n1100 + "\" <sip:b@h>\r\n")
            << response(180, "INVITE", {}, "Contact: \"" + n128 + "\" <sip:b@h>\r\n") << 0;
    }

    void cutsLongDisplayNames()
    {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, expected);
        QFETCH(int, status);
        sipRequestGate gate;
        const sipRequestGate::verdict verdict = gate.screen(message, true, true);
        QCOMPARE(verdict.status, status);
        // An empty expected message stands for a refusal, so the table needs no column for it.
        QCOMPARE(verdict.pass, !expected.isEmpty());
        QCOMPARE(verdict.message, expected);
        if (expected.isEmpty())
            return;
        // What the library reads passes the screen as it is.
        sipRequestGate again;
        const sipRequestGate::verdict second = again.screen(verdict.message, true, true);
        QVERIFY(second.pass);
        QCOMPARE(second.message, verdict.message);
    }

    // A stream cut at every byte gives the same messages: keep-alives on
    // their own, bodies by their Content-Length even when they hold what
    // looks like a message.
    void framesEverySplit()
    {
        // The body has a blank line and a full OPTIONS in it. A framer that looked for the next
        // start line, and did not count bytes, would cut the INFO in two.
        const QByteArray tricky = "v=0\r\n\r\nOPTIONS sip:x SIP/2.0\r\nContent-Length: 0\r\n\r\n";
        const QList<QByteArray> messages{"\r\n\r\n", request("INVITE", goodSdp), "\r\n",
                                         request("INFO", tricky), request("OPTIONS"), response(200, "INVITE", goodSdp),
                                         "\r\n\r\n"};
        const QByteArray stream = messages.join();
        // Takes out all finished messages after every read, as a socket's reader would. A framer
        // that broke off gives the one entry "broken", which cannot equal the expected list.
        const auto frame = [](const QList<QByteArrayView>& reads) {
            sipStreamFramer framer;
            QList<QByteArray> framed;
            for (const QByteArrayView read : reads) {
                framer.append(read.data(), read.size());
                while (const std::optional<QByteArray> message = framer.next())
                    framed.append(*message);
            }
            return framer.broken() ? QList<QByteArray>{"broken"} : framed;
        };
        // Only with the whole stream in one read must the keep-alives come out exactly as listed.
        QCOMPARE(frame({stream}), messages);
        // A keep-alive split by a read may come in two parts.
        const auto withoutKeepAlives = [](QList<QByteArray> framed) {
            framed.removeIf([](const QByteArray& m) { return m.startsWith('\r') || m.startsWith('\n'); });
            return framed;
        };
        // The views point into stream, which must stay unchanged while they are in use. The splits
        // are every cut into two parts that are not empty, then one with a read for each byte.
        QList<QList<QByteArrayView>> splits;
        for (qsizetype cut = 1; cut < stream.size(); ++cut)
            splits.append({QByteArrayView(stream).first(cut), QByteArrayView(stream).sliced(cut)});
        splits.append(QList<QByteArrayView>());
        for (qsizetype i = 0; i < stream.size(); ++i)
            splits.last().append(QByteArrayView(stream).sliced(i, 1));
        for (const QList<QByteArrayView>& reads : std::as_const(splits)) {
            const QList<QByteArray> framed = frame(reads);
            // The joined bytes show that nothing is lost, doubled or out of order, keep-alives
            // included; the next line shows that the messages are cut at the right places.
            QCOMPARE(framed.join(), stream);
            QCOMPARE(withoutKeepAlives(framed), withoutKeepAlives(messages));
        }
    }

    void breaksOff_data()
    {
        QTest::addColumn<QByteArray>("stream");
        // The messages it gives before it breaks.
        QTest::addColumn<int>("messages");
        const QByteArray options = request("OPTIONS");
        // A datagram without this header may pass, as its end is known. On a stream nothing else
        // tells where the next message starts, so the framer has to give up.
        QTest::newRow("no Content-Length") << QByteArray(options).replace("Content-Length: 0\r\n", "") << 0;
        QTest::newRow("Content-Length no number") << request("OPTIONS", {}, {}, "zero") << 0;
        QTest::newRow("Content-Length -1") << request("OPTIONS", {}, {}, "-1") << 0;
        // Both headers say 0, and even equal lengths break the stream.
        QTest::newRow("Content-Length twice") << request("OPTIONS", {}, "l: 0\r\n") << 0;
        // No body follows, so the framer must break on the announced number and not wait for
        // 70,000 bytes.
        QTest::newRow("Content-Length past the bound") << request("OPTIONS", {}, {}, "70000") << 0;
        QTest::newRow("header section past the bound")
            << "INVITE sip:a@h SIP/2.0\r\nX: " + QByteArray(sipRequestGate::maxMessageSize, 'x') << 0;
        // The same bound reached with six bytes a line and no blank line at the end, so that
        // neither long lines nor many short ones can make the framer hold more and more.
        QByteArray lines = "INVITE sip:a@h SIP/2.0\r\n";
        while (lines.size() <= sipRequestGate::maxMessageSize)
            lines += "X: x\r\n";
        QTest::newRow("header lines past the bound") << lines << 0;
        QTest::newRow("junk before the start line") << "hello\r\n" + options << 0;
        QTest::newRow("space before the start line") << ' ' + options << 0;
        QTest::newRow("TLS hello on the TCP port") << QByteArray("\x16\x03\x01\x02\x00\x01\r\n", 8) << 0;
        QTest::newRow("header line without a colon") << request("OPTIONS", {}, "Subject hello\r\n") << 0;
        // Two come out before the break: the OPTIONS and the CR LF as a keep-alive. The good
        // OPTIONS after the garbage must not.
        QTest::newRow("pipelined garbage") << options + "\r\n" + "GARBAGE\x01\r\n\r\n" + options << 2;
        // The body lacks 7 of its 10 bytes, so the framer takes the word OPTIONS from the next
        // message and gives an INFO with the body "abcOPTIONS". What is left starts with a space,
        // which is no start line, so it breaks after one message.
        QTest::newRow("body shorter than announced, then a message")
            << request("INFO", "abc", {}, "10") + options + options << 1;
        // Rounding down and adding one gives more bytes than the framer holds. Each message is
        // good by itself, yet none comes out.
        QTest::newRow("more than it holds in one read") << options.repeated(sipStreamFramer::maxBuffered / options.size() + 1) << 0;
    }

    void breaksOff()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, messages);
        sipStreamFramer framer;
        framer.append(stream.constData(), stream.size());
        int framed = 0;
        while (framer.next())
            ++framed;
        QCOMPARE(framed, messages);
        QVERIFY(framer.broken());
        // Nothing more passes.
        const QByteArray options = request("OPTIONS");
        // A break is final: even a good message added later must not come out, since its start can
        // no longer be trusted to be one.
        framer.append(options.constData(), options.size());
        QVERIFY(!framer.next());
    }
};

QTEST_GUILESS_MAIN(tst_siprequestgate)
#include "tst_siprequestgate.moc"
