// Self-test of the local platform stand-in, so that other tests can rely on
// its token check, its failure injection and its request log.
#include "base/aes.h"
#include "base/buildkeys.h"
#include "base/xorscramble.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUuid>

#include <algorithm>
#include <QWebSocket>

namespace {

// The parts of a reply that the tests look at, copied out so that the QNetworkReply can be deleted
// at once.
struct answer
{
    // Stays 0 when no HTTP status came in, for example after a timeout in send(); no test expects
    // that value.
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

const QByteArray authenticate = "[\"[\\\"authenticate\\\",{\\\"authorization\\\":\\\"Bearer test-token\\\"}]\"]";

// A channel leg of the user: "Ring" (5) or "Up" (6), answerable from here.
QJsonObject leg(const QString& id, const QString& device, int state)
{
    // The text is derived from the state, so the two cannot disagree: 6 gives "Up", 5 gives
    // "Ring".
    return {{"id", id},
            {"pbx_account_id", device},
            {"state", state},
            {"state_text", state == 6 ? "Up" : "Ring"},
            {"answer", 1}};
}

// A complete record with a fixed time, so that what comes back can be compared as a whole object.
// The caller's name is made from the number, which keeps the parties apart after a merge.
QJsonObject callRecord(const QJsonArray& local, const QString& number)
{
    return {{"added", "2026-12-15T08:00:00Z"},
            {"direction", "IN"},
            {"local", local},
            {"remote", QJsonArray{QJsonObject{{"name", "Caller " + number}, {"number", number}}}}};
}

// In conversation on dev-1.
QJsonObject talking()
{
    return callRecord({leg("ch-a", "dev-1", 6)}, "+4930555010");
}

// Ringing on dev-1 and dev-2.
QJsonObject ringing()
{
    // Two legs of one call, which is what answering or hanging up just one of them needs.
    return callRecord({leg("ch-b1", "dev-1", 5), leg("ch-b2", "dev-2", 5)}, "+4930555020");
}

// In conversation on dev-2.
QJsonObject secondTalking()
{
    return callRecord({leg("ch-c", "dev-2", 6)}, "+4930555030");
}

// Takes the object by value and returns the changed copy, so calls can be nested and the base
// record stays as it was: with(calls, "call-a", with(talking(), "hold", ...)) changes one field of
// one call.
QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object[key] = value;
    return object;
}

// The events of "a" frames, in order: [{"name", "payload"}]; other frames left out.
QJsonArray eventsOf(const QStringList& frames)
{
    QJsonArray events;
    for (const QString& frame : frames) {
        // Skips the opening "o", the heartbeats "h", the closing "c[...]" and raw frames.
        if (!frame.startsWith('a'))
            continue;
        // One frame may carry several messages, which become events of their own in the same
        // order.
        for (const QJsonValue& message : QJsonDocument::fromJson(frame.mid(1).toUtf8()).array()) {
            const QJsonArray event = QJsonDocument::fromJson(message.toString().toUtf8()).array();
            events.append(QJsonObject{{"name", event[0]}, {"payload", event[1]}});
        }
    }
    return events;
}

// The calls of a "UserCalls" payload or a call list reply, without the talk
// time, which the stand-in counts on the wall clock.
QJsonObject listedCalls(const QJsonValue& snapshot)
{
    QJsonObject calls = snapshot["calls"].toObject();
    // The reference type writes through to the object. toObject() gives a copy, so the changed
    // record has to be assigned back at the end of the loop body.
    for (QJsonValueRef call : calls) {
        QJsonObject record = call.toObject();
        record.remove("talktime");
        call = record;
    }
    return calls;
}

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
        return connected.wait(scaledMs(5000));
    }

    QWebSocket socket;
    QStringList frames;
};

} // namespace

// Most tests share the process m_platform, which init() resets before each test and row. Tests
// that need other start options, or that stop the process, run one of their own. The usual path is
// to set up a state through the admin calls, act over HTTP with send() and compare the answer, the
// events from takeEvents() and the request log.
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
    void channelOperation_data();
    void channelOperation();
    void channelOperationRefused_data();
    void channelOperationRefused();
    void callsAreKeptPerUser();
    void talkTimeInEveryRecord();
    void dialAndRemoteHangup();
    void liveTranscription();
    void callFixtures_data();
    void callFixtures();
    void provisioningNamesTheSipServer();
    void provisioningHandsOverTheAssistantKey();
    void sipCallsOfTheSoftphoneAccount();

private:
    answer send(const QByteArray& verb, const QUrl& url, const QByteArray& body = {},
                const QByteArray& token = fakePlatformProcess::defaultToken);

    // Opens a connection on the token's channel path and authenticates it.
    void openAuthenticated(channelClient& client, const QString& token = fakePlatformProcess::defaultToken);
    // The events the client got until now (a marker pushed after them has
    // arrived; markers left out), leaving its frames empty.
    QJsonArray takeEvents(channelClient& client);
    // Puts the calls {guid: record} in the default user's state.
    void putCalls(const QJsonObject& calls);

    fakePlatformProcess m_platform;
    QNetworkAccessManager m_network;
};

void tst_fakeplatform::initTestCase()
{
    // As in channelClient, system proxy settings must not reroute requests to the local machine.
    m_network.setProxy(QNetworkProxy::NoProxy);
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // The program's requests and the test's control calls use separate ports, so the control calls
    // do not mix with the tested traffic.
    QVERIFY(m_platform.apiPort() != m_platform.adminPort());
    QVERIFY(m_platform.apiUrl().startsWith("http://127.0.0.1:"));
}

void tst_fakeplatform::init()
{
    // Brings back tokens, routes, failures, calls and counters. Tests rely on it: the request log
    // is compared by exact size, and ids such as "rec-1" are expected to start from 1 again.
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
}

// Sends a request and waits for its reply, so tests read as a plain sequence. The wait runs the
// event loop, in which open channel clients go on receiving frames. When the time runs out the
// result has status 0.
answer tst_fakeplatform::send(const QByteArray& verb, const QUrl& url, const QByteArray& body, const QByteArray& token)
{
    QNetworkRequest request(url);
    // Set for each request, also those without a body; requestLogKeepsWhatWasSent() finds it in
    // the log of its GET as well.
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // An empty token leaves the header out altogether, which is how the rows without a token work.
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    // One call for all verbs, so that PATCH and DELETE can carry a body in the same way as POST.
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // Waiting for a signal that was already sent would last until the timeout, so a finished reply
    // is not waited for.
    if (!reply->isFinished())
        finished.wait(scaledMs(5000));
    // Read for error statuses too, as tests check what comes with a 400 or 401. This must come
    // before the delete.
    answer result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                  reply->header(QNetworkRequest::ContentTypeHeader).toByteArray()};
    // Control is back from the reply's signals here, so it can be deleted directly. A request that
    // timed out is given up with it.
    delete reply;
    return result;
}

void tst_fakeplatform::tokenCheck_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<int>("status");
    // QTest compares the type of each value with that of its column, so the constant is made a
    // QByteArray explicitly.
    QTest::newRow("valid token") << "/company/pingpong" << QByteArray(fakePlatformProcess::defaultToken) << 200;
    QTest::newRow("no token") << "/company/pingpong" << QByteArray() << 401;
    QTest::newRow("wrong token") << "/company/pingpong" << QByteArray("other") << 401;
    // Begins with the valid token, so comparing just the start would let it through.
    QTest::newRow("token as prefix") << "/company/pingpong" << QByteArray("test-tokenX") << 401;
    QTest::newRow("open route without token") << "/public/echo/x" << QByteArray() << 200;
    // Uses a valid token, so that the 404 is not covered by a 401.
    QTest::newRow("unknown route") << "/no/such/route" << QByteArray(fakePlatformProcess::defaultToken) << 404;
}

void tst_fakeplatform::tokenCheck()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, token);
    QFETCH(int, status);
    // The braces are the empty body, needed to reach the token argument.
    QCOMPARE(send("GET", m_platform.url(path), {}, token).status, status);
}

// The statuses keep three cases apart: 401 for a wrong name or password, 402 when those are right
// but the code is missing or wrong, and 400 for another kind of grant. The last column says
// whether the body is a JSON object, which holds for 200 and 400.
void tst_fakeplatform::passwordLogin_data()
{
    QTest::addColumn<QByteArray>("form");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("jsonBody");
    // Begins with an ampersand, so it can follow the value of tfa directly, also when that is
    // empty.
    const QByteArray tail = "&client_id=test-client&grant_type=password";
    QTest::newRow("good") << "password=demo&username=demo%40example.com&tfa=" + tail << 200 << true;
    QTest::newRow("wrong password") << "password=nope&username=demo%40example.com&tfa=" + tail << 401 << false;
    QTest::newRow("unknown user") << "password=demo&username=who&tfa=" + tail << 401 << false;
    QTest::newRow("code missing") << "password=demo&username=tfa%40example.com&tfa=" + tail << 402 << false;
    QTest::newRow("code wrong") << "password=demo&username=tfa%40example.com&tfa=1" + tail << 402 << false;
    QTest::newRow("code right") << "password=demo&username=tfa%40example.com&tfa=123456" + tail << 200 << true;
    // Name and password are right here, so the grant type alone causes the refusal. It is not
    // built with the tail, which holds the accepted grant type.
    QTest::newRow("other grant") << QByteArray("password=demo&username=demo%40example.com&grant_type=x") << 400
                                 << true;
}

void tst_fakeplatform::passwordLogin()
{
    QFETCH(QByteArray, form);
    QFETCH(int, status);
    QFETCH(bool, jsonBody);
    // Sent without a token, as a program that signs in has none yet.
    const answer reply = send("POST", m_platform.url("/oauth2/user-credentials"), form, {});
    QCOMPARE(reply.status, status);
    // A body that is not JSON parses to a null document, for which isObject() is false; the row's
    // flag is compared with that.
    QCOMPARE(QJsonDocument::fromJson(reply.body).isObject(), jsonBody);
    if (status == 200) {
        const QJsonObject tokens = QJsonDocument::fromJson(reply.body).object();
        QVERIFY(!tokens["access_token"].toString().isEmpty());
        QVERIFY(!tokens["refresh_token"].toString().isEmpty());
        QVERIFY(tokens["expires_in"].toInt() > 0);
    }
}

// A token from a login joins the accepted ones, while setTokens() replaces the list: after it the
// default token gets a 401 and the new one a 200.
void tst_fakeplatform::loginTokenBecomesValid()
{
    const QByteArray form = "password=demo&username=demo%40example.com&tfa=&client_id=c&grant_type=password";
    const answer login = send("POST", m_platform.url("/oauth2/user-credentials"), form, {});
    const QByteArray token = QJsonDocument::fromJson(login.body)["access_token"].toString().toUtf8();
    QCOMPARE(send("GET", m_platform.url("/company/pingpong"), {}, token).status, 200);
    // From here on, a request with the default argument of send() is one with a token that no
    // longer counts.
    QVERIFY(m_platform.setTokens({"fresh"}));
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 401);
    QCOMPARE(send("GET", m_platform.url("/company/pingpong"), {}, "fresh").status, 200);
}

void tst_fakeplatform::requestLogKeepsWhatWasSent()
{
    const QList<QByteArray> verbs{"GET", "POST", "PATCH", "DELETE"};
    for (const QByteArray& verb : verbs) {
        // The %2F in the path and the %26 in the query must come through undecoded: decoded, the
        // first would add a path segment and the second would split off a parameter.
        const answer echoed = send(verb, m_platform.url("/echo/a%2Fb/c?q=x%26y&n=1"), "text=" + verb);
        QCOMPARE(echoed.status, 200);
        QCOMPARE(QJsonDocument::fromJson(echoed.body)["body"].toString(), "text=" + verb);
    }
    const QJsonArray log = m_platform.requests();
    // Exactly the four requests of the loop. Calls of the test to the admin side, such as this one
    // for the log, are not recorded.
    QCOMPARE(log.size(), verbs.size());
    for (qsizetype i = 0; i < verbs.size(); ++i) {
        const QJsonObject request = log[i].toObject();
        QCOMPARE(request["method"].toString(), verbs[i]);
        // The log keeps the path as it was on the wire, with the base /v1 that url() puts in
        // front.
        QCOMPARE(request["path"].toString(), "/v1/echo/a%2Fb/c");
        QCOMPARE(request["query"].toString(), "q=x%26y&n=1");
        QCOMPARE(request["body"].toString(), "text=" + verbs[i]);
        QCOMPARE(request["status"].toInt(), 200);
        // The two names are asked for in upper and lower case on purpose: the lookup ignores case,
        // as HTTP header names do.
        QCOMPARE(fakePlatformProcess::header(request, "AUTHORIZATION"), "Bearer test-token");
        QCOMPARE(fakePlatformProcess::header(request, "content-type"), "application/x-www-form-urlencoded");
    }
    // The filter compares with the recorded, still encoded path, so it has to be given with %2F.
    QCOMPARE(m_platform.requestsTo("PATCH", "/v1/echo/a%2Fb/c").size(), 1);
    QVERIFY(m_platform.clearRequests());
    QVERIFY(m_platform.requests().isEmpty());
}

void tst_fakeplatform::routeReplacedAndOutsideBase()
{
    const QJsonObject permissions{{"general", QJsonArray{}}};
    // The {id} in braces stands for one path segment, so the request for user 7 finds this reply.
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
    // requestsTo() gets the whole path here, as there is no base to put in front.
    QCOMPARE(m_platform.requestsTo("GET", "/elsewhere/v1/company/pingpong").size(), 1);
}

// A failure is given by verb, path, status, delay in milliseconds and number of requests. The POST
// to another route in between does not use up one of the two, so the second GET still fails and
// the third is answered.
void tst_fakeplatform::failureForSomeRequests()
{
    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", 503, 0, 2));
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 503);
    QCOMPARE(send("POST", m_platform.url("/echo/x")).status, 200);
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 503);
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 200);

    // Injected failures come before the token check, as a gateway's would.
    QVERIFY(m_platform.setFailure("*", "/echo/*", 500));
    // Sent without a token: a 500 instead of a 401 shows which check comes first.
    QCOMPARE(send("GET", m_platform.url("/echo/1"), {}, {}).status, 500);
    QCOMPARE(send("DELETE", m_platform.url("/echo/2")).status, 500);
    QVERIFY(m_platform.clearFailures());
    QCOMPARE(send("DELETE", m_platform.url("/echo/2")).status, 200);
}

void tst_fakeplatform::delayedAnswer()
{
    // Status 0 means no failure, just a later answer: the usual 200 with its body comes after 300
    // ms.
    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", 0, 300, 1));
    QElapsedTimer clock;
    clock.start();
    const answer slow = send("GET", m_platform.url("/company/pingpong"));
    // Just a lower limit is checked, as a busy machine may take longer.
    QVERIFY(clock.elapsed() >= 300);
    QCOMPARE(slow.status, 200);
    QCOMPARE(QJsonDocument::fromJson(slow.body).array(), QJsonArray{"pong"});

    // Delay and status together: the 504 must not come before its time either.
    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", 504, 200, 1));
    clock.restart();
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 504);
    QVERIFY(clock.elapsed() >= 200);

    // A client that gives up before a delayed answer leaves the stand-in
    // working: the next request is answered after the abandoned one's time.
    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", 0, 300, 1));
    // Two entries of one request each: the abandoned request takes the first, the next one the
    // second. The longer delay of 600 ms makes sure that the time of the abandoned answer passes
    // while the second request is still waiting.
    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", 0, 600, 1));
    QNetworkReply* abandoned = m_network.get(QNetworkRequest(m_platform.url("/company/pingpong")));
    QSignalSpy sent(abandoned, &QNetworkReply::requestSent);
    QVERIFY(sent.wait(scaledMs(5000)));
    abandoned->abort();
    delete abandoned;
    QCOMPARE(send("GET", m_platform.url("/company/pingpong")).status, 200);
    const QJsonArray log = m_platform.requestsTo("GET", "/v1/company/pingpong");
    // The delayed one, the 504, the abandoned one and the last.
    QCOMPARE(log.size(), 4);
    // Index 2 is the abandoned request; its status stays 0 because no answer was sent.
    QCOMPARE(log[2]["status"].toInt(), 0);
}

void tst_fakeplatform::avatarIsPng()
{
    const answer image = send("GET", m_platform.url("/avatar/7"));
    QCOMPARE(image.status, 200);
    QCOMPARE(image.contentType, "image/png");
    // The signature of a PNG begins with byte 0x89. The escape ends by itself before the P, which
    // is not a hex digit.
    QVERIFY(image.body.startsWith("\x89PNG"));
    QCOMPARE(send("GET", m_platform.url("/avatar/7"), {}, {}).status, 401);
}

// Each call has one wrong part, and the helper reports the refusal as false or -1 instead of
// ending the test.
void tst_fakeplatform::adminRejectsBadInput()
{
    QVERIFY(!m_platform.setRoute({{"method", "GET"}, {"path", "no-slash"}, {"reply", QJsonObject{}}}));
    QVERIFY(!m_platform.setRoute({{"method", "GET"}, {"path", "/x"}, {"handler", "nope"}}));
    // The path of a reply file must not lead out of its directory by way of "..".
    QVERIFY(!m_platform.setReply("GET", "/x", {{"file", "../../CMakeLists.txt"}}));
    // 299 is a success status, and a failure has to be one of another kind, or 0 for a mere delay.
    QVERIFY(!m_platform.setFailure("GET", "/x", 299));
    // None of the refused calls for /x left a route or a failure behind.
    QCOMPARE(send("GET", m_platform.url("/x")).status, 404);
    // The event has a payload but no name.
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
    // An accepted authentication is not answered by a frame, so "o" stays the single one.
    QTest::newRow("accepted") << "/042/test-token/websocket" << authenticate << true << QStringList{"o"} << "";
    // The first segment needs three digits.
    QTest::newRow("two digits") << "/42/test-token/websocket" << QByteArray() << true << QStringList() << "path";
    QTest::newRow("no websocket") << "/042/test-token" << QByteArray() << true << QStringList() << "path";
    QTest::newRow("prefix not served") << "/ws/042/test-token/websocket" << QByteArray() << true << QStringList()
                                       << "path";
    // The token in the path is checked first, so this client gets the closing frame without an "o"
    // before it.
    QTest::newRow("unknown token") << "/042/other/websocket" << QByteArray() << true << QStringList{unauthorized}
                                   << "token";
    // The same bytes as in the accepted row, sent as a text message.
    QTest::newRow("authenticate as text") << "/042/test-token/websocket" << authenticate << false
                                          << QStringList{"o", unauthorized} << "authenticate";
    QByteArray otherToken = authenticate;
    // A token that differs from the one in the path and begins with it.
    otherToken.replace("test-token", "test-token2");
    QTest::newRow("authenticate for another token") << "/042/test-token/websocket" << otherToken << true
                                                    << QStringList{"o", unauthorized} << "authenticate";
    QByteArray spaced = authenticate;
    // Still the same JSON, but the message is compared in its exact form, so one blank is enough
    // to be refused.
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
    // Succeeds even for a path that is refused: the connection comes up first and is then closed
    // with a reason the client can read.
    QVERIFY(client.open(m_platform.eventsUrl() + path));
    if (refused == "path") {
        QTRY_COMPARE(client.socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(client.socket.closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
    } else if (!message.isEmpty()) {
        // The client speaks after the "o" frame, which tells it that the path and token were
        // accepted.
        QTRY_COMPARE(client.frames, QStringList{"o"});
        binary ? client.socket.sendBinaryMessage(message) : client.socket.sendTextMessage(QString::fromUtf8(message));
    }
    QTRY_COMPARE(client.frames, frames);
    QJsonObject state;
    QTRY_VERIFY((state = m_platform.eventChannelState())["clients"][0]["refused"].toString() == refused
                && state["clients"][0]["authenticated"].toBool() == refused.isEmpty());
    QCOMPARE(state["connections"].toInt(), 1);
    // The three digits of the path, kept also when the token or the message is refused later; with
    // a bad path there are none to keep.
    QCOMPARE(state["clients"][0]["server"].toString(), refused == "path" ? "" : "042");
}

void tst_fakeplatform::openAuthenticated(channelClient& client, const QString& token)
{
    const int before = m_platform.eventChannelState()["authenticated"].toInt();
    // A token from a login may hold characters with a meaning in a path, so it is encoded here but
    // stays plain in the message.
    QVERIFY(client.open(m_platform.eventsUrl() + "/123/" + QUrl::toPercentEncoding(token) + "/websocket"));
    QTRY_COMPARE(client.frames, QStringList{"o"});
    // Works on a copy, as the constant is shared by the tests. The token in the message has to
    // equal the one in the path.
    client.socket.sendBinaryMessage(QByteArray(authenticate).replace("test-token", token.toUtf8()));
    QTRY_COMPARE(m_platform.eventChannelState()["authenticated"].toInt(), before + 1);
}

// Events and frames reach authenticated connections only, heartbeats every
// opened one; silence and drop act on the connections open at the time.
void tst_fakeplatform::eventChannelSends()
{
    channelClient subscriber;
    openAuthenticated(subscriber);
    // Stays unauthenticated on purpose: it should see the "o" and the heartbeats but none of the
    // pushes.
    channelClient opened;
    QVERIFY(opened.open(m_platform.eventsUrl() + "/124/test-token/websocket"));
    QTRY_COMPARE(opened.frames, QStringList{"o"});

    // The result is the number of connections reached, 1 of the 2 open ones.
    QCOMPARE(m_platform.pushEvent("Cdr", QJsonObject{{"id", 1}}), 1);
    // Still 1 for two events, as connections are counted. An event without a payload goes out with
    // an empty object, and a payload may also be a plain number.
    QCOMPARE(m_platform.pushEvents({QJsonObject{{"name", "Queue"}}, QJsonObject{{"name", "x"}, {"payload", 5}}}), 1);
    QCOMPARE(m_platform.pushFrame("x[1]"), 1);
    // Sends the closing frame but leaves the socket open, as checked below; ending the connection
    // is left to the client.
    QCOMPARE(m_platform.closeEventChannel(3000, "Go away"), 1);
    const QStringList expected{"o", R"(a["[\"Cdr\",{\"id\":1}]"])", R"(a["[\"Queue\",{}]"])", R"(a["[\"x\",5]"])",
                               "x[1]", R"(c[3000,"Go away"])"};
    QTRY_COMPARE(subscriber.frames, expected);
    QCOMPARE(subscriber.socket.state(), QAbstractSocket::ConnectedState);

    QVERIFY(m_platform.setHeartbeatInterval(50));
    // Waits until both have more than their earlier frames, so the last frame of each is a
    // heartbeat.
    QTRY_VERIFY(subscriber.frames.size() > expected.size() && opened.frames.size() > 1);
    QCOMPARE(subscriber.frames.last(), "h");
    QCOMPARE(opened.frames.last(), "h");

    // Counts the unauthenticated connection as well, since heartbeats stop for both.
    QCOMPARE(m_platform.silenceEventChannel(), 2);
    QCOMPARE(m_platform.pushEvent("Cdr"), 0);
    // Lets frames that were already on their way arrive before the size is taken.
    QTest::qWait(50);
    const qsizetype silentSize = subscriber.frames.size();
    // Four heartbeat periods of 50 ms without a frame show that the connection is silent and not
    // just late.
    QTest::qWait(200);
    QCOMPARE(subscriber.frames.size(), silentSize);
    channelClient later;
    openAuthenticated(later);
    // The silenced client is still connected but left out; only the newer connection is reached.
    QCOMPARE(m_platform.pushEvent("Cdr"), 1);
    QTRY_VERIFY(later.frames.contains(R"(a["[\"Cdr\",{}]"])"));

    // All three connections, the silent ones too.
    QCOMPARE(m_platform.dropEventConnections(), 3);
    QTRY_COMPARE(later.socket.state(), QAbstractSocket::UnconnectedState);
    QTRY_COMPARE(m_platform.eventChannelState()["open"].toInt(), 0);
    const QJsonObject state = m_platform.eventChannelState();
    // The counts of connections and authentications cover the time since the reset and do not go
    // down when a connection ends; "open" is the one that does.
    QCOMPARE(state["connections"].toInt(), 3);
    QCOMPARE(state["authenticated"].toInt(), 2);
    QCOMPARE(state["heartbeatMs"].toInt(), 50);
    QVERIFY(m_platform.reset());
    QCOMPARE(m_platform.eventChannelState()["connections"].toInt(), 0);
    // The heartbeat interval is part of what a reset puts back, so the 50 ms of this test do not
    // reach the next one.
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
    // Cut into pieces of 300 bytes, the 1000 bytes make four frames: 300, 300, 300 and 100.
    QCOMPARE(m_platform.pushMessageOfSize(1000, true, 300), 1);
    // The text message was sent before the binary one, so it has arrived too once this holds.
    QTRY_COMPARE(binaryMessages.size(), 1);
    QCOMPARE(binaryFrames.size(), 4);
    QCOMPARE(binaryMessages.first().first().toByteArray(), QByteArray(1000, 'b'));
    // The "o" from the opening and the sized text; binary messages are not kept by channelClient.
    QCOMPARE(subscriber.frames.size(), 2);
    const QString text = subscriber.frames.last();
    // Counted in bytes after conversion to UTF-8, as a QString counts UTF-16 units. The size
    // includes the leading a and the brackets.
    QCOMPARE(text.toUtf8().size(), 1000);
    const QJsonArray messages = QJsonDocument::fromJson(text.mid(1).toUtf8()).array();
    const QJsonArray event = QJsonDocument::fromJson(messages.first().toString().toUtf8()).array();
    QCOMPARE(event.first().toString(), "Cdr");
    // The event tells its own size, so a receiver can check that it got the whole message.
    QCOMPARE(event.last()["bytes"].toInt(), 1000);

    // Ten bytes are too few for an event in its frame, so the call is refused instead of sending
    // another size.
    QCOMPARE(m_platform.pushMessageOfSize(10, false), -1);
    // One byte above the limit of 64 MiB, which is 67108864.
    QCOMPARE(m_platform.pushMessageOfSize(64 * 1024 * 1024 + 1, true), -1);
}

void tst_fakeplatform::stopClosesPorts()
{
    // A process of its own, because the shared one has to go on running for the tests that follow.
    fakePlatformProcess second;
    QVERIFY2(second.start(), qPrintable(second.errorString()));
    QVERIFY(second.apiPort() != m_platform.apiPort());
    // Noted while the process runs, for the connection attempt after its end.
    const quint16 port = second.apiPort();
    second.stop();
    QVERIFY(!second.isRunning());
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // The attempt has to fail; a refused connection ends the wait early.
    QVERIFY(!socket.waitForConnected(scaledMs(2000)));
}

// Pushes a marker and waits until it is the last event of this client. Events arrive in the order
// they were pushed, so what lies before the marker is everything up to now, and an empty result
// proves that nothing came.
QJsonArray tst_fakeplatform::takeEvents(channelClient& client)
{
    // A new value for each call, so that a marker of an earlier call is not taken for this one.
    const QString marker = QUuid::createUuid().toString();
    // Below 1 means that no authenticated connection was reached. The result is then an event that
    // no test expects, so the caller's comparison fails and prints the reason.
    if (m_platform.pushEvent("Marker", marker) < 1)
        return {QJsonObject{{"name", "marker not delivered"}}};
    QJsonArray events;
    const bool arrived = QTest::qWaitFor([&] {
        // Parses all frames again on each try; the handler of the socket adds to them while the
        // wait runs the event loop.
        events = eventsOf(client.frames);
        return !events.isEmpty() && events.last()["payload"] == QJsonValue(marker);
    }, scaledMs(5000));
    if (!arrived)
        return {QJsonObject{{"name", "marker not received"}}};
    client.frames.clear();
    QJsonArray taken;
    for (const QJsonValue& event : std::as_const(events)) {
        // Markers go to the other connections too. With two clients, the marker for one also lies
        // in the frames of the other and is left out here when that one is asked.
        if (event["name"] != QJsonValue("Marker"))
            taken.append(event);
    }
    return taken;
}

void tst_fakeplatform::putCalls(const QJsonObject& calls)
{
    for (auto it = calls.begin(); it != calls.end(); ++it)
        QCOMPARE(m_platform.putCall(it.value().toObject(), it.key()), it.key());
}

// Each channel operation, as the call views send it, changes the user's
// calls as the platform does and pushes the whole snapshot once.
void tst_fakeplatform::channelOperation_data()
{
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QJsonObject>("after");
    // Most rows start from these two: one call in conversation and one ringing on two devices. The
    // call that the row does not touch has to come out unchanged.
    const QJsonObject calls{{"call-a", talking()}, {"call-b", ringing()}};
    // The expected states serve in both directions: "hold" ends in this one and "resume" starts
    // from it; the transfer and recording states are used in the same way.
    const QJsonObject held = with(calls, "call-a", with(talking(), "hold", QJsonObject{{"duration", 0}}));
    const QJsonObject transferring =
        with(calls, "call-a", with(talking(), "atxfer", QJsonObject{{"id", "atx-1"}, {"exten", "205"}}));
    const QJsonObject recording =
        with(calls, "call-a", with(talking(), "recording", QJsonObject{{"id", "rec-1"}, {"duration", 0}}));
    const QJsonObject withoutA{{"call-b", ringing()}};
    const QJsonObject two{{"call-a", talking()}, {"call-c", secondTalking()}};

    // Answering on dev-2 puts that leg in state 6 and drops the leg on dev-1 from the call.
    QTest::newRow("answer: the other ringing leg ends")
        << calls << QByteArray("POST") << "/channel/ch-b2/answer" << QByteArray()
        << with(calls, "call-b", with(ringing(), "local", QJsonArray{leg("ch-b2", "dev-2", 6)}));
    // The call goes on ringing with the leg that is left; in the next row there is no other leg,
    // and the whole call goes.
    QTest::newRow("hang up one leg") << calls << QByteArray("DELETE") << "/channel/ch-b1" << QByteArray()
                                     << with(calls, "call-b", with(ringing(), "local", QJsonArray{leg("ch-b2", "dev-2", 5)}));
    QTest::newRow("hang up the last leg") << calls << QByteArray("DELETE") << "/channel/ch-a" << QByteArray()
                                          << withoutA;
    QTest::newRow("hold") << calls << QByteArray("POST") << "/channel/ch-a/hold" << QByteArray() << held;
    QTest::newRow("resume") << held << QByteArray("DELETE") << "/channel/ch-a/hold" << QByteArray() << calls;
    // The asterisks are legal in a form body without escaping and belong to the number.
    QTest::newRow("blind transfer") << calls << QByteArray("POST") << "/channel/ch-a/transfer"
                                    << QByteArray("exten=205**1") << withoutA;
    QTest::newRow("attended transfer") << calls << QByteArray("POST") << "/channel/ch-a/atxfer"
                                       << QByteArray("exten=205") << transferring;
    // Completing takes the user out of the call, so it leaves the list, while cancelling in the
    // next row gives back the plain conversation.
    QTest::newRow("complete attended transfer") << transferring << QByteArray("POST")
                                                << "/channel/ch-a/atxfer/transfer" << QByteArray() << withoutA;
    QTest::newRow("cancel attended transfer") << transferring << QByteArray("DELETE") << "/channel/ch-a/atxfer"
                                              << QByteArray() << calls;
    QTest::newRow("wait on a colleague") << calls << QByteArray("POST") << "/channel/ch-a/waiton/42" << QByteArray()
                                         << withoutA;
    QTest::newRow("record") << calls << QByteArray("POST") << "/channel/ch-a/record" << QByteArray() << recording;
    QTest::newRow("stop recording") << recording << QByteArray("POST") << "/recording/live/rec-1/stop"
                                    << QByteArray() << calls;
    // %23 is the # key. The calls stay the same, but the snapshot is pushed all the same, as
    // channelOperation() expects one in each row.
    QTest::newRow("dtmf, escaped") << calls << QByteArray("POST") << "/channel/ch-a/dtmf" << QByteArray("digit=%23")
                                   << calls;
    // Joining connects the two remote parties with each other, so neither call remains in the
    // user's list.
    QTest::newRow("join: the user leaves both") << two << QByteArray("POST") << "/channel/ch-c/join/ch-a"
                                                << QByteArray() << QJsonObject();
    QJsonArray merged = talking()["remote"].toArray();
    // Merging keeps the call named first and adds the other's party behind its own; call-c itself
    // disappears.
    merged.append(secondTalking()["remote"][0]);
    QTest::newRow("merge: the other call's party joins")
        << two << QByteArray("POST") << "/channel/ch-a/merge/ch-c" << QByteArray()
        << QJsonObject{{"call-a", with(talking(), "remote", merged)}};
    // Moving first rings the new device: the old leg stays in conversation, and a second leg with
    // a new id is added in state 5.
    QJsonObject moved = leg("ch-1", "desk phone", 5);
    QTest::newRow("move to a device, blank unescaped")
        << calls << QByteArray("POST") << "/channel/ch-a/move-to/account" << QByteArray("pbx_account_id=desk phone")
        << with(calls, "call-a", with(talking(), "local", QJsonArray{leg("ch-a", "dev-1", 6), moved}));
}

void tst_fakeplatform::channelOperation()
{
    // Compares the result in three places: the pushed snapshot, the list fetched over HTTP and the
    // request log.
    QFETCH(QJsonObject, before);
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QJsonObject, after);
    channelClient subscriber;
    openAuthenticated(subscriber);
    putCalls(before);
    // One snapshot for each call put. Taking them here leaves the client empty, so what follows
    // belongs to the operation.
    QCOMPARE(takeEvents(subscriber).size(), before.size());

    const answer reply = send(verb, m_platform.url(path), body);
    QCOMPARE(reply.status, 200);
    const QJsonArray pushed = takeEvents(subscriber);
    QVERIFY(!pushed.isEmpty());
    QCOMPARE(pushed.first()["name"].toString(), "UserCalls");
    // The talk time has been taken out, as it depends on the clock and is not part of the expected
    // records.
    QCOMPARE(listedCalls(pushed.first()["payload"]), after);
    // Each call that left the list follows as its history record.
    QStringList recorded;
    for (qsizetype i = 1; i < pushed.size(); ++i) {
        QCOMPARE(pushed[i]["name"].toString(), "Cdr");
        recorded << pushed[i]["payload"]["call_guid"].toString();
    }
    QStringList gone;
    // keys() is sorted already, so just the list of recorded calls needs sorting before the two
    // are compared.
    for (const QString& guid : before.keys()) {
        if (!after.contains(guid))
            gone << guid;
    }
    recorded.sort();
    QCOMPARE(recorded, gone);
    // A program that fetches the list must see the same calls as one that follows the pushes.
    QCOMPARE(listedCalls(QJsonDocument::fromJson(send("GET", m_platform.url("/user/calls")).body).object()), after);
    const QJsonArray log = m_platform.requestsTo(QString::fromLatin1(verb), "/v1" + path);
    QCOMPARE(log.size(), 1);
    // The body is logged undecoded, so %23 and the plain blank of the last row have to appear as
    // they were sent.
    QCOMPARE(log[0]["body"].toString(), QString::fromUtf8(body));
}

// A refused or failed operation changes nothing and pushes nothing.
void tst_fakeplatform::channelOperationRefused_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("answer a leg in use") << QByteArray("POST") << "/channel/ch-a/answer" << QByteArray() << 409;
    QTest::newRow("unknown channel") << QByteArray("DELETE") << "/channel/ch-x" << QByteArray() << 404;
    // The channel exists, but for another user, and is answered like one that does not exist.
    QTest::newRow("another user's channel") << QByteArray("DELETE") << "/channel/ch-other" << QByteArray() << 404;
    QTest::newRow("transfer without number") << QByteArray("POST") << "/channel/ch-a/transfer" << QByteArray("exten=")
                                             << 400;
    QTest::newRow("transfer a ringing leg") << QByteArray("POST") << "/channel/ch-b1/transfer"
                                            << QByteArray("exten=205") << 409;
    QTest::newRow("resume a call not held") << QByteArray("DELETE") << "/channel/ch-a/hold" << QByteArray() << 409;
    QTest::newRow("complete no transfer") << QByteArray("POST") << "/channel/ch-a/atxfer/transfer" << QByteArray()
                                          << 409;
    QTest::newRow("stop unknown recording") << QByteArray("POST") << "/recording/live/rec-9/stop" << QByteArray()
                                            << 404;
    QTest::newRow("dtmf of two keys") << QByteArray("POST") << "/channel/ch-a/dtmf" << QByteArray("digit=12") << 400;
    // Both legs belong to call-b, so there is no second call to join.
    QTest::newRow("join legs of one call") << QByteArray("POST") << "/channel/ch-b1/join/ch-b2" << QByteArray()
                                           << 409;
    QTest::newRow("move without device") << QByteArray("POST") << "/channel/ch-a/move-to/account" << QByteArray()
                                         << 400;
    // The request of this row and the next would succeed by itself; channelOperationRefused()
    // reads from the status what has to be set up to make it fail.
    QTest::newRow("injected failure") << QByteArray("POST") << "/channel/ch-a/hold" << QByteArray() << 503;
    QTest::newRow("no token") << QByteArray("POST") << "/channel/ch-a/hold" << QByteArray() << 401;
}

void tst_fakeplatform::channelOperationRefused()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    channelClient subscriber;
    openAuthenticated(subscriber);
    const QJsonObject calls{{"call-a", talking()}, {"call-b", ringing()}};
    putCalls(calls);
    // A call of a second user, there for the row with another user's channel and to show that
    // refusals leave it alone.
    QVERIFY(!m_platform.putCall(callRecord({leg("ch-other", "dev-9", 6)}, "+4930555099"), "call-o", "other")
                 .isEmpty());
    // For one request and for any channel id, given as a route pattern.
    if (status == 503)
        QVERIFY(m_platform.setFailure("POST", "/channel/{id}/hold", 503, 0, 1));
    // Clears the snapshots of the setup away; the next call then shows what the request alone has
    // pushed.
    takeEvents(subscriber);

    QCOMPARE(send(verb, m_platform.url(path), body, status == 401 ? QByteArray() : "test-token").status, status);
    QCOMPARE(takeEvents(subscriber), QJsonArray());
    // The admin side gives the records as they were put, without a talk time, so they are compared
    // directly. The default user is listed under the default token.
    QCOMPARE(m_platform.calls()["test-token"].toObject(), calls);
    QCOMPARE(m_platform.calls()["other"].toObject().keys(), QStringList{"call-o"});
    // A refused request is logged as well, also one that lacked a token or met an injected
    // failure.
    QCOMPARE(m_platform.requestsTo(QString::fromLatin1(verb), "/v1" + path).size(), 1);
}

// A user's calls and pushes reach that user's connections only; a signed-in
// account is one user whatever token it holds.
void tst_fakeplatform::callsAreKeptPerUser()
{
    const QByteArray form = "password=demo&username=demo%40example.com&tfa=&client_id=c&grant_type=password";
    // Two logins may give different tokens, so the test reads the one it got instead of expecting
    // a value.
    const QString token = QJsonDocument::fromJson(send("POST", m_platform.url("/oauth2/user-credentials"), form, {}).body)
                              ["access_token"]
                                  .toString();
    channelClient demo;
    openAuthenticated(demo, token);
    channelClient tester;
    openAuthenticated(tester);

    QCOMPARE(m_platform.putCall(talking(), "call-d", "demo@example.com"), "call-d");
    const QJsonArray demoEvents = takeEvents(demo);
    QCOMPARE(demoEvents.size(), 1);
    QCOMPARE(listedCalls(demoEvents[0]["payload"]), QJsonObject({{"call-d", talking()}}));
    // The tester's connection is open and gets its marker, so the empty list means that the call
    // was not pushed to it.
    QCOMPARE(takeEvents(tester), QJsonArray());
    QCOMPARE(QJsonDocument::fromJson(send("GET", m_platform.url("/user/calls")).body).object(),
             QJsonObject({{"calls", QJsonObject()}}));
    // The same channel gives 404 with the default token and 200 with its owner's: the lookup
    // covers the calls of the asking user.
    QCOMPARE(send("POST", m_platform.url("/channel/ch-a/hold")).status, 404);
    QCOMPARE(send("POST", m_platform.url("/channel/ch-a/hold"), {}, token.toUtf8()).status, 200);
    QCOMPARE(takeEvents(demo).size(), 1);
    QCOMPARE(takeEvents(tester), QJsonArray());

    // The demo's incoming call, as the README tells to post it.
    QFile file(fakePlatformProcess::fixturesDir() + "/calls/demo-incoming.json");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject demoCall = QJsonDocument::fromJson(file.readAll()).object();
    const QString guid = demoCall["guid"].toString();
    QCOMPARE(m_platform.putCall(demoCall["call"].toObject(), guid, demoCall["user"].toString()), guid);
    const QJsonArray pushed = takeEvents(demo);
    QCOMPARE(pushed.size(), 1);
    QCOMPARE(pushed[0]["payload"]["calls"][guid]["local"][0]["state_text"].toString(), "Ring");
}

// Every listed call carries its talk time, as the platform's records do: 0
// until it is answered, then the seconds since, in the pushes of later
// changes too; a record put with its own keeps it.
void tst_fakeplatform::talkTimeInEveryRecord()
{
    channelClient subscriber;
    openAuthenticated(subscriber);
    putCalls({{"call-b", ringing()}, {"call-f", with(talking(), "talktime", 95)}});
    // Gives the value itself and not a number, so a missing talk time is undefined and does not
    // pass for 0.
    const auto talkTime = [](const QJsonValue& snapshot, const char* guid) {
        return snapshot["calls"][QLatin1String(guid)]["talktime"];
    };
    // The snapshot of the last put holds both calls; the first one may lack the other.
    QCOMPARE(talkTime(takeEvents(subscriber).last()["payload"], "call-b"), QJsonValue(0));

    QCOMPARE(send("POST", m_platform.url("/channel/ch-b1/answer")).status, 200);
    // The clock runs from here, so the test asks for a number but not for which one.
    QVERIFY(talkTime(takeEvents(subscriber).last()["payload"], "call-b").isDouble());
    const auto listed = [this] { return QJsonDocument::fromJson(send("GET", m_platform.url("/user/calls")).body).object(); };
    // Asks again until a second has passed on the real clock. The generous limit is for slow
    // machines; the wait ends as soon as the value is 1.
    QTRY_VERIFY_WITH_TIMEOUT(talkTime(listed(), "call-b").toInt() >= 1, scaledMs(10000));
    QCOMPARE(send("POST", m_platform.url("/channel/ch-b1/hold")).status, 200);
    const QJsonArray held = takeEvents(subscriber);
    // Holding the call does not start the count anew.
    QVERIFY(talkTime(held.last()["payload"], "call-b").toInt() >= 1);
    QCOMPARE(talkTime(held.last()["payload"], "call-f"), QJsonValue(95));
}

// Dialling from a device rings it first; the platform's record gets what a
// bare record leaves out, and the remote party's hang-up ends the call.
void tst_fakeplatform::dialAndRemoteHangup()
{
    channelClient subscriber;
    openAuthenticated(subscriber);
    // The number is empty. The refusal pushes nothing, which the single event after the next
    // request confirms.
    QCOMPARE(send("POST", m_platform.url("/account/dev-1/call"), "exten=").status, 400);
    QCOMPARE(send("POST", m_platform.url("/account/dev-1/call"), "exten=004930555010").status, 200);
    const QJsonArray pushed = takeEvents(subscriber);
    QCOMPARE(pushed.size(), 1);
    const QJsonObject calls = pushed[0]["payload"]["calls"].toObject();
    QCOMPARE(calls.size(), 1);
    const QJsonObject call = calls.begin().value().toObject();
    QCOMPARE(call["direction"].toString(), "OUT");
    QVERIFY(QDateTime::fromString(call["added"].toString(), Qt::ISODate).isValid());
    // The record knows the dialled number and no name, so the whole list is compared to show that
    // none was made up.
    QCOMPARE(call["remote"], QJsonArray({QJsonObject{{"number", "004930555010"}}}));
    QCOMPARE(call["local"][0]["pbx_account_id"].toString(), "dev-1");
    // The user's own device rings first, so an outgoing call starts with a leg in state 5 as well.
    QCOMPARE(call["local"][0]["state"].toInt(), 5);
    QVERIFY(!call["local"][0]["id"].toString().isEmpty());

    // An empty record is accepted and filled: a new guid, the direction IN and a ringing leg.
    const QString incoming = m_platform.putCall({});
    QVERIFY(!incoming.isEmpty());
    const QJsonArray added = takeEvents(subscriber);
    const QJsonObject filled = added[0]["payload"]["calls"][incoming].toObject();
    QCOMPARE(filled["direction"].toString(), "IN");
    QCOMPARE(filled["local"][0]["state_text"].toString(), "Ring");

    // The call is known by the key under which the snapshot listed it. Index 0 of the events is
    // the snapshot without it.
    QCOMPARE(m_platform.endCall(calls.begin().key()), 1);
    const QJsonArray ended = takeEvents(subscriber);
    QCOMPARE(ended[0]["payload"]["calls"].toObject().keys(), QStringList{incoming});
    // The call is gone after the first time, so ending it again gives -1.
    QCOMPARE(m_platform.endCall(calls.begin().key()), -1);
    // What is left out is filled in, but what is given has to be usable: an empty list of legs, or
    // a leg that is not an object, is refused.
    QVERIFY(m_platform.putCall({{"local", QJsonArray()}}).isEmpty());
    QVERIFY(m_platform.putCall({{"local", QJsonArray{1}}}).isEmpty());
    // With the guid and user given as empty strings the call is refused, unlike above, where
    // leaving them out used the defaults.
    QVERIFY(m_platform.putCall({}, {}, {}).isEmpty());
}

// A live transcript: started (the snapshot carries its id), segments in
// order, stopped; fetching it gives the segments pushed so far.
void tst_fakeplatform::liveTranscription()
{
    channelClient subscriber;
    openAuthenticated(subscriber);
    putCalls({{"call-a", talking()}});
    // A segment needs a transcript that was started; without one nothing is pushed.
    QCOMPARE(m_platform.pushTranscription("call-a", {{"event", "segment"}, {"text", "early"}}), -1);
    takeEvents(subscriber);

    QCOMPARE(m_platform.pushTranscription("call-a", {{"event", "started"}, {"transcriptId", "tr-1"}}), 1);
    const QStringList texts{"Hello", "Hi, how can I help?", "About my order"};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The speaker changes with the index: guest-1 for 0 and 2, Agent for 1.
        const QJsonObject segment{{"event", "segment"}, {"text", texts[i]}, {"speakerId", i % 2 ? "Agent" : "guest-1"}};
        QCOMPARE(m_platform.pushTranscription("call-a", segment), 1);
    }
    QCOMPARE(m_platform.pushTranscription("call-a", {{"event", "stopped"}}), 1);
    const QJsonArray events = takeEvents(subscriber);
    QStringList names;
    for (const QJsonValue& event : events)
        names << event["name"].toString();
    // The start is announced first, and the snapshot with the transcript's id follows; the
    // segments and the stop change nothing in the call and bring no further snapshot.
    QCOMPARE(names, QStringList({"TranscriptionStarted", "UserCalls", "TranscriptionSegmentAdded",
                                 "TranscriptionSegmentAdded", "TranscriptionSegmentAdded", "TranscriptionStopped"}));
    QCOMPARE(events[0]["payload"]["meta"]["call_id"].toString(), "call-a");
    QCOMPARE(events[0]["payload"]["transcript_id"].toString(), "tr-1");
    QCOMPARE(events[1]["payload"]["calls"]["call-a"]["transcript_id"].toString(), "tr-1");
    // Index 4 because the start and the snapshot come before the segments: 0 and 1, then 2, 3 and
    // 4.
    const QJsonObject third = events[4]["payload"].toObject();
    QCOMPARE(third["transcript_id"].toString(), "tr-1");
    // Segments are numbered from 1, and the number is sent as text.
    QCOMPARE(third["segment_id"].toString(), "3");
    QCOMPARE(third["payload"].toObject(), QJsonObject({{"text", texts[2]}, {"speaker_id", "guest-1"}}));

    const QJsonArray stored = QJsonDocument::fromJson(send("GET", m_platform.url("/transcript/tr-1")).body)["text"].toArray();
    QCOMPARE(stored.size(), 3);
    // The stored form has other names than the pushed one: segment_text in place of text, with the
    // segment's id beside it.
    QCOMPARE(stored[1].toObject(),
             QJsonObject({{"segment_id", "2"}, {"speaker_id", "Agent"}, {"segment_text", texts[1]}}));
}

// The on-demand lists answer from fixtures, whatever the id in the path.
void tst_fakeplatform::callFixtures_data()
{
    // The second column is the key under which the reply holds its rows, as the lists do not share
    // one name.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("rows");
    // The number is in the path, so its plus sign is written as %2B.
    QTest::newRow("history of a number") << "/user/call/%2B4930555010" << "info" << 3;
    QTest::newRow("call travel") << "/user/calltravel/5f0c2a7e-1b3d-4c55-9e21-7a6b8c9d0e11" << "info" << 9;
    QTest::newRow("stored transcript") << "/transcript/tr-9101" << "text" << 3;
}

void tst_fakeplatform::callFixtures()
{
    QFETCH(QString, path);
    QFETCH(QString, list);
    QFETCH(int, rows);
    const answer reply = send("GET", m_platform.url(path));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.contentType, "application/json");
    QCOMPARE(QJsonDocument::fromJson(reply.body)[list].toArray().size(), rows);
    QCOMPARE(send("GET", m_platform.url(path), {}, {}).status, 401);
}

// The provisioning points at the SIP server the stand-in was started for,
// also after a reset, and its account is the softphone among the devices.
void tst_fakeplatform::provisioningNamesTheSipServer()
{
    // Without a SIP server the provisioning names none: the program registers nowhere.
    QVERIFY(!QJsonDocument::fromJson(send("GET", m_platform.url("/user/provisioning")).body).object().contains("hostname"));

    // The SIP options are given at start and cannot be changed later, so this test runs its own
    // process.
    fakePlatformProcess pointed;
    // The port is not a number, so the start fails. The same object can be started again
    // afterwards.
    QVERIFY(!pointed.start({"--sip-port", "none"}));
    // The password goes by the environment, which the child process takes over when it starts, so
    // it does not appear among the arguments.
    qputenv("FAKEPLATFORM_SIP_PASSWORD", "from-environment");
    const bool started =
        pointed.start({"--sip-host", "127.0.0.2", "--sip-port", "5099", "--sip-transport", "tcp", "--sip-user", "alice"});
    // Removed before the result is checked, since a failed check leaves the function and the
    // variable would stay for later tests.
    qunsetenv("FAKEPLATFORM_SIP_PASSWORD");
    QVERIFY2(started, qPrintable(pointed.errorString()));
    // The second round runs after the reset at the end of the first and has to find the same
    // values: start options are not part of the state that a reset clears.
    for (int round = 0; round < 2; ++round) {
        const QJsonObject account = QJsonDocument::fromJson(send("GET", pointed.url("/user/provisioning")).body).object();
        QCOMPARE(account["hostname"].toString(), "127.0.0.2");
        QCOMPARE(account["port"].toInt(), 5099);
        QCOMPARE(account["transport"].toString(), "tcp");
        QCOMPARE(account["pbx_account_id"].toString(), "101");
        QCOMPARE(account["username"].toString(), "alice");
        QCOMPARE(account["password"].toString(), "from-environment");
        QCOMPARE(account["srtp"].toString(), "no");
        const QString softphone = account["pbx_account_id"].toString();
        const QJsonArray devices = QJsonDocument::fromJson(send("GET", pointed.url("/user/accounts")).body).array();
        // Captures the id by reference, which holds as both are used within one round of the loop.
        const auto isSoftphone = [&softphone](const QJsonValue& device) {
            return device["id"].toString() == softphone && device["device_type"].toString() == "SIP";
        };
        QVERIFY(std::any_of(devices.begin(), devices.end(), isSoftphone));
        // There has to be another device as well, so that choosing the softphone from the list
        // means something.
        QVERIFY(!std::all_of(devices.begin(), devices.end(), isSoftphone));
        QCOMPARE(QJsonDocument::fromJson(send("GET", pointed.url("/user/cid")).body).array().size(), 2);
        QVERIFY(pointed.reset());
    }
}

// With the program's scrambled passphrase and scrambler key the provisioning hands
// over the assistant's key, encrypted so that the program's AES form under
// the passphrase they hide gives it back, and the model; without them it
// hands over none, and malformed ones stop the stand-in.
void tst_fakeplatform::provisioningHandsOverTheAssistantKey()
{
    QVERIFY(!QJsonDocument::fromJson(send("GET", m_platform.url("/user/provisioning")).body).object().contains("token"));

    // Made up for the test: 64 characters, which give 128 hex digits.
    const QByteArray passphrase = "Pp0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const QByteArray phrase = "Sc7ambl3Phr4se16";
    QByteArray constant = passphrase;
    // XOR with the key, which starts over after its 16 bytes: byte 16 is combined with key byte 0
    // again. Doing it a second time gives back the passphrase.
    for (qsizetype i = 0; i < constant.size(); ++i)
        constant[i] = char(constant[i] ^ phrase[i % phrase.size()]);
    // The values reach the process by its environment. They are set just for the start and removed
    // whether it succeeds or not, so no other test's process inherits them.
    const auto startWith = [](fakePlatformProcess& platform, const QByteArray& hex, const QByteArray& scramble) {
        qputenv("ZUV_SCRAMBLED_PASSPHRASE", hex);
        qputenv("ZUV_SCRAMBLER_KEY", scramble);
        qputenv("FAKEPLATFORM_AI_KEY", "sk-demo-provisioned");
        const bool started = platform.start();
        for (const char* name : {"ZUV_SCRAMBLED_PASSPHRASE", "ZUV_SCRAMBLER_KEY", "FAKEPLATFORM_AI_KEY"})
            qunsetenv(name);
        return started;
    };
    fakePlatformProcess refused;
    // 100 hex digits are 50 bytes, too few for the passphrase; the next start has the full value
    // but a key of the wrong length. Neither may run with a broken setting.
    QVERIFY(!startWith(refused, constant.toHex().left(100), phrase));
    QVERIFY(!startWith(refused, constant.toHex(), "short"));

    fakePlatformProcess provisioning;
    QVERIFY2(startWith(provisioning, constant.toHex(), phrase), qPrintable(provisioning.errorString()));
    // As with the SIP options, the second round shows that a reset keeps what was given at start.
    for (int round = 0; round < 2; ++round) {
        const QJsonObject token =
            QJsonDocument::fromJson(send("GET", provisioning.url("/user/provisioning")).body)["token"].toObject();
        QCOMPARE(token["41"].toString(), "gpt-5.4-mini");
        QVERIFY(token["32"].toString().contains('.'));
        QCOMPARE(zuv::aes(QString::fromLatin1(passphrase)).decrypt(token["32"].toString()), "sk-demo-provisioned");
        QVERIFY(zuv::aes(QString::fromLatin1(constant)).decrypt(token["32"].toString()) != "sk-demo-provisioned");
        QVERIFY(provisioning.reset());
    }
    // The program reads the same two values and finds the same passphrase.
    qputenv("ZUV_SCRAMBLED_PASSPHRASE", constant.toHex());
    qputenv("ZUV_SCRAMBLER_KEY", phrase);
    QCOMPARE(zuv::xorScramble(zuv::buildKeys::scrambledPassphrase()), passphrase);
    qunsetenv("ZUV_SCRAMBLED_PASSPHRASE");
    qunsetenv("ZUV_SCRAMBLER_KEY");
}

// What kamailio reports (tests/fixtures/sip/kamailio.cfg): form fields.
void tst_fakeplatform::sipCallsOfTheSoftphoneAccount()
{
    fakePlatformProcess pointed;
    QVERIFY2(pointed.start({"--sip-user", "alice"}), qPrintable(pointed.errorString()));
    // The reports go to the admin port, not to the API that the program uses.
    const QUrl sipCalls(QStringLiteral("http://127.0.0.1:%1/calls/sip").arg(pointed.adminPort()));
    // Returns just the status; the effect of a report is read with callsNow().
    const auto report = [&](const QByteArray& form) { return send("POST", sipCalls, form).status; };
    // The account belongs to the user who fetched the provisioning, here the one of the default
    // token.
    const auto callsNow = [&pointed] { return pointed.calls()[fakePlatformProcess::defaultToken].toObject(); };

    // Provisioned to nobody yet, the account's calls are nobody's.
    QCOMPARE(report("event=invite&callId=c0&from=alice&to=200&pjsipCallId=100"), 200);
    QVERIFY(pointed.calls().isEmpty());
    // This request ties the account to the default user. Before it, the report above was accepted,
    // but its call was kept for nobody.
    QCOMPARE(send("GET", pointed.url("/user/provisioning")).status, 200);

    // Outgoing: ringing with the program's call id, then in conversation.
    QCOMPARE(report("event=invite&callId=c1%40host&from=alice&to=200&pjsipCallId=101&guid=&channel="), 200);
    QCOMPARE(callsNow().size(), 1);
    QJsonObject call = callsNow().begin()->toObject();
    QCOMPARE(call["direction"].toString(), "OUT");
    QCOMPARE(call["remote"][0]["number"].toString(), "200");
    QCOMPARE(call["local"][0]["pbx_account_id"].toString(), "101");
    QCOMPARE(call["local"][0]["pjsip_callid"].toInt(), 101);
    QCOMPARE(call["local"][0]["sip_callid"].toString(), "c1@host");
    // An outgoing call starts in state 4 and goes to 6 when answered, whereas an incoming leg
    // rings with 5.
    QCOMPARE(call["local"][0]["state"].toInt(), 4);
    QCOMPARE(report("event=answered&callId=c1%40host"), 200);
    QCOMPARE(callsNow().begin()->toObject()["local"][0]["state"].toInt(), 6);

    // Incoming, not listed before: a new ringing call with the platform's ids
    // and the caller's display name unquoted.
    QCOMPARE(report("event=invite&callId=c2&from=%2B4930555010&fromName=%22Ada%20%5c%22A%5c%22%20L%22&to=alice"
                    "&pjsipCallId=&guid=g-2&channel=ch-x"),
             200);
    call = callsNow()["g-2"].toObject();
    QCOMPARE(call["direction"].toString(), "IN");
    QCOMPARE(call["local"][0]["id"].toString(), "ch-x");
    QCOMPARE(call["local"][0]["state"].toInt(), 5);
    // The report had the field but left it empty, so the key is left out of the leg instead of
    // being 0.
    QVERIFY(!call["local"][0].toObject().contains("pjsip_callid"));
    QCOMPARE(call["local"][0]["sip_callid"].toString(), "c2");
    QCOMPARE(call["remote"][0]["name"].toString(), "Ada \"A\" L");
    QCOMPARE(call["remote"][0]["number"].toString(), "+4930555010");

    // Incoming for a listed call: that call, answered on the named channel.
    const QString listed = pointed.putCall(callRecord({leg("ch-d1", "102", 5), leg("ch-d2", "101", 5)}, "+4930555040"));
    QCOMPARE(report(("event=invite&callId=c3&from=x&to=alice&guid=" + listed + "&channel=ch-d2").toUtf8()), 200);
    // The outgoing call, g-2 and the listed one: the invite found the existing call and did not
    // add a fourth.
    QCOMPARE(callsNow().size(), 3);
    QCOMPARE(report("event=answered&callId=c3"), 200);
    // The leg named in the invite is now in conversation, and the one on the other device is gone,
    // as when a call is answered through the API.
    QCOMPARE(callsNow()[listed].toObject()["local"].toArray(), QJsonArray({leg("ch-d2", "101", 6)}));

    // Another SIP user's call is not the platform's.
    QCOMPARE(report("event=invite&callId=c4&from=bob&to=carol"), 200);
    QCOMPARE(callsNow().size(), 3);

    // The BYE ends the call; one that already ended is no error.
    QCOMPARE(report("event=ended&callId=c1%40host"), 200);
    QCOMPARE(report("event=ended&callId=c1%40host"), 200);
    // One guid is made up at run time, so both lists are sorted before they are compared.
    QStringList left = callsNow().keys();
    QStringList expected{"g-2", listed};
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
    // In turn: no callId, an unknown event for a known call, and an empty form.
    for (const QByteArray& bad : {QByteArray("event=invite"), QByteArray("event=hangup&callId=c2"), QByteArray()})
        QCOMPARE(report(bad), 400);
    // The bad reports changed nothing; g-2 in particular is still there after the unknown event
    // that named its callId.
    QCOMPARE(callsNow().size(), 2);
}

// The tests need an event loop for the network but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(tst_fakeplatform)
#include "tst_fakeplatform.moc"
