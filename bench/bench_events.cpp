// Event channel throughput: events per second from the server's first send
// to the subscriber's last signal, for bursts of 10,000 events. The server
// (the tests' in-process peer) runs in a thread of its own, the channel's
// worker in its thread, the subscriber on the main thread.
// Run by hand: build/bench/bench_events [events] [rounds]
#include "backend/websocket.h"
#include "tst_websocketpeer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

const QString token = QStringLiteral("bench-token");

// Runs the main event loop until the signal comes, or 30 s have passed.
template<typename Sender, typename Signal>
bool await(Sender* sender, Signal signal)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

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

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication app(argc, argv);
    const int events = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;

    QThread serverThread;
    auto* peer = new eventPeer;
    peer->setExpectedToken(token);
    if (!peer->listen())
        return 1;
    qputenv("ZUV_EVENTS_URL", peer->url().toUtf8());
    peer->moveToThread(&serverThread);
    QObject::connect(&serverThread, &QThread::finished, peer, &QObject::deleteLater);
    serverThread.start();

    zuv::websocket channel;
    channel.initialize();
    channel.setAccessToken(token);
    channel.initConnection();
    if (!await(peer, &eventPeer::authenticated))
        return 2;

    int received = 0;
    int lastSequence = -1;
    bool inOrder = true;
    QEventLoop* waiting = nullptr;
    QObject::connect(&channel, &zuv::websocket::cdrEvent, &app, [&](const QJsonObject& object) {
        const int sequence = object.value("seq").toInt();
        inOrder = inOrder && sequence == lastSequence + 1;
        lastSequence = sequence;
        if (++received == events && waiting)
            waiting->quit();
    });

    QList<double> rates;
    QTextStream out(stdout);
    for (int round = 0; round < rounds; ++round) {
        received = 0;
        lastSequence = -1;
        QEventLoop loop;
        waiting = &loop;
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(peer, [peer, events] {
            for (int i = 0; i < events; ++i)
                peer->pushEvent("Cdr", payload(i));
        });
        QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
        if (loop.exec() != 0) {
            out << "round " << round + 1 << ": only " << received << " of " << events << " events arrived\n";
            return 3;
        }
        const qint64 nanoseconds = timer.nsecsElapsed();
        rates << events * 1e9 / nanoseconds;
        out << "round " << round + 1 << ": " << events << " events in " << nanoseconds / 1000000 << " ms, "
            << qint64(rates.last()) << " events/s" << (inOrder ? "" : " (OUT OF ORDER)") << "\n";
    }
    waiting = nullptr;
    std::sort(rates.begin(), rates.end());
    out << "median: " << qint64(rates.at(rates.size() / 2)) << " events/s end to end\n";

    serverThread.quit();
    serverThread.wait();
    return inOrder ? 0 : 4;
}
