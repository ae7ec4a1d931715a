// The request gate's rules on datagrams as they arrive: who may send
// requests, the bounds of a message, its Content-Length and the media of
// offers and answers.
#include "sip/engine/siprequestgate.h"

#include <QTest>

using zuv::engine::sipRequestGate;

namespace {

const QByteArray goodSdp = "v=0\r\no=far 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                           "m=audio 40000 RTP/AVP 0 101\r\na=rtpmap:0 PCMU/8000\r\n";

QByteArray sdpWith(const QByteArray& session, const QByteArray& media = {}, const QByteArray& formats = "0")
{
    return "v=0\r\no=far 1 1 IN IP4 127.0.0.1\r\ns=-\r\n" + session + "t=0 0\r\nm=audio 40000 RTP/AVP " + formats
           + "\r\n" + media;
}

QByteArray request(const QByteArray& method, const QByteArray& body = {}, const QByteArray& extra = {},
                   const QByteArray& length = {}, const QByteArray& user = "alice")
{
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
        const auto row = [](const char* name, const QByteArray& datagram, bool fromServer, bool pass, int status,
                            bool ends = false) {
            QTest::newRow(name) << datagram << fromServer << pass << status << ends;
        };
        const QByteArray k(1001, 'k');

        row("request from the server", request("INVITE", goodSdp), true, true, 0);
        row("request from anyone else", request("INVITE", goodSdp), false, false, 0);
        row("OPTIONS from anyone else", request("OPTIONS"), false, false, 0);
        row("response from anyone", response(200, "INVITE", goodSdp), false, true, 0);

        const QByteArray pad(sipRequestGate::maxDatagramSize, 'p');
        row("request of 16 KiB and more", request("OPTIONS", pad), true, false, 513);
        row("request URI of 20 KB", request("OPTIONS", {}, {}, {}, QByteArray(20000, 'u')), true, false, 513);
        row("request URI of 1,001", request("OPTIONS", {}, {}, {}, k), true, false, 414);
        row("Contact of 60 KB", request("INVITE", goodSdp, "Contact: <sip:" + QByteArray(60000, 'c') + "@h>\r\n"),
            true, false, 513);
        row("Contact of 1,001", request("INVITE", goodSdp, "Contact: <sip:" + k + "@h>\r\n"), true, false, 400);
        row("Via of 1,001", request("INVITE", goodSdp, "Via: SIP/2.0/UDP " + k + "\r\n"), true, false, 400);
        row("folded Route of 1,001", request("INVITE", goodSdp, "Route: <sip:a>,\r\n <sip:" + k + ">\r\n"), true,
            false, 400);
        row("other header of 9,000", request("INVITE", goodSdp, "X-GUID: " + QByteArray(9000, 'g') + "\r\n"), true,
            true, 0);
        row("response of 16 KiB and more",
            response(200, "OPTIONS", pad), true, false, 0);
        row("response with a Contact of 1,001", response(200, "OPTIONS", {}, "Contact: <sip:" + k + "@h>\r\n"), true,
            false, 0);

        row("Content-Length past the datagram", request("INVITE", "v=0\r\n", {}, "9999"), true, false, 400);
        row("negative Content-Length", request("INVITE", goodSdp, {}, "-5"), true, false, 400);
        row("Content-Length no number", request("INVITE", goodSdp, {}, "abc"), true, false, 400);
        row("response with Content-Length past it", response(200, "OPTIONS", {}, "Content-Length: 9999\r\n"), true,
            false, 0);

        row("payload type 127", request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", {}, "0 127")), true, true, 0);
        row("payload type 128", request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", {}, "0 128")), true, false, 488);
        row("payload type -1", request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", {}, "-1")), true, false, 488);
        row("payload type no number", request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", {}, "x")), true, false,
            488);
        row("group address", request("INVITE", sdpWith("c=IN IP4 224.0.0.1/127\r\n")), true, false, 488);
        row("group address of a stream", request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", "c=IN IP4 239.1.2.3\r\n")),
            true, false, 488);
        row("IPv6 group address", request("INVITE", sdpWith("c=IN IP6 ff02::1\r\n")), true, false, 488);
        row("broadcast address", request("INVITE", sdpWith("c=IN IP4 255.255.255.255\r\n")), true, false, 488);
        row("no address", request("INVITE", sdpWith("c=IN IP4 999.999.999.999\r\n")), true, false, 488);
        row("host name", request("INVITE", sdpWith("c=IN IP4 media.example.com\r\n")), true, false, 488);
        row("IPv6 address", request("INVITE", sdpWith("c=IN IP6 ::1\r\n")), true, true, 0);
        row("unspecified address sending", request("INVITE", sdpWith("c=IN IP4 0.0.0.0\r\n")), true, false, 488);
        row("unspecified address on hold", request("INVITE", sdpWith("c=IN IP4 0.0.0.0\r\n", "a=sendonly\r\n")), true,
            true, 0);
        row("unspecified address, all inactive",
            request("INVITE", sdpWith("c=IN IP4 0.0.0.0\r\na=inactive\r\n")), true, true, 0);
        row("group address of a stream turned down",
            request("INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n") + "m=video 0 RTP/AVP 96\r\nc=IN IP4 224.0.0.1\r\n"),
            true, true, 0);
        row("UPDATE with a group address", request("UPDATE", sdpWith("c=IN IP4 224.0.0.1\r\n")), true, false, 488);

        row("answer with a group address", response(200, "INVITE", sdpWith("c=IN IP4 224.0.0.1/127\r\n")), true,
            false, 0, true);
        row("early answer with a group address", response(183, "INVITE", sdpWith("c=IN IP4 224.0.0.1/127\r\n")),
            false, false, 0, true);
        row("answer with payload type 200", response(200, "INVITE", sdpWith("c=IN IP4 127.0.0.1\r\n", {}, "200")),
            true, false, 0, true);
        row("answer with a usable address", response(200, "INVITE", goodSdp), true, true, 0);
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
        const sipRequestGate::verdict verdict = gate.screen(datagram, true, fromServer);
        QCOMPARE(verdict.pass, pass);
        QCOMPARE(verdict.status, status);
        QCOMPARE(verdict.answer.startsWith("SIP/2.0 " + QByteArray::number(status) + ' '), status != 0);
        QCOMPARE(verdict.answer.isEmpty(), status == 0);
        QCOMPARE(!verdict.endCall.isEmpty(), ends);
        QVERIFY(!ends || datagram.contains("\nCall-ID: " + verdict.endCall + "\r\n"));
    }
};

QTEST_GUILESS_MAIN(tst_siprequestgate)
#include "tst_siprequestgate.moc"
