// The call list under load, end to end: the platform stand-in pushes
// "UserCalls" snapshots of N calls over the event channel; the program (the
// calls manager behind its event channel) reads each into its call list, the
// baseline (a bare QWebSocket client) reads the same frames into plain
// records that it keeps in a QHash by GUID: the same work without the
// program's items. Between two snapshots a few calls change (hold,
// answered), most stay. The stand-ins answer the history that each new call
// of the program asks for with no rows.
//
// Each side is a process of its own (this program started again with
// --client) with a stand-in of its own, so that a push reaches one side only
// and the sides take turns, in interleaved pairs. Printed for each N, per
// listed call: the time from the push to the list in step (a fixed wire
// latency of some 40 ms is in it, which weighs on small lists); the CPU time
// the client spent meanwhile, in all its threads (reading, parsing, merging);
// and the heap in use after a snapshot beyond what the client used before
// its start-up list came. All three from the same pairs.
//
// Run by hand, in Release: build-rel/bench/bench_calls [pairs] [sizes...]
// (8 pairs of 100, 1,000 and 5,000 calls by default).
#include "benchfigures.h"
#include "eventconnections.h"

#include "base/list.h"
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "calls/call.h"
#include "calls/callsfeature.h"
#include "calls/phonedevice.h"
#include "settings/user.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWebSocket>

#include <malloc.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

const QByteArray token = fakePlatformProcess::defaultToken;
constexpr int ringState = 5;
constexpr int upState = 6;
constexpr int lineTimeoutMs = 120000;

// ---------------------------------------------------------------------------
// Snapshots: the same records for both sides.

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

// The "a" frame of one "UserCalls" event, as the platform sends it.
QString userCallsFrame(const QJsonObject& payload)
{
    const QByteArray message =
        QJsonDocument(QJsonArray{QStringLiteral("UserCalls"), payload}).toJson(QJsonDocument::Compact);
    return QStringLiteral("a") + QJsonDocument(QJsonArray{QString::fromUtf8(message)}).toJson(QJsonDocument::Compact);
}

int heldIn(const QJsonObject& records)
{
    int held = 0;
    for (auto it = records.begin(); it != records.end(); ++it)
        held += it.value().toObject().value(QLatin1String("hold")).isObject() ? 1 : 0;
    return held;
}

// ---------------------------------------------------------------------------
// The clients. Each tells the driver on standard output, one line per step:
// "loaded <heap kB before the list> <heap kB> <calls> <held> <report ns>"
// once the start-up list is in, "merged <heap kB> <calls> <held> <report ns>"
// after each snapshot. The report's own CPU time (counting the list, asking
// the allocator, which walks a fragmented heap slowly) is no part of a step.

// Bytes the allocator has handed out and not had back, in kB.
qint64 heapInUseKb()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64((info.uordblks + info.hblkhd) / 1024);
}

// Reported after the events that the step queued have run.
void tellLater(const QByteArray& step, std::function<std::pair<int, int>()> counts)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [step, counts] {
            const qint64 reportStart = processCpuNs();
            const auto [calls, held] = counts();
            const qint64 heap = heapInUseKb();
            std::printf("%s %lld %d %d %lld\n", step.constData(), static_cast<long long>(heap), calls, held,
                        static_cast<long long>(processCpuNs() - reportStart));
            std::fflush(stdout);
        },
        Qt::QueuedConnection);
}

// What the program lists: the calls and those on hold.
std::pair<int, int> listedCounts(const zuv::list& calls)
{
    int held = 0;
    for (int row = 0; row < calls.count(); ++row) {
        const auto item = calls.getAt(row).objectCast<zuv::call>();
        held += item && item->hold() ? 1 : 0;
    }
    return {calls.count(), held};
}

void addDevice(zuv::list& devices, const QString& id)
{
    auto device = QSharedPointer<zuv::phoneDevice>::create();
    device->parseFromJSON({{"id", id}});
    devices.append(device);
}

// The program: the calls manager with its own event channel and REST layer.
// A snapshot is in once a queued slot connected after the manager's has run:
// queued calls of one emission run in the order they were connected.
int runProgram(QCoreApplication& app)
{
    zuv::restAPIManager rest;
    rest.setAccessToken(QString::fromLatin1(token));
    zuv::websocket events;
    events.initialize();
    events.setAccessToken(QString::fromLatin1(token));
    events.initConnection();
    // A signed-in user's records with their defaults: no automations, no
    // automatic opening of call details.
    zuvPref::user localUser;
    zuvPref::user sharedUser;
    zuv::featureServices shared;
    shared.rest = &rest;
    shared.events = &events;
    shared.localPreferences = [&localUser] { return &localUser; };
    shared.sharedPreferences = [&sharedUser] { return &sharedUser; };
    zuv::callsFeature feature(shared, {});
    addDevice(*feature.phoneDevices(), QStringLiteral("acc-desk"));
    addDevice(*feature.phoneDevices(), QStringLiteral("acc-soft"));
    const zuv::list& calls = *feature.calls();

    const auto counts = [&calls] { return listedCounts(calls); };
    zuv::calls& manager = *feature.callsManager();
    QObject::connect(
        &events, &zuv::websocket::userCallsEvent, &app, [&] { tellLater("merged", counts); }, Qt::QueuedConnection);
    // The start-up merge ends with this signal; later ones are not asked for.
    const QByteArray before = QByteArray::number(heapInUseKb());
    QObject::connect(
        &manager, &zuv::calls::transcriptionStartedChanged, &app, [&] { tellLater("loaded " + before, counts); },
        Qt::SingleShotConnection);
    manager.init();
    return app.exec();
}

// The baseline's record of a call: the same values the program reads.
struct bareLeg
{
    QString id;
    QString device;
    QString stateText;
    int sipCallId = -1;
    int state = 10;
    bool answer = false;
};

struct bareParty
{
    QString name;
    QString number;
    QString directoryId;
};

struct bareCall
{
    QString guid;
    QDateTime added;
    QString did;
    QString diversion;
    QString direction;
    QString transcriptId;
    int duration = 0;
    int talktime = 0;
    bool hold = false;
    int holdDuration = 0;
    QString recordingId;
    int recordingDuration = 0;
    QString atxferId;
    QList<bareLeg> legs;
    QList<bareParty> parties;
};

bareCall bareRecord(const QString& guid, const QJsonObject& object)
{
    bareCall call;
    call.guid = guid;
    call.added = QDateTime::fromString(object.value(QLatin1String("added")).toString(), Qt::ISODate);
    call.did = object.value(QLatin1String("did")).toString();
    call.diversion = object.value(QLatin1String("diversion")).toString();
    call.direction = object.value(QLatin1String("direction")).toString();
    call.transcriptId = object.value(QLatin1String("transcript_id")).toString();
    call.duration = object.value(QLatin1String("duration")).toInt();
    call.talktime = object.value(QLatin1String("talktime")).toInt();
    const QJsonValue hold = object.value(QLatin1String("hold"));
    call.hold = hold.isObject();
    call.holdDuration = hold.toObject().value(QLatin1String("duration")).toInt();
    const QJsonObject recording = object.value(QLatin1String("recording")).toObject();
    call.recordingId = recording.value(QLatin1String("id")).toString();
    call.recordingDuration = recording.value(QLatin1String("duration")).toInt();
    call.atxferId = object.value(QLatin1String("atxfer")).toObject().value(QLatin1String("id")).toString();
    for (const QJsonValue& value : object.value(QLatin1String("local")).toArray()) {
        const QJsonObject leg = value.toObject();
        call.legs.append({leg.value(QLatin1String("id")).toString(), leg.value(QLatin1String("pbx_account_id")).toString(),
                          leg.value(QLatin1String("state_text")).toString(),
                          leg.value(QLatin1String("pjsip_callid")).toInt(-1), leg.value(QLatin1String("state")).toInt(10),
                          leg.value(QLatin1String("answer")).toInt() != 0});
    }
    for (const QJsonValue& value : object.value(QLatin1String("remote")).toArray()) {
        const QJsonObject party = value.toObject();
        call.parties.append({party.value(QLatin1String("name")).toString(),
                             party.value(QLatin1String("number")).toString(),
                             party.value(QLatin1String("pbx_user_id")).toString()});
    }
    return call;
}

// The calls the baseline keeps, by GUID.
using bareCalls = QHash<QString, bareCall>;

bareCalls bareRecords(const QJsonObject& snapshotObject)
{
    const QJsonObject records = snapshotObject.value(QLatin1String("calls")).toObject();
    bareCalls kept;
    kept.reserve(records.size());
    for (auto it = records.begin(); it != records.end(); ++it)
        kept.insert(it.key(), bareRecord(it.key(), it.value().toObject()));
    return kept;
}

std::pair<int, int> keptCounts(const bareCalls& kept)
{
    int held = 0;
    for (const bareCall& call : kept)
        held += call.hold ? 1 : 0;
    return {int(kept.size()), held};
}

QByteArray authenticateMessage()
{
    const QJsonObject authorization{{"authorization", QString::fromLatin1("Bearer " + token)}};
    const QByteArray inner =
        QJsonDocument(QJsonArray{QStringLiteral("authenticate"), authorization}).toJson(QJsonDocument::Compact);
    return QJsonDocument(QJsonArray{QString::fromUtf8(inner)}).toJson(QJsonDocument::Compact);
}

// The baseline: a bare QNetworkAccessManager and QWebSocket client.
int runBaseline(QCoreApplication& app, const QString& apiUrl, const QString& eventsUrl)
{
    bareCalls kept;
    const auto counts = [&kept] { return keptCounts(kept); };
    const QByteArray before = QByteArray::number(heapInUseKb());
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(apiUrl + QStringLiteral("/user/calls")));
    request.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply* reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, &app, [&] {
        kept = bareRecords(QJsonDocument::fromJson(reply->readAll()).object());
        reply->deleteLater();
        tellLater("loaded " + before, counts);
    });

    QWebSocket socket;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &app, [&](const QString& frame) {
        if (frame == QLatin1String("o")) {
            socket.sendBinaryMessage(authenticateMessage());
            return;
        }
        if (!frame.startsWith(u'a'))
            return;
        const QJsonArray messages = QJsonDocument::fromJson(frame.mid(1).toUtf8()).array();
        for (const QJsonValue& message : messages) {
            const QJsonArray event = QJsonDocument::fromJson(message.toString().toUtf8()).array();
            if (event.at(0).toString() == QLatin1String("UserCalls")) {
                kept = bareRecords(event.at(1).toObject());
                tellLater("merged", counts);
            }
        }
    });
    socket.open(QUrl(eventsUrl + QStringLiteral("/000/") + QString::fromLatin1(token) + QStringLiteral("/websocket")));
    return app.exec();
}

// bench_calls --client program|baseline <api url> <events url>
int runClient(int argc, char** argv)
{
    QTemporaryDir home;
    for (const char* folder : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(folder, home.path().toLocal8Bit());
    qputenv("ZUV_API_URL", argv[3]);
    qputenv("ZUV_EVENTS_URL", argv[4]);
    QCoreApplication app(argc, argv);
    if (qstrcmp(argv[2], "program") == 0)
        return runProgram(app);
    return runBaseline(app, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
}

// ---------------------------------------------------------------------------
// The driver.

// The next line of the client that starts with name, split at blanks.
std::optional<QList<QByteArray>> nextLine(QProcess& client, const char* name)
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
    if (fields.value(0) != name)
        return std::nullopt;
    return fields;
}

// The CPU time of every thread of the process so far.
qint64 cpuNanoseconds(qint64 pid)
{
    qint64 total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads) {
        QFile schedstat(tasks + QLatin1Char('/') + thread + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

// One side: its stand-in, its client process, the heap it used before its
// start-up list.
struct side
{
    explicit side(const QString& name)
        : kind(name)
    {
    }

    QString kind;
    fakePlatformProcess platform;
    QProcess client;
    qint64 heapBeforeKb = 0;
    int round = 0;
    bool consistent = true; // every list as the snapshot gave it
};

bool startSide(side& each, int calls)
{
    const QJsonObject list = snapshot(calls, 0);
    // A new call asks for the history of its number: none, so that the
    // figures are the list's own.
    if (!each.platform.setReply("GET", "/user/calls", QJsonObject{{"json", list}})
        || !each.platform.setReply("GET", "/user/call/*", QJsonObject{{"json", QJsonObject{{"info", QJsonArray()}}}})
        || !awaitEventConnections(each.platform, "open", 0))
        return false;
    const int authenticated = each.platform.eventChannelState().value("authenticated").toInt();
    each.client.setStandardErrorFile(QProcess::nullDevice());
    each.client.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--client"), each.kind, each.platform.apiUrl(), each.platform.eventsUrl()});
    const std::optional<QList<QByteArray>> loaded = nextLine(each.client, "loaded");
    if (!loaded || loaded->size() != 6 || !awaitEventConnections(each.platform, "authenticated", authenticated + 1))
        return false;
    each.heapBeforeKb = loaded->at(1).toLongLong();
    each.round = 0;
    each.consistent = loaded->at(3).toInt() == calls && loaded->at(4).toInt() == heldIn(list.value("calls").toObject());
    return true;
}

void stopSide(side& each)
{
    each.client.kill();
    each.client.waitForFinished();
}

// One snapshot of a side, per listed call: time, CPU time, heap.
struct sample
{
    double microseconds = 0;
    double cpuMicroseconds = 0;
    double heapKb = 0;
};

// Pushes the side's next snapshot and waits for its client to have it in.
bool pushNext(side& each, const QList<std::pair<QString, int>>& frames, int calls,
              const std::function<void(const sample&)>& add)
{
    const auto& [frame, held] = frames.at(each.round++ % frames.size());
    const qint64 pid = each.client.processId();
    const qint64 cpuBefore = cpuNanoseconds(pid);
    QElapsedTimer clock;
    clock.start();
    if (each.platform.pushFrame(frame) != 1)
        return false;
    const std::optional<QList<QByteArray>> merged = nextLine(each.client, "merged");
    const qint64 nanoseconds = clock.nsecsElapsed();
    if (!merged || merged->size() != 5)
        return false;
    const qint64 cpu = cpuNanoseconds(pid) - cpuBefore - merged->at(4).toLongLong();
    each.consistent = each.consistent && merged->at(2).toInt() == calls && merged->at(3).toInt() == held;
    add({nanoseconds / 1e3 / calls, cpu / 1e3 / calls, double(merged->at(1).toLongLong() - each.heapBeforeKb) / calls});
    return true;
}

bool measure(side& program, side& baseline, int calls, int pairs)
{
    // The snapshots of the rounds, made before any is timed.
    QList<std::pair<QString, int>> frames;
    for (int round = 1; round <= pairs; ++round) {
        const QJsonObject payload = snapshot(calls, round);
        frames.append({userCallsFrame(payload), heldIn(payload.value("calls").toObject())});
    }
    if (!startSide(program, calls) || !startSide(baseline, calls))
        return false;

    const QString size = QLocale(QLocale::English).toString(calls) + QStringLiteral(" calls");
    benchFigure time(size + QStringLiteral(", push to list in step"), QStringLiteral("µs/call"));
    benchFigure cpu(size + QStringLiteral(", client CPU time meanwhile"), QStringLiteral("µs/call"));
    benchFigure heap(size + QStringLiteral(", heap in use beyond the empty client"), QStringLiteral("kB/call"));
    bool ok = true;
    interleave(
        pairs,
        [&] {
            ok = ok && pushNext(program, frames, calls, [&](const sample& taken) {
                     time.addProgram(taken.microseconds);
                     cpu.addProgram(taken.cpuMicroseconds);
                     heap.addProgram(taken.heapKb);
                 });
        },
        [&] {
            ok = ok && pushNext(baseline, frames, calls, [&](const sample& taken) {
                     time.addBaseline(taken.microseconds);
                     cpu.addBaseline(taken.cpuMicroseconds);
                     heap.addBaseline(taken.heapKb);
                 });
        });
    stopSide(program);
    stopSide(baseline);
    if (!ok)
        return false;
    QTextStream out(stdout);
    if (!program.consistent || !baseline.consistent)
        out << size << ": A LIST DIFFERS FROM ITS SNAPSHOT\n";
    time.print(out);
    cpu.print(out);
    heap.print(out);
    out << "  per snapshot: program " << QString::number(time.programMedian() * calls / 1e3, 'f', 1)
        << " ms, baseline " << QString::number(time.baselineMedian() * calls / 1e3, 'f', 1)
        << " ms; the program beyond the baseline per listed call: "
        << QString::number(time.programMedian() - time.baselineMedian(), 'f', 1) << " µs, "
        << QString::number(cpu.programMedian() - cpu.baselineMedian(), 'f', 1) << " µs CPU, "
        << QString::number(heap.programMedian() - heap.baselineMedian(), 'f', 1) << " kB\n";
    out.flush();
    return true;
}

int runDriver(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication app(argc, argv);
    const int pairs = qMax(8, argc > 1 ? QByteArray(argv[1]).toInt() : 8);
    QList<int> sizes;
    for (int index = 2; index < argc; ++index)
        sizes << QByteArray(argv[index]).toInt();
    if (sizes.isEmpty())
        sizes = {100, 1000, 5000};

    side program(QStringLiteral("program"));
    side baseline(QStringLiteral("baseline"));
    for (side* each : {&program, &baseline}) {
        if (!each->platform.start()) {
            QTextStream(stderr) << each->platform.errorString() << "\n";
            return 1;
        }
    }
    for (const int calls : std::as_const(sizes)) {
        if (!measure(program, baseline, calls, pairs)) {
            QTextStream(stderr) << calls << " calls: a client did not finish\n";
            return 2;
        }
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
