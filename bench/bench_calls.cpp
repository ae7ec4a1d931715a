// The call list under load: the calls manager takes a start-up list of N calls
// from GET "/user/calls", then merges R "UserCalls" snapshots of N calls that
// the platform stand-in pushes through the event channel; between two
// snapshots a few calls change (hold, answered), most stay. For N = 500 and
// 5,000 it prints the merge time per snapshot (median, p95), the time from
// the push request to the merged list, and the client's RSS after the
// start-up list and after the pushes.
//
// Baseline, in the same run: a bare Qt client (QNetworkAccessManager and
// QWebSocket) that receives the same list and snapshots and only parses them
// with QJsonDocument. Each client runs in its own process (this program,
// started again with --client), so that its RSS is its own; this process
// drives the stand-in and holds the snapshots.
//
// Run by hand, in Release: build-rel/bench/bench_calls [rounds] [sizes...]
#include "eventconnections.h"

#include "base/list.h"
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "calls/call.h"
#include "calls/calls.h"
#include "calls/phonedevice.h"
#include "settings/user.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/callscontextdouble.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

const QByteArray token = fakePlatformProcess::defaultToken;
constexpr int ringState = 5;
constexpr int upState = 6;
constexpr int lineTimeoutMs = 120000;

// ---------------------------------------------------------------------------
// Snapshots: the same records for both clients.

// The user's own devices: only the first calls are on them, so that the
// live-call rule (which holds calls through the platform) stays quiet.
QString deviceOf(int index)
{
    if (index < 4)
        return index % 2 ? QStringLiteral("acc-soft") : QStringLiteral("acc-desk");
    return QStringLiteral("acc-%1").arg(100 + index % 97);
}

// True for a few calls in each round, a different few each time.
bool flips(int index, int round, int period)
{
    return round > 0 && (index + round) % period == 0;
}

QJsonObject legOf(int index, const QString& name, const QString& device, int state)
{
    QJsonObject leg{{"id", QStringLiteral("ch-%1-%2").arg(index).arg(name)},
                    {"pbx_account_id", device},
                    {"state", state},
                    {"state_text", state == upState ? "Up" : "Ring"},
                    {"answer", state == upState ? 1 : 0}};
    if (device == QLatin1String("acc-soft"))
        leg.insert("pjsip_callid", 1000 + index);
    return leg;
}

// A ringing call rings on two devices; an answered one keeps one leg.
QJsonArray legsOf(int index, int round)
{
    const bool ringing = index % 11 == 0 && !flips(index, round, 30);
    if (!ringing)
        return {legOf(index, QStringLiteral("a"), deviceOf(index), upState)};
    return {legOf(index, QStringLiteral("a"), deviceOf(index), ringState),
            legOf(index, QStringLiteral("b"), QStringLiteral("acc-soft"), ringState)};
}

QJsonArray remotePartiesOf(int index)
{
    QJsonArray parties{QJsonObject{{"name", QStringLiteral("Caller %1").arg(index)},
                                   {"number", QStringLiteral("+4670%1").arg(1000000 + index)},
                                   {"pbx_user_id", QStringLiteral("u%1").arg(index % 300)}}};
    if (index % 13 == 0)
        parties.append(QJsonObject{{"name", ""}, {"number", QStringLiteral("20%1").arg(index % 10)}});
    return parties;
}

QJsonObject callRecord(int index, int round)
{
    QJsonObject record{{"added", QStringLiteral("2026-12-15T%1:%2:00Z")
                                     .arg(index / 60 % 24, 2, 10, QChar('0'))
                                     .arg(index % 60, 2, 10, QChar('0'))},
                       {"did", QStringLiteral("+462010%1").arg(index % 1000, 4, 10, QChar('0'))},
                       {"direction", index % 3 ? "IN" : "OUT"},
                       {"duration", 30 + index % 600},
                       {"talktime", 20 + index % 500},
                       {"local", legsOf(index, round)},
                       {"remote", remotePartiesOf(index)}};
    if ((index % 7 == 0) != flips(index, round, 50))
        record.insert("hold", QJsonObject{{"duration", index % 90}});
    if (index % 10 == 0)
        record.insert("recording", QJsonObject{{"id", QStringLiteral("rec-%1").arg(index)}, {"duration", 7}});
    if (index % 20 == 0)
        record.insert("transcript_id", QStringLiteral("tr-%1").arg(index));
    return record;
}

QString guidOf(int index)
{
    return QStringLiteral("5f0c2a9e-%1-4b7d-9a31-%2")
        .arg(index, 4, 16, QChar('0'))
        .arg(qint64(index) * 7919, 12, 16, QChar('0'));
}

QJsonObject snapshot(int calls, int round)
{
    QJsonObject records;
    for (int index = 0; index < calls; ++index)
        records.insert(guidOf(index), callRecord(index, round));
    return {{"calls", records}};
}

// ---------------------------------------------------------------------------
// The clients. Each tells the driver on standard output, one line per step:
// "loaded <ns> <rss kB> <calls> <held>" after the start-up list and
// "merged <ns> <rss kB> <calls> <held>" after each snapshot.

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Reported after the events that the step queued have run.
void tellLater(const char* step, qint64 nanoseconds, std::function<std::pair<int, int>()> counts)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [step, nanoseconds, counts] {
            const auto [calls, held] = counts();
            std::printf("%s %lld %lld %d %d\n", step, static_cast<long long>(nanoseconds),
                        static_cast<long long>(residentKb()), calls, held);
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
}

// What the manager keeps: the calls listed and those on hold.
std::pair<int, int> listedCounts(const zuv::list& calls)
{
    int held = 0;
    for (int row = 0; row < calls.count(); ++row) {
        const auto item = calls.getAt(row).objectCast<zuv::call>();
        held += item && item->hold() ? 1 : 0;
    }
    return {calls.count(), held};
}

// The parsed records: the calls and those on hold.
std::pair<int, int> parsedCounts(const QJsonObject& records)
{
    int held = 0;
    for (auto it = records.begin(); it != records.end(); ++it)
        held += it.value().toObject().contains(QLatin1String("hold")) ? 1 : 0;
    return {int(records.size()), held};
}

void addDevice(zuv::list& devices, const QString& id)
{
    auto device = QSharedPointer<zuv::phoneDevice>::create();
    device->parseFromJSON({{"id", id}});
    devices.append(device);
}

// The merge is timed by two queued slots around the manager's own: queued
// calls of one emission run in the order they were connected.
int runManager(QCoreApplication& app)
{
    zuv::restAPIManager rest;
    rest.setAccessToken(QString::fromLatin1(token));
    zuv::websocket events;
    events.initialize();
    events.setAccessToken(QString::fromLatin1(token));
    events.initConnection();
    zuv::list calls;
    zuv::list devices;
    addDevice(devices, QStringLiteral("acc-desk"));
    addDevice(devices, QStringLiteral("acc-soft"));
    callsContextDouble context;
    context.set.rest = &rest;
    context.set.phoneDevices = &devices;
    context.set.calls = &calls;
    // A signed-in user's records with their defaults: no automations, no
    // automatic opening of call details.
    zuvPref::user localUser;
    zuvPref::user sharedUser;
    context.set.localUser = [&localUser] { return &localUser; };
    context.set.sharedUser = [&sharedUser] { return &sharedUser; };

    QElapsedTimer clock;
    qint64 started = 0;
    const auto counts = [&calls] { return listedCounts(calls); };
    QObject::connect(&events, &zuv::websocket::userCallsEvent, &app, [&] { started = clock.nsecsElapsed(); },
                     Qt::QueuedConnection);
    zuv::calls manager(&context, &calls, &events);
    QObject::connect(
        &events, &zuv::websocket::userCallsEvent, &app,
        [&] { tellLater("merged", clock.nsecsElapsed() - started, counts); }, Qt::QueuedConnection);
    // The start-up merge ends with this signal; later ones are not asked for.
    QObject::connect(
        &manager, &zuv::calls::transcriptionStartedChanged, &app,
        [&] { tellLater("loaded", clock.nsecsElapsed(), counts); }, Qt::SingleShotConnection);
    clock.start();
    manager.init();
    return app.exec();
}

// One "a" frame: a JSON array of message strings, each the JSON text of
// [name, payload]. Times the parse of a "UserCalls" message.
void parseFrame(const QString& frame, QElapsedTimer& clock)
{
    const qint64 started = clock.nsecsElapsed();
    const QJsonArray messages = QJsonDocument::fromJson(frame.mid(1).toUtf8()).array();
    for (const QJsonValue& message : messages) {
        const QJsonArray event = QJsonDocument::fromJson(message.toString().toUtf8()).array();
        if (event.at(0).toString() != QLatin1String("UserCalls"))
            continue;
        const QJsonObject records = event.at(1).toObject().value(QLatin1String("calls")).toObject();
        const qint64 elapsed = clock.nsecsElapsed() - started;
        tellLater("merged", elapsed, [records] { return parsedCounts(records); });
    }
}

QByteArray authenticateMessage()
{
    const QJsonObject authorization{{"authorization", QString::fromLatin1("Bearer " + token)}};
    const QByteArray inner =
        QJsonDocument(QJsonArray{QStringLiteral("authenticate"), authorization}).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonArray{QString::fromUtf8(inner)}).toJson(QJsonDocument::Compact);
}

int runTransport(QCoreApplication& app, const QString& apiUrl, const QString& eventsUrl)
{
    QElapsedTimer clock;
    clock.start();
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(apiUrl + QStringLiteral("/user/calls")));
    request.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, &app, [&] {
        const QJsonObject records =
            QJsonDocument::fromJson(reply->readAll()).object().value(QLatin1String("calls")).toObject();
        tellLater("loaded", clock.nsecsElapsed(), [records] { return parsedCounts(records); });
    });

    QWebSocket socket;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &app, [&](const QString& frame) {
        if (frame == QLatin1String("o"))
            socket.sendBinaryMessage(authenticateMessage());
        else if (frame.startsWith(u'a'))
            parseFrame(frame, clock);
    });
    socket.open(QUrl(eventsUrl + QStringLiteral("/000/") + QString::fromLatin1(token) + QStringLiteral("/websocket")));
    return app.exec();
}

// bench_calls --client manager|transport <api url> <events url>
int runClient(int argc, char** argv)
{
    QTemporaryDir home;
    for (const char* folder : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(folder, home.path().toLocal8Bit());
    qputenv("ZUV_API_URL", argv[3]);
    qputenv("ZUV_EVENTS_URL", argv[4]);
    QCoreApplication app(argc, argv);
    if (qstrcmp(argv[2], "manager") == 0)
        return runManager(app);
    return runTransport(app, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
}

// ---------------------------------------------------------------------------
// The driver.

struct step
{
    qint64 nanoseconds = 0;
    qint64 residentKb = 0;
    int calls = 0;
    int held = 0;
};

struct clientRun
{
    step startup;
    QList<step> merges;
    QList<qint64> endToEnd; // push request to merged, nanoseconds
    bool consistent = true; // every list as the snapshot gave it
};

// The next "<name> <ns> <kB> <calls> <held>" line of the client.
std::optional<step> nextStep(QProcess& client, const char* name)
{
    QElapsedTimer waited;
    waited.start();
    while (!client.canReadLine()) {
        if (client.state() == QProcess::NotRunning || waited.elapsed() > lineTimeoutMs)
            return std::nullopt;
        QEventLoop loop;
        QObject::connect(&client, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
        QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const QList<QByteArray> fields = client.readLine().trimmed().split(' ');
    if (fields.size() != 5 || fields.at(0) != name)
        return std::nullopt;
    return step{fields.at(1).toLongLong(), fields.at(2).toLongLong(), fields.at(3).toInt(), fields.at(4).toInt()};
}


int heldIn(const QJsonObject& snapshot)
{
    return parsedCounts(snapshot.value(QLatin1String("calls")).toObject()).second;
}

bool pushRounds(fakePlatformProcess& platform, QProcess& client, int calls, int rounds, clientRun& run)
{
    for (int round = 1; round <= rounds; ++round) {
        const QJsonObject payload = snapshot(calls, round);
        const QJsonArray event{QJsonObject{{"name", "UserCalls"}, {"payload", payload}}};
        QElapsedTimer clock;
        clock.start();
        if (platform.pushEvents(event) != 1)
            return false;
        const std::optional<step> merged = nextStep(client, "merged");
        if (!merged)
            return false;
        run.endToEnd << clock.nsecsElapsed();
        run.merges << *merged;
        run.consistent = run.consistent && merged->calls == calls && merged->held == heldIn(payload);
    }
    return true;
}

std::optional<clientRun> drive(fakePlatformProcess& platform, const QString& kind, int calls, int rounds)
{
    const QJsonObject list = snapshot(calls, 0);
    if (!platform.setReply("GET", "/user/calls", QJsonObject{{"json", list}}) || !awaitEventConnections(platform, "open", 0))
        return std::nullopt;
    const int authenticated = platform.eventChannelState().value("authenticated").toInt();
    QProcess client;
    client.setStandardErrorFile(QProcess::nullDevice());
    client.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--client"), kind, platform.apiUrl(), platform.eventsUrl()});
    clientRun run;
    const std::optional<step> loaded = nextStep(client, "loaded");
    const bool ready = loaded && awaitEventConnections(platform, "authenticated", authenticated + 1);
    if (ready)
        run.startup = *loaded;
    const bool pushed = ready && pushRounds(platform, client, calls, rounds, run);
    run.consistent = run.consistent && ready && loaded->calls == calls && loaded->held == heldIn(list);
    client.kill();
    client.waitForFinished();
    if (!pushed)
        return std::nullopt;
    return run;
}

double percentileMs(QList<qint64> nanoseconds, double fraction)
{
    std::sort(nanoseconds.begin(), nanoseconds.end());
    return nanoseconds.at(qMin(nanoseconds.size() - 1, qsizetype(fraction * nanoseconds.size()))) / 1e6;
}

QList<qint64> mergeTimes(const clientRun& run)
{
    QList<qint64> times;
    for (const step& merged : run.merges)
        times << merged.nanoseconds;
    return times;
}

QString megabytes(qint64 kilobytes)
{
    return QString::number(kilobytes / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

QString milliseconds(double value)
{
    return QString::number(value, 'f', 2) + QStringLiteral(" ms");
}

QString ratio(double manager, double baseline)
{
    return QStringLiteral("ratio ") + QString::number(manager / baseline, 'f', 1);
}

void reportTimes(QTextStream& out, const char* what, const QList<qint64>& manager, const QList<qint64>& baseline)
{
    for (const double fraction : {0.5, 0.95}) {
        const double mine = percentileMs(manager, fraction);
        const double bare = percentileMs(baseline, fraction);
        out << "  " << what << (fraction < 0.9 ? " median: " : " p95:    ") << milliseconds(mine) << ", baseline "
            << milliseconds(bare) << ", " << ratio(mine, bare) << "\n";
    }
}

void reportMemory(QTextStream& out, const char* what, qint64 manager, qint64 baseline)
{
    out << "  RSS " << what << ": " << megabytes(manager) << ", baseline " << megabytes(baseline) << ", "
        << ratio(manager, baseline) << "\n";
}

void report(int calls, const QJsonObject& list, const clientRun& manager, const clientRun& baseline)
{
    QTextStream out(stdout);
    const qint64 bytes = QJsonDocument(list).toJson(QJsonDocument::Compact).size();
    out << calls << " calls (" << bytes / 1024 << " kB of JSON), " << manager.merges.size() << " snapshots"
        << (manager.consistent && baseline.consistent ? "" : " (A LIST DIFFERS FROM ITS SNAPSHOT)") << "\n";
    const double startup = manager.startup.nanoseconds / 1e6;
    const double bareStartup = baseline.startup.nanoseconds / 1e6;
    out << "  start-up list (GET and merge): " << milliseconds(startup) << ", baseline (GET and parse) "
        << milliseconds(bareStartup) << ", " << ratio(startup, bareStartup) << "\n";
    reportMemory(out, "after the start-up list", manager.startup.residentKb, baseline.startup.residentKb);
    reportTimes(out, "merge per snapshot (baseline: parse)", mergeTimes(manager), mergeTimes(baseline));
    reportTimes(out, "push request to merged list", manager.endToEnd, baseline.endToEnd);
    reportMemory(out, "after the pushes", manager.merges.last().residentKb, baseline.merges.last().residentKb);
    out.flush();
}

int runDriver(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 50;
    QList<int> sizes;
    for (int index = 2; index < argc; ++index)
        sizes << QByteArray(argv[index]).toInt();
    if (sizes.isEmpty())
        sizes = {500, 5000};

    fakePlatformProcess platform;
    if (!platform.start()) {
        QTextStream(stderr) << platform.errorString() << "\n";
        return 1;
    }
    for (const int calls : std::as_const(sizes)) {
        const std::optional<clientRun> baseline = drive(platform, QStringLiteral("transport"), calls, rounds);
        const std::optional<clientRun> manager = drive(platform, QStringLiteral("manager"), calls, rounds);
        if (!baseline || !manager) {
            QTextStream(stderr) << calls << " calls: a client did not finish (" << platform.errorString() << ")\n";
            return 2;
        }
        report(calls, snapshot(calls, 0), *manager, *baseline);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && qstrcmp(argv[1], "--client") == 0)
        return runClient(argc, argv);
    return runDriver(argc, argv);
}
