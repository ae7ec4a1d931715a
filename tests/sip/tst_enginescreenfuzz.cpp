// The engine on liblinphone against hostile SIP from the one source whose
// requests it takes, its registrar: here a raw peer of the test's own, so
// that any bytes at all reach the engine, over UDP and over TCP split across
// segments. A corpus of hostile messages and mutations of them (leading
// bytes, folded lines, lengths, compact names, bare line feeds, long names in
// every address header, flipped bytes and cuts). After each the engine still
// answers OPTIONS; in the end the screen judged every message sent and the
// library read nothing but the bytes the screen passed.
#include "sip/engine/account.h"
#include "sip/engine/call.h"
#include "sip/engine/linphoneendpoint.h"
#include "sip/engine/sipstreamframer.h"
#include "tests/sip/engineconfig.h"
#include "tests/support/freeport.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <memory>
#include <utility>
#include <vector>

using namespace zuv::engine;

namespace {

constexpr int answerTimeoutMs = 15000;
constexpr int mutationsPerTransport = 160;
const QByteArray longName(1100, 'k');
const QByteArray sdp = "v=0\r\no=far 1 1 IN IP4 127.0.0.1\r\ns=-\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n"
                       "m=audio 40000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";

// The headers the library parses as addresses with a display name.
const QList<QByteArray> addressHeaders{"From",           "To",          "Contact",
                                       "Reply-To",       "Refer-To",    "Referred-By",
                                       "P-Asserted-Identity", "P-Preferred-Identity", "Remote-Party-ID",
                                       "Diversion",      "Record-Route", "Route"};

// The value of a message's first header named name (any case), or none.
QByteArray headerValue(const QByteArray& message, const QByteArray& name)
{
    for (const QByteArray& line : message.left(message.indexOf("\r\n\r\n")).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

// A case as the log shows it: long names named, line breaks and other bytes escaped.
QString printable(const QByteArray& bytes)
{
    const QByteArray shown = QByteArray(bytes).replace(longName, "{long name}").left(3000);
    return QString::fromLatin1(shown.toPercentEncoding(" :;<>=@/\",.-+*!~'()[]{}?&$#|^`"));
}

// A request from the registrar; n makes its Call-ID, branch and tag its own.
struct request
{
    QByteArray method;
    QByteArray uri = "sip:alice@127.0.0.1";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Content-Length as sent; the body's length when empty.
    QByteArray contentLength;

    request(const QByteArray& verb, const QByteArray& via, int n)
        : method(verb)
    {
        const QByteArray tag = QByteArray::number(n);
        headers = {{"Via", via + ";branch=z9hG4bK-fuzz" + tag},
                   {"Max-Forwards", "70"},
                   {"From", "\"Far\" <sip:far" + tag + "@127.0.0.1>;tag=f" + tag},
                   {"To", "<sip:alice@127.0.0.1>"},
                   {"Call-ID", "fuzz-" + tag + "@127.0.0.1"},
                   {"CSeq", "1 " + verb},
                   {"Contact", "<sip:far" + tag + "@127.0.0.1>"}};
        if (verb == "INVITE") {
            headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/sdp")));
            body = sdp;
        }
    }

    void set(const QByteArray& name, const QByteArray& value)
    {
        for (auto& header : headers) {
            if (header.first == name) {
                header.second = value;
                return;
            }
        }
        headers.append(qMakePair(name, value));
    }

    QByteArray text() const
    {
        QByteArray m = method + ' ' + uri + " SIP/2.0\r\n";
        for (const auto& [name, value] : headers)
            m += name + ": " + value + "\r\n";
        m += "Content-Length: " + (contentLength.isEmpty() ? QByteArray::number(body.size()) : contentLength)
             + "\r\n\r\n";
        return m + body;
    }
};

// The hostile messages of a run, each with a Call-ID of its own where it keeps one.
class hostileCorpus
{
public:
    explicit hostileCorpus(const QByteArray& via)
        : m_via(via)
    {
    }

    QList<QByteArray> build(bool datagrams)
    {
        longNames();
        methods();
        sizes(datagrams);
        bodies();
        crashMutations();
        randomMutations();
        return m_cases;
    }

private:
    request next(const QByteArray& method = "INVITE") { return request(method, m_via, ++m_count); }

    // The INVITE whose long caller name crashed the library.
    request longCaller()
    {
        request r = next();
        r.set("From", '"' + longName + "\" <sip:far@127.0.0.1>;tag=f" + QByteArray::number(m_count));
        return r;
    }

    void longNames()
    {
        for (const QByteArray& header : addressHeaders) {
            for (const QByteArray& name : {'"' + longName + '"', longName, '"' + longName + "\\\"\""}) {
                request r = next();
                const QByteArray params = header == "From" ? ";tag=f" + QByteArray::number(m_count) : QByteArray();
                r.set(header, name + " <sip:far@127.0.0.1;lr>" + params);
                m_cases.append(r.text());
            }
        }
        // Several at once, and a long name after a short one in a list.
        request r = longCaller();
        r.set("To", '"' + longName + "\" <sip:alice@127.0.0.1>");
        r.set("Contact", '"' + longName + "\" <sip:far@127.0.0.1>");
        m_cases.append(r.text());
        r = next();
        r.set("Record-Route", "<sip:p@127.0.0.1;lr>, \"" + longName + "\" <sip:q@127.0.0.1;lr>");
        m_cases.append(r.text());
    }

    void methods()
    {
        for (const char* method : {"MESSAGE", "SUBSCRIBE", "PUBLISH", "NOTIFY", "INFO", "BYE", "REFER", "UPDATE",
                                   "PRACK", "REGISTER", "FROBNICATE", "CANCEL", "ACK"}) {
            request r = next(method);
            r.body = "hello";
            r.set("Content-Type", "text/plain");
            m_cases.append(r.text());
        }
    }

    void sizes(bool datagrams)
    {
        request many = next();
        for (int i = 0; i < 5000; ++i)
            many.headers.append(qMakePair("X" + QByteArray::number(i), QByteArray("x")));
        m_cases.append(many.text());
        request longHeader = next();
        longHeader.set("X-Long", QByteArray(20000, 'x'));
        m_cases.append(longHeader.text());
        request longUser = next();
        longUser.set("Contact", "<sip:" + QByteArray(20000, 'u') + "@127.0.0.1>");
        m_cases.append(longUser.text());
        request longUri = next();
        longUri.uri = "sip:" + QByteArray(1100, 'a') + "@127.0.0.1";
        m_cases.append(longUri.text());
        // Past what one read of the library's connection takes: datagrams only.
        if (datagrams) {
            request huge = next();
            huge.set("X-Huge", QByteArray(60000, 'h'));
            m_cases.append(huge.text());
        }
    }

    void bodies()
    {
        for (const QByteArray& connection : {QByteArray("c=IN IP4 224.0.0.1/127"), QByteArray("c=IN IP4 999.1.1.1"),
                                             QByteArray("c=IN IP4 0.0.0.0"), QByteArray("c=IN IP6 ::ffff:zz")}) {
            request r = next();
            r.body = QByteArray(sdp).replace("c=IN IP4 127.0.0.1", connection);
            m_cases.append(r.text());
        }
        request binary = next();
        binary.body = QByteArray(1024, '\0');
        for (int i = 0; i < binary.body.size(); ++i)
            binary.body[i] = static_cast<char>((i * 131 + 7) % 256);
        m_cases.append(binary.text());
        request types = next();
        types.body = QByteArray(sdp).replace("RTP/AVP 0", "RTP/AVP 0 200 300");
        m_cases.append(types.text());
    }

    void crashMutations()
    {
        // Bytes before the start line that the library skips.
        for (const QByteArray& prefix : {QByteArray("\r\n\r\n"), QByteArray("\r\n"), QByteArray(" "), QByteArray("\t"),
                                         QByteArray("\n\n"), QByteArray("junk line\r\n"), QByteArray("\r\n \r\n")})
            m_cases.append(prefix + longCaller().text());
        // Folded header lines.
        request folded = longCaller();
        folded.set("From", '"' + longName + "\"\r\n <sip:far@127.0.0.1>;tag=f" + QByteArray::number(m_count));
        m_cases.append(folded.text());
        folded = longCaller();
        folded.set("From", '"' + longName.left(550) + "\r\n\t" + longName.left(550) + "\" <sip:far@127.0.0.1>;tag=f"
                               + QByteArray::number(m_count));
        m_cases.append(folded.text());
        folded = longCaller();
        folded.set("Contact", "\r\n \"" + longName + "\" <sip:far@127.0.0.1>");
        m_cases.append(folded.text());
        // Compact header names, one and all.
        for (const auto& [name, compact] : {std::pair{"From", "f"}, {"To", "t"}, {"Contact", "m"}, {"Via", "v"}}) {
            m_cases.append(longCaller().text().replace("\r\n" + QByteArray(name) + ":", "\r\n" + QByteArray(compact) + ":"));
        }
        m_cases.append(longCaller()
                           .text()
                           .replace("\r\nFrom:", "\r\nf:")
                           .replace("\r\nTo:", "\r\nt:")
                           .replace("\r\nContent-Length:", "\r\nl:"));
        // Bare line feeds.
        m_cases.append(longCaller().text().replace("\r\n", "\n"));
        m_cases.append(next().text().replace("\r\n", "\n"));
        // Lengths that lie.
        for (const QByteArray& length : {QByteArray("0"), QByteArray("1"), QByteArray("-1"), QByteArray("abc"),
                                         QByteArray("99999"), QByteArray("1e3"), QByteArray(" "),
                                         QByteArray::number(sdp.size() - 1), QByteArray::number(sdp.size() + 1),
                                         QByteArray::number(sdp.size() + 100)}) {
            request r = longCaller();
            r.contentLength = length;
            m_cases.append(r.text());
        }
        request twice = longCaller();
        twice.headers.append(qMakePair(QByteArray("Content-Length"), QByteArray("0")));
        m_cases.append(twice.text());
    }

    void randomMutations()
    {
        QRandomGenerator random(62);
        const qsizetype corpus = m_cases.size();
        for (int i = 0; i < mutationsPerTransport; ++i) {
            QByteArray text = m_cases[random.bounded(corpus)];
            const int steps = 1 + random.bounded(3);
            for (int step = 0; step < steps && !text.isEmpty(); ++step) {
                const qsizetype at = random.bounded(text.size());
                switch (random.bounded(6)) {
                case 0:
                    text[at] = static_cast<char>(text[at] ^ (1 + random.bounded(255)));
                    break;
                case 1:
                    text.insert(at, random.bounded(2) ? "\r\n" : " ");
                    break;
                case 2:
                    text.remove(at, 1 + random.bounded(40));
                    break;
                case 3:
                    text.truncate(qMax<qsizetype>(1, at));
                    break;
                case 4:
                    text.replace("\"Far\"", '"' + longName + '"');
                    break;
                default:
                    text.insert(at, "\r\n\"" + longName + "\"\r\n");
                    break;
                }
            }
            if (!text.isEmpty())
                m_cases.append(text);
        }
    }

    QByteArray m_via;
    int m_count = 0;
    QList<QByteArray> m_cases;
};

// Refuses every call at once: the calls the screen lets in end.
class refusingAccount : public account
{
public:
    using account::account;

    void onRegState(const regStateInfo& info) override { registered = info.code == 200 && info.expiration > 0; }
    void onIncomingCall(const incomingCallParam& param) override
    {
        std::erase_if(calls, [](const std::unique_ptr<call>& c) { return !c->isActive(); });
        calls.push_back(std::make_unique<call>(*this, param.callId));
        calls.back()->hangup(callOpParam{486, {}, false});
    }

    bool registered = false;
    std::vector<std::unique_ptr<call>> calls;
};

} // namespace

class tst_enginescreenfuzz : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    std::unique_ptr<linphoneEndpoint> m_engine;
    std::unique_ptr<refusingAccount> m_account;
    bool m_datagrams = true;
    QUdpSocket m_udp;
    QTcpServer m_server;
    QTcpSocket* m_connection = nullptr;
    // The engine's cutting of what the test sent on this connection.
    sipStreamFramer m_toEngine;
    qsizetype m_unframed = 0;
    bool m_broken = false;
    quint16 m_enginePort = 0;
    // Messages sent to the engine that its screen is to judge; those sent
    // on the connection the test speaks on now; and of those, the ones the
    // engine has read for sure: all sent before an OPTIONS it answered.
    // A connection that goes may take messages nobody read with it.
    qint64 m_sent = 0;
    qint64 m_sentHere = 0;
    qint64 m_confirmed = 0;
    qint64 m_confirmedHere = 0;
    QHash<QByteArray, qint64> m_marks;
    int m_registers = 0;
    QSet<QByteArray> m_answered;
    QRandomGenerator m_segments{62};
    QList<QByteArray> m_queued;

    QByteArray via() const
    {
        const quint16 port = m_datagrams ? m_udp.localPort() : m_server.serverPort();
        return (m_datagrams ? "SIP/2.0/UDP 127.0.0.1:" : "SIP/2.0/TCP 127.0.0.1:") + QByteArray::number(port);
    }

    // Sends bytes to the engine: one datagram, or segments of its connection.
    void send(const QByteArray& bytes)
    {
        if (m_datagrams) {
            ++m_sent;
            ++m_sentHere;
            QCOMPARE(m_udp.writeDatagram(bytes, QHostAddress::LocalHost, m_enginePort), bytes.size());
            return;
        }
        // What the engine says while a message goes out in segments is
        // answered after it, not inside it.
        m_queued.append(bytes);
        if (m_queued.size() > 1)
            return;
        while (!m_queued.isEmpty()) {
            const QByteArray next = m_queued.first();
            sendSegments(next);
            m_queued.removeFirst();
        }
    }

    void sendSegments(const QByteArray& bytes)
    {
        QVERIFY(m_connection);
        m_toEngine.append(bytes.constData(), bytes.size());
        m_unframed += bytes.size();
        while (const auto message = m_toEngine.next()) {
            const bool counted = message->count('\r') + message->count('\n') < message->size();
            m_sent += counted;
            m_sentHere += counted;
            m_unframed -= message->size();
        }
        m_broken = m_toEngine.broken();
        // Each segment on its own; the engine may read in between.
        QTcpSocket* const connection = m_connection;
        qsizetype from = 0;
        const int pieces = 1 + m_segments.bounded(4);
        for (int piece = 1; piece <= pieces; ++piece) {
            const qsizetype to = piece == pieces ? bytes.size() : from + m_segments.bounded(bytes.size() - from + 1);
            connection->write(bytes.mid(from, to - from));
            connection->flush();
            QCoreApplication::processEvents();
            from = to;
        }
    }

    // What the engine sent: registrations get their 200, refused calls their
    // ACK, answered OPTIONS are noted.
    void take(const QByteArray& message)
    {
        if (message.startsWith("REGISTER ")) {
            QByteArray ok = "SIP/2.0 200 OK\r\n";
            for (const char* name : {"Via", "From", "To", "Call-ID", "CSeq"})
                ok += QByteArray(name) + ": " + headerValue(message, name) + (qstrcmp(name, "To") == 0 ? ";tag=r" : "")
                      + "\r\n";
            ok += "Contact: " + headerValue(message, "Contact") + ";expires=3600\r\nContent-Length: 0\r\n\r\n";
            ++m_registers;
            send(ok);
            return;
        }
        if (!message.startsWith("SIP/2.0 "))
            return;
        const int status = message.mid(8, 3).toInt();
        const QByteArray sequence = headerValue(message, "CSeq");
        if (status == 200 && sequence.endsWith("OPTIONS")) {
            const QByteArray callId = headerValue(message, "Call-ID");
            m_answered.insert(callId);
            m_confirmedHere = qMax(m_confirmedHere, m_marks.value(callId));
        }
        if (status >= 300 && sequence.endsWith("INVITE")) {
            QByteArray ack = "ACK sip:alice@127.0.0.1 SIP/2.0\r\n";
            for (const char* name : {"Via", "From", "To", "Call-ID"})
                ack += QByteArray(name) + ": " + headerValue(message, name) + "\r\n";
            ack += "CSeq: " + sequence.split(' ').first() + " ACK\r\nMax-Forwards: 70\r\nContent-Length: 0\r\n\r\n";
            send(ack);
        }
    }

    // The engine may open a connection before its last one is gone: the
    // one its registration comes on is the one the test speaks on.
    void connectionMade()
    {
        while (QTcpSocket* made = m_server.nextPendingConnection()) {
            auto fromEngine = std::make_shared<sipStreamFramer>();
            connect(made, &QTcpSocket::readyRead, this, [this, made, fromEngine] {
                const QByteArray bytes = made->readAll();
                fromEngine->append(bytes.constData(), bytes.size());
                while (const auto message = fromEngine->next()) {
                    if (message->startsWith("REGISTER ") && made != m_connection)
                        speakOn(made);
                    if (made == m_connection)
                        take(*message);
                }
            });
        }
    }

    void speakOn(QTcpSocket* connection)
    {
        m_confirmed += std::exchange(m_confirmedHere, 0);
        m_sentHere = 0;
        m_marks.clear();
        m_connection = connection;
        m_toEngine = {};
        m_unframed = 0;
        m_broken = false;
    }

    // The engine answers OPTIONS n: whatever it read before is handled.
    [[nodiscard]] bool answersOptions(int n)
    {
        const QByteArray callId = "fuzz-options-" + QByteArray::number(n) + "@127.0.0.1";
        request options("OPTIONS", via(), n);
        options.set("Call-ID", callId);
        send(options.text());
        m_marks.insert(callId, m_sentHere);
        return QTest::qWaitFor([&] { return m_answered.contains(callId); }, answerTimeoutMs);
    }

    // A new connection with a new registration, after the old one went.
    [[nodiscard]] bool registersAgain()
    {
        if (m_connection && m_connection->state() == QAbstractSocket::ConnectedState)
            m_connection->abort();
        const int before = m_registers;
        m_engine->handleIpChange();
        return QTest::qWaitFor([&] { return m_registers > before && m_account->registered; }, answerTimeoutMs);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        QVERIFY(m_udp.bind(QHostAddress::LocalHost, 0));
        // Only the engine of the row: an earlier one unregisters as it ends.
        connect(&m_udp, &QUdpSocket::readyRead, this, [this] {
            while (m_udp.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = m_udp.receiveDatagram();
                if (m_datagrams && datagram.senderPort() == m_enginePort)
                    take(datagram.data());
            }
        });
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, &tst_enginescreenfuzz::connectionMade);
    }

    void init()
    {
        m_engine = std::make_unique<linphoneEndpoint>();
        m_engine->libInit(engineConfigIn(m_root.path(), QStringLiteral("Zuv fuzz test")));
        m_engine->libStart();
    }

    void cleanup()
    {
        m_account.reset();
        m_engine.reset();
    }

    void survivesHostileInput_data()
    {
        QTest::addColumn<bool>("datagrams");
        QTest::newRow("udp") << true;
        QTest::newRow("tcp") << false;
    }

    void survivesHostileInput()
    {
        QFETCH(bool, datagrams);
        m_datagrams = datagrams;
        m_sent = m_sentHere = m_confirmed = m_confirmedHere = 0;
        const transportType type = datagrams ? transportType::udp : transportType::tcp;
        // A port of its own: other tests' peers on loopback know the usual range.
        const quint16 port = freeLoopbackSipPort();
        QVERIFY(port > 0);
        m_engine->transportCreate(type, transportConfig{port, 100, {}});
        m_enginePort = static_cast<quint16>(m_engine->transportPort(transportType::udp));
        m_account = std::make_unique<refusingAccount>(*m_engine);
        accountConfig settings;
        settings.idUri = QStringLiteral("sip:alice@127.0.0.1");
        const quint16 registrar = datagrams ? m_udp.localPort() : m_server.serverPort();
        settings.registrarUri =
            QStringLiteral("sip:127.0.0.1:%1;transport=%2").arg(registrar).arg(datagrams ? "udp" : "tcp");
        const sipReadScreen::tally& counts = m_engine->screenCounts();
        const qint64 screenedBefore = counts.screened;
        m_account->create(settings);
        QTRY_VERIFY_WITH_TIMEOUT(m_account->registered, answerTimeoutMs);

        const QList<QByteArray> cases = hostileCorpus(via()).build(datagrams);
        for (int n = 0; n < cases.size(); ++n) {
            const QPointer<QTcpSocket> sentOn = m_connection;
            send(cases[n]);
            // A connection that cannot be cut into messages is closed; one
            // that waits for more of a message is given up by the test.
            if (!datagrams && (m_broken || m_unframed > 0)) {
                if (m_broken)
                    QTRY_VERIFY_WITH_TIMEOUT(!sentOn || sentOn->state() != QAbstractSocket::ConnectedState,
                                             answerTimeoutMs);
                QVERIFY2(registersAgain(), qPrintable(QStringLiteral("case %1: %2").arg(n).arg(printable(cases[n]))));
            }
            QVERIFY2(answersOptions(n), qPrintable(QStringLiteral("case %1: %2").arg(n).arg(printable(cases[n]))));
        }

        // A read past the screen would leave a message the engine answered
        // after unjudged.
        const qint64 screened = counts.screened - screenedBefore;
        const qint64 confirmed = m_confirmed + m_confirmedHere;
        QVERIFY2(confirmed <= screened && screened <= m_sent,
                 qPrintable(QStringLiteral("%1 read for sure, %2 judged, %3 sent").arg(confirmed).arg(screened).arg(m_sent)));
        QVERIFY(confirmed > cases.size());
        // Passed messages of a read that broke its connection are never handed over.
        QVERIFY(counts.handedBytes <= counts.passedBytes);
    }
};

QTEST_GUILESS_MAIN(tst_enginescreenfuzz)
#include "tst_enginescreenfuzz.moc"
