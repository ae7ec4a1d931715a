#include "base/listproxy.h"
#include "base/logger.h"
#include "base/logrecord.h"
#include "backend/eventcatalogue.h"
#include "backend/websocket.h"
#include "backend/websocketworker.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/manualclock.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using zuv::eventCatalogue;
using zuv::websocket;

namespace {

const QString token = QStringLiteral("eyJhbGciOi.J9-x_y.sig");
// The channel's periods: watchdog, reconnection, connection attempt.
constexpr int heartbeatMs = 40000;
// Has to equal the channel's own interval to the millisecond: droppedConnectionReconnects expects
// no new connection after 9999 ms and one after 10000.
constexpr int reconnectMs = 10000;
// Has to be a whole number of seconds, as stalledHandshakeIsRetried covers it in steps of 1000 ms,
// here 10 of them.
constexpr int connectionTimeoutMs = 10000;

// Records of the channel's classes with that description, as the log viewer has them.
QList<QSharedPointer<zuv::logRecord>> logRecords(const QString& description = QString())
{
    // Lets queued events run before the list is read, so that a caller polling with QTRY_COMPARE
    // sees records that arrive meanwhile.
    QCoreApplication::processEvents();
    zuv::listProxy* records = zuv::logger::instance()->visibleRecords();
    QList<QSharedPointer<zuv::logRecord>> result;
    for (int i = 0; i < records->count(); ++i) {
        const auto record = records->getAt(i).dynamicCast<zuv::logRecord>();
        // A prefix match, so a module name such as "class zuv::websocketWorker" counts as well as
        // the channel's own. An empty description lets every record of these modules through.
        if (record && record->moduleName().startsWith("class zuv::websocket")
            && (description.isEmpty() || record->description() == description))
            result.append(record);
    }
    return result;
}

// The total includes what earlier tests logged, so callers take a count first and expect a
// difference, such as before + 1.
int logCount(const QString& description)
{
    return int(logRecords(description).size());
}

// Whether the process has a TLS library mapped.
bool tlsLibraryMapped()
{
    // Reads the list of files mapped into this process, which Linux offers under /proc. Where that
    // file can't be opened the result is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libssl.so");
}

// The server's answer that would complete the WebSocket handshake of request.
QByteArray handshakeAnswer(const QByteArray& request)
{
    // HTTP header names may come in any case, hence the option. The capture stops at the first
    // white space, so the line end isn't taken into the key.
    static const QRegularExpression key(QStringLiteral("Sec-WebSocket-Key: *(\\S+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The WebSocket protocol's proof that the server read the request: the client's key with a
    // fixed GUID appended, hashed with SHA-1 and sent as Base64. The 20 byte hash gives 28
    // characters.
    const QByteArray accept = QCryptographicHash::hash(key.match(QString::fromLatin1(request)).captured(1).toLatin1()
                                                           + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                                       QCryptographicHash::Sha1)
                                  .toBase64();
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: "
           + accept + "\r\n\r\n";
}

} // namespace

// Every event signal of a channel, as a subscriber sees it: connected by
// name, as the managers connect to them.
class eventRecorder : public QObject
{
    Q_OBJECT

public:
    // One received event: the signal's bare name without its parameter list, the payload as
    // delivered, and whether the slot ran on the application's main thread.
    struct record
    {
        QByteArray signal;
        QJsonObject payload;
        bool onGuiThread;
    };

    // Connects the one slot to the signal of each catalogue entry, looked up by its signature,
    // such as "cdrEvent(QJsonObject)". The lookup needs the normalized form, without const and
    // reference. An entry whose signal doesn't exist gives an invalid method: Qt warns, nothing is
    // connected, and everyCatalogueEvent then misses its record.
    explicit eventRecorder(websocket* channel)
    {
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("onEvent(QJsonObject)"));
        for (const eventCatalogue::entry& entry : eventCatalogue::entries()) {
            const QByteArray signature = QByteArray(entry.signalName) + "(QJsonObject)";
            connect(channel, channel->metaObject()->method(channel->metaObject()->indexOfSignal(signature)), this,
                    slot);
        }
    }

    QList<record> records;

private Q_SLOTS:
    void onEvent(const QJsonObject& payload)
    {
        // One slot serves all the signals, so the name has to come from the sender.
        // senderSignalIndex() is valid only while a slot called by a signal is running, so this
        // can't be moved into a helper that runs later.
        const QByteArray name = sender()->metaObject()->method(senderSignalIndex()).name();
        records.append({name, payload, QThread::currentThread() == QCoreApplication::instance()->thread()});
    }
};

// The client's event channel against the platform stand-in's: the stand-in
// checks the path form, the token and the authenticate message, and pushes
// what each test asks for.
class tst_websocket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    // First: it watches the process before any other case has connected.
    void tlsWaitsForTheFirstConnection();
    void opensAndAuthenticates();
    void everyCatalogueEvent();
    void burstArrivesCompleteAndInOrder();
    void badInputIsLoggedOnceAndSkipped_data();
    void badInputIsLoggedOnceAndSkipped();
    void watchdog_data();
    void watchdog();
    void closeFrame_data();
    void closeFrame();
    void refusedTokenReportsFailure();
    void droppedConnectionReconnects();
    void emptyTokenKeepsThePreviousOne();
    void refusedUrls_data();
    void refusedUrls();
    void proxyCarriesTheConnection();
    void authenticatesOncePerConnection();
    void stalledHandshakeIsRetried_data();
    void stalledHandshakeIsRetried();
    void messageSizeLimit_data();
    void messageSizeLimit();
    void shutdownClosesAndStaysDown();

private:
    void openChannel();
    // Lets queued events run, a round trip to the stand-in included.
    void settle();
    // Pushes a "Cdr" event and waits until it has arrived.
    void pushMarker(int sequence);
    // Pushes count events, one frame each, alternating "queue.cdr.handled"
    // and "UserCalls", with payloads {"seq": 0 ... count - 1}; what the
    // stand-in answers.
    int pushBurst(int count);
    // What the stand-in knows of the channel's connections.
    QJsonObject channelState() { return m_platform.eventChannelState(); }
    // Tests that expect a fixed number, such as 2 after a reconnection, rely on the count starting
    // from 0 after init()'s reset.
    int authentications() { return channelState()["authenticated"].toInt(); }

    fakePlatformProcess m_platform;
    // Declared before the channel, which gets a plain pointer to it: members are destroyed in
    // reverse order, so the clock outlives the channel even if cleanup() has not run.
    std::unique_ptr<manualClock> m_time;
    std::unique_ptr<websocket> m_channel;
    std::unique_ptr<eventRecorder> m_recorder;
};

void tst_websocket::initTestCase()
{
    QVERIFY2(m_platform.start({"--token", token, "--events-path", "/ws"}), qPrintable(m_platform.errorString()));
}

// Runs before each test and each data row. The clock has to exist before the channel that is given
// its pointer, and the recorder connects before anything can arrive. No connection is opened here:
// tests set their spies, URL or proxy first and then call initConnection() or openChannel().
void tst_websocket::init()
{
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
    // Also undoes the URL that refusedUrls and stalledHandshakeIsRetried leave in the environment.
    qputenv("ZUV_EVENTS_URL", m_platform.eventsUrl().toUtf8());
    m_time = std::make_unique<manualClock>();
    m_channel = std::make_unique<websocket>(m_time.get());
    m_recorder = std::make_unique<eventRecorder>(m_channel.get());
    m_channel->initialize();
    m_channel->setAccessToken(token);
}

// Takes down in the reverse order of init(): the recorder listens to the channel, and the channel
// holds a pointer to the clock.
void tst_websocket::cleanup()
{
    m_recorder.reset();
    m_channel.reset();
    m_time.reset();
}

void tst_websocket::openChannel()
{
    const int before = authentications();
    m_channel->initConnection();
    QTRY_COMPARE_WITH_TIMEOUT(authentications(), before + 1, 5000);
    QTRY_VERIFY(m_channel->connected());
}

void tst_websocket::settle()
{
    QCoreApplication::processEvents();
    channelState();
}

// Serves as a fence: events arrive in frame order, so once the marker is there, whatever was
// pushed before it has been delivered or skipped. Sequences start at 1 because a payload without
// "marker" reads as 0, so a straggler taken for the marker fails the last check.
void tst_websocket::pushMarker(int sequence)
{
    const qsizetype before = m_recorder->records.size();
    QCOMPARE(m_platform.pushEvent("Cdr", QJsonObject{{"marker", sequence}}), 1);
    QTRY_COMPARE(m_recorder->records.size(), before + 1);
    QCOMPARE(m_recorder->records.last().payload.value("marker").toInt(), sequence);
}

// Two signals take turns so that an exchange between neighbours shows in the signal as well as in
// the number: 0 is "queue.cdr.handled", 1 is "UserCalls", 2 is "queue.cdr.handled" again.
int tst_websocket::pushBurst(int count)
{
    QJsonArray events;
    for (int i = 0; i < count; ++i)
        events.append(
            QJsonObject{{"name", i % 2 ? "UserCalls" : "queue.cdr.handled"}, {"payload", QJsonObject{{"seq", i}}}});
    return m_platform.pushEvents(events);
}

// The TLS library is for the channel's connections: a start that never
// signs in does without it.
void tst_websocket::tlsWaitsForTheFirstConnection()
{
    const QByteArray eventsUrl = qgetenv("ZUV_EVENTS_URL");
    // A plain ws URL to another host is turned down without a connection (see refusedUrls), so the
    // attempt goes all the way to the worker and still needs no TLS.
    qputenv("ZUV_EVENTS_URL", "ws://192.0.2.1:9/ws");
    const int before = logCount("event channel URL refused");
    m_channel->initConnection();
    // The worker has initialized and turned the attempt down.
    QTRY_COMPARE(logCount("event channel URL refused"), before + 1);
    QVERIFY(!tlsLibraryMapped());
    qputenv("ZUV_EVENTS_URL", eventsUrl);
    openChannel();
    QVERIFY(tlsLibraryMapped());
}

void tst_websocket::opensAndAuthenticates()
{
    QSignalSpy success(m_channel.get(), &websocket::authorizationSuccess);
    QSignalSpy connectedChanged(m_channel.get(), &websocket::connectedChanged);
    openChannel();
    QTRY_COMPARE(success.size(), 1);
    QCOMPARE(connectedChanged.size(), 1);
    // The stand-in checked the path form and the binary message; the client
    // sent nothing else.
    const QJsonObject client = channelState()["clients"][0].toObject();
    QCOMPARE(client["refused"].toString(), QString());
    QCOMPARE(client["messages"].toInt(), 1);

    const auto records = logRecords();
    // Without this check an empty list would let the loop below pass without having looked at
    // anything.
    QVERIFY(!records.isEmpty());
    for (const auto& record : records)
        QVERIFY2(!record->data().contains(token) && !record->description().contains(token), qPrintable(record->data()));
    // The URL's path is logged, so the loop above has a record to look at in which a token could
    // turn up.
    QVERIFY(logRecords("websocket connection initialization").first()->data().contains("/ws/"));
}

void tst_websocket::everyCatalogueEvent()
{
    openChannel();
    const QList<eventCatalogue::entry>& catalogue = eventCatalogue::entries();
    // A fixed number on purpose: the loops below follow the catalogue's size, so they alone would
    // not notice an entry added or lost.
    QCOMPARE(catalogue.size(), 52);
    QList<QJsonObject> payloads;
    QJsonArray events;
    for (int i = 0; i < catalogue.size(); ++i) {
        // The row number tells the payloads apart. The text has quotes, backslashes and characters
        // outside ASCII because an event is a JSON text inside a JSON string, so escapes have to
        // survive two levels; the list covers null, a boolean, a fraction and a very large
        // negative number.
        payloads << QJsonObject{{"row", i},
                                {"text", QString::fromUtf8("caf\u00e9 \"quoted\" \\ \u2713 </script>")},
                                {"nested", QJsonObject{{"list", QJsonArray{1, 2.5, QJsonValue(), true, -7e300}}}}};
        events.append(QJsonObject{{"name", QString::fromLatin1(catalogue.at(i).eventName)}, {"payload", payloads[i]}});
    }
    QCOMPARE(m_platform.pushEvents(events), 1);
    QTRY_COMPARE(m_recorder->records.size(), catalogue.size());
    for (int i = 0; i < catalogue.size(); ++i) {
        const eventRecorder::record& record = m_recorder->records.at(i);
        const char* event = catalogue.at(i).eventName;
        QVERIFY2(record.signal == catalogue.at(i).signalName, event);
        QVERIFY2(record.onGuiThread, event);
        QVERIFY2(record.payload == payloads[i], event);
    }
    // Each arrived once: nothing follows but the next event.
    pushMarker(1);
    // 52 events and the marker make 53. A duplicate that came before the marker would raise the
    // number.
    QCOMPARE(m_recorder->records.size(), catalogue.size() + 1);
}

// Events cross to the GUI thread in batches: each arrives once and in frame
// order, also several to a frame and between other frames, and a refusal
// that follows them is reported only after the last of them.
void tst_websocket::burstArrivesCompleteAndInOrder()
{
    openChannel();
    // Owns the connection below: when it goes at the end of the test, the lambda that refers to a
    // local variable is disconnected too.
    QObject context;
    // -1 stands for "no refusal reported yet", which 0, a refusal ahead of every event, must not
    // be confused with.
    qsizetype eventsBeforeRefusal = -1;
    connect(m_channel.get(), &websocket::authorizationFailed, &context,
            [this, &eventsBeforeRefusal] { eventsBeforeRefusal = m_recorder->records.size(); });
    constexpr int count = 10000;
    // One frame with three events and a 7 between them that is no message: the 7 is skipped, its
    // neighbours still count. The numbers 10000 to 10002 are written out and continue the burst,
    // so they have to change together with count.
    const QString threeEventsAndABadOne =
        R"(a["[\"Cdr\",{\"seq\":10000}]","[\"Cdr\",{\"seq\":10001}]",7,"[\"Cdr\",{\"seq\":10002}]"])";
    QCOMPARE(pushBurst(count), 1);
    QCOMPARE(m_platform.pushFrame(threeEventsAndABadOne), 1);
    QCOMPARE(m_platform.pushFrame("h"), 1);
    QCOMPARE(m_platform.pushEvent("Cdr", QJsonObject{{"seq", count + 3}}), 1);
    QCOMPARE(m_platform.closeEventChannel(401, "Unauthorized"), 1);
    // 10000 from the burst, 3 from the mixed frame and 1 after the heartbeat make 10004. The value
    // is taken when the refusal is reported, so a refusal that overtook events leaves a smaller
    // number and the wait runs out.
    QTRY_COMPARE_WITH_TIMEOUT(eventsBeforeRefusal, count + 4, 30000);
    QCOMPARE(m_recorder->records.size(), count + 4);
    for (int i = 0; i < count + 4; ++i) {
        const eventRecorder::record& record = m_recorder->records.at(i);
        QCOMPARE(record.payload.value("seq").toInt(), i);
        // Below count the signals alternate as pushBurst() sent them (1 is userCallsEvent); from
        // 10000 on all four are "Cdr".
        const char* signal = i >= count ? "cdrEvent" : i % 2 ? "userCallsEvent" : "queueCdrHandledEvent";
        QCOMPARE(record.signal, QByteArray(signal));
    }
}

void tst_websocket::badInputIsLoggedOnceAndSkipped_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("record");
    // 10485765 characters with the wrapping. The test expects the channel to stay open, so this
    // size must not exceed websocketWorker::maxMessageSize, beyond which the socket itself closes
    // the connection.
    const QString tenMegabytes = QStringLiteral("a[\"") + QString(10 * 1024 * 1024, u'x') + QStringLiteral("\"]");
    QTest::newRow("not JSON after a") << R"(a["[\"Cdr\",{}]")" << "malformed websocket frame";
    QTest::newRow("array of non-strings") << R"(a[1,{"Cdr":{}},null,["Cdr",{}]])" << "malformed websocket frame";
    // One message too short and one too long. Like other rows with several bad messages in a
    // frame, it expects a single record for the frame.
    QTest::newRow("message not a pair") << R"(a["[\"Cdr\"]","[\"Cdr\",{},3]"])" << "malformed websocket frame";
    // Event names match exactly: a different case or a trailing space makes "Cdr" unknown.
    QTest::newRow("event not in catalogue") << R"(a["[\"NoSuchEvent\",{}]","[\"cdr\",{}]","[\"Cdr \",{}]"])"
                                            << "unknown websocket event";
    QTest::newRow("payload not an object") << R"(a["[\"UserCalls\",\"garbled\"]","[\"Cdr\",[1]]"])"
                                           << "websocket event payload is not an object";
    QTest::newRow("10 MB frame") << tenMegabytes << "websocket frame too large";
    QTest::newRow("empty frame") << "" << "empty websocket frame";
    QTest::newRow("unknown letter") << "x[1]" << "unknown websocket frame";
    QTest::newRow("open with a space") << "o " << "unknown websocket frame";
    QTest::newRow("close not a pair") << "c[401]" << "malformed websocket frame";
}

void tst_websocket::badInputIsLoggedOnceAndSkipped()
{
    QFETCH(QString, frame);
    QFETCH(QString, record);
    openChannel();
    QSignalSpy failed(m_channel.get(), &websocket::authorizationFailed);
    const int before = logCount(record);
    QCOMPARE(m_platform.pushFrame(frame), 1);
    // Shows that the bad frame has been dealt with and that the channel still delivers events
    // after it.
    pushMarker(1);
    QCOMPARE(m_recorder->records.size(), 1);
    QTRY_COMPARE(logCount(record), before + 1);
    // A second event gives a late duplicate of the log record time to turn up before the count is
    // checked again.
    pushMarker(2);
    QCOMPARE(logCount(record), before + 1);
    // Matters most for "c[401]": the code of a refusal in a malformed close frame must not count
    // as one.
    QCOMPARE(failed.size(), 0);
    QCOMPARE(channelState()["connections"].toInt(), 1);
    QVERIFY(m_channel->connected());
}

void tst_websocket::watchdog_data()
{
    QTest::addColumn<bool>("silence");
    QTest::addColumn<QString>("signOfLife"); // "h": heartbeat frames, "burst": only events
    QTest::newRow("stand-in stalls") << true << QString();
    QTest::newRow("stand-in sends no heartbeats") << false << QString();
    QTest::newRow("heartbeats keep it open") << false << "h";
    QTest::newRow("bursts of events keep it open") << false << "burst";
}

// The first silent watchdog period only logs; the second reopens the
// channel, which authenticates again and carries events.
void tst_websocket::watchdog()
{
    QFETCH(bool, silence);
    QFETCH(QString, signOfLife);
    QVERIFY(m_platform.setHeartbeatInterval(0));
    openChannel();
    const int timeouts = logCount("heartbeat timed out");
    const int lost = logCount("websocket connection seems to be lost");
    if (silence)
        QCOMPARE(m_platform.silenceEventChannel(), 1);
    if (!signOfLife.isEmpty()) {
        // A sign of life every 30 s, for three watchdog periods.
        for (int i = 1; i <= 4; ++i) {
            // 30 s is shorter than the 40 s watchdog, so a watchdog restarted by each sign of life
            // doesn't run out. One that was not restarted would fire in the second step, at 40 of
            // 60 s.
            m_time->advance(30000);
            if (signOfLife == "h") {
                QCOMPARE(m_platform.pushFrame("h"), 1);
                pushMarker(i);
            } else {
                const qsizetype before = m_recorder->records.size();
                QCOMPARE(pushBurst(200), 1);
                // The events have to be in before the clock moves on; otherwise the next 30 s
                // could be added to a period that had not been restarted.
                QTRY_COMPARE(m_recorder->records.size(), before + 200);
            }
        }
        QCOMPARE(logCount("heartbeat timed out"), timeouts);
        QCOMPARE(channelState()["connections"].toInt(), 1);
        return;
    }
    m_time->advance(heartbeatMs);
    settle();
    QCOMPARE(logCount("heartbeat timed out"), timeouts + 1);
    QCOMPARE(logCount("websocket connection seems to be lost"), lost);
    // Still the first connection: a single silent period must not cost the channel.
    QCOMPARE(channelState()["connections"].toInt(), 1);

    m_time->advance(heartbeatMs);
    QTRY_COMPARE_WITH_TIMEOUT(authentications(), 2, 5000);
    // Both periods logged their time-out, but just the second one declared the connection lost.
    QCOMPARE(logCount("heartbeat timed out"), timeouts + 2);
    QCOMPARE(logCount("websocket connection seems to be lost"), lost + 1);
    QTRY_VERIFY(m_channel->connected());
    pushMarker(1);
}

void tst_websocket::closeFrame_data()
{
    QTest::addColumn<int>("code");
    QTest::newRow("401 refuses the token") << 401;
    QTest::newRow("3000 is ignored") << 3000;
}

void tst_websocket::closeFrame()
{
    QFETCH(int, code);
    openChannel();
    QSignalSpy failed(m_channel.get(), &websocket::authorizationFailed);
    const int failuresLogged = logCount("websocket authorization failed");
    QCOMPARE(m_platform.closeEventChannel(code, "Unauthorized"), 1);
    if (code == 401) {
        // The client closes, with the normal code.
        QTRY_COMPARE(channelState()["clients"][0]["closeCode"].toInt(), 1000);
        QTRY_COMPARE(failed.size(), 1);
        QTRY_VERIFY(!m_channel->connected());
        QCOMPARE(logCount("websocket authorization failed"), failuresLogged + 1);
    } else {
        // The marker arrives after the close frame was read, so the checks below see its effect,
        // which is none.
        pushMarker(1);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(channelState()["clients"][0]["state"].toString(), "open");
        QVERIFY(m_channel->connected());
    }
}

// The stand-in no longer knows the token: it refuses the channel with a 401
// close frame before opening it, and the client reports the refusal.
void tst_websocket::refusedTokenReportsFailure()
{
    // Later tests open the channel with the usual token again, so they rely on init()'s reset to
    // undo this.
    QVERIFY(m_platform.setTokens({"someone-else"}));
    QSignalSpy failed(m_channel.get(), &websocket::authorizationFailed);
    QSignalSpy success(m_channel.get(), &websocket::authorizationSuccess);
    m_channel->initConnection();
    QTRY_COMPARE(failed.size(), 1);
    QTRY_COMPARE(channelState()["clients"][0]["closeCode"].toInt(), 1000);
    // One snapshot, so that both fields describe the same moment.
    const QJsonObject state = channelState();
    QCOMPARE(state["clients"][0]["refused"].toString(), "token");
    QCOMPARE(state["authenticated"].toInt(), 0);
    QCOMPARE(success.size(), 0);
    QTRY_VERIFY(!m_channel->connected());
}

void tst_websocket::droppedConnectionReconnects()
{
    openChannel();
    const int disconnections = logCount("websocket disconnected");
    QCOMPARE(m_platform.dropEventConnections(), 1);
    // The clock may move only once the client has noticed the drop, as the reconnect interval
    // starts there; time advanced earlier would not count towards it.
    QTRY_COMPARE(logCount("websocket disconnected"), disconnections + 1);
    QVERIFY(!m_channel->connected());
    // One millisecond short of the interval nothing may happen; the advance by 1 below completes
    // the 10000 ms.
    m_time->advance(reconnectMs - 1);
    settle();
    QCOMPARE(channelState()["connections"].toInt(), 1);
    m_time->advance(1);
    QTRY_COMPARE_WITH_TIMEOUT(authentications(), 2, 5000);
    QTRY_VERIFY(m_channel->connected());
    pushMarker(1);
    // Once connected, the reconnect timer is off: no further attempts.
    m_time->advance(3 * reconnectMs);
    settle();
    QCOMPARE(channelState()["connections"].toInt(), 2);
}

void tst_websocket::emptyTokenKeepsThePreviousOne()
{
    openChannel();
    m_channel->setAccessToken(QString());
    openChannel();
    QCOMPARE(channelState()["connections"].toInt(), 2);
}

void tst_websocket::refusedUrls_data()
{
    QTest::addColumn<QString>("url");
    // The host decides here, not the scheme alone: stalledHandshakeIsRetried connects with plain
    // ws to the local machine.
    QTest::newRow("plain ws to another host") << "ws://192.0.2.1:9/ws";
    QTest::newRow("http") << "http://127.0.0.1:9/ws";
    QTest::newRow("no host") << "wss:///ws";
    QTest::newRow("not a URL") << "::";
}

void tst_websocket::refusedUrls()
{
    QFETCH(QString, url);
    // The channel already exists at this point, so the test relies on the variable being read at
    // the attempt and not at construction.
    qputenv("ZUV_EVENTS_URL", url.toUtf8());
    const int before = logCount("event channel URL refused");
    const int errorsBefore = logCount("websocket error");
    m_channel->initConnection();
    QTRY_COMPARE(logCount("event channel URL refused"), before + 1);
    // The URL is turned down before a socket gets to try it, so no socket error may follow.
    QCOMPARE(logCount("websocket error"), errorsBefore);
    QVERIFY(!m_channel->connected());
}

void tst_websocket::proxyCarriesTheConnection()
{
    QTcpServer proxy;
    QVERIFY(proxy.listen(QHostAddress::LocalHost));
    m_channel->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.serverPort()));
    m_channel->initConnection();
    QVERIFY(proxy.waitForNewConnection(scaledMs(5000)));
    QTcpSocket* tunnel = proxy.nextPendingConnection();
    QByteArray request;
    // The request may arrive in pieces, so reading goes on to the blank line that ends an HTTP
    // header, or until nothing more comes within the time-out.
    while (!request.contains("\r\n\r\n") && tunnel->waitForReadyRead(scaledMs(5000)))
        request += tunnel->readAll();
    const QByteArray connect = "CONNECT 127.0.0.1:" + QByteArray::number(m_platform.eventsPort());
    QVERIFY2(request.startsWith(connect), request.constData());
    QCOMPARE(channelState()["connections"].toInt(), 0);
}

// Every "o" the server repeats would otherwise send another authenticate
// message; a new connection authenticates again.
void tst_websocket::authenticatesOncePerConnection()
{
    QSignalSpy success(m_channel.get(), &websocket::authorizationSuccess);
    openChannel();
    const int repeats = logCount("repeated websocket open frame");
    QCOMPARE(m_platform.pushFrame("o"), 1);
    QCOMPARE(m_platform.pushFrame("o"), 1);
    pushMarker(1);
    pushMarker(2);
    // "messages" counts what the client sent on this connection: two further "o" frames were
    // logged as repeats and caused no second authenticate message.
    QCOMPARE(channelState()["clients"][0]["messages"].toInt(), 1);
    QCOMPARE(success.size(), 1);
    QCOMPARE(logCount("repeated websocket open frame"), repeats + 2);

    openChannel();
    pushMarker(3);
    // Index 1 is the second connection, whose own count starts afresh.
    QCOMPARE(channelState()["clients"][1]["messages"].toInt(), 1);
    QCOMPARE(success.size(), 2);
}

void tst_websocket::stalledHandshakeIsRetried_data()
{
    QTest::addColumn<bool>("trickle");
    QTest::newRow("server stays silent") << false;
    QTest::newRow("server answers a byte a second") << true;
}

// A server that accepts the connection and never completes the handshake:
// the attempt is given up after its time-out and the channel reconnects
// after the reconnect interval.
void tst_websocket::stalledHandshakeIsRetried()
{
    QFETCH(bool, trickle);
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    qputenv("ZUV_EVENTS_URL", QStringLiteral("ws://127.0.0.1:%1").arg(server.serverPort()).toUtf8());
    const int timeouts = logCount("websocket connection timed out");
    m_channel->initConnection();
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket* peer = server.nextPendingConnection();
    QByteArray request;
    // The expression runs again at each poll, so the request is gathered piece by piece until its
    // blank line is there.
    QTRY_VERIFY((request += peer->readAll()).contains("\r\n\r\n"));
    const QByteArray answer = handshakeAnswer(request);

    // Ten steps of 1000 ms add up to the 10000 ms time-out. In the trickle row the client gets the
    // bytes "HTTP/1.1 1" by then, the start of a valid answer, so received bytes must not extend
    // the attempt.
    for (int second = 0; second < connectionTimeoutMs / 1000; ++second) {
        if (trickle) {
            peer->write(answer.mid(second, 1));
            peer->flush();
        }
        QCoreApplication::processEvents();
        m_time->advance(1000);
    }
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(logCount("websocket connection timed out"), timeouts + 1);
    QVERIFY(!m_channel->connected());
    // Giving up must not start the next attempt at once; that waits for the interval advanced
    // below.
    QVERIFY(!server.hasPendingConnections());

    m_time->advance(reconnectMs);
    QTRY_VERIFY(server.hasPendingConnections());
}

void tst_websocket::messageSizeLimit_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("frameBytes"); // 0: one frame
    QTest::addColumn<bool>("refused");
    // Taken from the worker, so the rows follow when the limit changes.
    const qint64 limit = qint64(zuv::websocketWorker::maxMessageSize);
    const qint64 mebibyte = 1024 * 1024;
    QTest::newRow("text under the limit arrives") << false << limit - 1024 << qint64(0) << false;
    QTest::newRow("text over the limit") << false << limit + 1 << qint64(0) << true;
    QTest::newRow("binary at the limit") << true << limit << qint64(0) << false;
    QTest::newRow("binary over the limit") << true << limit + 1 << qint64(0) << true;
    // Each frame is far below the limit and only their sum exceeds it by one byte, so the size has
    // to be checked over the whole message.
    QTest::newRow("binary over the limit in 1 MiB frames") << true << limit + 1 << mebibyte << true;
}

// The socket refuses a message over the limit before buffering it: it closes
// the channel with code 1009 and the client reconnects. A message within the
// limit keeps the channel open; a text one is delivered.
void tst_websocket::messageSizeLimit()
{
    QFETCH(bool, binary);
    QFETCH(qint64, bytes);
    QFETCH(qint64, frameBytes);
    QFETCH(bool, refused);
    openChannel();
    const int disconnections = logCount("websocket disconnected");
    QCOMPARE(m_platform.pushMessageOfSize(bytes, binary, frameBytes), 1);
    if (!refused) {
        if (!binary) {
            QTRY_COMPARE_WITH_TIMEOUT(m_recorder->records.size(), 1, 10000);
            QCOMPARE(m_recorder->records.first().signal, QByteArray("cdrEvent"));
            QCOMPARE(m_recorder->records.first().payload["bytes"].toInteger(), bytes);
        }
        // For the binary row this is the whole proof: no event is expected from the message
        // itself, but the channel must still carry one.
        pushMarker(1);
        QCOMPARE(channelState()["connections"].toInt(), 1);
        QVERIFY(m_channel->connected());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(channelState()["clients"][0]["closeCode"].toInt(), 1009, 10000);
    QTRY_COMPARE(logCount("websocket disconnected"), disconnections + 1);
    QVERIFY(!m_channel->connected());
    m_time->advance(reconnectMs);
    QTRY_COMPARE_WITH_TIMEOUT(authentications(), 2, 5000);
    pushMarker(1);
    // Just the marker: the refused message has delivered nothing, neither before the close nor
    // after the reconnection.
    QCOMPARE(m_recorder->records.size(), 1);
}

// Shut down while connected: the stand-in sees the client leave, no timer
// is left to reconnect and commands change nothing.
void tst_websocket::shutdownClosesAndStaysDown()
{
    openChannel();
    QSignalSpy connectedChanged(m_channel.get(), &websocket::connectedChanged);
    m_channel->shutdown();
    // Checked without waiting: connected() has to be false as soon as shutdown() returns.
    QVERIFY(!m_channel->connected());
    QCOMPARE(connectedChanged.size(), 1);
    QTRY_COMPARE(channelState()["clients"][0]["closeCode"].toInt(), 1001);
    QCOMPARE(channelState()["open"].toInt(), 0);

    // A repeated shutdown, a token and a connection request must each do nothing now; any of them
    // could otherwise reopen the channel or arm a timer.
    m_channel->shutdown();
    m_channel->setAccessToken(token);
    m_channel->initConnection();
    settle();
    QCOMPARE(m_time->armedTimers(), 0);
    // 40000 + 10000 + 10000 = 60000 ms, past the watchdog, a reconnection and a connection attempt
    // even if they came one after another.
    m_time->advance(heartbeatMs + reconnectMs + connectionTimeoutMs);
    settle();
    QCOMPARE(channelState()["connections"].toInt(), 1);
    QCOMPARE(connectedChanged.size(), 1);
}

// Runs with a QCoreApplication and needs no display. The "GUI thread" of these tests is thus the
// thread that runs main().
QTEST_GUILESS_MAIN(tst_websocket)
#include "tst_websocket.moc"
