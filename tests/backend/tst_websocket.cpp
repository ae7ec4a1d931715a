#include "app/listproxy.h"
#include "app/logger.h"
#include "app/logrecord.h"
#include "backend/eventcatalogue.h"
#include "backend/websocket.h"
#include "tst_websocketpeer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using zuv::eventCatalogue;
using zuv::websocket;

namespace {

const QString token = QStringLiteral("eyJhbGciOi.J9-x_y.sig");

// Records of the channel's classes with that description, as the log viewer has them.
QList<QSharedPointer<zuv::logRecord>> logRecords(const QString& description = QString())
{
    QCoreApplication::processEvents();
    zuv::listProxy* records = zuv::logger::instance()->visibleRecords();
    QList<QSharedPointer<zuv::logRecord>> result;
    for (int i = 0; i < records->count(); ++i) {
        const auto record = records->getAt(i).dynamicCast<zuv::logRecord>();
        if (record && record->moduleName().startsWith("zuv::websocket")
            && (description.isEmpty() || record->description() == description))
            result.append(record);
    }
    return result;
}

int logCount(const QString& description)
{
    return int(logRecords(description).size());
}

} // namespace

// Every event signal of a channel, as a subscriber sees it.
class eventRecorder : public QObject
{
    Q_OBJECT

public:
    struct record
    {
        QByteArray signal;
        QJsonObject payload;
        bool onGuiThread;
    };

    explicit eventRecorder(websocket* channel)
    {
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("onEvent(QJsonObject)"));
        for (int i = 0; i < eventCatalogue::entries().size(); ++i) {
            const int index = channel->metaObject()->indexOfSignal(eventCatalogue::signalSignature(i).constData());
            connect(channel, channel->metaObject()->method(index), this, slot);
        }
    }

    QList<record> records;

private Q_SLOTS:
    void onEvent(const QJsonObject& payload)
    {
        const QByteArray name = sender()->metaObject()->method(senderSignalIndex()).name();
        records.append({name, payload, QThread::currentThread() == QCoreApplication::instance()->thread()});
    }
};

class tst_websocket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void opensAndAuthenticates();
    void everyCatalogueEvent();
    void burstArrivesCompleteAndInOrder();
    void badInputIsLoggedOnceAndSkipped_data();
    void badInputIsLoggedOnceAndSkipped();
    void watchdog_data();
    void watchdog();
    void closeFrame_data();
    void closeFrame();
    void droppedConnectionReconnects();
    void emptyTokenKeepsThePreviousOne();
    void refusedUrls_data();
    void refusedUrls();
    void proxyCarriesTheConnection();

private:
    void openChannel();
    // Pushes a "Cdr" event and waits until it has arrived.
    void pushMarker(int sequence);

    std::unique_ptr<eventPeer> m_peer;
    std::unique_ptr<websocket> m_channel;
    std::unique_ptr<eventRecorder> m_recorder;
};

void tst_websocket::init()
{
    m_peer = std::make_unique<eventPeer>();
    m_peer->setPathPrefix("/ws");
    m_peer->setExpectedToken(token);
    QVERIFY(m_peer->listen());
    qputenv("ZUV_EVENTS_URL", m_peer->url().toUtf8());
    m_channel = std::make_unique<websocket>();
    m_recorder = std::make_unique<eventRecorder>(m_channel.get());
    m_channel->initialize();
    m_channel->setAccessToken(token);
}

void tst_websocket::cleanup()
{
    m_recorder.reset();
    m_channel.reset();
    m_peer.reset();
}

void tst_websocket::openChannel()
{
    QSignalSpy authenticated(m_peer.get(), &eventPeer::authenticated);
    m_channel->initConnection();
    QVERIFY2(authenticated.wait(5000), qPrintable(m_peer->paths().join(' ')));
    QTRY_VERIFY(m_channel->connected());
}

void tst_websocket::pushMarker(int sequence)
{
    const qsizetype before = m_recorder->records.size();
    m_peer->pushEvent("Cdr", {{"marker", sequence}});
    QTRY_COMPARE(m_recorder->records.size(), before + 1);
    QCOMPARE(m_recorder->records.last().payload.value("marker").toInt(), sequence);
}

void tst_websocket::opensAndAuthenticates()
{
    QSignalSpy success(m_channel.get(), &websocket::authorizationSuccess);
    QSignalSpy connectedChanged(m_channel.get(), &websocket::connectedChanged);
    openChannel();
    QTRY_COMPARE(success.size(), 1);
    QCOMPARE(connectedChanged.size(), 1);
    // The path form and the binary message were checked by the peer; the
    // client sent nothing else.
    QCOMPARE(m_peer->received().size(), 1);
    QVERIFY(m_peer->received().first().startsWith("binary:"));

    const auto records = logRecords();
    QVERIFY(!records.isEmpty());
    for (const auto& record : records)
        QVERIFY2(!record->data().contains(token) && !record->description().contains(token), qPrintable(record->data()));
    QVERIFY(logRecords("websocket connection initialization").first()->data().contains("/ws/"));
}

void tst_websocket::everyCatalogueEvent()
{
    openChannel();
    const QList<eventCatalogue::entry>& catalogue = eventCatalogue::entries();
    QCOMPARE(catalogue.size(), 52);
    for (int i = 0; i < catalogue.size(); ++i) {
        const QJsonObject payload{{"row", i},
                                  {"text", QString::fromUtf8("caf\u00e9 \"quoted\" \\ \u2713")},
                                  {"nested", QJsonObject{{"list", QJsonArray{1, 2.5, QJsonValue(), true}}}}};
        m_peer->pushEvent(QString::fromLatin1(catalogue.at(i).eventName), payload);
    }
    QTRY_COMPARE(m_recorder->records.size(), catalogue.size());
    for (int i = 0; i < catalogue.size(); ++i) {
        const eventRecorder::record& record = m_recorder->records.at(i);
        const char* event = catalogue.at(i).eventName;
        QVERIFY2(record.signal == catalogue.at(i).signalName, event);
        QVERIFY2(record.onGuiThread, event);
        QVERIFY2(record.payload.value("row").toInt() == i, event);
        QVERIFY2(record.payload.value("nested").toObject().value("list").toArray().size() == 4, event);
        QVERIFY2(record.payload.value("text").toString() == QString::fromUtf8("caf\u00e9 \"quoted\" \\ \u2713"), event);
    }
}

void tst_websocket::burstArrivesCompleteAndInOrder()
{
    openChannel();
    constexpr int count = 10000;
    for (int i = 0; i < count; ++i)
        m_peer->pushEvent(i % 2 ? "UserCalls" : "queue.cdr.handled", {{"seq", i}});
    QTRY_COMPARE_WITH_TIMEOUT(m_recorder->records.size(), count, 30000);
    for (int i = 0; i < count; ++i) {
        const eventRecorder::record& record = m_recorder->records.at(i);
        QCOMPARE(record.payload.value("seq").toInt(), i);
        QCOMPARE(record.signal, QByteArray(i % 2 ? "userCallsEvent" : "queueCdrHandledEvent"));
    }
}

void tst_websocket::badInputIsLoggedOnceAndSkipped_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("record");
    const QString tenMegabytes = QStringLiteral("a[\"") + QString(10 * 1024 * 1024, u'x') + QStringLiteral("\"]");
    QTest::newRow("not JSON after a") << R"(a["[\"Cdr\",{}]")" << "malformed websocket frame";
    QTest::newRow("array of non-strings") << R"(a[1,{"Cdr":{}},null,["Cdr",{}]])" << "malformed websocket frame";
    QTest::newRow("message not a pair") << R"(a["[\"Cdr\"]","[\"Cdr\",{},3]"])" << "malformed websocket frame";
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
    m_peer->pushFrame(frame);
    pushMarker(1);
    QCOMPARE(m_recorder->records.size(), 1);
    QTRY_COMPARE(logCount(record), before + 1);
    pushMarker(2);
    QCOMPARE(logCount(record), before + 1);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(m_peer->connectionCount(), 1);
    QVERIFY(m_channel->connected());
}

void tst_websocket::watchdog_data()
{
    QTest::addColumn<int>("peerHeartbeatMs");
    QTest::addColumn<bool>("reopens");
    QTest::newRow("silent peer") << 0 << true;
    QTest::newRow("peer sends heartbeats") << 50 << false;
}

// Watchdog 200 ms: the second silent interval reopens the channel.
void tst_websocket::watchdog()
{
    QFETCH(int, peerHeartbeatMs);
    QFETCH(bool, reopens);
    m_channel->setIntervals(200, 100);
    m_peer->setHeartbeatInterval(peerHeartbeatMs);
    openChannel();
    QSignalSpy authenticated(m_peer.get(), &eventPeer::authenticated);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(authenticated.wait(1500), reopens);
    QCOMPARE(m_peer->connectionCount(), reopens ? 2 : 1);
    if (reopens) {
        QVERIFY(clock.elapsed() >= 350);
        QVERIFY(logCount("websocket connection seems to be lost") >= 1);
        QTRY_VERIFY(m_channel->connected());
    }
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
    m_channel->setIntervals(40000, 60000);
    openChannel();
    QSignalSpy failed(m_channel.get(), &websocket::authorizationFailed);
    QSignalSpy closed(m_peer.get(), &eventPeer::clientClosed);
    m_peer->closeChannel(code, "Unauthorized");
    if (code == 401) {
        QVERIFY(closed.wait(5000));
        QCOMPARE(closed.first().first().toInt(), 1000);
        QTRY_COMPARE(failed.size(), 1);
        QTRY_VERIFY(!m_channel->connected());
        QCOMPARE(logCount("websocket authorization failed"), 1);
    } else {
        pushMarker(1);
        QCOMPARE(failed.size(), 0);
        QCOMPARE(closed.size(), 0);
        QVERIFY(m_channel->connected());
    }
}

void tst_websocket::droppedConnectionReconnects()
{
    m_channel->setIntervals(40000, 300);
    openChannel();
    QSignalSpy authenticated(m_peer.get(), &eventPeer::authenticated);
    QElapsedTimer clock;
    clock.start();
    m_peer->dropConnection();
    QTRY_VERIFY(!m_channel->connected());
    QVERIFY(authenticated.wait(3000));
    QVERIFY2(clock.elapsed() >= 280, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(m_peer->connectionCount(), 2);
    QTRY_VERIFY(m_channel->connected());
    pushMarker(1);
    // Once connected, the reconnect timer is off: no further attempts.
    QSignalSpy connections(m_peer.get(), &eventPeer::clientConnected);
    QVERIFY(!connections.wait(1000));
}

void tst_websocket::emptyTokenKeepsThePreviousOne()
{
    openChannel();
    m_channel->setAccessToken(QString());
    openChannel();
    QCOMPARE(m_peer->connectionCount(), 2);
}

void tst_websocket::refusedUrls_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("plain ws to another host") << "ws://192.0.2.1:9/ws";
    QTest::newRow("http") << "http://127.0.0.1:9/ws";
    QTest::newRow("no host") << "wss:///ws";
    QTest::newRow("not a URL") << "::";
}

void tst_websocket::refusedUrls()
{
    QFETCH(QString, url);
    qputenv("ZUV_EVENTS_URL", url.toUtf8());
    const int before = logCount("event channel URL refused");
    const int errorsBefore = logCount("websocket error");
    m_channel->initConnection();
    QTRY_COMPARE(logCount("event channel URL refused"), before + 1);
    QCOMPARE(logCount("websocket error"), errorsBefore);
    QVERIFY(!m_channel->connected());
}

void tst_websocket::proxyCarriesTheConnection()
{
    QTcpServer proxy;
    QVERIFY(proxy.listen(QHostAddress::LocalHost));
    m_channel->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, "127.0.0.1", proxy.serverPort()));
    m_channel->initConnection();
    QVERIFY(proxy.waitForNewConnection(5000));
    QTcpSocket* tunnel = proxy.nextPendingConnection();
    QByteArray request;
    while (!request.contains("\r\n\r\n") && tunnel->waitForReadyRead(5000))
        request += tunnel->readAll();
    QVERIFY2(request.startsWith("CONNECT 127.0.0.1:" + QByteArray::number(QUrl(m_peer->url()).port())), request.constData());
    QCOMPARE(m_peer->connectionCount(), 0);
}

QTEST_GUILESS_MAIN(tst_websocket)
#include "tst_websocket.moc"
