// The REST layer against the local platform stand-in and a raw listener on
// loopback: what goes over the wire, to whom, and what becomes of every
// request object.
#include "base/logger.h"
#include "backend/accessfactory.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "tests/backend/restloaderthread.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/logtail.h"

#include <QAbstractNetworkCache>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUuid>

#include <atomic>
#include <memory>

using zuv::networkRequest;
using zuv::restAPIManager;
using purpose = networkRequest::requestPurpose;

namespace {

using headerMap = QHash<QByteArray, QByteArray>;

// A listener that records each HTTP request as received (keep-alive
// included) and answers 200 with a cacheable PNG body.
class rawHttpServer : public QTcpServer
{
public:
    struct request
    {
        QByteArray method;
        QByteArray target;
        headerMap headers; // lower-case names
    };

    rawHttpServer()
    {
        listen(QHostAddress::Any);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection() can stand for several waiting sockets, so the queue is emptied.
            while (QTcpSocket* socket = nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QList<request> requests;
    // Counts TCP connections, not requests: two requests over one kept-alive connection add 1. The
    // clear tests read from it whether the pool was dropped.
    int connections = 0;

private:
    // Bytes are gathered per socket until the blank line that ends the headers, because a request
    // may arrive in pieces. The loop goes on as long as the buffer holds another complete header
    // block, so several requests in one read are each recorded and answered.
    void readFrom(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        int end;
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            // Splitting at the line feed leaves a carriage return on each line, which the trimming
            // below removes.
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            buffer.remove(0, end + 4);
            const QList<QByteArray> start = lines.first().trimmed().split(' ');
            request received{start.value(0), start.value(1), {}};
            for (const QByteArray& line : lines.mid(1)) {
                // Only the first colon separates name and value, so "Host: localhost:80" is stored
                // as "host" with the value "localhost:80".
                const int colon = line.indexOf(':');
                received.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
            }
            buffer.remove(0, received.headers.value("content-length").toInt());
            requests.append(received);
            const QByteArray body = "\x89PNG";
            // The length tells the client where the body ends without the connection being closed,
            // so the connection stays usable for the next request. The Cache-Control header allows
            // storing the reply, which the disk cache test needs.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: public, max-age=3600\r\n"
                          "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        }
    }

    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// What became of one sent request, read by handlers connected before send.
struct outcome
{
    // Keeps its default, with an empty URL, when send() made no reply.
    QNetworkRequest sent;
    int finished = 0;
    // A list and not a single value, so that a second error would show.
    QList<QNetworkReply::NetworkError> errors;
    int status = 0;
    QByteArray body;
    bool destroyed = false;
};

// Ownership passes to the manager, so the raw pointer is good only while the request lives. The
// handlers share the outcome with the caller, which may therefore read it long after the request
// is gone, or drop it early. Call this on the manager's own thread; for engine managers the tests
// do so through the loader.
std::shared_ptr<outcome> sendAndWatch(restAPIManager& manager, std::unique_ptr<networkRequest> owned)
{
    networkRequest* request = owned.get();
    auto result = std::make_shared<outcome>();
    QObject::connect(request, &networkRequest::finished, request, [result, request] {
        ++result->finished;
        result->status = request->httpStatusCode();
        // Read inside the handler, because the reply may be gone soon after it.
        result->body = request->readAll();
    });
    QObject::connect(request, &networkRequest::errorOccurred, request, [result, request](QNetworkReply::NetworkError code) {
        result->errors << code;
        result->status = request->httpStatusCode();
        result->body = request->readAll();
    });
    QObject::connect(request, &QObject::destroyed, [result] { result->destroyed = true; });
    manager.send(std::move(owned));
    // A refused request may be destroyed inside send() already; testing the flag first keeps the
    // pointer from being used after that.
    if (!result->destroyed && request->reply())
        result->sent = request->reply()->request();
    return result;
}

std::unique_ptr<networkRequest> newRequest(QNetworkAccessManager::Operation operation, const QUrl& url,
                                           const QByteArray& body = {}, purpose what = purpose::api)
{
    return std::make_unique<networkRequest>(operation, QNetworkRequest(url), body, what);
}

headerMap recordedHeaders(const QJsonObject& recorded)
{
    headerMap result;
    const QJsonObject headers = recorded.value("headers").toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it)
        result.insert(it.key().toUtf8(), it.value().toString().toUtf8());
    return result;
}

} // namespace

class tst_restapi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void commonHeadersOnlyForTheApi_data();
    void commonHeadersOnlyForTheApi();
    void redirectsFollowedOnlyInsideTheApi_data();
    void redirectsFollowedOnlyInsideTheApi();
    void unauthorizedStartsARefreshOnlyForOrdinaryRequests_data();
    void unauthorizedStartsARefreshOnlyForOrdinaryRequests();
    void unsupportedOperationSendsNothing();
    void bodiesTravelWithTheirMethod_data();
    void bodiesTravelWithTheirMethod();
    void sendLogPostsTheText();
    void everyRequestDeletedOnce();
    void networkErrorLogHidesSecrets();
    void apiRepliesStayOffTheDisk();
    void qmlImageUsesTheCurrentToken();
    void clearReachesEngineManagers();
    void clearWaitsForRequestsInFlight_data();
    void clearWaitsForRequestsInFlight();
    void unauthorizedOnlyForTheCurrentToken_data();
    void unauthorizedOnlyForTheCurrentToken();
    void engineManagersMissNoTokenChange();
    void replyDeletedByCallerReleasesRequest();
    void repliesAskedForDirectlyBelongToTheCaller_data();
    void repliesAskedForDirectlyBelongToTheCaller();
    void abortAllSparesWhatItIsTold();

private:
    QUrl api(const QString& path) const { return m_platform.url(path); }
    QUrl raw(const QString& host, const QString& pathAndQuery) const;

    fakePlatformProcess m_platform;
    std::unique_ptr<rawHttpServer> m_raw;
    std::unique_ptr<restAPIManager> m_manager;
};

void tst_restapi::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // The port is known only for the running process, and the managers are made later, in init().
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
}

void tst_restapi::init()
{
    QVERIFY2(m_platform.reset(), qPrintable(m_platform.errorString()));
    m_raw = std::make_unique<rawHttpServer>();
    QVERIFY(m_raw->isListening());
    m_manager = std::make_unique<restAPIManager>();
    m_manager->setAccessToken(fakePlatformProcess::defaultToken);
}

void tst_restapi::cleanup()
{
    // The manager goes first, while the listener its connections lead to still exists.
    m_manager.reset();
    m_raw.reset();
}

QUrl tst_restapi::raw(const QString& host, const QString& pathAndQuery) const
{
    return QUrl(QStringLiteral("http://%1:%2%3").arg(host).arg(m_raw->serverPort()).arg(pathAndQuery));
}

void tst_restapi::commonHeadersOnlyForTheApi_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("apiHeaders");

    const QString base = m_platform.apiUrl();
    const QString token = fakePlatformProcess::defaultToken;
    QTest::newRow("the base") << base << token << true;
    QTest::newRow("deeper path") << base + "/echo/a/b?x=1" << token << true;
    QTest::newRow("deeper path, no token") << base + "/public/echo/a" << QString() << true;
    // Another port is another origin, even with the same host and the same path.
    QTest::newRow("same host, other port") << "http://127.0.0.1:{raw}/v1/echo/a" << token << false;
    // The whole base URL appears inside this path, and in the next row inside the query, so
    // looking for it anywhere in the text would wrongly match.
    QTest::newRow("other host, base in path") << "http://localhost:{raw}/" + base << token << false;
    QTest::newRow("other host, base in query") << "http://localhost:{raw}/x?u=" + base << token << false;
    QTest::newRow("https instead of http") << QString(base).replace("http:", "https:") + "/echo/a" << token << false;
}

// Checked twice: on the request as Qt sends it, and on what the stand-in
// or the raw listener received.
void tst_restapi::commonHeadersOnlyForTheApi()
{
    QFETCH(QString, url);
    QFETCH(QString, token);
    QFETCH(bool, apiHeaders);

    m_manager->setAccessToken(token);
    const QUrl target(QString(url).replace("{raw}", QString::number(m_raw->serverPort())));
    const auto result = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, target));
    // After this the request has ended, so the logs of both servers can be read.
    QTRY_VERIFY(result->destroyed);

    headerMap received;
    const QJsonArray platformLog = m_platform.requests();
    // A row sends a single request, so at most one of the two servers has an entry.
    if (!platformLog.isEmpty())
        received = recordedHeaders(platformLog.last().toObject());
    else if (!m_raw->requests.isEmpty())
        received = m_raw->requests.last().headers;
    const bool overTheWire = !target.scheme().endsWith('s');
    QCOMPARE(!received.isEmpty(), overTheWire);

    // Without a token the expected value is empty, which is also what rawHeader() gives for an
    // absent header; the same comparison then covers both cases.
    const QByteArray bearer = token.isEmpty() ? QByteArray() : "Bearer " + token.toUtf8();
    const QList<std::pair<QByteArray, QByteArray>> ours = {
        {"User-Agent", m_manager->userAgent().toUtf8()},
        {"Cache-Control", "public, max-age=3600"},
        {"Accept-Language", "en,en;q=0.5"},
        {"Authorization", bearer},
        {"Content-Type", "application/x-www-form-urlencoded"},
    };
    for (const auto& [name, value] : ours) {
        const QByteArray seen = received.value(name.toLower());
        if (apiHeaders) {
            QCOMPARE(result->sent.rawHeader(name), value);
            if (overTheWire)
                QCOMPARE(seen, value);
        } else {
            // Qt sends a User-Agent and an Accept-Language of its own; ours must not appear.
            QVERIFY2(result->sent.rawHeader(name) != value, name.constData());
            QVERIFY2(seen != value, name.constData());
        }
    }
    // The loop above rules out only our own value. Outside the API there must be no Authorization
    // header at all.
    if (!apiHeaders)
        QVERIFY(!received.contains("authorization") && !result->sent.hasRawHeader("Authorization"));
}

void tst_restapi::redirectsFollowedOnlyInsideTheApi_data()
{
    QTest::addColumn<QString>("target"); // {api}: the stand-in's origin, {raw}: the raw listener's
    QTest::addColumn<bool>("followed");

    QTest::newRow("within the API") << "{api}/v1/echo/moved" << true;
    QTest::newRow("to another port") << "{raw}/v1/echo/moved" << false;
    // Same scheme, host and port, but not below the /v1 base: origin alone does not decide.
    QTest::newRow("same origin, outside the base") << "{api}/outside" << false;
    // "/v10" begins with the text "/v1", so the base has to be compared by whole path segments.
    QTest::newRow("same origin, sibling of the base") << "{api}/v10/echo/moved" << false;
    // Empty segments must not be folded away to make the path look like one inside the base.
    QTest::newRow("same origin, empty segments") << "{api}//v1//echo/moved" << false;
    // Resolved against /v1/echo/old this gives /outside, so a relative target has to be judged
    // after resolving it.
    QTest::newRow("same origin, relative outside") << "../../outside" << false;
    // Resolved against /v1/echo/old this gives /v1/echo/moved, which is inside.
    QTest::newRow("same origin, relative inside") << "../echo/moved" << true;
}

// The token went out because the URL was inside the API; Qt would carry it
// along any redirect it follows.
void tst_restapi::redirectsFollowedOnlyInsideTheApi()
{
    QFETCH(QString, target);
    QFETCH(bool, followed);

    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(m_platform.apiPort());
    const QString location = QString(target)
                                 .replace("{api}", origin)
                                 .replace("{raw}", QStringLiteral("http://127.0.0.1:%1").arg(m_raw->serverPort()));
    QVERIFY(m_platform.setReply("GET", "/echo/old", QJsonObject{{"status", 302}, {"body", "moved"},
                                                                {"headers", QJsonObject{{"Location", location}}}}));
    const auto result = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, api("/echo/old")));
    QTRY_VERIFY(result->destroyed);

    // A refused redirect must surface as an error, not as a finished request carrying the 302
    // body.
    QCOMPARE(result->finished, followed ? 1 : 0);
    QCOMPARE(result->errors.size(), followed ? 0 : 1);
    // In the row that points at the raw listener, one request there would already have taken the
    // token to another origin.
    QVERIFY(m_raw->requests.isEmpty());
    // Nothing but the first request reached the stand-in unless the redirect was followed.
    const QJsonArray seen = m_platform.requests();
    QCOMPARE(seen.size(), followed ? 2 : 1);
    if (followed) {
        // The recorded path is the target after resolving, and the second request has to carry the
        // token like the first.
        QCOMPARE(seen.last()["path"].toString(), QStringLiteral("/v1/echo/moved"));
        QCOMPARE(recordedHeaders(seen.last().toObject()).value("authorization"),
                 "Bearer " + QByteArray(fakePlatformProcess::defaultToken));
    }
}

void tst_restapi::unauthorizedStartsARefreshOnlyForOrdinaryRequests_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body"); // sent with POST; none: GET
    QTest::addColumn<purpose>("what");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("refreshes");

    const QByteArray password = "password=wrong&username=demo%40example.com&tfa=&client_id=c&grant_type=password";
    const QByteArray refresh = "client_id=c&grant_type=refresh_token&refresh_token=dead";
    QTest::newRow("ordinary 401") << "/company/pingpong" << QByteArray() << purpose::api << 401 << 1;
    // A token check is treated like an ordinary request: its 401 means that the current token is
    // no longer accepted.
    QTest::newRow("token check 401") << "/company/pingpong" << QByteArray() << purpose::tokenCheck << 401 << 1;
    // In this row and the next two, the 401 judges the credentials in the request itself. A
    // refresh would not mend that, and for the refresh request it would start another one after
    // each failure.
    QTest::newRow("password login 401") << "/oauth2/user-credentials" << password << purpose::passwordSignIn << 401 << 0;
    QTest::newRow("refresh 401") << "/oauth2/refresh-token" << refresh << purpose::refresh << 401 << 0;
    QTest::newRow("single sign-on 401") << "/saml/authed/a/b" << QByteArray() << purpose::samlSignIn << 401 << 0;
    // A 403 denies a right but does not reject the token, so a new token would not help.
    QTest::newRow("ordinary 403") << "/company/pingpong" << QByteArray() << purpose::api << 403 << 0;
}

// Each request carries the current token, which the platform refuses.
void tst_restapi::unauthorizedStartsARefreshOnlyForOrdinaryRequests()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(purpose, what);
    QFETCH(int, status);
    QFETCH(int, refreshes);

    m_manager->setAccessToken("expired");
    if (status != 401)
        QVERIFY(m_platform.setFailure("*", path, status));
    auto request = newRequest(body.isEmpty() ? QNetworkAccessManager::GetOperation : QNetworkAccessManager::PostOperation,
                              api(path), body, what);
    // Connected before sending, so that no signal can be missed.
    QSignalSpy failed(m_manager.get(), &restAPIManager::authorizationFailed);
    const auto result = sendAndWatch(*m_manager, std::move(request));
    QTRY_VERIFY(result->destroyed);

    QCOMPARE(result->finished, 0);
    QCOMPARE(result->errors.size(), 1);
    QCOMPARE(result->status, status);
    if (status == 401) // the platform's own text, readable before the reply goes
        QVERIFY(!result->body.isEmpty());
    QCOMPARE(failed.count(), refreshes);
}

void tst_restapi::unsupportedOperationSendsNothing()
{
    logTail log;
    const auto refused = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::PutOperation, api("/echo/put"), "a=1"));
    // No reply was made, so the outcome still holds a default request.
    QVERIFY(refused->sent.url().isEmpty());
    const auto sentinel = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, api("/company/pingpong")));
    QTRY_VERIFY(refused->destroyed && sentinel->destroyed);

    // The refused request is destroyed without a signal, so a sender cannot count on being told.
    QCOMPARE(refused->finished + refused->errors.size(), 0);
    const QJsonArray seen = m_platform.requests();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.first().toObject().value("path").toString(), api("/company/pingpong").path());
    QVERIFY(log.text().contains("class zuv::restAPIManager\x1f unsupported request type"));
}

void tst_restapi::bodiesTravelWithTheirMethod_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("method");

    // An empty content type means that the test sets none, and the form type is expected as the
    // default.
    QTest::newRow("POST form") << int(QNetworkAccessManager::PostOperation) << QByteArray() << QByteArray("exten=100%2B1")
                               << "POST";
    // Qt has no PATCH operation of its own; here CustomOperation has to go out as PATCH.
    QTest::newRow("PATCH JSON") << int(QNetworkAccessManager::CustomOperation) << QByteArray("application/json")
                                << QByteArray(R"({"name":"Ann"})") << "PATCH";
    QTest::newRow("DELETE with body") << int(QNetworkAccessManager::DeleteOperation) << QByteArray("application/json")
                                      << QByteArray(R"({"ids":[1,2]})") << "DELETE";
    QTest::newRow("DELETE without body") << int(QNetworkAccessManager::DeleteOperation) << QByteArray() << QByteArray()
                                         << "DELETE";
    QTest::newRow("GET") << int(QNetworkAccessManager::GetOperation) << QByteArray() << QByteArray() << "GET";
}

void tst_restapi::bodiesTravelWithTheirMethod()
{
    QFETCH(int, operation);
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QString, method);

    auto request = newRequest(static_cast<QNetworkAccessManager::Operation>(operation), api("/echo/item/7"), body);
    // A type set by the caller has to survive the manager's default for API requests.
    if (!contentType.isEmpty())
        request->setRawHeader("Content-Type", contentType);
    const auto result = sendAndWatch(*m_manager, std::move(request));
    QTRY_VERIFY(result->destroyed);

    QCOMPARE(result->finished, 1);
    const QJsonArray seen = m_platform.requests();
    QCOMPARE(seen.size(), 1);
    const QJsonObject recorded = seen.first().toObject();
    QCOMPARE(recorded.value("method").toString(), method);
    QCOMPARE(recorded.value("body").toString().toUtf8(), body);
    QCOMPARE(recordedHeaders(recorded).value("content-type"),
             contentType.isEmpty() ? QByteArray("application/x-www-form-urlencoded") : contentType);
}

void tst_restapi::sendLogPostsTheText()
{
    m_manager->sendLog("diagnostic_desktop_queueHistory_answered & ü");
    QTRY_COMPARE(m_platform.requestsTo("POST", api("/user/log/stats").path()).size(), 1);
    const QJsonObject recorded = m_platform.requestsTo("POST", api("/user/log/stats").path()).first().toObject();
    // The text is percent-encoded as UTF-8: a space becomes %20 and ü becomes %C3%BC. The
    // ampersand has to become %26, or it would end the form field and cut the text short.
    QCOMPARE(recorded.value("body").toString(), "text=diagnostic_desktop_queueHistory_answered%20%26%20%C3%BC");
    QCOMPARE(recorded.value("status").toInt(), 200);
}

// Success, HTTP errors, a refused connection, a refused operation and a
// request still in flight when the manager goes: each object is destroyed,
// and by then has reported at most one outcome.
void tst_restapi::everyRequestDeletedOnce()
{
    QVERIFY(m_platform.setFailure("GET", "/echo/slow", 0, 5000));
    QVERIFY(m_platform.setFailure("GET", "/echo/fail", 500));
    // Listening and closing again yields a port on which a connection is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QUrl closedUrl(QStringLiteral("http://127.0.0.1:%1/v1").arg(closed.serverPort()));
    closed.close();

    QList<std::shared_ptr<outcome>> results;
    for (int i = 0; i < 3; ++i) {
        // Each round adds six results in a fixed order, and the checks below use the indices of
        // the first round: 0 success, 1 status 500, 2 status 404, 3 connection refused, 4 the
        // unsupported HEAD, 5 the raw listener.
        results << sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, api("/company/pingpong")))
                << sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, api("/echo/fail")))
                << sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, api("/no/route")))
                << sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, closedUrl))
                << sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::HeadOperation, api("/company/pingpong")))
                << sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, raw("127.0.0.1", "/x")));
    }
    const auto inFlight = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, api("/echo/slow")));
    for (const auto& result : std::as_const(results)) {
        QTRY_VERIFY(result->destroyed);
        // At most one and not exactly one, because the unsupported HEAD request ends without any
        // signal.
        QVERIFY(result->finished + result->errors.size() <= 1);
    }
    QCOMPARE(results.at(0)->finished, 1);
    QCOMPARE(results.at(1)->errors, QList{QNetworkReply::InternalServerError});
    QCOMPARE(results.at(2)->errors, QList{QNetworkReply::ContentNotFoundError});
    QCOMPARE(results.at(3)->errors, QList{QNetworkReply::ConnectionRefusedError});

    // The slow reply takes 5000 ms, so this request should still be open here. Destroying the
    // manager has to destroy it at once and without a report, as the two checks after the reset
    // demand.
    QVERIFY(!inFlight->destroyed);
    m_manager.reset();
    QVERIFY(inFlight->destroyed);
    QCOMPARE(inFlight->finished + inFlight->errors.size(), 0);
}

void tst_restapi::networkErrorLogHidesSecrets()
{
    logTail log;
    // The route is given without its query; the request below adds one with a token in it.
    QVERIFY(m_platform.setFailure("GET", "/echo/secret", 500));
    const auto result = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation,
                                                            api("/echo/secret?access_token=s3cr3t&x=1")));
    QTRY_VERIFY(result->destroyed);

    const QByteArray text = log.text();
    // The log masks the value of access_token and leaves x=1 readable. The 401 is not the HTTP
    // status, which is 500 here, but the value of QNetworkReply::InternalServerError.
    const QByteArray expected = "class zuv::restAPIManager\x1f network error\x1f url: " + api("/echo/secret").toEncoded()
                                + "?access_token=***&x=1 code: 401";
    QVERIFY2(text.contains(expected), text.constData());
    QVERIFY(!text.contains("s3cr3t"));
}

// Replies that allow caching: the API's stay off the disk, others are kept.
void tst_restapi::apiRepliesStayOffTheDisk()
{
    QVERIFY(m_platform.setReply("GET", "/user/provisioning",
                                QJsonObject{{"json", QJsonObject{{"password", "sip-secret"}}},
                                            {"headers", QJsonObject{{"Cache-Control", "public, max-age=3600"}}}}));
    const QUrl provisioning = api("/user/provisioning");
    const QUrl image = raw("127.0.0.1", "/images/logo.png");
    // Both replies carry the same Cache-Control header, so the different treatment can only come
    // from where the URL points.
    for (const QUrl& url : {provisioning, image}) {
        const auto result = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, url));
        QTRY_VERIFY(result->destroyed);
        QCOMPARE(result->finished, 1);
    }
    QVERIFY(m_manager->cache()->metaData(image).isValid());
    QVERIFY(!m_manager->cache()->metaData(provisioning).isValid());

    // Asked again, the API still goes to the network.
    const auto again = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, provisioning));
    QTRY_VERIFY(again->destroyed);
    QCOMPARE(m_platform.requestsTo("GET", provisioning.path()).size(), 2);
}

// The engine's managers are made by the factory on the image loader's
// thread; a token change reaches them before the next image request.
void tst_restapi::qmlImageUsesTheCurrentToken()
{
    QVERIFY(m_platform.setTokens({"first-token", "second-token"}));
    m_manager->setAccessToken("first-token");
    m_manager->setUserAgent("Varnis test agent");
    zuv::accessFactory factory(m_manager.get());
    QQmlEngine engine;
    engine.setNetworkAccessManagerFactory(&factory);
    // The engine's own manager, too, has to come from the factory.
    QVERIFY(qobject_cast<restAPIManager*>(engine.networkAccessManager()));

    const auto load = [&](const QString& name) {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nImage { source: \"%1\" }").arg(api("/avatar/" + name).toString()).toUtf8(),
                          QUrl());
        std::unique_ptr<QObject> image(component.create());
        QVERIFY2(image, qPrintable(component.errorString()));
        // The image loads asynchronously, so its status is polled; a failed load never reaches 1
        // and ends in a timeout.
        QTRY_COMPARE(image->property("status").toInt(), 1); // Image.Ready
    };
    // The two images have different names, because Qt Quick could serve a repeated URL from its
    // image cache without asking the network.
    load("first.png");
    m_manager->setAccessToken("second-token");
    load("second.png");

    for (const auto& [name, token] : {std::pair{"first.png", "first-token"}, std::pair{"second.png", "second-token"}}) {
        const QJsonArray seen = m_platform.requestsTo("GET", api(QStringLiteral("/avatar/") + name).path());
        // One request per image, sent with the token that was current when the image was loaded.
        QCOMPARE(seen.size(), 1);
        const headerMap headers = recordedHeaders(seen.first().toObject());
        QCOMPARE(headers.value("authorization"), "Bearer " + QByteArray(token));
        QCOMPARE(headers.value("user-agent"), QByteArray("Varnis test agent"));
    }
    engine.setNetworkAccessManagerFactory(nullptr);
}

// A cleared manager opens a new connection for its next request.
void tst_restapi::clearReachesEngineManagers()
{
    zuv::accessFactory factory(m_manager.get());
    restLoaderThread loader;
    restAPIManager* engineManager = loader.create(factory);
    // The request is made on the loader's thread, where the engine's manager lives. Only the
    // waiting is done here, which leaves that thread free to run its event loop.
    const auto fetch = [&] {
        std::shared_ptr<outcome> result;
        loader.run([&] {
            result = sendAndWatch(*engineManager, newRequest(QNetworkAccessManager::GetOperation, raw("127.0.0.1", "/a.png")));
        });
        QTRY_VERIFY(result->destroyed);
    };
    fetch();
    fetch();
    // Two requests over one connection: the first one's connection was kept and used again.
    // Without this, the count of 2 below would prove nothing.
    QCOMPARE(m_raw->connections, 1);
    // Called on the main manager, but the effect is expected on the one living on the loader's
    // thread.
    m_manager->requestClear();
    fetch();
    QCOMPARE(m_raw->connections, 2);
}

void tst_restapi::clearWaitsForRequestsInFlight_data()
{
    QTest::addColumn<bool>("engineManager");
    QTest::addColumn<bool>("direct"); // the slow reply asked for directly, as the QML engine asks
    QTest::newRow("main manager") << false << false;
    QTest::newRow("engine manager") << true << false;
    QTest::newRow("main manager, reply asked for directly") << false << true;
}

// Dropping the pooled connections stops Qt's network thread, which strands
// the replies still on it: a request in flight still ends, and the
// connections go once it has.
void tst_restapi::clearWaitsForRequestsInFlight()
{
    QFETCH(bool, engineManager);
    QFETCH(bool, direct);
    QVERIFY(m_platform.setFailure("GET", "/echo/slow", 0, 1000));
    zuv::accessFactory factory(m_manager.get());
    restLoaderThread loader;
    // The same steps run for either manager; sendFrom() picks the thread that the subject belongs
    // to.
    restAPIManager* subject = engineManager ? loader.create(factory) : m_manager.get();
    const auto sendFrom = [&](const QUrl& url) {
        std::shared_ptr<outcome> result;
        const auto send = [&] {
            result = sendAndWatch(*subject, newRequest(QNetworkAccessManager::GetOperation, url));
        };
        // run() blocks until the work is done, so the result is set in both branches before it is
        // returned.
        engineManager ? loader.run(send) : send();
        return result;
    };

    // Names of their own: the main manager's disk cache outlives the test
    // row, and the listener may get the port of an earlier one.
    const QString unique = QUuid::createUuid().toString(QUuid::Id128);
    const auto first = sendFrom(raw("127.0.0.1", "/a-" + unique + ".png"));
    // Leaves one idle connection in the pool, which the clear has to drop.
    QTRY_VERIFY(first->destroyed);
    std::shared_ptr<outcome> slow;
    // A reply asked for directly belongs to the caller, so the test has to delete it.
    std::unique_ptr<QNetworkReply> directReply;
    if (direct)
        directReply.reset(m_manager->get(QNetworkRequest(api("/echo/slow"))));
    else
        slow = sendFrom(api("/echo/slow"));
    QTRY_COMPARE(m_platform.requestsTo("GET", api("/echo/slow").path()).size(), 1);
    if (engineManager)
        m_manager->requestClear();
    else
        m_manager->clear();
    if (direct) {
        QTRY_VERIFY_WITH_TIMEOUT(directReply->isFinished(), 5000);
        // The clear must not turn the running request into an error.
        QCOMPARE(directReply->error(), QNetworkReply::NoError);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(slow->destroyed, 5000);
        QCOMPARE(slow->finished, 1);
    }
    QCOMPARE(m_raw->connections, 1);

    const auto after = sendFrom(raw("127.0.0.1", "/b-" + unique + ".png"));
    QTRY_VERIFY(after->destroyed);
    // The listener's old connection was not used again, so the postponed clear did take place
    // after the slow request had ended.
    QCOMPARE(m_raw->connections, 2);
}

void tst_restapi::unauthorizedOnlyForTheCurrentToken_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("refreshes");

    // The token sent is still the current one when the 401 arrives, which is the one case that
    // asks for a refresh.
    QTest::newRow("current token refused") << "expired" << "expired" << 1;
    QTest::newRow("sent without a token") << "" << "" << 0;
    // The refused token has already been replaced, so another refresh would be wasted.
    QTest::newRow("token renewed meanwhile") << "expired" << "renewed" << 0;
    QTest::newRow("token dropped meanwhile") << "expired" << "" << 0;
    QTest::newRow("token arrived meanwhile") << "" << "renewed" << 0;
}

// A refusal says something about the token the request carried: only a
// refusal of the current token asks for a new one, or the 401s of requests
// sent during a refresh would start the next.
void tst_restapi::unauthorizedOnlyForTheCurrentToken()
{
    QFETCH(QString, sent);
    QFETCH(QString, current);
    QFETCH(int, refreshes);

    // The reply is held back for 300 ms, so that the token can change between sending and refusal.
    QVERIFY(m_platform.setFailure("GET", "/company/pingpong", 0, 300));
    m_manager->setAccessToken(sent);
    QSignalSpy failed(m_manager.get(), &restAPIManager::authorizationFailed);
    const auto result =
        sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, api("/company/pingpong")));
    // Changed while the request is on its way. The request keeps the token it was sent with, and
    // the refusal has to be compared with that one.
    m_manager->setAccessToken(current);
    QTRY_VERIFY(result->destroyed);

    // The request is refused in each row, so only the comparison of the tokens explains the
    // different counts.
    QCOMPARE(result->status, 401);
    QCOMPARE(failed.count(), refreshes);
}

// The engine makes its managers on a thread of its own while the main
// manager's token may change; a change during the making must not be lost.
// Each round ends the changes with one last token at a moment that moves a
// little from round to round.
void tst_restapi::engineManagersMissNoTokenChange()
{
    zuv::accessFactory factory(m_manager.get());
    restLoaderThread loader;
    for (int round = 0; round < 300; ++round) {
        QObject* parent = nullptr;
        // Made on the loader's thread, because the managers are created there as its children. A
        // parent per round lets them be deleted at the end of that round.
        loader.run([&] { parent = new QObject; });
        std::atomic<bool> making = false;
        std::atomic<bool> stop = false;
        QList<restAPIManager*> made;
        // Queued and not blocking: this thread has to go on and change the token while the other
        // one is making managers.
        QMetaObject::invokeMethod(
            parent,
            [&] {
                making = true;
                while (!stop)
                    made.append(static_cast<restAPIManager*>(factory.create(parent)));
            },
            Qt::QueuedConnection);
        // Wait until the making has begun, or the change might come before the first manager
        // exists.
        while (!making) {
        }
        QElapsedTimer spin;
        spin.start();
        // Waits between 0 and 5800 ns in steps of 200, so round 7 waits at least 1400 ns. This
        // moves the change to different points within the making of a manager.
        while (spin.nsecsElapsed() < (round % 30) * 200) {
        }
        const QString last = QStringLiteral("token-%1").arg(round);
        m_manager->setAccessToken(last);
        // Stopped only after the change, so the managers made can fall before, during and after
        // it.
        stop = true;

        QStringList stale;
        // Runs on the same thread behind the making loop, so the list is complete by now. As run()
        // blocks, the local variables used by both pieces of work are still alive.
        loader.run([&] {
            for (const restAPIManager* manager : std::as_const(made)) {
                if (manager->accessToken() != last)
                    stale << manager->accessToken();
            }
            // Takes the managers of this round with it, on the thread they belong to.
            delete parent;
        });
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("round %1: %2 of %3 kept an older token")
                                                 .arg(round).arg(stale.size()).arg(made.size())));
    }
}

// A caller that deletes the reply itself before it ends (as the QML engine
// does with an image it no longer needs) leaves no request object behind.
void tst_restapi::replyDeletedByCallerReleasesRequest()
{
    QVERIFY(m_platform.setFailure("GET", "/echo/slow", 0, 2000));
    auto owned = newRequest(QNetworkAccessManager::GetOperation, api("/echo/slow"));
    networkRequest* request = owned.get();
    const auto result = sendAndWatch(*m_manager, std::move(owned));
    QVERIFY(request->reply());
    // Deleted while the answer is still held back. The request object then has no reply left to
    // wait for and must go by itself.
    delete request->reply();
    QTRY_VERIFY(result->destroyed);
    QCOMPARE(result->finished, 0);
}

void tst_restapi::repliesAskedForDirectlyBelongToTheCaller_data()
{
    QTest::addColumn<QString>("url"); // {api}: the API base URL, {raw}: the raw listener
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    QTest::addColumn<int>("status");

    QTest::newRow("image") << "{api}/avatar/a.png" << QNetworkReply::NoError << 200;
    QTest::newRow("not found") << "{api}/avatar/none/x.png" << QNetworkReply::ContentNotFoundError << 404;
    // The target lies outside the API, so the redirect is cancelled, yet the status of the reply
    // received remains readable as 302.
    QTest::newRow("redirect refused") << "{api}/echo/old" << QNetworkReply::OperationCanceledError << 302;
    QTest::newRow("outside the API") << "{raw}/logo.png" << QNetworkReply::NoError << 200;
}

// The QML engine asks the manager for replies directly and deletes them
// itself (on its image reader thread, say): the manager must neither delete
// nor adopt them, whatever their outcome. API requests still get the token.
void tst_restapi::repliesAskedForDirectlyBelongToTheCaller()
{
    QFETCH(QString, url);
    QFETCH(QNetworkReply::NetworkError, error);
    QFETCH(int, status);

    QVERIFY(m_platform.setReply("GET", "/echo/old", QJsonObject{{"status", 302}, {"body", "moved"},
                                                                {"headers", QJsonObject{{"Location", "/outside"}}}}));
    const QUrl target(QString(url).replace("{api}", m_platform.apiUrl()).replace("{raw}", raw("127.0.0.1", "").toString()));
    // The guarded pointer turns null if somebody deletes the reply, which is how a deletion by the
    // manager would be noticed.
    QPointer<QNetworkReply> reply = m_manager->get(QNetworkRequest(target));
    QVERIFY(reply);
    // Remembered so that a later change of parent, that is, an adoption, can be seen.
    QObject* const owner = reply->parent();
    QSignalSpy finished(reply.data(), &QNetworkReply::finished);
    QVERIFY(finished.wait(scaledMs(5000)));
    // A deleteLater() from the manager might still be pending at this point. Carrying it out now
    // keeps a wrong deletion from going unnoticed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    QVERIFY2(reply, "the manager deleted a reply that is not its own");
    QCOMPARE(reply->parent(), owner);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(reply->error(), error);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    // Both servers are on the same host here, so the port tells which one the target is.
    const bool api = target.port() == m_platform.apiPort();
    QCOMPARE(reply->request().rawHeader("Authorization"),
             api ? "Bearer " + QByteArray(fakePlatformProcess::defaultToken) : QByteArray());
    delete reply.data();
}

// At quit every request in flight is aborted except the ones the caller
// keeps (the refresh, whose reply brings the only valid refresh token): the
// aborted ones report nothing and go, once each, also when the manager goes
// before their deletion has run.
void tst_restapi::abortAllSparesWhatItIsTold()
{
    QVERIFY(m_platform.setFailure("*", "/echo/slow", 0, 500));
    m_manager->setAccessToken("expired");
    QSignalSpy refused(m_manager.get(), &restAPIManager::authorizationFailed);
    const auto get = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, api("/echo/slow")));
    const auto post = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::PostOperation, api("/echo/slow"), "a=1"));
    const auto spared = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::PostOperation, api("/public/echo/slow"),
                                                            "b=2", purpose::refresh));
    const auto keepRefresh = [](const networkRequest& request) { return request.purpose() == purpose::refresh; };
    m_manager->abortAll(keepRefresh);
    // The second call meets requests that are already aborted and must not end or delete them
    // again.
    m_manager->abortAll(keepRefresh);

    QTRY_VERIFY(get->destroyed && post->destroyed);
    // Neither signal may come: an abort at quit must not look like a network error to the sender.
    for (const auto& aborted : {get, post})
        QCOMPARE(aborted->finished + aborted->errors.size(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(spared->destroyed, 5000);
    QCOMPARE(spared->finished, 1);
    // No 401 was reported, so the aborted requests did not run on to their refusal.
    QCOMPARE(refused.size(), 0);
    QTRY_VERIFY(m_manager->findChildren<QNetworkReply*>().isEmpty());

    const auto last = sendAndWatch(*m_manager, newRequest(QNetworkAccessManager::GetOperation, api("/echo/slow")));
    m_manager->abortAll();
    // The manager goes straight after the abort, before the event loop has run, so a deletion
    // still pending must neither be lost nor happen twice.
    m_manager.reset();
    QTRY_VERIFY(last->destroyed);
    QCOMPARE(last->finished + last->errors.size(), 0);
}

// The image test needs a GUI application, so the variant without one would not do here.
QTEST_MAIN(tst_restapi)
#include "tst_restapi.moc"
