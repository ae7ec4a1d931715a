// How a tool asks the platform itself, against the platform stand-in: ids
// and texts from the model stay one path segment or one query value, the
// reply becomes the result, and a refusal or a request that cannot be sent
// is the call's failure.
#include "ai/tools/assistanttool.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "tests/aitools/toolcall.h"
#include "tests/fakeplatform/fakeplatformprocess.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

namespace {

// Fetches "/user/<id>/chat?search=<search>" and answers with the reply's object.
class probeTool : public zuv::assistantTool
{
public:
    // The manager may be null, which withoutRestManager() uses.
    explicit probeTool(zuv::restAPIManager* rest)
        : assistantTool(QStringLiteral("probe"))
        , m_rest(rest)
    {
    }

    QString description() const override { return QStringLiteral("Probe"); }
    QJsonObject parameters() const override { return {}; }
    void invoke(const QString& callId, const QJsonObject& arguments) override
    {
        // The path is handed over as separate segments and the query as pairs, so an id or a
        // search text can be encoded on its own before the address is put together. A reply that
        // is not a JSON object becomes an empty one.
        answerRequest(callId, m_rest, QNetworkAccessManager::GetOperation,
                      {QStringLiteral("user"), text(arguments, "id"), QStringLiteral("chat")},
                      {{QStringLiteral("search"), text(arguments, "search")}}, QStringLiteral("Probe failed"),
                      [](zuv::networkRequest& reply) { return QJsonDocument::fromJson(reply.readAll()).object(); });
    }

private:
    zuv::restAPIManager* m_rest;
};

} // namespace

class tst_toolrequest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void requests_data();
    void requests();
    void withoutRestManager();

private:
    fakePlatformProcess m_platform;
    // Made in initTestCase(), not with the test object, because the address of the platform is
    // known only once it has started.
    std::unique_ptr<zuv::restAPIManager> m_rest;
};

void tst_toolrequest::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // Set before the manager is made, so the address is in place however early it is read.
    qputenv("ZUV_API_URL", m_platform.apiUrl().toUtf8());
    m_rest = std::make_unique<zuv::restAPIManager>();
    m_rest->setAccessToken(fakePlatformProcess::defaultToken);
    // The one reply this test sets up. It is registered without the "/v1" that the recorded paths
    // carry.
    QVERIFY(m_platform.setReply("GET", "/user/7/chat", {{"json", QJsonObject{{"rooms", QJsonArray{"r1"}}}}}));
}

void tst_toolrequest::requests_data()
{
    QTest::addColumn<QJsonObject>("arguments");
    // The result, or the failure.
    QTest::addColumn<QString>("answer");
    // The path and query the platform saw; empty: nothing reached it.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");

    // Left as they are, "&" would begin a second parameter and "#" would cut off the rest as a
    // fragment. Encoded, all nine characters arrive as one value.
    QTest::newRow("answered") << QJsonObject{{"id", "7"}, {"search", "a&b=c #d"}} << R"({"rooms":["r1"]})"
                              << "/v1/user/7/chat" << "search=a%26b%3Dc%20%23d";
    // The slashes become %2F, so the id remains the single segment between "user" and "chat". The
    // request is sent, but no reply is set for that path.
    QTest::newRow("an id that climbs") << QJsonObject{{"id", "7/../../admin"}, {"search", "x"}}
                                       << "Probe failed (error 203)" << "/v1/user/7%2F..%2F..%2Fadmin/chat"
                                       << "search=x";
    // Dots are not changed by percent-encoding, so ".." would still mean the parent folder. It has
    // to be refused before sending.
    QTest::newRow("an id that cannot stand") << QJsonObject{{"id", ".."}} << "Probe failed (not sent)" << "" << "";
    // The id is present but is a number. It is not turned into "7", which would have reached the
    // platform.
    QTest::newRow("no id") << QJsonObject{{"id", 7}} << "Probe failed (not sent)" << "" << "";
}

void tst_toolrequest::requests()
{
    QFETCH(QJsonObject, arguments);
    QFETCH(QString, answer);
    QFETCH(QString, path);
    QFETCH(QString, query);

    // Drops the requests of earlier rows, so the count below is that of this row alone.
    QVERIFY(m_platform.clearRequests());
    probeTool probe(m_rest.get());
    toolCall made(probe, arguments);
    // The reply comes through the event loop, so the answer has to be waited for.
    QVERIFY(made.awaited());
    QCOMPARE(made.answers(), 1);
    QCOMPARE(made.text(), answer);
    const QJsonArray seen = m_platform.requests();
    // For the refused rows this shows that nothing was sent, not merely that the call failed.
    QCOMPARE(seen.size(), path.isEmpty() ? 0 : 1);
    if (path.isEmpty())
        return;
    QCOMPARE(seen.at(0)["path"].toString(), path);
    QCOMPARE(seen.at(0)["query"].toString(), query);
}

void tst_toolrequest::withoutRestManager()
{
    probeTool probe(nullptr);
    const toolCall made(probe, {{"id", "7"}});
    // There is no wait here: without a manager the failure must be given within the call itself.
    QCOMPARE(made.answers(), 1);
    QCOMPARE(made.text(), "Probe failed (not sent)");
}

QTEST_GUILESS_MAIN(tst_toolrequest)
#include "tst_toolrequest.moc"
