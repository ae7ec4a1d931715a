/*
 * Runs the fake CRM services as a separate process and talks to them over HTTP as a connector
 * would. One process serves the whole run: it is started before the first test, and init() resets
 * it ahead of every test function and data row, so a test configures what it needs itself.
 * Requests go through send(), which blocks until the reply is in and hands back a plain response.
 * Tests that need a bearer token get one from accessToken() or accessTokenByDevice(), and these
 * change the approval settings of the process as a side effect.
 */
#include "tests/fakecrm/fakecrmprocess.h"
#include "tests/support/waitfor.h"

#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QUrlQuery>
#include <QtTest>

namespace {

// What the tests read from a reply, copied out so that it outlives the QNetworkReply. A status of
// 0 means that no HTTP answer came; contentLength is the raw header and empty when the header was
// absent.
struct response
{
    int status = 0;
    QByteArray body;
    QByteArray location;
    QByteArray contentLength;

    // Returned as a QJsonValue because its operator[] gives values, so a chain such as
    // json()["data"]["items"][0] works on the temporary. A missing step, or a body that is not a
    // JSON object, ends in an undefined value and a failed comparison, not a crash.
    QJsonValue json() const { return QJsonDocument::fromJson(body).object(); }
    // For contains() and for keeping the object in a local. Subscripting a non-const QJsonObject
    // yields a reference into it, so a single lookup on the temporary goes through json() instead.
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
};

// Takes user and password already joined by a colon, the form m_crm.credentials() has: "someone:x"
// becomes "Basic c29tZW9uZTp4".
QByteArray basic(const QString& credentials)
{
    return "Basic " + credentials.toUtf8().toBase64();
}

// Encodes names and values in full, so a literal plus cannot be taken for a space:
// {"client_secret", "s e+c"} becomes client_secret=s%20e%2Bc. The order of the fields is kept, and
// requestLogMasksAuthorization() relies on it when it picks a form item by index.
QByteArray form(const QList<QPair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields)
        body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    return body;
}

} // namespace

// The fake services as the connectors will meet them: the OAuth grants with
// their state, the device flow, the searches and their credentials, and what
// the log tells a test.
class tst_fakecrm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void codeGrantAndRefresh_data();
    void codeGrantAndRefresh();
    void consentRefusesUnknownClient();
    void deviceFlow();
    void helpdeskSearch_data();
    void helpdeskSearch();
    void plusMustBeEscaped_data();
    void plusMustBeEscaped();
    void requestLogMasksAuthorization();
    void hostileAndFailingReplies();

private:
    // encodedQuery goes into the URL as it stands.
    response send(const QByteArray& verb, const QString& family, const QString& path,
                  const QByteArray& encodedQuery = {}, const QByteArray& authorization = {},
                  const QByteArray& formBody = {});
    // A token for family by the code grant; empty on failure.
    QString accessToken(const QString& family);
    QString accessTokenByDevice();

    // Shared by all tests of the run. It is declared before m_network and so is destroyed after
    // it.
    fakeCrmProcess m_crm;
    QNetworkAccessManager m_network;
};

void tst_fakecrm::initTestCase()
{
    // Without this, proxy settings of the machine could route the requests away from the local
    // process.
    m_network.setProxy(QNetworkProxy::NoProxy);
    QVERIFY2(m_crm.start(), qPrintable(m_crm.errorString()));
}

// Qt Test calls this before every test function and, for data-driven ones, before every row.
// Tokens, codes and settings a test needs are therefore obtained inside that test.
void tst_fakecrm::init()
{
    QVERIFY2(m_crm.reset(), qPrintable(m_crm.errorString()));
}

// Sends one request and waits for its answer. An empty authorization leaves the header out, which
// the tests use to ask without credentials, and formBody is only labelled as a form for POST.
response tst_fakecrm::send(const QByteArray& verb, const QString& family, const QString& path,
                           const QByteArray& encodedQuery, const QByteArray& authorization,
                           const QByteArray& formBody)
{
    QUrl url = QUrl::fromEncoded((m_crm.baseUrl(family) + path).toUtf8());
    // Strict mode keeps the query as the caller encoded it. "%2B" and a bare "+" must reach the
    // server as different bytes, or plusMustBeEscaped() would test nothing.
    if (!encodedQuery.isEmpty())
        url.setQuery(QString::fromLatin1(encodedQuery), QUrl::StrictMode);
    QNetworkRequest request(url);
    request.setSslConfiguration(m_crm.sslConfiguration());
    // The consent answers are 302s whose Location holds the code. If they were followed, the
    // request would go on to the redirect address and the test would never see that header.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!authorization.isEmpty())
        request.setRawHeader("Authorization", authorization);
    if (verb == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb, formBody);
    // The connection to finished is made after sending, which is early enough: the reply is
    // delivered through the event loop, and that runs only inside the wait.
    waitFor(10000, [reply](QEventLoop& loop) { connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit); });
    // Without an HTTP status the attribute is invalid and converts to 0. The warning then carries
    // the network error, because a caller comparing the status would only report 0 against the
    // expected number.
    response answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                    reply->rawHeader("Location"), reply->rawHeader("Content-Length")};
    if (answer.status == 0)
        qWarning() << "no answer:" << reply->errorString();
    reply->deleteLater();
    return answer;
}

// Walks the code grant in two steps: the consent request is answered by a redirect with a code,
// and the code is exchanged for the token. A failed step is not reported here; an empty code leads
// to a refused exchange and so to an empty string.
QString tst_fakecrm::accessToken(const QString& family)
{
    const QString tokenPath = family == "hubspot" ? "/oauth/v1/token" : "/oauth/token";
    // Makes the authorize address redirect at once; otherwise it answers with a page and no
    // Location. The setting stays on after the return.
    m_crm.setAutoApprove(true);
    const response consent = send("GET", family, "/oauth/authorize",
                                  "response_type=code&client_id=" + m_crm.clientId(family).toUtf8()
                                      + "&redirect_uri=http://localhost:13391&state=s");
    const QString code = QUrlQuery(QUrl::fromEncoded(consent.location)).queryItemValue("code", QUrl::FullyDecoded);
    const response token = send("POST", family, tokenPath, {}, {},
                                form({{"grant_type", "authorization_code"}, {"code", code},
                                      {"client_id", m_crm.clientId(family)},
                                      {"client_secret", m_crm.clientSecret(family)},
                                      {"redirect_uri", "http://localhost:13391"}}));
    return token.json()["access_token"].toString();
}

// Gets a Salesforce token by the device grant with a single poll. The empty deviceAnswers leaves
// no scripted answer to come first, and autoApprove replaces the visit to the connect page that
// deviceFlow() makes.
QString tst_fakecrm::accessTokenByDevice()
{
    m_crm.configure(QJsonObject{{"autoApprove", true}, {"deviceAnswers", QJsonArray()}});
    const QString id = m_crm.clientId("salesforce");
    const QString secret = m_crm.clientSecret("salesforce");
    const response device =
        send("POST", "salesforce", "/services/oauth2/token", {}, {},
             form({{"response_type", "device_code"}, {"client_id", id}}));
    const response token = send("POST", "salesforce", "/services/oauth2/token", {}, {},
                                form({{"grant_type", "device"}, {"code", device.json()["device_code"].toString()},
                                      {"client_id", id}, {"client_secret", secret}}));
    return token.json()["access_token"].toString();
}

// Crosses both families with both ways to approve. The token path is a column because HubSpot has
// its own versioned one.
void tst_fakecrm::codeGrantAndRefresh_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("tokenPath");
    QTest::addColumn<bool>("autoApprove");
    QTest::newRow("hubspot, approved by the hook") << "hubspot" << "/oauth/v1/token" << true;
    QTest::newRow("hubspot, approved on the page") << "hubspot" << "/oauth/v1/token" << false;
    QTest::newRow("pipedrive, approved by the hook") << "pipedrive" << "/oauth/token" << true;
    QTest::newRow("pipedrive, approved on the page") << "pipedrive" << "/oauth/token" << false;
}

// Follows one code through its life: refused with the wrong redirect address, accepted once,
// refused when used again. Then it refreshes the token with the right and the wrong client secret.
void tst_fakecrm::codeGrantAndRefresh()
{
    QFETCH(QString, family);
    QFETCH(QString, tokenPath);
    QFETCH(bool, autoApprove);
    QVERIFY(m_crm.setAutoApprove(autoApprove));
    const QString clientId = m_crm.clientId(family);
    const QString secret = m_crm.clientSecret(family);
    // The relay's redirect address, with a state that needs escaping.
    const QString redirect = "https://relay.example/v1/redirect/http://localhost:13392";
    // The state is escaped by hand and stands for "a+b c/=". It holds the characters that get lost
    // if the service decodes or encodes it once too often on the way back.
    const QByteArray query = "response_type=code&client_id=" + clientId.toUtf8() + "&redirect_uri="
                             + QUrl::toPercentEncoding(redirect) + "&scope=contacts&state=a%2Bb%20c%2F%3D";
    response consent = send("GET", family, "/oauth/authorize", query);
    // Without the hook the service shows a page instead of redirecting. Its allow link must repeat
    // the whole query, with "&" written as "&amp;" since it stands in HTML; the test then opens
    // that link as a browser would.
    if (!autoApprove) {
        QCOMPARE(consent.status, 200);
        QVERIFY(consent.location.isEmpty());
        QVERIFY(consent.body.contains("/oauth/authorize/allow?" + QByteArray(query).replace("&", "&amp;")));
        consent = send("GET", family, "/oauth/authorize/allow", query);
    }
    QCOMPARE(consent.status, 302);
    const QUrl back = QUrl::fromEncoded(consent.location);
    // The redirect address contains a second URL in its path, so it must come back unchanged apart
    // from the added query.
    QCOMPARE(back.toString(QUrl::RemoveQuery), redirect);
    const QUrlQuery backQuery(back);
    QCOMPARE(backQuery.queryItemValue("state", QUrl::FullyDecoded), QString("a+b c/="));
    const QString code = backQuery.queryItemValue("code", QUrl::FullyDecoded);
    QVERIFY(!code.isEmpty());

    const auto exchange = [&](const QList<QPair<QString, QString>>& fields) {
        return send("POST", family, tokenPath, {}, {}, form(fields));
    };
    const QList<QPair<QString, QString>> client{{"client_id", clientId}, {"client_secret", secret}};
    // The redirect address must be the one the code was issued for. The next exchange uses the
    // same code and succeeds, so this refusal must not use the code up.
    QCOMPARE(exchange(client + QList<QPair<QString, QString>>{{"grant_type", "authorization_code"}, {"code", code},
                                                              {"redirect_uri", "http://elsewhere"}})
                 .json()["error"],
             "invalid_grant");
    const response granted = exchange(client + QList<QPair<QString, QString>>{
                                                   {"grant_type", "authorization_code"}, {"code", code},
                                                   {"redirect_uri", redirect}});
    QCOMPARE(granted.status, 200);
    const QJsonObject tokens = granted.object();
    QVERIFY(!tokens["access_token"].toString().isEmpty());
    QVERIFY(tokens["expires_in"].toInt() > 0);
    // Pipedrive names the host for later API calls in the token reply; hostileAndFailingReplies()
    // changes it.
    if (family == "pipedrive")
        QCOMPARE(tokens["api_domain"].toString(), m_crm.baseUrl("pipedrive"));
    // A code is good once.
    QCOMPARE(exchange(client + QList<QPair<QString, QString>>{{"grant_type", "authorization_code"}, {"code", code},
                                                              {"redirect_uri", redirect}})
                 .status,
             400);

    // A refresh gives a new access token and repeats the refresh token, so the stored one stays in
    // use.
    const QList<QPair<QString, QString>> refresh{{"grant_type", "refresh_token"},
                                                 {"refresh_token", tokens["refresh_token"].toString()}};
    const response refreshed = exchange(client + refresh);
    QCOMPARE(refreshed.status, 200);
    QVERIFY(refreshed.json()["access_token"] != tokens["access_token"]);
    QCOMPARE(refreshed.json()["refresh_token"], tokens["refresh_token"]);
    // A bad secret is 401 with invalid_client, distinct from the invalid_grant a bad code or
    // redirect address gets.
    const response wrongSecret = exchange(QList<QPair<QString, QString>>{{"client_id", clientId},
                                                                         {"client_secret", "wrong"}} + refresh);
    QCOMPARE(wrongSecret.status, 401);
    QCOMPARE(wrongSecret.json()["error"], "invalid_client");
}

// Automatic approval is on, so the client check has to hold with no page in between. The refusal
// must be an answer of its own: a redirect would pass a code to an address given by an unknown
// client.
void tst_fakecrm::consentRefusesUnknownClient()
{
    QVERIFY(m_crm.setAutoApprove(true));
    for (const QString family : {"hubspot", "pipedrive"}) {
        const response page = send("GET", family, "/oauth/authorize",
                                   "response_type=code&client_id=intruder&redirect_uri=http://localhost:1&state=s");
        QCOMPARE(page.status, 400);
        QVERIFY(page.location.isEmpty());
        QVERIFY(!page.body.contains("code="));
    }
}

void tst_fakecrm::deviceFlow()
{
    // Scripted answers are given out in order, one for each poll, ahead of the real state of the
    // grant.
    QVERIFY(m_crm.setDeviceAnswers({"authorization_pending", "slow_down"}));
    const QString id = m_crm.clientId("salesforce");
    const QString secret = m_crm.clientSecret("salesforce");
    const response device = send("POST", "salesforce", "/services/oauth2/token", {}, {},
                                 form({{"response_type", "device_code"}, {"client_id", id}}));
    QCOMPARE(device.status, 200);
    const QJsonObject grant = device.object();
    QVERIFY(!grant["user_code"].toString().isEmpty());
    QCOMPARE(grant["verification_uri"].toString(), m_crm.baseUrl("salesforce") + "/setup/connect");
    // Repeats the same device code every time; only the state kept by the service makes the
    // answers differ.
    const auto poll = [&] {
        return send("POST", "salesforce", "/services/oauth2/token", {}, {},
                    form({{"grant_type", "device"}, {"code", grant["device_code"].toString()}, {"client_id", id},
                          {"client_secret", secret}}));
    };
    QCOMPARE(poll().json()["error"], "authorization_pending");
    QCOMPARE(poll().json()["error"], "slow_down");
    // Not confirmed yet: pending until the user allows on the connect page.
    QCOMPARE(poll().json()["error"], "authorization_pending");
    // Goes into the URL unescaped and is looked for in the page in the same form, so the user code
    // must consist of characters that neither a URL nor HTML changes.
    const QByteArray userCode = "user_code=" + grant["user_code"].toString().toUtf8();
    const response page = send("GET", "salesforce", "/setup/connect", userCode);
    QVERIFY(page.body.contains("/setup/connect/allow?" + userCode));
    QCOMPARE(send("GET", "salesforce", "/setup/connect/allow", userCode).status, 200);
    const response granted = poll();
    QCOMPARE(granted.status, 200);
    const QJsonObject tokens = granted.object();
    QCOMPARE(tokens["instance_url"].toString(), m_crm.baseUrl("salesforce"));
    QVERIFY(!tokens["refresh_token"].toString().isEmpty());

    // Unlike HubSpot and Pipedrive above, Salesforce sends no refresh token with a refresh, so a
    // client has to keep the one it has.
    const response refreshed = send("POST", "salesforce", "/services/oauth2/token", {}, {},
                                    form({{"grant_type", "refresh_token"}, {"client_id", id}, {"client_secret", secret},
                                          {"refresh_token", tokens["refresh_token"].toString()}}));
    QCOMPARE(refreshed.status, 200);
    QVERIFY(!refreshed.json()["access_token"].toString().isEmpty());
    QVERIFY(!refreshed.object().contains("refresh_token"));

    // The search, the record its attributes name, and the account.
    const QByteArray bearer = "Bearer " + refreshed.json()["access_token"].toString().toUtf8();
    // The query decodes to FIND {+4930555010}: the plus after FIND is a space, while %2B is the
    // plus of the number.
    const response search =
        send("GET", "salesforce", "/services/data/v53.0/search/", "q=FIND+%7B%2B4930555010%7D", bearer);
    const QJsonObject record = search.json()["searchRecords"][0].toObject();
    QCOMPARE(record["attributes"]["type"], "Contact");
    // The url in the attributes is a path, which send() appends to the base URL. The contact in
    // turn holds the id of its account.
    const QJsonObject contact = send("GET", "salesforce", record["attributes"]["url"].toString(), {}, bearer).object();
    QCOMPARE(contact["Name"], "Ada Lovelace");
    const QJsonObject account = send("GET", "salesforce", "/services/data/v53.0/sobjects/Account/"
                                                              + contact["AccountId"].toString(), {}, bearer)
                                    .object();
    QCOMPARE(account["Name"], "Analytical Engines");
    QCOMPARE(send("GET", "salesforce", "/services/data/v53.0/search/", "q=FIND+%7B1%7D", "Bearer old").status, 401);
}

// Every row looks for the same person, since helpdeskSearch() expects one name and id from each
// service. What differs is the query syntax and the keys under which the list and the name are
// found.
void tst_fakecrm::helpdeskSearch_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QString>("resultsKey");
    QTest::addColumn<QString>("nameKey");
    QTest::newRow("supportpal") << "supportpal" << "/api/user/user" << QByteArray("phone=%2B4930555010") << "data"
                                << "formatted_name";
    // Decoded, the query is "phone:'+4930555010' OR mobile:'+4930555010' OR phone:'030555010'",
    // with the double quotes as part of the value.
    QTest::newRow("freshdesk") << "freshdesk" << "/api/v2/search/contacts"
                               << QByteArray("query=%22phone:%27%2B4930555010%27%20OR%20mobile:%27%2B4930555010%27"
                                             "%20OR%20phone:%27030555010%27%22")
                               << "results" << "name";
    QTest::newRow("zendesk") << "zendesk" << "/api/v2/search.json" << QByteArray("query=%2B4930555010") << "results"
                             << "name";
}

void tst_fakecrm::helpdeskSearch()
{
    QFETCH(QString, family);
    QFETCH(QString, path);
    QFETCH(QByteArray, query);
    QFETCH(QString, resultsKey);
    QFETCH(QString, nameKey);
    const QString credentials = m_crm.credentials(family);
    QVERIFY(!credentials.isEmpty());
    const response found = send("GET", family, path, query, basic(credentials));
    QCOMPARE(found.status, 200);
    QCOMPARE(found.json()[resultsKey][0][nameKey], "Ada Lovelace");
    QCOMPARE(found.json()[resultsKey][0]["id"].toInt(), 101);

    // The credentials with one character too many, a stranger's, and none at all; the empty string
    // makes send() leave out the header.
    for (const QString& wrong : {credentials + "x", QString("someone:x"), QString()}) {
        const response refused = send("GET", family, path, query, wrong.isEmpty() ? QByteArray() : basic(wrong));
        QCOMPARE(refused.status, 401);
        QVERIFY(refused.object().contains("error"));
    }
    // Credentials set by a test replace the default ones: the old pair is refused from here on and
    // the new one accepted.
    QVERIFY(m_crm.configure(QJsonObject{{"credentials", QJsonObject{{family, "other:x"}}}}));
    QCOMPARE(send("GET", family, path, query, basic(credentials)).status, 401);
    QCOMPARE(send("GET", family, path, query, basic("other:x")).status, 200);
}

// In a query a bare plus means a space, so "+4930555010" arrives as " 4930555010" and matches
// nothing. The number without a plus must not match either, which shows that the services compare
// the plus too.
void tst_fakecrm::plusMustBeEscaped_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<int>("found");
    QTest::newRow("%2B") << QByteArray("%2B4930555010") << 1;
    QTest::newRow("+ as sent unescaped") << QByteArray("+4930555010") << 0;
    QTest::newRow("without +") << QByteArray("4930555010") << 0;
}

// Puts the number unchanged into the queries of HubSpot, Salesforce and Zendesk and expects the
// same count from all three.
void tst_fakecrm::plusMustBeEscaped()
{
    QFETCH(QByteArray, number);
    QFETCH(int, found);
    const QByteArray hubspot = "Bearer " + accessToken("hubspot").toUtf8();
    const response contacts = send("GET", "hubspot", "/contacts/v1/search/query",
                                   "q=" + number + "&property=firstname&property=lastname", hubspot);
    QCOMPARE(contacts.json()["total"].toInt(), found);
    // This reconfigures the process, yet the HubSpot token from above is used again further down,
    // so tokens must survive a configure().
    const QByteArray salesforce = "Bearer " + accessTokenByDevice().toUtf8();
    const response sosl = send("GET", "salesforce", "/services/data/v53.0/search/",
                               "q=FIND+%7B" + number + "%7D", salesforce);
    QCOMPARE(sosl.json()["searchRecords"].toArray().size(), found);
    const response users = send("GET", "zendesk", "/api/v2/search.json", "query=" + number,
                                basic(m_crm.credentials("zendesk")));
    QCOMPARE(users.json()["count"].toInt(), found);
    // Only a hit has a record to look into; in the other rows the lists are empty.
    if (found) {
        const QJsonObject contact = contacts.json()["contacts"][0].toObject();
        QCOMPARE(contact["properties"]["firstname"]["value"], "Ada");
        // Only the properties asked for.
        QVERIFY(!contact["properties"].toObject().contains("associatedcompanyid"));
        const QJsonObject company = send("GET", "hubspot", "/crm/v3/objects/companies/501",
                                         "properties=name&properties=domain", hubspot)
                                        .object();
        // The company has its properties as plain strings, whereas the older contact search wraps
        // each one in an object with a "value".
        QCOMPARE(company["properties"]["name"], "Analytical Engines");
    }
}

void tst_fakecrm::requestLogMasksAuthorization()
{
    const QString token = accessToken("pipedrive");
    // Getting the token made two requests of its own. They are cleared so that the log holds
    // exactly the two sent below, at index 0 and 1.
    QVERIFY(m_crm.clearRequests());
    const QByteArray bearer = "Bearer " + token.toUtf8();
    const response persons = send("GET", "pipedrive", "/api/v1/persons/search",
                                  "term=%2B4930555010&fields=phone&exact_match=false", bearer);
    QCOMPARE(persons.json()["data"]["items"][0]["item"]["name"], "Ada Lovelace");
    QCOMPARE(persons.json()["data"]["items"][0]["item"]["organization"]["name"], "Analytical Engines");
    // The answer does not matter here, only the log entry. Parameters are sent in both the query
    // and the form to show that the log keeps them apart.
    send("POST", "salesforce", "/services/oauth2/token", "client_id=x", {},
         form({{"response_type", "device_code"}, {"client_secret", "s e+c"}}));

    const QJsonArray seen = m_crm.requests();
    QCOMPARE(seen.size(), 2);
    const QJsonObject search = seen[0].toObject();
    QCOMPARE(search["family"], "pipedrive");
    // The log has the query twice: raw, to check the escaping a client used, and as decoded pairs.
    QCOMPARE(search["query"], "term=%2B4930555010&fields=phone&exact_match=false");
    QCOMPARE(search["queryItems"][0], QJsonArray({"term", "+4930555010"}));
    QCOMPARE(search["headers"].toObject()["authorization"], "Bearer ***");
    // Searches the whole serialized log, so the token may not turn up in any other field either.
    QVERIFY(!QJsonDocument(seen).toJson().contains(token.toUtf8()));
    // As the header is masked, a test cannot read it; it asks the process whether the request with
    // this number carried a given value.
    QVERIFY(m_crm.authorizationWas(search["seq"].toInteger(), bearer));
    QVERIFY(!m_crm.authorizationWas(search["seq"].toInteger(), "Bearer other"));
    const QJsonObject device = seen[1].toObject();
    QCOMPARE(device["queryItems"], QJsonArray({QJsonArray{"client_id", "x"}}));
    QCOMPARE(device["formItems"][1], QJsonArray({"client_secret", "s e+c"}));
    QCOMPARE(m_crm.requestsTo("salesforce", "POST", "/services/oauth2/token").size(), 1);
}

void tst_fakecrm::hostileAndFailingReplies()
{
    // Lets the token reply name a foreign API host, so that a connector can be tested against such
    // an answer.
    QVERIFY(m_crm.setApiDomain("https://evil.example"));
    m_crm.setAutoApprove(true);
    const response consent = send("GET", "pipedrive", "/oauth/authorize",
                                  "response_type=code&client_id=" + m_crm.clientId("pipedrive").toUtf8()
                                      + "&redirect_uri=http://localhost:13392&state=s");
    const QString code = QUrlQuery(QUrl::fromEncoded(consent.location)).queryItemValue("code", QUrl::FullyDecoded);
    // Here the client identifies itself by Basic authorization instead of form fields; Pipedrive's
    // token address takes both.
    const response tokens = send("POST", "pipedrive", "/oauth/token", {}, basic(m_crm.clientId("pipedrive") + ':'
                                                                                + m_crm.clientSecret("pipedrive")),
                                 form({{"grant_type", "authorization_code"}, {"code", code},
                                       {"redirect_uri", "http://localhost:13392"}}));
    QCOMPARE(tokens.json()["api_domain"], "https://evil.example");

    // A set reply stands in for the search itself, so the requests below get it without
    // credentials. The 10 MiB of padding leave the body valid JSON, as the count read from it
    // shows.
    QVERIFY(m_crm.setReply("zendesk", "GET", "/api/v2/search.json",
                           QJsonObject{{"json", QJsonObject{{"count", 0}}}, {"padBytes", 10 * 1024 * 1024}}));
    const response huge = send("GET", "zendesk", "/api/v2/search.json", "query=1");
    QVERIFY(huge.body.size() > 10 * 1024 * 1024);
    QCOMPARE(huge.contentLength, QByteArray::number(huge.body.size()));
    QCOMPARE(huge.json()["count"], 0);
    // In chunks, without a length; under a false length, only that much of it.
    QVERIFY(m_crm.setReply("zendesk", "GET", "/api/v2/search.json",
                           QJsonObject{{"json", QJsonObject{{"count", 0}}}, {"padBytes", 10 * 1024 * 1024},
                                       {"chunked", true}}));
    // The same bytes without a Content-Length, so a client cannot know the size before it reads.
    const response chunked = send("GET", "zendesk", "/api/v2/search.json", "query=1");
    QCOMPARE(chunked.body, huge.body);
    QVERIFY(chunked.contentLength.isEmpty());
    QVERIFY(m_crm.setReply("zendesk", "GET", "/api/v2/search.json",
                           QJsonObject{{"json", QJsonObject{{"count", 0}}}, {"padBytes", 10 * 1024 * 1024},
                                       {"contentLength", 64}}));
    // The header announces 64 bytes of a body over 10 MiB, and the client stops there: what it
    // gets is the first 64 bytes, not the whole.
    const response understated = send("GET", "zendesk", "/api/v2/search.json", "query=1");
    QCOMPARE(understated.contentLength, "64");
    QCOMPARE(understated.body, huge.body.left(64));

    // The last argument limits the failure to one request: the first search gets 503, the second
    // is served as usual.
    QVERIFY(m_crm.setFailure("supportpal", "GET", "/api/user/user", 503, 0, 1));
    const QByteArray credentials = basic(m_crm.credentials("supportpal"));
    QCOMPARE(send("GET", "supportpal", "/api/user/user", "phone=1", credentials).status, 503);
    QCOMPARE(send("GET", "supportpal", "/api/user/user", "phone=1", credentials).status, 200);
    // An unknown family is reported as false, so a misspelt name in a test does not pass
    // unnoticed.
    QVERIFY(!m_crm.setFailure("nosuch", "GET", "/", 503));
}

// Needs no display: a QCoreApplication is enough for the event loop that the network requests run
// on.
QTEST_GUILESS_MAIN(tst_fakecrm)
#include "tst_fakecrm.moc"
