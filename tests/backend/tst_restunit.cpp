#include "backend/accessfactory.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "tests/backend/restloaderthread.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using zuv::apiUrl;
using zuv::networkRequest;
using zuv::restAPIManager;

namespace {

// A reply the test finishes by hand.
class fakeReply : public QNetworkReply
{
public:
    explicit fakeReply(const QByteArray& content)
        : m_content(content)
    {
        open(QIODevice::ReadOnly);
    }

    void finishWith(int status, NetworkError code)
    {
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        if (code != NoError) {
            setError(code, QStringLiteral("failed"));
            Q_EMIT errorOccurred(code);
        }
        setFinished(true);
        Q_EMIT finished();
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return m_content.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(maxSize, m_content.size());
        memcpy(data, m_content.constData(), n);
        m_content.remove(0, n);
        return n;
    }

private:
    QByteArray m_content;
};

// A closed port on loopback: requests fail at once, but the request as
// sent can be read from the reply.
constexpr auto apiBase = "http://127.0.0.1:1/api/v1";

// The request as the manager sent it; the object stays until the event loop turns.
QNetworkRequest sentRequest(restAPIManager& manager, std::unique_ptr<networkRequest> request)
{
    networkRequest* sent = request.get();
    manager.send(std::move(request));
    return sent->reply() ? sent->reply()->request() : QNetworkRequest();
}

std::unique_ptr<networkRequest> getRequest(const QString& url)
{
    return std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation, QNetworkRequest(QUrl(url)), QByteArray());
}

} // namespace

class tst_restunit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void buildEncodesEachPart_data();
    void buildEncodesEachPart();
    void buildRefusesDotAndEmptySegments();
    void containsOnlyTheApi_data();
    void containsOnlyTheApi();
    void requestValues();
    void outcomeSignals_data();
    void outcomeSignals();
    void reattachingMakesNoSecondConnections();
    void queuedHandlerAfterDeletionReadsNothing();
    void acceptLanguage_data();
    void acceptLanguage();
    void callerContentTypeIsKept();
    void settersSignalOnlyOnChange();
    void engineManagersFollowWithoutSignals();
};

void tst_restunit::initTestCase()
{
    qputenv("ZUV_API_URL", apiBase);
}

void tst_restunit::buildEncodesEachPart_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QStringList>("segments");
    QTest::addColumn<apiUrl::queryItems>("query");
    QTest::addColumn<QByteArray>("expected");

    const QString base = "https://api.example/v1";
    QTest::newRow("plain") << base << QStringList{"user", "42", "acl", "permission"} << apiUrl::queryItems{}
                           << QByteArray("https://api.example/v1/user/42/acl/permission");
    QTest::newRow("base with slash") << base + "/" << QStringList{"company", "pingpong"} << apiUrl::queryItems{}
                                     << QByteArray("https://api.example/v1/company/pingpong");
    QTest::newRow("base without path") << QString("http://127.0.0.1:8080") << QStringList{"x"} << apiUrl::queryItems{}
                                       << QByteArray("http://127.0.0.1:8080/x");
    QTest::newRow("no segments") << base << QStringList{} << apiUrl::queryItems{} << QByteArray("https://api.example/v1");
    QTest::newRow("e-mail") << base << QStringList{"saml", "url", "ann+x@corp.example"} << apiUrl::queryItems{}
                            << QByteArray("https://api.example/v1/saml/url/ann%2Bx%40corp.example");
    QTest::newRow("delimiters stay in their segment")
        << base << QStringList{"user", "call", "1/../../admin?x=1#f"} << apiUrl::queryItems{}
        << QByteArray("https://api.example/v1/user/call/1%2F..%2F..%2Fadmin%3Fx%3D1%23f");
    QTest::newRow("blank, percent, unicode") << base << QStringList{"a b%20ż"} << apiUrl::queryItems{}
                                             << QByteArray("https://api.example/v1/a%20b%2520%C5%BC");
    QTest::newRow("query items") << base << QStringList{"contacts"}
                                 << apiUrl::queryItems{{"search", "a&b=c+d #e"}, {"page", "2"}}
                                 << QByteArray("https://api.example/v1/contacts?search=a%26b%3Dc%2Bd%20%23e&page=2");
    QTest::newRow("empty query value") << base << QStringList{"x"} << apiUrl::queryItems{{"q", ""}}
                                       << QByteArray("https://api.example/v1/x?q=");
}

void tst_restunit::buildEncodesEachPart()
{
    QFETCH(QString, base);
    QFETCH(QStringList, segments);
    QFETCH(apiUrl::queryItems, query);
    QFETCH(QByteArray, expected);

    const QUrl url = apiUrl::build(QUrl(base), segments, query);
    QCOMPARE(url.toEncoded(), expected);
    QVERIFY(apiUrl::contains(QUrl(base), url));
}

// QUrl turns "%2E" back into ".", so these cannot be made one harmless segment.
void tst_restunit::buildRefusesDotAndEmptySegments()
{
    const QUrl base("https://api.example/v1");
    for (const QString& bad : {QString(), QString("."), QString("..")}) {
        const QUrl url = apiUrl::build(base, {"user", bad, "acl"});
        QVERIFY2(!url.isValid(), qPrintable(url.toString()));
    }
    QCOMPARE(apiUrl::build({"company", "pingpong"}).toEncoded(), QByteArray(apiBase) + "/company/pingpong");
}

void tst_restunit::containsOnlyTheApi_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("inside");

    const QString base = "https://api.example/v1";
    QTest::newRow("base") << base << "https://api.example/v1" << true;
    QTest::newRow("deeper") << base << "https://api.example/v1/user/5?x=1" << true;
    QTest::newRow("host case") << base << "https://API.Example/v1/x" << true;
    QTest::newRow("written default port") << base << "https://api.example:443/v1/x" << true;
    QTest::newRow("base with slash") << base + "/" << "https://api.example/v1" << true;
    QTest::newRow("other port") << base << "https://api.example:8443/v1/x" << false;
    QTest::newRow("http") << base << "http://api.example/v1/x" << false;
    QTest::newRow("https against http base") << QString("http://127.0.0.1:8080/v1") << "https://127.0.0.1:8080/v1"
                                             << false;
    QTest::newRow("segment prefix only") << base << "https://api.example/v10/x" << false;
    QTest::newRow("beside the base") << base << "https://api.example/avatars/1.png" << false;
    QTest::newRow("dot segments climb out") << base << "https://api.example/v1/../admin" << false;
    QTest::newRow("dot segments stay inside") << base << "https://api.example/x/../v1/./y" << true;
    QTest::newRow("empty segment before the base") << base << "https://api.example//v1/x" << false;
    QTest::newRow("empty segments in the base") << QString("https://api.example/api/v1")
                                                << "https://api.example//api//v1" << false;
    QTest::newRow("empty segment below the base") << base << "https://api.example/v1//x" << true;
    QTest::newRow("sibling with the base as prefix") << QString("https://api.example/api/v1")
                                                     << "https://api.example/api/v10" << false;
    QTest::newRow("other host, base in path") << base << "https://evil.example/https://api.example/v1" << false;
    QTest::newRow("other host, base in query") << base << "https://evil.example/?u=https://api.example/v1" << false;
    QTest::newRow("base as user info") << base << "https://api.example:443@evil.example/v1" << false;
    QTest::newRow("host suffix") << base << "https://api.example.evil.example/v1" << false;
    QTest::newRow("root base") << QString("http://127.0.0.1:8080") << "http://127.0.0.1:8080/any/path" << true;
    QTest::newRow("invalid base") << QString() << "https://api.example/v1" << false;
}

void tst_restunit::containsOnlyTheApi()
{
    QFETCH(QString, base);
    QFETCH(QString, url);
    QFETCH(bool, inside);
    QCOMPARE(apiUrl::contains(QUrl(base), QUrl(url)), inside);
}

void tst_restunit::requestValues()
{
    networkRequest request(QNetworkAccessManager::PostOperation, QNetworkRequest(QUrl(apiBase)), "a=1");
    QCOMPARE(request.operation(), QNetworkAccessManager::PostOperation);
    QCOMPARE(request.purpose(), networkRequest::requestPurpose::api);
    request.setValue("username", QString());
    request.setValue("id", 5);
    request.setValue("id", 6);
    request.setBody("b=2");
    request.setRawHeader("Content-Type", "application/json");

    QVERIFY(request.hasValue("username"));
    QVERIFY(request.value("username").isValid());
    QCOMPARE(request.value("id"), QVariant(6));
    QVERIFY(!request.hasValue("password"));
    QVERIFY(!request.value("password").isValid());
    QCOMPARE(request.body(), QByteArray("b=2"));
    QCOMPARE(request.request().rawHeader("Content-Type"), QByteArray("application/json"));

    // Nothing attached yet: the same answers as for a reply that is gone.
    QCOMPARE(request.reply(), nullptr);
    QCOMPARE(request.error(), QNetworkReply::UnknownNetworkError);
    QCOMPARE(request.httpStatusCode(), 0);
    QVERIFY(request.readAll().isEmpty());
}

void tst_restunit::outcomeSignals_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QNetworkReply::NetworkError>("code");

    QTest::newRow("200") << 200 << QNetworkReply::NoError;
    QTest::newRow("401") << 401 << QNetworkReply::AuthenticationRequiredError;
    QTest::newRow("connection refused") << 0 << QNetworkReply::ConnectionRefusedError;
}

// One outcome per request; the body and status are readable in a handler
// connected before, and the reply is gone after the event loop turns.
void tst_restunit::outcomeSignals()
{
    QFETCH(int, status);
    QFETCH(QNetworkReply::NetworkError, code);

    networkRequest request(QNetworkAccessManager::GetOperation, QNetworkRequest(), QByteArray());
    auto* reply = new fakeReply("{\"a\":1}");
    request.setReply(reply);
    QSignalSpy finished(&request, &networkRequest::finished);
    QSignalSpy failed(&request, &networkRequest::errorOccurred);
    QByteArray body;
    int readStatus = -1;
    const auto read = [&] {
        body = request.readAll();
        readStatus = request.httpStatusCode();
    };
    connect(&request, &networkRequest::finished, this, read);
    connect(&request, &networkRequest::errorOccurred, this, read);

    reply->finishWith(status, code);

    QCOMPARE(finished.count(), code == QNetworkReply::NoError ? 1 : 0);
    QCOMPARE(failed.count(), code == QNetworkReply::NoError ? 0 : 1);
    if (!failed.isEmpty())
        QCOMPARE(failed.first().first().value<QNetworkReply::NetworkError>(), code);
    QCOMPARE(body, QByteArray("{\"a\":1}"));
    QCOMPARE(readStatus, status);

    QTRY_COMPARE(request.reply(), nullptr);
    QCOMPARE(request.error(), QNetworkReply::UnknownNetworkError);
    QCOMPARE(request.httpStatusCode(), 0);
    QVERIFY(request.readAll().isEmpty());
}

void tst_restunit::reattachingMakesNoSecondConnections()
{
    networkRequest request(QNetworkAccessManager::GetOperation, QNetworkRequest(), QByteArray());
    auto* reply = new fakeReply("x");
    request.setReply(reply);
    request.setReply(reply);
    QSignalSpy finished(&request, &networkRequest::finished);
    QSignalSpy progress(&request, &networkRequest::downloadProgress);

    Q_EMIT reply->downloadProgress(1, 1);
    reply->finishWith(200, QNetworkReply::NoError);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(finished.count(), 1);

    QTRY_COMPARE(request.reply(), nullptr);
    request.setReply(nullptr);
    QCOMPARE(request.reply(), nullptr);
}

void tst_restunit::queuedHandlerAfterDeletionReadsNothing()
{
    networkRequest request(QNetworkAccessManager::GetOperation, QNetworkRequest(), QByteArray());
    auto* reply = new fakeReply("late");
    request.setReply(reply);
    QByteArray body = "unset";
    QEventLoop loop;
    connect(&request, &networkRequest::finished, &loop, [&] {
        body = request.readAll();
        loop.quit();
    }, Qt::QueuedConnection);

    // Finished from inside the event loop, as replies are: the deferred
    // deletion then runs in posting order, before the queued handler.
    QTimer::singleShot(0, reply, [reply] { reply->finishWith(200, QNetworkReply::NoError); });
    loop.exec();
    QCOMPARE(body, QByteArray());
}

void tst_restunit::acceptLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("header");

    QTest::newRow("English") << "English" << QByteArray("en,en;q=0.5");
    QTest::newRow("Polish") << "Polish" << QByteArray("pl,en;q=0.5");
    QTest::newRow("Swedish") << "Swedish" << QByteArray("sv,en;q=0.5");
    QTest::newRow("Norwegian") << "Norwegian" << QByteArray("no,en;q=0.5");
    QTest::newRow("outside the table") << "Klingon" << QByteArray("en,en;q=0.5");
}

void tst_restunit::acceptLanguage()
{
    QFETCH(QString, language);
    QFETCH(QByteArray, header);

    restAPIManager manager;
    manager.setAcceptLanguage(language);
    const QNetworkRequest sent = sentRequest(manager, getRequest(QString(apiBase) + "/x"));
    QCOMPARE(sent.rawHeader("Accept-Language"), header);
}

void tst_restunit::callerContentTypeIsKept()
{
    restAPIManager manager;
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::PostOperation,
                                                    QNetworkRequest(QUrl(QString(apiBase) + "/x")), "{}");
    request->setRawHeader("Content-Type", "application/json");
    const networkRequest* stored = request.get();
    const QNetworkRequest sent = sentRequest(manager, std::move(request));
    QCOMPARE(sent.rawHeader("Content-Type"), QByteArray("application/json"));
    // The stored request never gets the common headers.
    QVERIFY(!stored->request().hasRawHeader("Accept-Language"));
}

void tst_restunit::settersSignalOnlyOnChange()
{
    restAPIManager manager;
    QCOMPARE(manager.acceptLanguage(), QString("English"));
    QVERIFY(manager.userAgent().startsWith("Varnis 2.2.4 test test/"));
    QSignalSpy token(&manager, &restAPIManager::accessTokenChanged);
    QSignalSpy language(&manager, &restAPIManager::acceptLanguageChanged);
    QSignalSpy agent(&manager, &restAPIManager::userAgentChanged);

    for (int i = 0; i < 2; ++i) {
        manager.setAccessToken("t1");
        manager.setAcceptLanguage("Polish");
        manager.setUserAgent("UA");
    }
    manager.setAccessToken(QString());
    QCOMPARE(token.count(), 2);
    QCOMPARE(language.count(), 1);
    QCOMPARE(agent.count(), 1);
}

// Managers the engine makes on its loader threads copy the main manager's
// values through queued calls, and announce nothing themselves.
void tst_restunit::engineManagersFollowWithoutSignals()
{
    restAPIManager main;
    main.setAccessToken("first");
    main.setUserAgent("UA/1");
    zuv::accessFactory factory(&main);

    restLoaderThread loader;
    restAPIManager* engineManager = loader.create(factory);
    QCOMPARE(engineManager->thread(), loader.thread());
    QCOMPARE(engineManager->accessToken(), QString("first"));
    QSignalSpy engineSignals(engineManager, &restAPIManager::accessTokenChanged);

    main.setAccessToken("second");
    main.setAcceptLanguage("Swedish");
    main.setUserAgent("UA/2");
    QTRY_COMPARE(engineManager->accessToken(), QString("second"));
    QTRY_COMPARE(engineManager->userAgent(), QString("UA/2"));
    QTRY_COMPARE(engineManager->acceptLanguage(), QString("Swedish"));
    QCOMPARE(engineSignals.count(), 0);

    QNetworkRequest sent;
    loader.run([&] { sent = sentRequest(*engineManager, getRequest(QString(apiBase) + "/avatar/1.png")); });
    QCOMPARE(sent.rawHeader("Authorization"), QByteArray("Bearer second"));
    QCOMPARE(sent.rawHeader("User-Agent"), QByteArray("UA/2"));
    QCOMPARE(sent.rawHeader("Accept-Language"), QByteArray("sv,en;q=0.5"));
}

QTEST_MAIN(tst_restunit)
#include "tst_restunit.moc"
