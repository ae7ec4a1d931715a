// The softphone against hostile SIP input: the facade on its SIP thread with
// the engine on liblinphone, registered at kamailio, with baresip as the far
// end of the call that proves it still works. Each row sends its requests
// either straight to the engine's UDP port, where only the registrar may
// send requests, or through kamailio to alice, and checks what the softphone
// answered; after each the engine answers OPTIONS through kamailio, is
// registered and a call to baresip through kamailio connects. The paths that
// once crashed the library with a long caller name have cases of their own:
// bytes before the start line, a flood racing the registrar's requests, TCP
// and TLS transports (which listen nowhere) and a call through the registrar
// over TCP and TLS.
#include "sip/engine/linphoneendpoint.h"
#include "sip/engine/siprequestgate.h"
#include "sip/sip.h"
#include "tests/sip/engineconfig.h"
#include "tests/sip/peerfixture.h"
#include "tests/support/baresipprocess.h"
#include "tests/support/endpointhandover.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <memory>
#include <utility>

#include <dirent.h>
#include <sys/socket.h>

using namespace zuv;
using namespace peerFixture;

namespace {

const QString farEnd = QStringLiteral("300");
// A callee of the test's own, answering with the media of the row.
const QString rawCallee = QStringLiteral("400");
constexpr int floodBurst = 25;
// The caller name that crashed the library.
const QByteArray longCallerName(1100, 'k');
const QByteArray sdp = "v=0\r\no=far 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                       "m=audio 40000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";

// Where a row's requests go: to the engine's port, or to alice at kamailio.
enum class path { direct, registrar };

// One request as the test sends it.
struct tortureRequest
{
    QByteArray method = "INVITE";
    QByteArray requestUser = "alice";
    QByteArray toName = "Alice";
    QByteArray fromName = "Far";
    QByteArray fromUser = "far";
    QByteArray contactName = "Far";
    QByteArray contactUser = "far";
    QByteArray extraHeaders;
    QByteArray contentType = "application/sdp";
    QByteArray body = sdp;
    // Content-Length as sent; the body's length when empty.
    QByteArray contentLength;
    // Bytes before the start line.
    QByteArray leading;

    // port: where the request goes; local: the sender's port; n: the copy's number.
    QByteArray build(quint16 port, quint16 local, int n) const
    {
        const QByteArray target = "@127.0.0.1:" + QByteArray::number(port);
        const QByteArray self = "@127.0.0.1:" + QByteArray::number(local);
        QByteArray m = leading + method + " sip:" + requestUser + target + " SIP/2.0\r\n";
        m += "Via: SIP/2.0/UDP 127.0.0.1:" + QByteArray::number(local) + ";branch=z9hG4bK-t" + QByteArray::number(n)
             + "\r\n";
        m += "Max-Forwards: 70\r\n";
        // Each copy from a user of its own: the library refuses a second call from the same one.
        m += "From: \"" + fromName + "\" <sip:" + fromUser + QByteArray::number(n) + self + ">;tag=t"
             + QByteArray::number(n) + "\r\n";
        m += "To: \"" + toName + "\" <sip:alice" + target + ">\r\n";
        m += "Call-ID: torture-" + QByteArray::number(n) + "@127.0.0.1\r\n";
        m += "CSeq: 1 " + method + "\r\n";
        m += "Contact: \"" + contactName + "\" <sip:" + contactUser + self + ">\r\n";
        m += extraHeaders;
        if (!body.isEmpty())
            m += "Content-Type: " + contentType + "\r\n";
        m += "Content-Length: " + (contentLength.isEmpty() ? QByteArray::number(body.size()) : contentLength)
             + "\r\n\r\n";
        return m + body;
    }
};

tortureRequest withMethod(const char* method, const QByteArray& extra = {})
{
    tortureRequest r;
    r.method = method;
    r.extraHeaders = extra;
    r.contentType = "text/plain";
    r.body = "hello";
    return r;
}

QByteArray manyHeaders(int count)
{
    QByteArray headers;
    for (int i = 0; i < count; ++i)
        headers += 'X' + QByteArray::number(i) + ":x\r\n";
    return headers;
}

QByteArray manyMediaLines(int count)
{
    QByteArray lines = sdp;
    for (int i = 0; i < count; ++i)
        lines += "m=audio " + QByteArray::number(41000 + 2 * i) + " RTP/AVP 0\r\n";
    return lines;
}

QByteArray sdpWith(const QByteArray& connection, const QByteArray& formats = "0", const QByteArray& attributes = {})
{
    return "v=0\r\no=far 1 1 IN IP4 127.0.0.1\r\ns=-\r\n" + connection + "\r\nt=0 0\r\nm=audio 40000 RTP/AVP " + formats
           + "\r\na=rtpmap:0 PCMU/8000\r\n" + attributes;
}

tortureRequest offering(const QByteArray& body)
{
    tortureRequest r;
    r.body = body;
    return r;
}

// The INVITE whose caller name crashed the library, after leading bytes.
tortureRequest longCaller(const QByteArray& leading = {})
{
    tortureRequest r;
    r.fromName = longCallerName;
    r.leading = leading;
    return r;
}

// Whether a socket of this process listens for TCP connections.
bool listensForConnections()
{
    bool listens = false;
    if (DIR* folder = opendir("/proc/self/fd")) {
        while (dirent* item = readdir(folder)) {
            bool ok = false;
            const int fd = QByteArray(item->d_name).toInt(&ok);
            int accepting = 0;
            socklen_t length = sizeof accepting;
            if (ok && fd != dirfd(folder) && getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &length) == 0)
                listens = listens || accepting != 0;
        }
        closedir(folder);
    }
    return listens;
}

// The header lines of a message named name (lower case), as they stand.
QList<QByteArray> headerLines(const QByteArray& message, const QByteArray& name)
{
    QList<QByteArray> found;
    for (const QByteArray& line : message.left(message.indexOf("\r\n\r\n")).split('\n')) {
        if (line.left(line.indexOf(':')).trimmed().toLower() == name)
            found.append(line.trimmed());
    }
    return found;
}

QByteArray binary(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) % 256);
    return bytes;
}

} // namespace

Q_DECLARE_METATYPE(tortureRequest)
Q_DECLARE_METATYPE(path)

class tst_siptorture : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    std::unique_ptr<sipPeers> m_peers;
    std::unique_ptr<baresipProcess> m_farEnd;
    std::unique_ptr<sip> m_sip;
    quint16 m_enginePort = 0;
    quint16 m_proxyPort = 0;
    // Where the requests of the row go.
    quint16 m_target = 0;
    QUdpSocket m_sender;
    QUdpSocket m_callee;
    // The connection line of the callee's answer, and the methods it was sent.
    QByteArray m_calleeConnection;
    QList<QByteArray> m_calleeSaw;
    // The number of the next request sent, in its Call-ID.
    int m_sent = 0;
    QList<int> m_incoming;
    QList<int> m_answered;
    QList<int> m_hungUp;
    // The caller names of the incoming calls, by call id.
    QMap<int, QString> m_callerNames;
    // Final answers by Call-ID number, and the Call-IDs that rang (got a 180).
    QMap<int, int> m_finals;
    QSet<int> m_rang;
    // The engine the worker drives, for what its screen counted.
    engine::linphoneEndpoint* m_engine = nullptr;

    void readAnswers()
    {
        static const QRegularExpression callId(QStringLiteral("\\nCall-ID: torture-(\\d+)@"));
        while (m_sender.hasPendingDatagrams()) {
            const QByteArray answer = m_sender.receiveDatagram().data();
            if (!answer.startsWith("SIP/2.0 "))
                continue;
            const int status = answer.mid(8, 3).toInt();
            const auto match = callId.match(QString::fromLatin1(answer.left(answer.indexOf("\r\n\r\n"))));
            if (!match.hasMatch())
                continue;
            const int n = match.captured(1).toInt();
            if (status == 180)
                m_rang.insert(n);
            if (status >= 200 && !m_finals.contains(n))
                m_finals.insert(n, status);
            // Only an INVITE's final answer is acknowledged.
            if (status >= 300 && answer.contains("\nCSeq: 1 INVITE"))
                acknowledge(answer);
        }
    }

    // The ACK of a refusal, so that it is not sent again.
    void acknowledge(const QByteArray& answer)
    {
        QByteArray ack = "ACK sip:alice@127.0.0.1:" + QByteArray::number(m_target) + " SIP/2.0\r\n";
        for (const QByteArray& line : answer.left(answer.indexOf("\r\n\r\n")).split('\n')) {
            const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
            if (name == "via" || name == "from" || name == "to" || name == "call-id")
                ack += line.trimmed() + "\r\n";
        }
        ack += "CSeq: 1 ACK\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n";
        m_sender.writeDatagram(ack, QHostAddress::LocalHost, m_target);
    }

    // The raw callee answers every request with 200, an INVITE with its SDP.
    void answerAsCallee()
    {
        while (m_callee.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = m_callee.receiveDatagram();
            const QByteArray request = datagram.data();
            const QByteArray method = request.left(request.indexOf(' '));
            if (request.startsWith("SIP/") || method.isEmpty())
                continue;
            m_calleeSaw.append(method);
            if (method == "ACK")
                continue;
            QByteArray answer = "SIP/2.0 200 OK\r\n";
            for (const char* name : {"via", "from", "to", "call-id", "cseq"}) {
                const bool untaggedTo = qstrcmp(name, "to") == 0;
                for (const QByteArray& line : headerLines(request, name))
                    answer += line + (untaggedTo && !line.contains(";tag=") ? ";tag=callee" : "") + "\r\n";
            }
            const QByteArray body = method == "INVITE" ? sdpWith(m_calleeConnection) : QByteArray();
            answer += "Contact: <sip:" + rawCallee.toLatin1() + "@127.0.0.1:" + QByteArray::number(m_callee.localPort())
                      + ">\r\n";
            if (!body.isEmpty())
                answer += "Content-Type: application/sdp\r\n";
            answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
            m_callee.writeDatagram(answer, datagram.senderAddress(), datagram.senderPort());
        }
    }

    // OPTIONS from the registrar gets its answer: whatever the engine had
    // on its socket before has been screened then.
    [[nodiscard]] bool answersTheRegistrar()
    {
        const int n = m_sent++;
        const QByteArray options = withMethod("OPTIONS").build(m_proxyPort, m_sender.localPort(), n);
        if (m_sender.writeDatagram(options, QHostAddress::LocalHost, m_proxyPort) != options.size())
            return false;
        return QTest::qWaitFor([&] { return m_finals.value(n) == 200; }, scaledMs(peerTimeoutMs));
    }

    // How many copies from the first on rang.
    int rangFrom(int first, int end) const
    {
        int count = 0;
        for (int n = first; n < end; ++n)
            count += m_rang.contains(n);
        return count;
    }

    // How many copies from the first on got an answer, provisional or final.
    int answeredFrom(int first, int end) const
    {
        int count = 0;
        for (int n = first; n < end; ++n)
            count += m_finals.contains(n) || m_rang.contains(n);
        return count;
    }

    // The engine's UDP port, from the Contact of its registration.
    quint16 enginePort()
    {
        static const QRegularExpression port(QStringLiteral("@127\\.0\\.0\\.1:(\\d+)"));
        const auto registers = registersOfAlice(*m_peers);
        return registers.isEmpty() ? 0 : port.match(registers.last().contact).captured(1).toUShort();
    }

    // A call to baresip connects and ends.
    [[nodiscard]] bool callsTheFarEnd()
    {
        const qsizetype answered = m_answered.size();
        m_sip->makeCall(farEnd);
        if (!QTest::qWaitFor([&] { return m_answered.size() > answered; }, scaledMs(peerTimeoutMs)))
            return false;
        const int id = m_answered.last();
        const qsizetype ended = m_hungUp.count(id);
        m_sip->hangup(id);
        return QTest::qWaitFor([&] { return m_hungUp.count(id) > ended; }, scaledMs(peerTimeoutMs));
    }

    static void streamRows()
    {
        QTest::addColumn<sipTransport>("transport");
        QTest::newRow("tcp") << sipTransport::tcp;
        QTest::newRow("tls") << sipTransport::tls;
    }

    // Alice's account moves to transport and is registered over it: a
    // request through the registrar reaches her there. Until her new
    // binding is saved the registrar finds none and says so.
    [[nodiscard]] bool registersOver(sipTransport transport)
    {
        const QString name = transport == sipTransport::tls ? QStringLiteral("tls") : QStringLiteral("tcp");
        m_sip->createAccount(QString::fromLatin1(kamailioProcess::host), alice, alicePassword, QString(), name,
                             m_peers->proxy().port(transport));
        if (!QTest::qWaitFor([&] { return registersOfAlice(*m_peers).last().transport == name; },
                             scaledMs(peerTimeoutMs)))
            return false;
        constexpr int attempts = 50;
        for (int i = 0; i < attempts; ++i) {
            const int n = m_sent++;
            const QByteArray options = withMethod("OPTIONS").build(m_proxyPort, m_sender.localPort(), n);
            if (m_sender.writeDatagram(options, QHostAddress::LocalHost, m_proxyPort) != options.size())
                return false;
            // Right after a registration over a new connection the registrar
            // may not reach it yet: a request then fails (477) or, on a busy
            // machine, goes unanswered for a while; the next one gets through.
            if (!QTest::qWaitFor([&] { return m_finals.contains(n); }, scaledMs(peerTimeoutMs)))
                continue;
            if (m_finals.value(n) == 200)
                return m_sip->registrationState() == SipRegistrationState::Registered;
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The certificate names the address the account reaches the
        // registrar at over every transport: its credentials stay its own.
        m_peers = startPeers(QString::fromLatin1(kamailioProcess::host));
        QVERIFY(m_peers);
        m_farEnd = std::make_unique<baresipProcess>();
        QVERIFY2(m_farEnd->start(farEnd, m_peers->proxy().harnessPassword(), m_peers->proxy().address(sipTransport::udp)),
                 qPrintable(m_farEnd->errorString()));
        auto engine = std::make_unique<engine::linphoneEndpoint>();
        m_engine = engine.get();
        engine::tlsSettings tls;
        tls.rootCaFile = m_peers->proxy().caCertificatePath();
        m_sip = std::make_unique<sip>(handOver(std::move(engine)),
                                      engineConfigIn(m_root.path(), QStringLiteral("Zuv torture test")), tls);
        connect(m_sip.get(), &sip::callIncoming, this,
                [this](int id, int, const QString&, const QString&, const QString& name) {
                    m_incoming.append(id);
                    m_callerNames.insert(id, name);
                });
        connect(m_sip.get(), &sip::callAnswered, this, [this](int id, bool outgoing) {
            if (outgoing)
                m_answered.append(id);
        });
        connect(m_sip.get(), &sip::callHangup, this, [this](int id) { m_hungUp.append(id); });
        m_sip->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("test"));
        QTRY_VERIFY_WITH_TIMEOUT(m_sip->isInitialized(), peerTimeoutMs);
        m_sip->createAccount(QString::fromLatin1(kamailioProcess::host), alice, alicePassword, QString(),
                             QStringLiteral("udp"), m_peers->proxy().port(sipTransport::udp));
        QTRY_COMPARE_WITH_TIMEOUT(m_sip->registrationState(), SipRegistrationState::Registered, peerTimeoutMs);
        m_enginePort = enginePort();
        QVERIFY(m_enginePort > 0);
        m_proxyPort = m_peers->proxy().port(sipTransport::udp);
        QVERIFY(m_sender.bind(QHostAddress::LocalHost, 0));
        connect(&m_sender, &QUdpSocket::readyRead, this, &tst_siptorture::readAnswers);
        QVERIFY(m_callee.bind(QHostAddress::LocalHost, 0));
        connect(&m_callee, &QUdpSocket::readyRead, this, &tst_siptorture::answerAsCallee);
        QVERIFY2(m_peers->registerContact(rawCallee, m_peers->proxy().harnessPassword(), m_callee.localPort(),
                                          sipTransport::udp),
                 qPrintable(m_peers->errorString()));
    }

    void cleanupTestCase()
    {
        m_sip.reset();
        m_farEnd.reset();
        m_peers.reset();
    }

    void survives_data()
    {
        QTest::addColumn<tortureRequest>("request");
        QTest::addColumn<int>("copies");
        QTest::addColumn<path>("route");
        // The final answer to each copy that did not ring; 0: the library's
        // own, whatever it is (a message it drops gets none). Straight to the
        // engine's port no copy gets an answer.
        QTest::addColumn<int>("refusal");
        // How many copies the softphone reported as calls (the user then refuses them).
        QTest::addColumn<int>("calls");
        const QByteArray k1(1000, 'k');
        const QByteArray k20(20000, 'k');
        const QByteArray k60(60000, 'k');
        // Each request straight to the engine, and through the registrar
        // unless registrarRefusal is -1 (kamailio does not pass it to alice).
        const auto row = [](const char* name, const tortureRequest& r, int copies, int registrarRefusal, int calls) {
            QTest::addRow("straight: %s", name) << r << copies << path::direct << -1 << 0;
            if (registrarRefusal >= 0)
                QTest::addRow("registrar: %s", name) << r << copies << path::registrar << registrarRefusal << calls;
        };
        row("MESSAGE outside a dialog", withMethod("MESSAGE"), 1, 405, 0);
        row("SUBSCRIBE outside a dialog", withMethod("SUBSCRIBE", "Event: presence\r\nExpires: 60\r\n"), 1, 405, 0);
        row("NOTIFY outside a dialog", withMethod("NOTIFY", "Event: presence\r\nSubscription-State: active\r\n"), 1,
            481, 0);
        row("INFO outside a dialog", withMethod("INFO"), 1, 481, 0);
        row("PUBLISH", withMethod("PUBLISH", "Event: presence\r\n"), 1, 405, 0);
        row("unknown method", withMethod("FROBNICATE"), 1, 501, 0);
        tortureRequest named;
        named.toName = k1;
        // Where the gate cuts display names too long for the library, such a call rings.
        const bool cutsNames = engine::sipRequestGate().screen(named.build(5060, 5060, 0), true, true).pass;
        row("To name of 1,000", named, 1, cutsNames ? 0 : 400, cutsNames ? 1 : 0);
        named = {};
        named.fromName = k60;
        row("From name of 60,000", named, 1, 513, 0);
        named = {};
        named.contactName = k20;
        row("Contact name of 20,000", named, 1, 513, 0);
        named = {};
        named.requestUser = k1;
        row("request user of 1,000", named, 1, -1, 0);
        named = {};
        named.requestUser = k20;
        row("request user of 20,000", named, 1, -1, 0);
        named = {};
        named.fromUser = k20;
        row("From user of 20,000", named, 1, 513, 0);
        named = {};
        named.contactName = k60;
        row("Contact name of 60,000", named, 1, 513, 0);
        // kamailio itself takes seconds over a user of this length.
        named = {};
        named.contactUser = k60;
        row("Contact user of 60,000", named, 1, -1, 0);
        tortureRequest odd;
        odd.extraHeaders = manyHeaders(5000);
        row("5,000 headers", odd, 1, 513, 0);
        odd.extraHeaders = "P-Asserted-Identity: <sip:" + k1 + "@127.0.0.1>\r\n";
        row("P-Asserted-Identity of 1,000", odd, 1, 400, 0);
        odd = {};
        odd.contentLength = "99999";
        row("Content-Length past the end", odd, 1, 400, 0);
        // The copies after the first would be its body if the softphone took them as one stream.
        odd.contentLength = "9999";
        row("Content-Length 9999, then more", odd, 3, 400, 0);
        // kamailio drops these two itself.
        odd.contentLength = "-5";
        row("Content-Length -5", odd, 1, -1, 0);
        odd.contentLength = "abc";
        row("Content-Length abc", odd, 1, -1, 0);
        odd = {};
        odd.body = binary(1024);
        row("binary body", odd, 1, 488, 0);
        odd.body = manyMediaLines(1000);
        row("SDP with 1,000 media lines", odd, 1, 513, 0);
        row("payload type 200", offering(sdpWith("c=IN IP4 127.0.0.1", "0 200")), 1, 488, 0);
        row("group media address", offering(sdpWith("c=IN IP4 224.0.0.1/127")), 1, 488, 0);
        row("media address 999.999.999.999", offering(sdpWith("c=IN IP4 999.999.999.999")), 1, 488, 0);
        row("media address 0.0.0.0, sending", offering(sdpWith("c=IN IP4 0.0.0.0")), 1, 488, 0);
        row("media address 0.0.0.0, on hold", offering(sdpWith("c=IN IP4 0.0.0.0", "0", "a=sendonly\r\n")), 1, 0,
            1);
        row("flood of INVITEs", tortureRequest{}, 300, 486, 4);
        // The library skips what comes before a start line; the screen reads
        // the message as the library will.
        row("long caller name after CR LF CR LF", longCaller("\r\n\r\n"), 1, -1, 0);
        row("long caller name after a space", longCaller(" "), 1, -1, 0);
        row("long caller name after a junk line", longCaller("junk line\r\n"), 1, -1, 0);
        row("long caller name after a line feed", longCaller("\n"), 1, -1, 0);
    }

    void survives()
    {
        QFETCH(tortureRequest, request);
        QFETCH(int, copies);
        QFETCH(path, route);
        QFETCH(int, refusal);
        QFETCH(int, calls);
        m_incoming.clear();
        const qsizetype hungUp = m_hungUp.size();
        // Nothing of an earlier row is still on its way to the engine.
        QVERIFY(answersTheRegistrar());
        m_target = route == path::direct ? m_enginePort : m_proxyPort;
        const int first = m_sent;
        for (int i = 0; i < copies; ++i) {
            const QByteArray datagram = request.build(m_target, m_sender.localPort(), m_sent++);
            QCOMPARE(m_sender.writeDatagram(datagram, QHostAddress::LocalHost, m_target), datagram.size());
            // A flood goes in bursts as fast as they are answered: more at once only fill the socket's buffer.
            if (refusal > 0 && (i + 1) % floodBurst == 0)
                QTRY_VERIFY_WITH_TIMEOUT(answeredFrom(first, m_sent) == m_sent - first, peerTimeoutMs);
        }
        const int end = m_sent;
        if (route == path::direct) {
            // Only the registrar may send requests: the copies went unanswered.
            QVERIFY(answersTheRegistrar());
            QCOMPARE(answeredFrom(first, end), 0);
            QCOMPARE(m_incoming.size(), 0);
        } else {
            // A flood may be turned away as busy before the call limit fills:
            // the copies that rang are its calls, at least one and at most the limit.
            if (calls > 1) {
                const int rang = rangFrom(first, end);
                QVERIFY2(rang >= 1 && rang <= calls, qPrintable(QString::number(rang)));
                calls = rang;
            }
            // The calls are refused as a user would; every copy then has its final answer.
            QTRY_COMPARE_WITH_TIMEOUT(m_incoming.size(), calls, peerTimeoutMs);
            for (int id : std::as_const(m_incoming))
                m_sip->hangup(id);
            if (refusal != 0)
                QTRY_COMPARE_WITH_TIMEOUT(answeredFrom(first, end), copies, peerTimeoutMs);
            QTRY_COMPARE_WITH_TIMEOUT(m_hungUp.size() - hungUp, qsizetype(calls), peerTimeoutMs);
            int refused = 0;
            for (int n = first; n < end; ++n)
                refused += m_finals.value(n) == refusal;
            if (refusal != 0)
                QCOMPARE(refused, copies - calls);
        }

        QVERIFY(answersTheRegistrar());
        QCOMPARE(m_sip->registrationState(), SipRegistrationState::Registered);
        QVERIFY2(callsTheFarEnd(), qPrintable(m_farEnd->output()));
    }

    // An answer whose media the softphone must not send to ends the call
    // before the library takes it: it never learns the address.
    void refusesUnusableAnswers_data()
    {
        QTest::addColumn<QByteArray>("connection");
        QTest::newRow("group") << QByteArray("c=IN IP4 224.0.0.1/127");
        QTest::newRow("no address") << QByteArray("c=IN IP4 999.999.999.999");
        QTest::newRow("unspecified, sending") << QByteArray("c=IN IP4 0.0.0.0");
    }

    void refusesUnusableAnswers()
    {
        QFETCH(QByteArray, connection);
        m_calleeConnection = connection;
        m_calleeSaw.clear();
        QList<int> started;
        const QMetaObject::Connection initialized = connect(
            m_sip.get(), &sip::callInitialized, this, [&started](int id, int, const QString&) { started.append(id); });
        const qsizetype answered = m_answered.size();
        // Call ids come round again: only a hang-up after this call counts.
        const qsizetype earlierHangUps = m_hungUp.size();
        m_sip->makeCall(rawCallee);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, peerTimeoutMs);
        disconnect(initialized);
        // The end may wait for the INVITE transaction's 32 s timeout, whose answer the gate took away.
        constexpr int inviteTransactionMs = 45000;
        QTRY_VERIFY_WITH_TIMEOUT(m_hungUp.indexOf(started.first(), earlierHangUps) >= 0, inviteTransactionMs);
        QVERIFY(m_calleeSaw.contains("INVITE"));
        // The library never took the answer: no ACK, no media, never answered.
        QVERIFY(!m_calleeSaw.contains("ACK"));
        QCOMPARE(m_answered.size(), answered);

        QVERIFY(answersTheRegistrar());
        QCOMPARE(m_sip->registrationState(), SipRegistrationState::Registered);
        QVERIFY2(callsTheFarEnd(), qPrintable(m_farEnd->output()));
    }

    // Hostile INVITEs straight to the engine's port race the requests the
    // registrar relays, a pair at a time as fast as they are answered: the
    // library takes none of them, answers every relayed one, and reads
    // nothing its screen did not pass.
    void survivesAFloodRacingTheRegistrar()
    {
        m_incoming.clear();
        QVERIFY(answersTheRegistrar());
        const engine::sipReadScreen::tally& counts = m_engine->screenCounts();
        const qint64 screenedBefore = counts.screened;
        constexpr int pairs = 1000;
        const int first = m_sent;
        QList<int> relayed;
        const auto allAnswered = [&] {
            return std::all_of(relayed.cbegin(), relayed.cend(), [this](int n) { return m_finals.value(n) == 200; });
        };
        for (int i = 0; i < pairs; ++i) {
            const QByteArray hostile = longCaller().build(m_enginePort, m_sender.localPort(), m_sent++);
            QCOMPARE(m_sender.writeDatagram(hostile, QHostAddress::LocalHost, m_enginePort), hostile.size());
            relayed.append(m_sent);
            const QByteArray ping = withMethod("OPTIONS").build(m_proxyPort, m_sender.localPort(), m_sent++);
            QCOMPARE(m_sender.writeDatagram(ping, QHostAddress::LocalHost, m_proxyPort), ping.size());
            if ((i + 1) % floodBurst == 0)
                QTRY_VERIFY_WITH_TIMEOUT(allAnswered(), peerTimeoutMs);
        }
        QTRY_VERIFY_WITH_TIMEOUT(allAnswered(), peerTimeoutMs);
        QCOMPARE(answeredFrom(first, m_sent), pairs);
        QCOMPARE(m_incoming.size(), 0);
        QVERIFY(counts.screened - screenedBefore >= 2 * pairs);
        QVERIFY(counts.handedBytes <= counts.passedBytes);

        QVERIFY(answersTheRegistrar());
        QCOMPARE(m_sip->registrationState(), SipRegistrationState::Registered);
        QVERIFY2(callsTheFarEnd(), qPrintable(m_farEnd->output()));
    }

    // Over TCP and TLS the softphone connects out to the registrar and
    // listens nowhere; it registers and calls over that connection.
    void listensNowhere_data() { streamRows(); }

    void listensNowhere()
    {
        QFETCH(sipTransport, transport);
        QVERIFY(registersOver(transport));
        QVERIFY(!listensForConnections());
        QVERIFY(answersTheRegistrar());
        QVERIFY2(callsTheFarEnd(), qPrintable(m_farEnd->output()));
    }

    // A caller name longer than the library takes, through the registrar
    // over a connection (the registrar does not authenticate calls): the
    // call rings with the name cut, or where the gate does not cut names is
    // refused; either way the softphone goes on.
    void takesALongCallerName_data() { streamRows(); }

    void takesALongCallerName()
    {
        QFETCH(sipTransport, transport);
        QVERIFY(registersOver(transport));
        m_incoming.clear();
        const qsizetype hungUp = m_hungUp.size();
        QVERIFY(answersTheRegistrar());
        m_target = m_proxyPort;
        const int n = m_sent++;
        const QByteArray invite = longCaller().build(m_proxyPort, m_sender.localPort(), n);
        QCOMPARE(m_sender.writeDatagram(invite, QHostAddress::LocalHost, m_proxyPort), invite.size());
        if (engine::sipRequestGate().screen(invite, true, true).pass) {
            QTRY_COMPARE_WITH_TIMEOUT(m_incoming.size(), 1, peerTimeoutMs);
            QTRY_VERIFY_WITH_TIMEOUT(m_rang.contains(n), peerTimeoutMs);
            const QString name = m_callerNames.value(m_incoming.first());
            QVERIFY2(!name.isEmpty() && name.size() <= engine::sipRequestGate::maxLineLength, qPrintable(name));
            m_sip->hangup(m_incoming.first());
            QTRY_COMPARE_WITH_TIMEOUT(m_hungUp.size() - hungUp, 1, peerTimeoutMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_finals.value(n), 400, peerTimeoutMs);
            QCOMPARE(m_incoming.size(), 0);
        }

        QVERIFY(answersTheRegistrar());
        QCOMPARE(m_sip->registrationState(), SipRegistrationState::Registered);
        QVERIFY2(callsTheFarEnd(), qPrintable(m_farEnd->output()));
    }
};

QTEST_GUILESS_MAIN(tst_siptorture)
#include "tst_siptorture.moc"
