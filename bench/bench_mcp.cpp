// The context-protocol server against a bare QHttpServer answering the same
// JSON on the same kind of loopback listener, in the same run: 1,000
// tools/list calls one after another, and 200 pings from 20 clients at
// once. The clients run on a thread of their own with one
// QNetworkAccessManager each, so the servers have the main thread to
// themselves. Figures: the median latency of one request.
// Run by hand: build-rel/bench/bench_mcp [pairs]
#include "ai/mcpserver.h"
#include "tests/ai/testtool.h"

#include "benchfigures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QThread>

#include <memory>
#include <vector>

namespace {

// Both sides send this token with each request, so the two servers receive the same headers. The
// program's server is given it through setToken; the bare route does not look at it.
const QByteArray token = "bench-token";
const QByteArray listBody = R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})";
const QByteArray pingBody = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";

// Sends `clients` chains of requests, each one request after another; every
// latency in milliseconds.
QList<double> runClients(const QUrl& url, const QByteArray& body, int clients, int perClient)
{
        QList<double> latencies;
        QEventLoop loop;
        // The reply handlers change this count and latencies without a lock, because they run in
        // this thread's event loop, which the exec below keeps turning until the last chain ends.
        // With clients or perClient below 1 the count would not reach 0 in step and the loop would
        // not quit.
        int chainsLeft = clients;
        // One manager for each client, since a single manager opens at most six parallel HTTP/1.1
        // connections to a host and 20 clients would queue inside it. The managers are new on each
        // call, so a chain's first request also pays for connecting: 20 of the 200 pings, which
        // the median largely hides.
        std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
        for (int c = 0; c < clients; ++c) {
            managers.push_back(std::make_unique<QNetworkAccessManager>());
            auto left = std::make_shared<int>(perClient);
            auto send = std::make_shared<std::function<void()>>();
            QNetworkAccessManager* manager = managers.back().get();
            *send = [&, manager, left, send] {
                QNetworkRequest request(url);
                request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
                request.setRawHeader("Authorization", "Bearer " + token);
                auto timer = std::make_shared<QElapsedTimer>();
                // Started once the request is built, so the latency runs from the post to the body
                // read in full.
                timer->start();
                QNetworkReply* reply = manager->post(request, body);
                QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply, timer, left, send] {
                    reply->readAll();
                    latencies << timer->nsecsElapsed() / 1e6;
                    if (reply->error() != QNetworkReply::NoError)
                        qFatal("request failed: %s", qPrintable(reply->errorString()));
                    // The reply is still emitting finished here, so its deletion has to wait for
                    // the event loop.
                    reply->deleteLater();
                    // With perClient 10, the first call below sends one request and this branch
                    // nine more; the tenth reply brings the count to 0 and ends the chain.
                    if (--*left > 0)
                        (*send)();
                    else if (--chainsLeft == 0)
                        loop.quit();
                });
            };
            (*send)();
        }
        loop.exec();
        return latencies;
}

// Runs the clients on the worker thread (where workerContext lives) while
// this one serves.
QList<double> measure(QObject* workerContext, const QUrl& url, const QByteArray& body, int clients, int perClient)
{
    QList<double> latencies;
    QEventLoop waiting;
    // The context object lives on the worker, so the call is queued to that thread. Capturing by
    // reference works because this frame stays in exec until the worker is done.
    QMetaObject::invokeMethod(workerContext, [&] {
        latencies = runClients(url, body, clients, perClient);
        // Queued, so that the quit is handled inside exec even if the clients finish first; a
        // direct quit before exec would be lost. It is posted after latencies is assigned, so the
        // list is complete when exec returns.
        QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // An event loop rather than a blocking wait: the servers answer from this thread, and blocking
    // it would leave the clients without replies.
    waiting.exec();
    return latencies;
}

// The bare server: the answers the program gives, written straight away.
void serveBare(QHttpServer& bare, const QByteArray& listAnswer)
{
    bare.route(QStringLiteral("/mcp"), [listAnswer](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        // The body is parsed here too, so the baseline also bears the cost of reading the JSON.
        const QJsonObject message = QJsonDocument::fromJson(request.body()).object();
        if (message.value(QStringLiteral("method")).toString() == QLatin1String("tools/list"))
            responder.write(listAnswer, "application/json");
        else
            responder.write(QJsonDocument(QJsonObject{{"jsonrpc", "2.0"}, {"id", 1}, {"result", QJsonObject()}}));
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? QByteArray(argv[1]).toInt() : 3;

    zuv::mcpServer program;
    program.setToken(QString::fromLatin1(token));
    for (const char* name : {"chat_selectedChat", "chat_fetchMessages", "chat_answerHints", "chat_translation",
                             "detect_language"})
        program.registerTool(new testTool(QString::fromLatin1(name), testTool::mode::echo));
    if (!program.start(0, false))
        qFatal("the program's server does not listen");

    // The same list the program answers, compact.
    QJsonArray tools;
    // Nothing compares this list with the program's real answer, so a change to the test tool's
    // description or schema has to be repeated here.
    for (const QString& name : program.toolNames())
        tools.append(QJsonObject{{"name", name}, {"description", QStringLiteral("Test tool ") + name},
                                 {"inputSchema", QJsonObject{{"type", "object"}, {"properties", QJsonObject()}}}});
    const QByteArray listAnswer = QJsonDocument(QJsonObject{{"jsonrpc", "2.0"}, {"id", 1},
                                                            {"result", QJsonObject{{"tools", tools}}}})
                                      .toJson(QJsonDocument::Compact);
    QHttpServer bare;
    serveBare(bare, listAnswer);
    auto* bareListener = new QTcpServer;
    // Port 0 lets the system choose a free port, read back through serverPort below. The listener
    // must be listening before bind, which hands it to the HTTP server.
    if (!bareListener->listen(QHostAddress::LocalHost, 0))
        qFatal("the bare server does not listen");
    bare.bind(bareListener);

    const QUrl programUrl(QStringLiteral("http://127.0.0.1:%1/mcp").arg(program.port()));
    const QUrl bareUrl(QStringLiteral("http://127.0.0.1:%1/mcp").arg(bareListener->serverPort()));
    QThread worker;
    // Has no parent, as an object with one cannot be moved to another thread.
    auto* onWorker = new QObject;
    onWorker->moveToThread(&worker);
    QObject::connect(&worker, &QThread::finished, onWorker, &QObject::deleteLater);
    worker.start();

    benchFigure list(QStringLiteral("1000 sequential tools/list, latency"), QStringLiteral("ms"));
    benchFigure ping(QStringLiteral("200 pings from 20 clients, latency"), QStringLiteral("ms"));
    interleave(
        pairs,
        [&] {
            // Each pair adds one median for each figure, not the single latencies.
            list.addProgram(benchFigure::median(measure(onWorker, programUrl, listBody, 1, 1000)));
            ping.addProgram(benchFigure::median(measure(onWorker, programUrl, pingBody, 20, 10)));
        },
        [&] {
            list.addBaseline(benchFigure::median(measure(onWorker, bareUrl, listBody, 1, 1000)));
            ping.addBaseline(benchFigure::median(measure(onWorker, bareUrl, pingBody, 20, 10)));
        });
    // The thread must have ended before its QThread is destroyed at the end of main.
    worker.quit();
    worker.wait();

    QTextStream out(stdout);
    list.print(out, 3);
    ping.print(out, 3);
    // Printed for the reader only: the exit code is 0 whatever the figures are.
    out << "goal: program median at most 2x the bare server's\n";
    return 0;
}
