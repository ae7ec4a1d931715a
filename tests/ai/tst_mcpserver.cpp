/*
 * Talks to a running MCP server over loopback HTTP and checks status codes, JSON-RPC envelopes and
 * the handling of calls whose tool has not answered yet. init() gives each test a new server on a
 * free port with four tools: one echoes, one fails, one stays silent until the test answers for
 * it, and one needs confirmation. Most tests send a request through exchange(), which waits for
 * the whole answer; those about parked calls mostly use httpExchange directly, because they must
 * act while the answer is outstanding. answers() runs once for each row of answers_data().
 */
#include "ai/mcpserver.h"
#include "tests/ai/httpexchange.h"
#include "tests/ai/testtool.h"

#include <QJsonArray>
#include <QPointer>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <vector>

using zuv::mcpServer;

namespace {

const QByteArray token = "test-token-0123456789";
const QByteArray auth = "Authorization: Bearer " + token + "\r\n";
// An upper bound only: the waits end as soon as their condition holds.
constexpr int waitMs = 20000;

// Builds a tools/call request with fixed arguments {"a":1}, which the echo test expects to find in
// its answer. The tool name is pasted in unescaped, so it must not contain quotes or backslashes.
QByteArray callBody(const QByteArray& tool, int id = 1)
{
    return R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":"tools/call","params":{"name":")" + tool
           + R"(","arguments":{"a":1}}})";
}

// The value at the path of keys and indexes.
QJsonValue dig(const QJsonValue& value, std::initializer_list<QVariant> steps)
{
    QJsonValue at = value;
    // An int step indexes an array and a step of another type is an object key. A step that does
    // not fit gives an undefined value instead of an assertion, so a wrong answer shows up in the
    // caller's comparison.
    for (const QVariant& step : steps)
        at = step.typeId() == QMetaType::Int ? at.toArray().at(step.toInt()) : at.toObject().value(step.toString());
    return at;
}

} // namespace

class tst_mcpServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void toolCallResults();
    void enabledToolsChooseWhatIsOffered();
    void clientLeavingWhileParkedIsForgotten();
    void stopDropsParkedCalls();
    void keptConnectionCountsEachRequest();
    void ninthParkedCallIsRefused();
    void parkedCallTimesOut();
    void oversizedBodyIsRefusedUnread();
    void startAndPortInUse();

private:
    // Sends the bytes and waits for the whole answer.
    std::unique_ptr<httpExchange> exchange(const QByteArray& bytes);

    std::unique_ptr<mcpServer> m_server;
    // The tests answer for this tool by hand and read its invoked list. A QPointer turns null if
    // the tool is deleted, so no dangling pointer stays behind after the server is gone.
    QPointer<testTool> m_silent;
    QPointer<testTool> m_confirmed;
};

void tst_mcpServer::init()
{
    m_server = std::make_unique<mcpServer>();
    m_server->setToken(QString::fromUtf8(token));
    m_server->registerTool(new testTool(QStringLiteral("echo"), testTool::mode::echo));
    m_server->registerTool(new testTool(QStringLiteral("failing"), testTool::mode::failing));
    m_silent = new testTool(QStringLiteral("silent"), testTool::mode::silent);
    m_server->registerTool(m_silent);
    // Works in echo mode like the first tool; the last argument alone sets it apart, and answers()
    // checks that a call to it is refused.
    m_confirmed = new testTool(QStringLiteral("confirmed"), testTool::mode::echo, true);
    m_server->registerTool(m_confirmed);
    QVERIFY(m_server->start(0, false));
    // start() was given port 0, so port() has to report the one really bound; the clients connect
    // to it.
    QVERIFY(m_server->port() != 0);
}

void tst_mcpServer::cleanup()
{
    m_server.reset();
}

std::unique_ptr<httpExchange> tst_mcpServer::exchange(const QByteArray& bytes)
{
    auto client = std::make_unique<httpExchange>(m_server->port());
    client->send(bytes);
    // A timeout only warns. The caller gets the client unfinished and has to notice that through
    // done() or status().
    if (!QTest::qWaitFor([&client] { return client->done(); }, waitMs))
        qWarning("no answer");
    return client;
}

void tst_mcpServer::answers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    // The JSON-RPC error code of the answer; 0: none looked at.
    QTest::addColumn<int>("code");

    const QByteArray ping = R"({"jsonrpc":"2.0","id":7,"method":"ping"})";
    QTest::newRow("no token") << httpExchange::post("/mcp", ping, {}) << 401 << 0;
    QTest::newRow("wrong token") << httpExchange::post("/mcp", ping, "Authorization: Bearer nope\r\n") << 401 << 0;
    QTest::newRow("foreign origin") << httpExchange::post("/mcp", ping, auth + "Origin: http://evil.example\r\n")
                                    << 403 << 0;
    // Browsers send the word null as the origin of pages without a usable one, such as sandboxed
    // frames. It must be refused, not taken for a missing header.
    QTest::newRow("null origin") << httpExchange::post("/mcp", ping, auth + "Origin: null\r\n") << 403 << 0;
    // The port in a local origin need not be the server's own; only the host decides here.
    QTest::newRow("local origin") << httpExchange::post("/mcp", ping, auth + "Origin: http://localhost:3000\r\n")
                                  << 200 << 0;
    QTest::newRow("ipv6 origin") << httpExchange::post("/mcp", ping, auth + "Origin: https://[::1]\r\n") << 200 << 0;
    QByteArray rebound = httpExchange::post("/mcp", ping, auth);
    rebound.replace("Host: 127.0.0.1", "Host: evil.example:8765");
    QTest::newRow("foreign host") << rebound << 403 << 0;
    // Carries a valid token so that the refusal comes from the method and not from missing
    // authorization.
    QTest::newRow("get mcp") << QByteArray("GET /mcp HTTP/1.1\r\nHost: localhost\r\n" + auth + "\r\n") << 405 << 0;
    // The health check is answered without a token.
    QTest::newRow("health") << QByteArray("GET /health HTTP/1.1\r\nHost: localhost\r\n\r\n") << 200 << 0;
    QTest::newRow("post health") << httpExchange::post("/health", ping, auth) << 404 << 0;
    QTest::newRow("other path") << httpExchange::post("/other", ping, auth) << 404 << 0;
    QTest::newRow("notification")
        << httpExchange::post("/mcp", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", auth) << 202 << 0;
    // The method's prefix decides, not the id: even with an id, and with a name that means
    // nothing, this gets no JSON-RPC answer.
    QTest::newRow("notification with id")
        << httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":3,"method":"notifications/x"})", auth) << 202 << 0;
    QTest::newRow("ping without id") << httpExchange::post("/mcp", R"({"jsonrpc":"2.0","method":"ping"})", auth)
                                     << 202 << 0;
    // An id of null counts as no id, so the ping is accepted like the one in the row before and
    // not answered.
    QTest::newRow("ping null id")
        << httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":null,"method":"ping"})", auth) << 202 << 0;
    // Text that does not parse gives -32700; the two rows after it parse but are not a single
    // request object, which gives -32600. These three are HTTP errors as well.
    QTest::newRow("malformed") << httpExchange::post("/mcp", "{\"jsonrpc\":", auth) << 400 << -32700;
    QTest::newRow("not an object") << httpExchange::post("/mcp", "[1, 2]", auth) << 400 << -32600;
    QTest::newRow("batch") << httpExchange::post("/mcp", "[" + ping + "," + ping + "]", auth) << 400 << -32600;
    // From here on the envelope is valid, so the HTTP status is 200 and the failure is found only
    // in the JSON-RPC error.
    QTest::newRow("unknown method")
        << httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":1,"method":"resources/list"})", auth) << 200 << -32601;
    QTest::newRow("method case") << httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":1,"method":"PING"})", auth)
                                 << 200 << -32601;
    // The method exists but its parameters name no usable tool, hence -32602 and not the -32601 of
    // an unknown method.
    QTest::newRow("unknown tool") << httpExchange::post("/mcp", callBody("nope"), auth) << 200 << -32602;
    QTest::newRow("nameless call")
        << httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":1,"method":"tools/call"})", auth) << 200 << -32602;
    QTest::newRow("confirmed tool") << httpExchange::post("/mcp", callBody("confirmed"), auth) << 200 << -32602;
}

void tst_mcpServer::answers()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(int, code);

    const auto client = exchange(request);
    QVERIFY(client->done());
    QCOMPARE(client->status(), status);
    // These statuses come with an empty body, unlike the 400 rows, whose body holds the error
    // envelope.
    if (status == 202 || status == 401 || status == 403 || status == 405)
        QVERIFY(client->body().isEmpty());
    // toInt() gives 0 when the error is missing, so an answer without one fails against a nonzero
    // code.
    if (code != 0)
        QCOMPARE(client->json().value("error").toObject().value("code").toInt(), code);
    if (QByteArray(QTest::currentDataTag()) == "confirmed tool") {
        QVERIFY(client->json().value("error").toObject().value("message").toString().contains("confirmation"));
        // The call has to be turned down before the tool is started, not after.
        QVERIFY(m_confirmed->invoked.isEmpty());
    }
}

void tst_mcpServer::toolCallResults()
{
    // Asks for a protocol version the server does not have and expects the server's own in return,
    // not a refusal. The id is a string and has to come back as one.
    auto initialize = exchange(httpExchange::post(
        "/mcp", R"({"jsonrpc":"2.0","id":"a","method":"initialize","params":{"protocolVersion":"1999-01-01"}})", auth));
    QCOMPARE(initialize->json().value("id").toString(), QStringLiteral("a"));
    const QJsonObject info = initialize->json().value("result").toObject();
    QCOMPARE(info.value("protocolVersion").toString(), QStringLiteral("2025-06-18"));
    QCOMPARE(info.value("serverInfo").toObject().value("name").toString(), QStringLiteral("zuv-mcp"));

    auto ping = exchange(httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":9,"method":"ping"})", auth));
    QCOMPARE(ping->json().value("id").toInt(), 9);
    QCOMPARE(ping->json().value("result").toObject(), QJsonObject());

    auto echo = exchange(httpExchange::post("/mcp", callBody("echo", 4), auth));
    QCOMPARE(echo->status(), 200);
    QCOMPARE(echo->json().value("id").toInt(), 4);
    const QJsonObject result = echo->json().value("result").toObject();
    QCOMPARE(result.value("content").toArray().at(0).toObject().value("text").toString(), QStringLiteral("echo:{\"a\":1}"));
    // Success is shown by the absence of isError, not by a false value.
    QVERIFY(!result.contains("isError"));

    // A tool that fails is still a successful JSON-RPC call: the failure is in the result, marked
    // by isError, and there is no error object.
    auto failing = exchange(httpExchange::post("/mcp", callBody("failing"), auth));
    const QJsonObject failure = failing->json().value("result").toObject();
    QCOMPARE(failure.value("isError").toBool(), true);
    QCOMPARE(failure.value("content").toArray().at(0).toObject().value("text").toString(), QStringLiteral("Error: boom"));

    // A call without an id still runs and is answered, without an id.
    auto anonymous = exchange(httpExchange::post(
        "/mcp", R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"echo"}})", auth));
    QCOMPARE(anonymous->status(), 200);
    QVERIFY(!anonymous->json().contains("id"));
    // The request had no arguments, and the tool gets an empty object in their place.
    QCOMPARE(anonymous->json().value("result").toObject().value("content").toArray().at(0).toObject().value("text"),
             QStringLiteral("echo:{}"));
}

void tst_mcpServer::enabledToolsChooseWhatIsOffered()
{
    const QByteArray list = R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})";
    // Sends a new tools/list request on each call, so it shows the choice in force at that moment.
    auto names = [&] {
        QStringList offered;
        const QJsonArray tools = dig(exchange(httpExchange::post("/mcp", list, auth))->json(), {"result", "tools"}).toArray();
        for (const QJsonValue& tool : tools)
            offered.append(tool["name"].toString());
        return offered;
    };
    // Tools are listed in the order of registration. The one that needs confirmation is listed
    // too, although calling it is refused.
    QCOMPARE(names(), (QStringList{"echo", "failing", "silent", "confirmed"}));
    m_server->setEnabledTools({QStringLiteral("echo")});
    QCOMPARE(names(), QStringList{"echo"});
    // A withheld tool cannot be called either, and gets the same code as an unknown one.
    QCOMPARE(dig(exchange(httpExchange::post("/mcp", callBody("failing"), auth))->json(), {"error", "code"}).toInt(), -32602);
    // An empty choice means no restriction, so all four tools come back.
    m_server->setEnabledTools({});
    QCOMPARE(names().size(), 4);
}

void tst_mcpServer::clientLeavingWhileParkedIsForgotten()
{
    httpExchange leaving(m_server->port());
    leaving.send(httpExchange::post("/mcp", callBody("silent"), auth));
    // The call must be parked before the client leaves; closing earlier might drop the request
    // before the server had read it.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->parkedCalls(), 1, waitMs);
    leaving.close();
    QTRY_COMPARE_WITH_TIMEOUT(m_server->parkedCalls(), 0, waitMs);
    // The tool's late answer goes nowhere, and the next client is served.
    m_silent->answer(m_silent->invoked.value(0), QStringLiteral("late"));
    auto next = exchange(httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":2,"method":"ping"})", auth));
    QCOMPARE(next->status(), 200);
}

void tst_mcpServer::stopDropsParkedCalls()
{
    httpExchange waiting(m_server->port());
    waiting.send(httpExchange::post("/mcp", callBody("silent"), auth));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->parkedCalls(), 1, waitMs);
    m_server->stop();
    // Checked without a wait: stop() has to forget the calls before it returns.
    QCOMPARE(m_server->parkedCalls(), 0);
    // The exchange ends without an answer; the tool's late one goes nowhere.
    QTRY_VERIFY_WITH_TIMEOUT(waiting.done(), waitMs);
    // The exchange counts as done because the connection ended; status 0 shows that no response
    // came with it.
    QCOMPARE(waiting.status(), 0);
    // value(0) yields a default id if the list is empty, where at(0) would assert.
    m_silent->answer(m_silent->invoked.value(0), QStringLiteral("late"));
}

// The size bound is per request: a connection kept open for many small
// requests is never refused.
void tst_mcpServer::keptConnectionCountsEachRequest()
{
    httpExchange kept(m_server->port());
    // JSON allows spaces after the value, so the padding enlarges the body without spoiling it.
    // Eight rounds of 204800 bytes send over 1.6 million bytes through one connection, while each
    // request stays small enough to be accepted.
    const QByteArray padding(200 * 1024, ' ');
    for (int i = 0; i < 8; ++i) {
        kept.send(httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":1,"method":"ping"})" + padding, auth));
        QTRY_VERIFY_WITH_TIMEOUT(kept.done(), waitMs);
        QCOMPARE(kept.status(), 200);
        kept.next();
    }
}

void tst_mcpServer::ninthParkedCallIsRefused()
{
    std::vector<std::unique_ptr<httpExchange>> waiting;
    for (int i = 0; i < mcpServer::maxParkedCalls; ++i) {
        waiting.push_back(std::make_unique<httpExchange>(m_server->port()));
        waiting.back()->send(httpExchange::post("/mcp", callBody("silent", i), auth));
    }
    // All places must be taken before the extra request goes out, or it might find one free and be
    // parked as well.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->parkedCalls(), mcpServer::maxParkedCalls, waitMs);
    auto ninth = exchange(httpExchange::post("/mcp", callBody("silent", 99), auth));
    QCOMPARE(ninth->status(), 503);
    // The refused call must not have reached the tool.
    QCOMPARE(m_silent->invoked.size(), mcpServer::maxParkedCalls);
    // Each waiting client gets its own answer.
    for (int i = 0; i < mcpServer::maxParkedCalls; ++i)
        m_silent->answer(m_silent->invoked.at(i), QString::number(i));
    for (int i = 0; i < mcpServer::maxParkedCalls; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(waiting[i]->done(), waitMs);
        const QJsonObject answer = waiting[i]->json();
        // The requests went out in the order of their ids and the i-th call received was answered
        // with the text i, so text and id must agree: the client that sent id 3 gets "3". A mix-up
        // between connections would break the match.
        QCOMPARE(dig(answer, {"result", "content", 0, "text"}).toString(), QString::number(dig(answer, {"id"}).toInt()));
    }
}

void tst_mcpServer::parkedCallTimesOut()
{
    // Set before the call is sent, so that the call is parked under the short limit of 50 ms.
    m_server->setCallTimeout(50);
    auto client = exchange(httpExchange::post("/mcp", callBody("silent", 5), auth));
    QCOMPARE(client->status(), 200);
    // A timeout is reported as a JSON-RPC error within an HTTP 200 and frees the place of the
    // parked call.
    QCOMPARE(dig(client->json(), {"error", "code"}).toInt(), -32001);
    QCOMPARE(m_server->parkedCalls(), 0);
    // Its tool's late answer is ignored.
    m_silent->answer(m_silent->invoked.value(0), QStringLiteral("late"));
}

void tst_mcpServer::oversizedBodyIsRefusedUnread()
{
    // 2 MiB is 2097152 bytes, or 200000 in hexadecimal, which is the chunk size written out below.
    // The two must be changed together.
    const QByteArray big(2 * 1024 * 1024, 'x');
    auto declared = exchange(httpExchange::post("/mcp", big, auth));
    QCOMPARE(declared->status(), 413);
    // Without a length the bytes received count.
    auto chunked = exchange("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth
                            + "Transfer-Encoding: chunked\r\n\r\n200000\r\n" + big + "\r\n0\r\n\r\n");
    QCOMPARE(chunked->status(), 413);
    // A new connection shows that refusing the two large bodies did not disturb the server.
    auto next = exchange(httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":2,"method":"ping"})", auth));
    QCOMPARE(next->status(), 200);
}

void tst_mcpServer::startAndPortInUse()
{
    const quint16 port = m_server->port();
    // Starting again on the port it already holds must work as a restart and not clash with its
    // own socket.
    QVERIFY(m_server->start(port, false));
    QCOMPARE(m_server->port(), port);
    mcpServer other;
    QVERIFY(!other.start(port, false));
    QVERIFY(!other.isListening());
    QVERIFY(!other.lastError().isEmpty());
    m_server->stop();
    QVERIFY(!m_server->isListening());
    // A failed start leaves the object usable, and stop() frees the port at once, so the same call
    // now succeeds.
    QVERIFY(other.start(port, false));
}

QTEST_GUILESS_MAIN(tst_mcpServer)
#include "tst_mcpserver.moc"
