// Event channel throughput: bursts of 10,000 "Cdr" events from the platform
// stand-in (its own process) to the subscriber, beside a bare client that
// does the same work. Each round is timed from the admin request that asks
// the stand-in to push the burst until the last event has been taken by its
// subscriber, which checks that the events come complete and in order; the
// process's CPU time over the same span gives the CPU per event (the
// stand-in's own work is not in it; the admin request is, on both sides,
// with its body serialised beforehand).
//
// Program: zuv::websocket, whose worker reads the socket in the event thread;
// the subscriber takes cdrEvent on the main thread.
// Baseline: a bare QWebSocket in a thread of its own that parses each frame
// as the program does (the frame's JSON array, then each message's JSON text,
// the event's name looked up in the catalogue) and hands each payload to the
// same subscriber check in that thread.
//
// One client is connected at a time (the stand-in pushes to every
// authenticated connection), and the two sides' rounds are interleaved.
// Run by hand, in Release: taskset -c 6,7 build-rel/bench/bench_events [events] [pairs]
#include "eventconnections.h"

#include "benchfigures.h"

#include "backend/eventcatalogue.h"
#include "backend/websocket.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <functional>
#include <optional>
#include <utility>

namespace {

const QString token = QStringLiteral("bench-token");
constexpr int roundTimeoutMs = 60000;

// A call-history record of a realistic size.
QJsonObject payload(int sequence)
{
    return {{"seq", sequence},
            {"id", QStringLiteral("cdr-%1").arg(sequence)},
            {"direction", "IN"},
            {"src", "+4930123456"},
            {"dst", "+4930654321"},
            {"duration", 63},
            {"disposition", "ANSWERED"},
            {"recording", QJsonValue()}};
}

// The subscriber's work on both sides: each event must be the next one of
// the burst; done runs once the last has been taken.
class burstCheck
{
public:
    void arm(int events, std::function<void()> done)
    {
        m_expected = events;
        m_received = 0;
        m_done = std::move(done);
    }

    void take(const QJsonObject& object)
    {
        m_inOrder = m_inOrder && object.value(QLatin1String("seq")).toInt() == m_received;
        if (++m_received == m_expected && m_done)
            std::exchange(m_done, nullptr)();
    }

    bool inOrder() const { return m_inOrder; }

private:
    int m_expected = 0;
    int m_received = 0;
    bool m_inOrder = true;
    std::function<void()> m_done;
};

// The baseline client; lives in its own thread, like the program's worker.
class bareClient : public QObject
{
public:
    burstCheck check;

    void open(const QUrl& url)
    {
        if (!m_socket) {
            m_socket = new QWebSocket(QString(), QWebSocketProtocol::Version13, this);
            connect(m_socket, &QWebSocket::textMessageReceived, this, &bareClient::onFrame);
        }
        m_socket->open(url);
    }

    void close() { m_socket->close(); }

private:
    void onFrame(const QString& frame)
    {
        if (frame == QLatin1String("o")) {
            m_socket->sendBinaryMessage(authenticateMessage());
            return;
        }
        if (!frame.startsWith(u'a'))
            return;
        const QJsonArray messages = QJsonDocument::fromJson(QStringView(frame).mid(1).toUtf8()).array();
        for (const QJsonValue& message : messages) {
            const QJsonArray event = QJsonDocument::fromJson(message.toString().toUtf8()).array();
            if (event.size() != 2 || zuv::eventCatalogue::indexOf(event.at(0).toString()) < 0)
                continue;
            check.take(event.at(1).toObject());
        }
    }

    static QByteArray authenticateMessage()
    {
        const QJsonObject authorization{{"authorization", QStringLiteral("Bearer ") + token}};
        const QByteArray inner =
            QJsonDocument(QJsonArray{QStringLiteral("authenticate"), authorization}).toJson(QJsonDocument::Compact);
        return QJsonDocument(QJsonArray{QString::fromUtf8(inner)}).toJson(QJsonDocument::Compact);
    }

    QWebSocket* m_socket = nullptr;
};

// Asks the stand-in to push the burst, with the admin request's body made
// once, so that serialising it is in neither side's figures.
class burstPusher
{
public:
    burstPusher(const fakePlatformProcess& platform, const QJsonArray& burst)
        : m_request(QUrl(QStringLiteral("http://127.0.0.1:%1/events").arg(platform.adminPort())))
        , m_body(QJsonDocument(burst).toJson(QJsonDocument::Compact))
    {
        m_request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    }

    // The connections reached, -1 when the request failed.
    int push()
    {
        QNetworkReply* reply = m_network.post(m_request, m_body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(roundTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError;
        const int reached = ok ? QJsonDocument::fromJson(reply->readAll())["reached"].toInt(-1) : -1;
        reply->deleteLater();
        return reached;
    }

private:
    QNetworkAccessManager m_network;
    QNetworkRequest m_request;
    QByteArray m_body;
};

struct sample
{
    double eventsPerSecond = 0;
    double cpuUsPerEvent = 0;
};

// Pushes the burst once; arm(done) readies the side's subscriber, which
// calls done on the main thread when the last event has been taken.
std::optional<sample> timeBurst(burstPusher& pusher, int events,
                                const std::function<void(std::function<void()>)>& arm)
{
    QEventLoop loop;
    bool arrived = false;
    arm([&] {
        arrived = true;
        loop.quit();
    });
    const double cpuBefore = processCpuNs();
    QElapsedTimer clock;
    clock.start();
    // Events may already arrive while the admin call waits for its answer.
    if (pusher.push() != 1)
        return std::nullopt;
    if (!arrived) {
        QTimer::singleShot(roundTimeoutMs, &loop, [&loop] { loop.exit(1); });
        if (loop.exec() != 0)
            return std::nullopt;
    }
    const double nanoseconds = double(clock.nsecsElapsed());
    const double cpu = processCpuNs() - cpuBefore;
    return sample{double(events) * 1e9 / nanoseconds, cpu / 1000 / double(events)};
}

// Runs f on the client's thread and waits for it.
void onClientThread(bareClient* client, const std::function<void()>& f)
{
    QMetaObject::invokeMethod(client, f, Qt::BlockingQueuedConnection);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int pairs = argc > 2 ? QByteArray(argv[2]).toInt() : 8;
    QTextStream out(stdout);

    fakePlatformProcess platform;
    if (!platform.start({"--token", token})) {
        out << platform.errorString() << "\n";
        return 1;
    }
    // The stand-in's own heartbeats would only add noise to both sides.
    platform.setHeartbeatInterval(0);
    qputenv("ZUV_EVENTS_URL", platform.eventsUrl().toUtf8());
    const QUrl bareUrl(platform.eventsUrl() + QStringLiteral("/000/") + token + QStringLiteral("/websocket"));

    QJsonArray burst;
    for (int i = 0; i < events; ++i)
        burst.append(QJsonObject{{"name", "Cdr"}, {"payload", payload(i)}});
    burstPusher pusher(platform, burst);

    zuv::websocket channel;
    channel.initialize();
    burstCheck programCheck;
    QObject::connect(&channel, &zuv::websocket::cdrEvent, &app,
                     [&programCheck](const QJsonObject& object) { programCheck.take(object); });

    QThread bareThread;
    auto* bare = new bareClient;
    bare->moveToThread(&bareThread);
    bareThread.start();

    int authenticated = 0;
    bool failed = false;
    benchFigure rate(QStringLiteral("events end to end"), QStringLiteral("events/s"), false);
    benchFigure cpu(QStringLiteral("CPU per event"), QStringLiteral("µs/event"));

    // One round of a side: connect, push and time, disconnect.
    const auto round = [&](const char* side, const std::function<void()>& connectSide,
                           const std::function<void(std::function<void()>)>& arm,
                           const std::function<void()>& disconnectSide, bool program, bool record) {
        if (failed)
            return;
        connectSide();
        if (!awaitEventConnections(platform, "authenticated", ++authenticated)) {
            out << side << ": the client did not authenticate\n";
            failed = true;
            return;
        }
        const std::optional<sample> result = timeBurst(pusher, events, arm);
        disconnectSide();
        if (!result || !awaitEventConnections(platform, "open", 0)) {
            out << side << ": the burst did not arrive complete\n";
            failed = true;
            return;
        }
        if (!record)
            return;
        out << side << ": " << qint64(result->eventsPerSecond) << " events/s, "
            << QString::number(result->cpuUsPerEvent, 'f', 2) << " µs CPU/event\n";
        out.flush();
        if (program) {
            rate.addProgram(result->eventsPerSecond);
            cpu.addProgram(result->cpuUsPerEvent);
        } else {
            rate.addBaseline(result->eventsPerSecond);
            cpu.addBaseline(result->cpuUsPerEvent);
        }
    };
    const auto programRound = [&](bool record) {
        round(
            "program",
            [&] {
                channel.setAccessToken(token);
                channel.initConnection();
            },
            [&](std::function<void()> done) { programCheck.arm(events, std::move(done)); },
            [&] { channel.forgetAccessToken(); }, true, record);
    };
    const auto baselineRound = [&](bool record) {
        round(
            "baseline",
            [&] { onClientThread(bare, [&] { bare->open(bareUrl); }); },
            [&](std::function<void()> done) {
                // done runs on the main thread, as the program's subscriber does.
                onClientThread(bare, [&, done] {
                    bare->check.arm(events, [&app, done] { QMetaObject::invokeMethod(&app, done, Qt::QueuedConnection); });
                });
            },
            [&] { onClientThread(bare, [&] { bare->close(); }); }, false, record);
    };

    // One unrecorded pair warms both sides up.
    programRound(false);
    baselineRound(false);
    interleave(pairs, [&] { programRound(true); }, [&] { baselineRound(true); });

    // What the admin request itself costs, with no client listening; it is
    // part of both sides' CPU per event.
    const double pushCpuBefore = processCpuNs();
    pusher.push();
    const double pushCpu = (processCpuNs() - pushCpuBefore) / 1000 / events;

    const bool inOrder = programCheck.inOrder() && bare->check.inOrder();
    bare->deleteLater();
    bareThread.quit();
    bareThread.wait();
    if (failed)
        return 2;
    out << events << " events per round, " << pairs << " interleaved pairs\n";
    rate.print(out, 0);
    cpu.print(out);
    out << "of which the push request itself: " << QString::number(pushCpu, 'f', 2) << " µs CPU/event on both sides\n";
    if (!inOrder)
        out << "OUT OF ORDER\n";
    return inOrder ? 0 : 3;
}
