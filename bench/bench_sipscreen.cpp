// What the SIP screen costs per message, against the SIP library's own parse
// of the same bytes (which every message the screen passes goes through
// next): an INVITE as the registrar relays it, its 180 and an OPTIONS ping
// in datagrams, and the INVITE framed off a stream.
// Run by hand: build-release/bench/bench_sipscreen [pairs] [messages per round]
#include "benchfigures.h"
#include "sip/engine/siprequestgate.h"
#include "sip/engine/sipstreamframer.h"

#include <QTextStream>

#include <belle-sip/belle-sip.h>

using zuv::engine::sipRequestGate;
using zuv::engine::sipStreamFramer;

namespace {

// Each payload type in the m line (9, 8, 0 and 101) has its own rtpmap line below; keep the two in
// step when a codec is added or dropped.
const QByteArray sdp = "v=0\r\no=far 2890844526 2890844526 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\n"
                       "t=0 0\r\nm=audio 40000 RTP/AVP 9 8 0 101\r\na=rtpmap:9 G722/8000\r\n"
                       "a=rtpmap:8 PCMA/8000\r\na=rtpmap:0 PCMU/8000\r\na=rtpmap:101 telephone-event/8000\r\n"
                       "a=fmtp:101 0-16\r\na=sendrecv\r\n";

// Content-Length is taken from sdp, so the body can be edited without touching the header; on a
// stream that number tells where the message ends. sdp has to stay defined above: objects at this
// level are initialised in order of definition within a file.
const QByteArray invite = "INVITE sip:alice@127.0.0.1:49152;transport=udp SIP/2.0\r\n"
                          "Record-Route: <sip:127.0.0.1:5060;lr>\r\n"
                          "Via: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK1c2d.8f0e;rport\r\n"
                          "Via: SIP/2.0/UDP 127.0.0.1:5070;received=127.0.0.1;rport=5070;branch=z9hG4bK-1-0\r\n"
                          "Max-Forwards: 69\r\n"
                          "From: \"Caller Name\" <sip:1000@127.0.0.1>;tag=1SIPpTag001\r\n"
                          "To: <sip:alice@127.0.0.1>\r\n"
                          "Call-ID: 1-12345@127.0.0.1\r\nCSeq: 1 INVITE\r\n"
                          "Contact: <sip:sipp@127.0.0.1:5070>\r\n"
                          "X-GUID: 3f2a9c1e-7b4d-4e8a-9c1f-2b3d4e5f6a7b\r\nX-Channel: SIP/trunk-0000001\r\n"
                          "Allow: INVITE, ACK, CANCEL, BYE, OPTIONS\r\nUser-Agent: bench\r\n"
                          "Content-Type: application/sdp\r\nContent-Length: "
                          + QByteArray::number(sdp.size()) + "\r\n\r\n" + sdp;

// The answer to a call that alice placed, hence From alice and a tag on To. It has no body, so the
// blank line ends it.
const QByteArray ringing = "SIP/2.0 180 Ringing\r\n"
                           "Via: SIP/2.0/UDP 127.0.0.1:49152;branch=z9hG4bK.abcdefgh;rport=49152\r\n"
                           "Record-Route: <sip:127.0.0.1:5060;lr>\r\n"
                           "From: <sip:alice@127.0.0.1>;tag=a1b2c3\r\nTo: <sip:bob@127.0.0.1>;tag=f9e8d7\r\n"
                           "Call-ID: out-1@127.0.0.1\r\nCSeq: 20 INVITE\r\n"
                           "Contact: <sip:bob@127.0.0.1:5080>\r\nContent-Length: 0\r\n\r\n";

const QByteArray options = "OPTIONS sip:alice@127.0.0.1:49152 SIP/2.0\r\n"
                           "Via: SIP/2.0/UDP 127.0.0.1:5060;branch=z9hG4bK7a7a.1\r\n"
                           "From: <sip:ping@127.0.0.1>;tag=p1\r\nTo: <sip:alice@127.0.0.1>\r\n"
                           "Call-ID: ping-1@127.0.0.1\r\nCSeq: 10 OPTIONS\r\nMax-Forwards: 70\r\n"
                           "Content-Length: 0\r\n\r\n";

// Microseconds per message of one round.
double perMessage(int count, const std::function<void()>& step)
{
    // The loop and the calls through std::function are timed too, and the program's side makes one
    // such call more than the baseline. count must be above zero, which main sees to: 2000
    // messages in 5000 µs give 2.5.
    return elapsedUs([&] {
               for (int i = 0; i < count; ++i)
                   step();
           })
           / count;
}

// program: screens one message the way the transport at hand hands it over.
void measure(const QString& name, const QByteArray& message, const std::function<bool()>& program, int pairs,
             int count, QTextStream& out)
{
    benchFigure figure(name, QStringLiteral("µs/message"));
    // Collects the outcomes of both sides, one for each message passed or parsed, so that the
    // results of the timed work are used.
    qsizetype sink = 0;
    interleave(
        pairs, [&] { figure.addProgram(perMessage(count, [&] { sink += program(); })); },
        [&] {
            figure.addBaseline(perMessage(count, [&] {
                // The parser takes a zero-terminated string, which constData() gives here.
                belle_sip_message_t* parsed = belle_sip_message_parse(message.constData());
                sink += parsed != nullptr;
                // Released within the timed step: the baseline's figure covers building and
                // freeing the message, and memory does not pile up over a round.
                belle_sip_object_unref(parsed);
            }));
        });
    figure.print(out, 3);
    // Zero only when the screen passed no message and the library parsed none.
    if (sink == 0)
        out << "nothing passed\n";
}

void measureDatagram(const QString& name, const QByteArray& message, int pairs, int count, QTextStream& out)
{
    // One gate serves all rounds, so its construction is not timed. The lambda may hold it by
    // reference because measure() runs every round before it returns.
    sipRequestGate gate;
    measure(name, message, [&] { return gate.screen(message, true, true).pass; }, pairs, count, out);
}

// The message arrives on a stream in two reads, cut in its header section.
void measureStream(const QString& name, const QByteArray& message, int pairs, int count, QTextStream& out)
{
    sipRequestGate gate;
    sipStreamFramer framer;
    // Whole-number division; the second read takes the remainder: 1000 bytes arrive as 333 and
    // 667.
    const qsizetype cut = message.size() / 3;
    measure(
        name, message,
        [&] {
            bool passed = false;
            framer.append(message.constData(), cut);
            framer.append(message.constData() + cut, message.size() - cut);
            // Drained until nothing is left, since the framer lives on across steps and leftover
            // bytes would run into the next message. If no message comes out, the step counts as
            // not passed.
            while (const std::optional<QByteArray> framed = framer.next())
                passed = gate.screen(*framed, true, true).pass;
            return passed;
        },
        pairs, count, out);
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 1, as are negative values.
    const int pairs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 20;
    const int count = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 2000;
    // Keeps the library's lesser log messages out of the baseline's time and out of the printed
    // figures.
    belle_sip_set_log_level(BELLE_SIP_LOG_FATAL);
    QTextStream out(stdout);
    out << "The screen (program) against the library's parse (baseline); " << pairs << " interleaved pairs of rounds of "
        << count << " messages\n";
    measureDatagram(QStringLiteral("relayed INVITE with SDP"), invite, pairs, count, out);
    measureDatagram(QStringLiteral("180 Ringing"), ringing, pairs, count, out);
    measureDatagram(QStringLiteral("OPTIONS"), options, pairs, count, out);
    // The same bytes as in the first set, so the program's figures of the two sets differ by what
    // framing adds.
    measureStream(QStringLiteral("relayed INVITE with SDP, framed off a stream"), invite, pairs, count, out);
    return 0;
}
