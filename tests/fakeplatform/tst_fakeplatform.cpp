// Self-test of the local platform stand-in, so that other tests can rely on
// its token check, its failure injection and its request log.
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

namespace {

struct answer
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

const QByteArray authenticate = "[\"[\\\"authenticate\\\",{\\\"authorization\\\":\\\"Bearer test-token\\\"}]\"]";

// A client of the stand-in's event channel that keeps every frame it gets.
struct channelClient
{
    channelClient()
    {
        socket.setProxy(QNetworkProxy::NoProxy);
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& text) { frames << text; });
    }

    bool open(const QString& url)
    {
        QSignalSpy connected(&socket, &QWebSocket::connected);
        socket.open(QUrl(url));
        return connected.wait(5000);
    }

    QWebSocket socket;
    QStringList frames;
};

} // namespace

class tst_fakeplatform : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void tokenCheck_data();
    void tokenCheck();
    void passwordLogin_data();
    void passwordLogin();
    void loginTokenBecomesValid();
    void requestLogKeepsWhatWasSent();
    void routeReplacedAndOutsideBase();
    void failureForSomeRequests();
    void delayedAnswer();
    void avatarIsPng();
    void adminRejectsBadInput();
    void eventChannelAdmission_data();
    void eventChannelAdmission();
    void eventChannelSends();
    void eventChannelSizedMessages();
    void stopClosesPorts();

private:
    answer send(const QByteArray& verb, const QUrl& url, const QByteArray& body = {},
                const QByteArray& token = fakePlatformProcess::defaultToken);

    // Opens a connection on the default token's channel path and authenticates it.
    void openAuthenticated(channelClient& client);

    fakePlatformProcess m_platform;
    QNetworkAccessManager m_network;
};

void tst_fakeplatform::initTestCase()
{
    m_network.setProxy(QNetworkProxy::NoProxy);
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    QVERIFY(m_platform.apiPort() != m_platform.adminPort());
    QVERIFY(m_platform.apiUrl().startsWith("http://127.0.0.1:"));
}

void tst_fakeplatform::init()
{
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
}

answer tst_fakeplatform::send(const QByteArray& verb, const QUrl& url, const QByteArray& body, const QByteArray& token)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(5000);
    answer result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    delete reply;
    return result;
}

void tst_fakeplatform::tokenCheck_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<int>("status");
    QTest::newRow("valid token") << "/company/pingpong" << QByteArray(fakePlatformProcess::defaultToken) << 200;
    QTest::newRow("no token") << "/company/pingpong" << QByteArray() << 401;
    QTest::newRow("wrong token") << "/company/pingpong" << QByteArray("other") << 401;
    QTest::newRow("token as prefix") << "/company/pingpong" << QByteArray("test-tokenX") << 401;
    QTest::newRow("open route without token") << "/public/echo/x" << QByteArray() << 200;
    QTest::newRow("unknown route") << "/no/such/route" << QByteArray(fakePlatformProcess::defaultToken) << 404;
}

void tst_fakeplatform::tokenCheck()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, token);
    QFETCH(int, status);
    QCOMPARE(send("GET", m_platform.url(path), {}, token).status, status);
}

void tst_fakeplatform::passwordLogin_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("jsonBody");
    const QByteArray tail = "&client_id=test-client&grant_type=password";
    QTest::newRow("good") << "password=demo&username=demo%40example.com&tfa=" + tail << 200 << true;
    QTest::newRow("wrong password") << "password=nope&username=demo%40example.com&tfa=" + tail << 401 << false;
    QTest::newRow("unknown user") << "password=demo&username=who&tfa=" + tail << 401 << false;
    QTest::newRow("code missing") << "password=demo&username=tfa%40example.com&tfa=" + tail << 402 << false;
    QTest::newRow("code wrong") << "password=demo&username=tfa%40example.com&tfa=1" + tail << 402 << false;
    QTest::newRow("code right") << "password=demo&username=tfa%40example.com&tfa=123456" + tail << 200 << true;
    QTest::newRow("other grant") << QByteArray("password=demo&username=demo%40example.com&grant_type=x") << 400
                                 << true;
}

void tst_fakeplatform::passwordLogin()
{
    QFETCH(QByteArray, form);
    QFETCH(int, status);
    QFETCH(bool, jsonBody);
    const answer reply = send("POST", m_platform.url("/oauth2/user-credentials"), form, {});
    QCOMPARE(reply.status, status);
    QCOMPARE(QJsonDocument::fromJson(reply.body).isObject(), jsonBody);
    if (status == 200) {
        const QJsonObject tokens = QJsonDocument::fromJson(reply.body).object();
        QVERIFY(!tokens["access_token"].toString().isEmpty());
        QVERIFY(!tokens["refresh_token"].toString().isEmpty());
        QVERIFY(tokens["expires_in"].toInt() > 0);
    }
}

void tst_fakeplatform::loginTokenBecomesValid()
{
    const QByteArray form = "password=demo&username=demo%40example.com&tfa=&client_id=c&grant_type=password";
    const answer login = send("POST", m_platform.url("/oauth2/user-credentials"), form, {});
    const QByteArray token = QJsonDocument::fromJson(login.body)["access_token"].toString().toUtf8();
    QCOMPARE(send("GET", m_platform.url("/company/pingpong"), {}, token).status, 200);
    QVERIFY(m_platform.setTokens({"fresh"}));
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 401);
    QCOMPARE(send("GET", m_platform.url("/company/pingpong"), {}, "fresh").status, 200);
}

void tst_fakeplatform::requestLogKeepsWhatWasSent()
{
    const QList<QByteArray> verbs{"GET", "POST", "PATCH", "DELETE"};
    for (const QByteArray& verb : verbs) {
        const answer echoed = send(verb, m_platform.url("/echo/a%2Fb/c?q=x%26y&n=1"), "text=" + verb);
        QCOMPARE(echoed.status, 200);
        QCOMPARE(QJsonDocument::fromJson(echoed.body)["body"].toString(), "text=" + verb);
    }
    const QJsonArray log = m_platform.requests();
    QCOMPARE(log.size(), verbs.size());
    for (qsizetype i = 0; i < verbs.size(); ++i) {
        const QJsonObject request = log[i].toObject();
        QCOMPARE(request["method"].toString(), verbs[i]);
        QCOMPARE(request["path"].toString(), "/v1/echo/a%2Fb/c");
        QCOMPARE(request["query"].toString(), "q=x%26y&n=1");
        QCOMPARE(request["body"].toString(), "text=" + verbs[i]);
        QCOMPARE(request["status"].toInt(), 200);
        QCOMPARE(fakePlatformProcess::header(request, "AUTHORIZATION"), "Bearer test-token");
        QCOMPARE(fakePlatformProcess::header(request, "content-type"), "application/x-www-form-urlencoded");
    }
    QCOMPARE(m_platform.requestsTo("PATCH", "/v1/echo/a%2Fb/c").size(), 1);
    QVERIFY(m_platform.clearRequests());
    QVERIFY(m_platform.requests().isEmpty());
}

void tst_fakeplatform::routeReplacedAndOutsideBase()
{
    const QJsonObject permissions{{"general", QJsonArray{}}};
    QVERIFY(m_platform.setReply("GET", "/user/{id}/acl/permission", {{"json", permissions}}));
    const answer reply = send("GET", m_platform.url("/user/7/acl/permission"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.contentType, "application/json");
    QCOMPARE(QJsonDocument::fromJson(reply.body).object(), permissions);

    QVERIFY(m_platform.setReply("GET", "/company/pingpong", {{"status", 500}, {"body", "down"}}));
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 500);

    // Outside the base path: not served, but recorded for header checks.
    const QUrl outside(QStringLiteral("http://127.0.0.1:%1/elsewhere/v1/company/pingpong").arg(m_platform.apiPort()));
    QCOMPARE(send("GET", outside).status, 404);
    QCOMPARE(m_platform.requestsTo("GET", "/elsewhere/v1/company/pingpong").size(), 1);
}

void tst_fakeplatform::failureForSomeRequests()
{
    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", 503, 0, 2));
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 503);
    QCOMPARE(send("POST", m_platform.url("/echo/x")).status, 200);
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 503);
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 200);

    // Injected failures come before the token check, as a gateway's would.
    QVERIFY(m_platform.setFailure("*", "/echo/*", 500));
    QCOMPARE(send("GET", m_platform.url("/echo/1"), {}, {}).status, 500);
    QCOMPARE(send("DELETE", m_platform.url("/echo/2")).status, 500);
    QVERIFY(m_platform.clearFailures());
    QCOMPARE(send("DELETE", m_platform.url("/echo/2")).status, 200);
}

void tst_fakeplatform::delayedAnswer()
{
    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", 0, 300, 1));
    QElapsedTimer clock;
    clock.start();
    const answer slow = send("GET", m_platform.url("/company/pingpong"));
    QVERIFY(clock.elapsed() >= 300);
    QCOMPARE(slow.status, 200);
    QCOMPARE(QJsonDocument::fromJson(slow.body).array(), QJsonArray{"pong"});

    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", 504, 200, 1));
    clock.restart();
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 504);
    QVERIFY(clock.elapsed() >= 200);

    // A client that gives up before a delayed answer leaves the stand-in
    // working: the next request is answered after the abandoned one's time.
    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", 0, 300, 1));
    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", 0, 600, 1));
    QNetworkReply* abandoned = m_network.get(QNetworkRequest(m_platform.url("/company/pingpong")));
    QSignalSpy sent(abandoned, &QNetworkReply::requestSent);
    QVERIFY(sent.wait(5000));
    abandoned->abort();
    delete abandoned;
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 200);
    const QJsonArray log = m_platform.requestsTo("GET", "/v1/company/pingpong");
    QCOMPARE(log.size(), 4);
    QCOMPARE(log[2]["status"].toInt(), 0);
}

void tst_fakeplatform::avatarIsPng()
{
    const answer image = send("GET", m_platform.url("/avatar/7"));
    QCOMPARE(image.status, 200);
    QCOMPARE(image.contentType, "image/png");
    QVERIFY(image.body.startsWith("\x89PNG"));
    QCOMPARE(send("GET", m_platform.url("/avatar/7"), {}, {}).status, 401);
}

void tst_fakeplatform::adminRejectsBadInput()
{
    QVERIFY(!m_platform.setRoute({{"method", "GET"}, {"path", "no-slash"}, {"reply", QJsonObject{}}}));
    QVERIFY(!m_platform.setRoute({{"method", "GET"}, {"path", "/x"}, {"handler", "nope"}}));
    QVERIFY(!m_platform.setReply("GET", "/x", {{"file", "../../CMakeLists.txt"}}));
    QVERIFY(!m_platform.setFailure("GET", "/x", 299));
    QCOMPARE(send("GET", m_platform.url("/x")).status, 404);
    QCOMPARE(m_platform.pushEvents({QJsonObject{{"payload", 1}}}), -1);
    QVERIFY(!m_platform.setHeartbeatInterval(-1));
}

void tst_fakeplatform::eventChannelAdmission_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<QStringList>("frames");
    QTest::addColumn<QString>("refused");
    const QString unauthorized = R"(c[401,"Unauthorized"])";
    QTest::newRow("accepted") << "/042/test-token/websocket" << authenticate << true << QStringList{"o"} << "";
    QTest::newRow("two digits") << "/42/test-token/websocket" << QByteArray() << true << QStringList() << "path";
    QTest::newRow("no websocket") << "/042/test-token" << QByteArray() << true << QStringList() << "path";
    QTest::newRow("prefix not served") << "/ws/042/test-token/websocket" << QByteArray() << true << QStringList()
                                       << "path";
    QTest::newRow("unknown token") << "/042/other/websocket" << QByteArray() << true << QStringList{unauthorized}
                                   << "token";
    QTest::newRow("authenticate as text") << "/042/test-token/websocket" << authenticate << false
                                          << QStringList{"o", unauthorized} << "authenticate";
    QByteArray otherToken = authenticate;
    otherToken.replace("test-token", "test-token2");
    QTest::newRow("authenticate for another token") << "/042/test-token/websocket" << otherToken << true
                                                    << QStringList{"o", unauthorized} << "authenticate";
    QByteArray spaced = authenticate;
    spaced.replace(",{", ", {");
    QTest::newRow("authenticate not compact") << "/042/test-token/websocket" << spaced << true
                                              << QStringList{"o", unauthorized} << "authenticate";
}

void tst_fakeplatform::eventChannelAdmission()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, message);
    QFETCH(bool, binary);
    QFETCH(QStringList, frames);
    QFETCH(QString, refused);
    channelClient client;
    QVERIFY(client.open(m_platform.eventsUrl() + path));
    if (refused == "path") {
        QTRY_COMPARE(client.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(client.socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    } else if (!message.isEmpty()) {
        QTRY_COMPARE(client.frames, QStringList{"o"});
        binary ? client.socket.sendBinaryMessage(message) : client.socket.sendTextMessage(QString::fromUtf8(message));
    }
    QTRY_COMPARE(client.frames, frames);
    QJsonObject state;
    QTRY_VERIFY((state = m_platform.eventChannelState())["clients"][0]["refused"].toString() == refused
                && state["clients"][0]["authenticated"].toBool() == refused.isEmpty());
    QCOMPARE(state["connections"].toInt(), 1);
    QCOMPARE(state["clients"][0]["server"].toString(), refused == "path" ? "" : "042");
}

void tst_fakeplatform::openAuthenticated(channelClient& client)
{
    const int before = m_platform.eventChannelState()["authenticated"].toInt();
    QVERIFY(client.open(m_platform.eventsUrl() + "/123/test-token/websocket"));
    QTRY_COMPARE(client.frames, QStringList{"o"});
    client.socket.sendBinaryMessage(authenticate);
    QTRY_COMPARE(m_platform.eventChannelState()["authenticated"].toInt(), before + 1);
}

// Events and frames reach authenticated connections only, heartbeats every
// opened one; silence and drop act on the connections open at the time.
void tst_fakeplatform::eventChannelSends()
{
    channelClient subscriber;
    openAuthenticated(subscriber);
    channelClient opened;
    QVERIFY(opened.open(m_platform.eventsUrl() + "/124/test-token/websocket"));
    QTRY_COMPARE(opened.frames, QStringList{"o"});

    QCOMPARE(m_platform.pushEvent("Cdr", QJsonObject{{"id", 1}}), 1);
    QCOMPARE(m_platform.pushEvents({QJsonObject{{"name", "Queue"}}, QJsonObject{{"name", "x"}, {"payload", 5}}}), 1);
    QCOMPARE(m_platform.pushFrame("x[1]"), 1);
    QCOMPARE(m_platform.closeEventChannel(3000, "Go away"), 1);
    const QStringList expected{"o", R"(a["[\"Cdr\",{\"id\":1}]"])", R"(a["[\"Queue\",{}]"])", R"(a["[\"x\",5]"])",
                               "x[1]", R"(c[3000,"Go away"])"};
    QTRY_COMPARE(subscriber.frames, expected);
    QCOMPARE(subscriber.socket.state(), QAbstractSocket::ConnectedState);

    QVERIFY(m_platform.setHeartbeatInterval(50));
    QTRY_VERIFY(subscriber.frames.size() > expected.size() && opened.frames.size() > 1);
    QCOMPARE(subscriber.frames.last(), "h");
    QCOMPARE(opened.frames.last(), "h");

    QCOMPARE(m_platform.silenceEventChannel(), 2);
    QCOMPARE(m_platform.pushEvent("Cdr"), 0);
    QTest::qWait(50);
    const qsizetype silentSize = subscriber.frames.size();
    QTest::qWait(200);
    QCOMPARE(subscriber.frames.size(), silentSize);
    channelClient later;
    openAuthenticated(later);
    QCOMPARE(m_platform.pushEvent("Cdr"), 1);
    QTRY_VERIFY(later.frames.contains(R"(a["[\"Cdr\",{}]"])"));

    QCOMPARE(m_platform.dropEventConnections(), 3);
    QTRY_COMPARE(later.socket.state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(m_platform.eventChannelState()["open"].toInt(), 0);
    const QJsonObject state = m_platform.eventChannelState();
    QCOMPARE(state["connections"].toInt(), 3);
    QCOMPARE(state["authenticated"].toInt(), 2);
    QCOMPARE(state["heartbeatMs"].toInt(), 50);
    QVERIFY(m_platform.reset());
    QCOMPARE(m_platform.eventChannelState()["connections"].toInt(), 0);
    QCOMPARE(m_platform.eventChannelState()["heartbeatMs"].toInt(), 25000);
}

// Messages made to an exact size in UTF-8, in one frame or in several.
void tst_fakeplatform::eventChannelSizedMessages()
{
    channelClient subscriber;
    openAuthenticated(subscriber);
    QSignalSpy binaryMessages(&subscriber.socket, &QWebSocket::binaryMessageReceived);
    QSignalSpy binaryFrames(&subscriber.socket, &QWebSocket::binaryFrameReceived);
    QCOMPARE(m_platform.pushMessageOfSize(1000, false), 1);
    QCOMPARE(m_platform.pushMessageOfSize(1000, true, 300), 1);
    QTRY_COMPARE(binaryMessages.size(), 1);
    QCOMPARE(binaryFrames.size(), 4);
    QCOMPARE(binaryMessages.first().first().toByteArray(), QByteArray(1000, 'b'));
    QCOMPARE(subscriber.frames.size(), 2);
    const QString text = subscriber.frames.last();
    QCOMPARE(text.toUtf8().size(), 1000);
    const QJsonArray messages = QJsonDocument::fromJson(text.mid(1).toUtf8()).array();
    const QJsonArray event = QJsonDocument::fromJson(messages.first().toString().toUtf8()).array();
    QCOMPARE(event.first().toString(), "Cdr");
    QCOMPARE(event.last()["bytes"].toInt(), 1000);

    QCOMPARE(m_platform.pushMessageOfSize(10, false), -1);
    QCOMPARE(m_platform.pushMessageOfSize(64 * 1024 * 1024 + 1, true), -1);
}

void tst_fakeplatform::stopClosesPorts()
{
    fakePlatformProcess second;
    QVERIFY2(second.start(), qPrintable(second.errorString()));
    QVERIFY(second.apiPort() != m_platform.apiPort());
    const quint16 port = second.apiPort();
    second.stop();
    QVERIFY(!second.isRunning());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(!socket.waitForConnected(2000));
}

QTEST_GUILESS_MAIN(tst_fakeplatform)
#include "tst_fakeplatform.moc"
