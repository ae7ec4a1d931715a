// Requests to the context-protocol server from a corpus and its mutations
// (byte flips, cuts, inserted and repeated pieces), from a fixed seed, in
// batches on connections of their own: the server never crashes, answers
// the next health check, and every answer it gives has a status it may give
// and, for a JSON-RPC answer, a well-formed envelope.
#include "ai/mcpserver.h"
#include "tests/ai/httpexchange.h"
#include "tests/ai/testtool.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr quint32 seed = 68;
// 8 batches of 40 make 320 requests, of which the first nine go out unchanged.
constexpr int batches = 8;
constexpr int perBatch = 40;
const QByteArray token = "fuzz-token";
// Built from token during static initialization, so it has to stay below it in the file.
const QByteArray auth = "Authorization: Bearer " + token + "\r\n";

// Nine complete requests that reach different branches: plain calls, a failing tool without an id,
// a notification, a JSON array, a chunked body and the health check. The chunk announces 5 bytes
// and holds the 5 characters of {"id", so its framing is right while its JSON is cut short.
QList<QByteArray> corpus()
{
    return {
        httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":1,"method":"ping"})", auth),
        httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":"x","method":"initialize","params":{}})", auth),
        httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})", auth),
        httpExchange::post("/mcp", R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"echo","arguments":{"a":[1,{"b":null}]}}})", auth),
        httpExchange::post("/mcp", R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"failing"}})", auth),
        httpExchange::post("/mcp", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", auth),
        httpExchange::post("/mcp", R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])", auth + "Origin: http://localhost\r\n"),
        "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth + "Transfer-Encoding: chunked\r\n\r\n5\r\n{\"id\"\r\n0\r\n\r\n",
        QByteArray("GET /health HTTP/1.1\r\nHost: localhost\r\n\r\n"),
    };
}

// Applies one to four random edits to its own copy, so the corpus entry stays as it was. It stops
// early once nothing is left, since an empty request has no position to pick.
QByteArray mutate(QByteArray bytes, QRandomGenerator& random)
{
    const int steps = 1 + random.bounded(4);
    for (int step = 0; step < steps && !bytes.isEmpty(); ++step) {
        const int at = random.bounded(int(bytes.size()));
        switch (random.bounded(5)) {
        case 0:
            bytes[at] = char(random.bounded(256));
            break;
        case 1:
            // A cut at position 0 empties the request and ends the loop.
            bytes.truncate(at);
            break;
        case 2:
            // Inserts one to eight copies of a single character that matters to JSON or to HTTP
            // line ends. The literal has nine characters, so bounded(9) does not reach its closing
            // null.
            bytes.insert(at, QByteArray(1 + random.bounded(8), "{[\":,}]\r\n"[random.bounded(9)]));
            break;
        case 3:
            // Repeats up to 64 bytes from this position up to four times, so one step adds at most
            // 256 bytes. mid() takes fewer near the end.
            bytes.insert(at, bytes.mid(at, 1 + random.bounded(64)).repeated(1 + random.bounded(4)));
            break;
        default:
            bytes.remove(at, 1 + random.bounded(16));
            break;
        }
    }
    return bytes;
}

} // namespace

class tst_mcpFuzz : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mutatedRequestsAreAnsweredOrDropped();
};

void tst_mcpFuzz::mutatedRequestsAreAnsweredOrDropped()
{
    zuv::mcpServer server;
    server.setToken(QString::fromLatin1(token));
    server.registerTool(new testTool(QStringLiteral("echo"), testTool::mode::echo));
    server.registerTool(new testTool(QStringLiteral("failing"), testTool::mode::failing));
    QVERIFY(server.start(0, false));

    const QSet<int> allowed{200, 202, 400, 401, 403, 404, 405, 413, 500, 503};
    const QList<QByteArray> seeds = corpus();
    // The one generator serves all batches, so adding or reordering draws changes each later
    // mutation.
    QRandomGenerator random(seed);
    int answered = 0;
    for (int batch = 0; batch < batches; ++batch) {
        std::vector<std::unique_ptr<httpExchange>> clients;
        for (int i = 0; i < perBatch; ++i) {
            // Goes round the corpus: with nine entries, i = 13 takes entry 4, the failing call.
            const QByteArray& original = seeds.at(i % seeds.size());
            clients.push_back(std::make_unique<httpExchange>(server.port()));
            clients.back()->send(batch == 0 && i < seeds.size() ? original : mutate(original, random));
        }
        // The server still serves, after what came before.
        httpExchange health(server.port());
        health.send("GET /health HTTP/1.1\r\nHost: localhost\r\n\r\n");
        // Only the health check is waited for. A mutated request may be incomplete, and the server
        // may rightly still be waiting for the rest of it.
        QTRY_VERIFY_WITH_TIMEOUT(health.done(), 20000);
        QCOMPARE(health.status(), 200);
        for (const auto& client : clients) {
            // No answer is an accepted outcome here; status 0 means that none was received.
            if (!client->done() || client->status() == 0)
                continue;
            ++answered;
            QVERIFY2(allowed.contains(client->status()), qPrintable(QString::number(client->status())));
            const QJsonObject envelope = client->json();
            if (!envelope.isEmpty()) {
                QCOMPARE(envelope.value("jsonrpc").toString(), QStringLiteral("2.0"));
                // On two booleans != is an exclusive or: exactly one of result and error must be
                // there.
                QVERIFY(envelope.contains("result") != envelope.contains("error"));
            }
            client->close();
        }
        // Neither registered tool uses the silent mode, so no call may be left parked after a
        // batch.
        QCOMPARE(server.parkedCalls(), 0);
    }
    // Without this the test would pass even if each client had been skipped above.
    QVERIFY(answered > 0);
}

QTEST_GUILESS_MAIN(tst_mcpFuzz)
#include "tst_mcpfuzz.moc"
