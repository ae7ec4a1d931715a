// Event channel throughput: events per second from the platform stand-in to
// the subscriber, for bursts of 10,000 events. Each round is timed from the
// admin request that asks the stand-in (its own process) to push the burst
// to the subscriber's last signal on the main thread; the channel's worker
// reads the socket in its own thread.
// Run by hand: build/bench/bench_events [events] [rounds]
#include "eventconnections.h"

#include "backend/websocket.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

const QString token = QStringLiteral("bench-token");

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
    QTextStream out(stdout);

    fakePlatformProcess platform;
    if (!platform.start({"--token", token})) {
        out << platform.errorString() << "\n";
        return 1;
    }
    qputenv("ZUV_EVENTS_URL", platform.eventsUrl().toUtf8());
    zuv::websocket channel;
    channel.initialize();
    channel.setAccessToken(token);
    channel.initConnection();
    if (!awaitEventConnections(platform, "authenticated", 1))
        return 2;

    QJsonArray burst;
    for (int i = 0; i < events; ++i)
        burst.append(QJsonObject{{"name", "Cdr"}, {"payload", payload(i)}});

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
    for (int round = 0; round < rounds; ++round) {
        received = 0;
        lastSequence = -1;
        QElapsedTimer timer;
        timer.start();
        // Events may already arrive while the admin call waits for its answer.
        if (platform.pushEvents(burst) != 1) {
            out << "round " << round + 1 << ": the stand-in did not push: " << platform.errorString() << "\n";
            return 3;
        }
        const qint64 pushedMs = timer.elapsed();
        if (received < events) {
            QEventLoop loop;
            waiting = &loop;
            QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
            const int result = loop.exec();
            waiting = nullptr;
            if (result != 0) {
                out << "round " << round + 1 << ": only " << received << " of " << events << " events arrived\n";
                return 4;
            }
        }
        const qint64 nanoseconds = timer.nsecsElapsed();
        rates << events * 1e9 / nanoseconds;
        out << "round " << round + 1 << ": " << events << " events in " << nanoseconds / 1000000 << " ms (push request "
            << pushedMs << " ms), " << qint64(rates.last()) << " events/s" << (inOrder ? "" : " (OUT OF ORDER)")
            << "\n";
    }
    std::sort(rates.begin(), rates.end());
    out << "median: " << qint64(rates.at(rates.size() / 2)) << " events/s end to end\n";
    return inOrder ? 0 : 5;
}
