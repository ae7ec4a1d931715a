// The Salesforce connector against the fake service: the device flow with
// its waiting answers, the renewal before the session lapses, secrets only
// in form bodies, the contact, lead and account look-up by number, the
// cache of hits and misses, and replies that point elsewhere.
#include "backend/restapimanager.h"
#include "calls/call.h"
#include "calls/callscontext.h"
#include "calls/phonedevice.h"
#include "integrations/salesforce.h"
#include "settings/salesforceintegration.h"
#include "tests/fakecrm/fakecrmprocess.h"
#include "tests/integrations/testintegrationscontext.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>
#include <QUrlQuery>

#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(10000))

namespace {

const QString tokenPath = QStringLiteral("/services/oauth2/token");
const QString searchPath = QStringLiteral("/services/data/v53.0/search/");

QString formItem(const QJsonObject& logged, const QString& name)
{
    for (const QJsonValue& pair : logged.value("formItems").toArray()) {
        if (pair.toArray().at(0).toString() == name)
            return pair.toArray().at(1).toString();
    }
    return QString();
}

} // namespace

class tst_salesforce : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void deviceFlowWaitsAndSlowsDown();
    void deviceFlowRefused();
    void renewsBeforeTheSessionLapses();
    void refusedRenewalStartsANewSignIn();
    void lookUp_data();
    void lookUp();
    void missKeptFailureNot();
    void callChangeOpensTheRecord();
    void hostileInstance_data();
    void hostileInstance();
    void hostileRecordAddress_data();
    void hostileRecordAddress();
    void aHugeReplyIsAFailure_data();
    void aHugeReplyIsAFailure();

private:
    zuvPref::salesforceIntegration& section() { return *m_context->preferences.salesforceIntegration(); }
    // The device flow to its tokens, the user confirming at once.
    bool signIn();
    // Visits the page the connector opened, as the user's browser would.
    bool visit(const QUrl& page);
    QJsonArray tokenRequests(const QString& grantType);
    // Waits until the connector has handled count replies in all.
    bool handled(int count);

    fakeCrmProcess m_crm;
    zuv::restAPIManager m_rest;
    QNetworkAccessManager m_browser;
    std::unique_ptr<manualClock> m_clock;
    std::unique_ptr<testIntegrationsContext> m_context;
    std::unique_ptr<zuv::salesforce> m_connector;
    // Every reply of the connector's requests, once its handler has run.
    std::unique_ptr<QSignalSpy> m_replies;
};

void tst_salesforce::initTestCase()
{
    QVERIFY2(m_crm.start(), qPrintable(m_crm.errorString()));
    QSslConfiguration::setDefaultConfiguration(m_crm.sslConfiguration());
    qputenv("ZUV_SALESFORCE_LOGIN_URL", m_crm.baseUrl("salesforce").toUtf8());
    qputenv("ZUV_SALESFORCE_DOMAIN", "127.0.0.1");
}

void tst_salesforce::init()
{
    QVERIFY(m_crm.reset());
    m_clock = std::make_unique<manualClock>();
    m_context = std::make_unique<testIntegrationsContext>();
    m_context->restManager = &m_rest;
    m_context->clock = m_clock.get();
    section().setEnabled(true);
    // The program's registered application, as the service knows it.
    QVERIFY(m_crm.configure({{"clients", QJsonObject{{"salesforce", QJsonObject{{"id", section().clientId()},
                                                                              {"secret", section().clientSecret()}}}}}}));
    m_connector = std::make_unique<zuv::salesforce>(*m_context);
    m_replies = std::make_unique<QSignalSpy>(&m_rest, &QNetworkAccessManager::finished);
}

// The manager announces a reply before the reply's own handlers run, in
// the same emission: once the wait is over, they have run.
bool tst_salesforce::handled(int count)
{
    return QTest::qWaitFor([&] { return m_replies->size() >= count; }, scaledMs(10000)) && m_replies->size() == count;
}

void tst_salesforce::cleanup()
{
    m_connector.reset();
}

bool tst_salesforce::visit(const QUrl& page)
{
    QNetworkReply* reply = m_browser.get(QNetworkRequest(page));
    QSignalSpy done(reply, &QNetworkReply::finished);
    const bool ok = done.wait(scaledMs(10000)) && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}

QJsonArray tst_salesforce::tokenRequests(const QString& grantType)
{
    QJsonArray matching;
    for (const QJsonValue& logged : m_crm.requestsTo("salesforce", "POST", tokenPath)) {
        if (formItem(logged.toObject(), "grant_type") == grantType)
            matching.append(logged);
    }
    return matching;
}

bool tst_salesforce::signIn()
{
    if (!m_crm.setAutoApprove(true) || !m_crm.setDeviceAnswers({}))
        return false;
    QSignalSpy finished(m_connector.get(), &zuv::salesforce::salesforceAuthorizationFinished);
    m_connector->authenticate();
    if (!QTest::qWaitFor([&] { return m_context->opened.size() == 1; }, scaledMs(10000))
        || !visit(m_context->opened.constFirst()))
        return false;
    m_clock->advance(zuv::salesforce::pollIntervalMs);
    if (!QTest::qWaitFor([&] { return finished.size() == 1; }, scaledMs(10000)))
        return false;
    m_context->opened.clear();
    return finished.constFirst().constFirst().toBool();
}

// The connect page opens on the login host; the polls wait through
// "authorization_pending", back off on "slow_down", and the tokens come
// with the secret and the device code only in the form bodies. A second
// authenticate during the flow starts no second flow.
void tst_salesforce::deviceFlowWaitsAndSlowsDown()
{
    const logTail log;
    QVERIFY(m_crm.setDeviceAnswers({"authorization_pending", "slow_down"}));
    QVERIFY(m_crm.setAutoApprove(true));
    QSignalSpy finished(m_connector.get(), &zuv::salesforce::salesforceAuthorizationFinished);
    QSignalSpy shown(m_connector.get(), &zuv::salesforce::deviceSignInChanged);
    m_connector->authenticate();
    m_connector->authenticate();
    WAIT_FOR(m_context->opened.size() == 1);
    const QUrl page = m_context->opened.constFirst();
    QCOMPARE(page.adjusted(QUrl::RemoveQuery).toString(), m_crm.baseUrl("salesforce") + "/setup/connect");
    QVERIFY(!QUrlQuery(page).queryItemValue("user_code").isEmpty());
    // Shown while it waits, for a user whose browser did not open.
    QCOMPARE(m_connector->userCode(), QUrlQuery(page).queryItemValue("user_code"));
    QCOMPARE(m_connector->verificationPage(), page);
    QCOMPARE(shown.size(), 1);
    QVERIFY(visit(page));

    QCOMPARE(m_clock->untilNext(), zuv::salesforce::pollIntervalMs);
    m_clock->advance(zuv::salesforce::pollIntervalMs); // pending
    WAIT_FOR(m_clock->armedTimers() == 1);
    QCOMPARE(m_clock->untilNext(), zuv::salesforce::pollIntervalMs);
    m_clock->advance(zuv::salesforce::pollIntervalMs); // slow down
    WAIT_FOR(m_clock->armedTimers() == 1);
    const int slower = zuv::salesforce::pollIntervalMs + zuv::salesforce::slowDownStepMs;
    QCOMPARE(m_clock->untilNext(), slower);
    m_clock->advance(slower); // tokens
    WAIT_FOR(finished.size() == 1);
    QCOMPARE(finished.constFirst().constFirst().toBool(), true);
    QVERIFY(!section().refreshToken().isEmpty());
    QCOMPARE(m_context->opened.size(), 1);
    QCOMPARE(shown.size(), 2);
    QVERIFY(m_connector->userCode().isEmpty() && m_connector->verificationPage().isEmpty());

    QCOMPARE(tokenRequests({}).size(), 1); // the one device-code request
    const QJsonArray polls = tokenRequests("device");
    QCOMPARE(polls.size(), 3);
    QCOMPARE(formItem(polls.last().toObject(), "client_secret"), section().clientSecret());
    for (const QJsonValue& logged : m_crm.requests("salesforce")) {
        const QString query = logged["query"].toString();
        QVERIFY2(!query.contains(section().clientSecret()) && !query.contains("device")
                     && !query.contains(section().refreshToken()),
                 qPrintable(query));
    }
    QVERIFY(!log.text().contains(section().clientSecret().toUtf8()));
    QVERIFY(!log.text().contains(section().refreshToken().toUtf8()));
}

// Any other answer ends the flow and says so; no poll follows.
void tst_salesforce::deviceFlowRefused()
{
    QVERIFY(m_crm.setDeviceAnswers({"access_denied"}));
    QSignalSpy finished(m_connector.get(), &zuv::salesforce::salesforceAuthorizationFinished);
    m_connector->authenticate();
    WAIT_FOR(m_context->opened.size() == 1);
    m_clock->advance(zuv::salesforce::pollIntervalMs);
    WAIT_FOR(finished.size() == 1);
    QCOMPARE(finished.constFirst().constFirst().toBool(), false);
    QCOMPARE(m_clock->armedTimers(), 0);
    QVERIFY(section().refreshToken().isEmpty());
    QVERIFY(m_connector->userCode().isEmpty());
}

// Before the shortest idle timeout an org may set, the stored refresh token
// (in the body) brings a new access token, which the next look-up uses.
void tst_salesforce::renewsBeforeTheSessionLapses()
{
    QVERIFY(signIn());
    QSignalSpy finished(m_connector.get(), &zuv::salesforce::salesforceAuthorizationFinished);
    QCOMPARE(m_clock->untilNext(), zuv::salesforce::tokenRenewalMs);
    m_clock->advance(zuv::salesforce::tokenRenewalMs);
    WAIT_FOR(finished.size() == 1);
    QCOMPARE(finished.constFirst().constFirst().toBool(), true);
    const QJsonArray refreshes = tokenRequests("refresh_token");
    QCOMPARE(refreshes.size(), 1);
    QCOMPARE(formItem(refreshes.first().toObject(), "refresh_token"), section().refreshToken());
    QVERIFY(!refreshes.first()["query"].toString().contains(section().refreshToken()));
    QCOMPARE(m_clock->untilNext(), zuv::salesforce::tokenRenewalMs);

    QSignalSpy found(m_connector.get(), &zuv::salesforce::salesforceInfoFound);
    m_connector->testNumber("+4930555010", false);
    WAIT_FOR(found.size() == 1);
}

// The service refusing the refresh token ends it: a new device flow opens
// the connect page.
void tst_salesforce::refusedRenewalStartsANewSignIn()
{
    const logTail log;
    section().setRefreshToken("revoked-token");
    m_connector->authenticate();
    WAIT_FOR(m_context->opened.size() == 1);
    QVERIFY(log.text().contains("invalid_grant"));
    QVERIFY(!log.text().contains("revoked-token"));
    QVERIFY(section().refreshToken().isEmpty());
    QCOMPARE(tokenRequests("refresh_token").size(), 1);
}

void tst_salesforce::lookUp_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("autoOpen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("recordPath");

    QTest::newRow("contact, opened") << "+4930555010" << true << "Ada Lovelace Analytical Engines"
                                     << "/lightning/r/Contact/";
    QTest::newRow("contact, silent") << "+4930555010" << false << "Ada Lovelace Analytical Engines"
                                     << "/lightning/r/Contact/";
    QTest::newRow("written with blanks and dashes")
        << "+49 30 555-010" << false << "Ada Lovelace Analytical Engines" << "/lightning/r/Contact/";
    QTest::newRow("lead") << "+46701234567" << true << "Grace Hopper Harbour Compilers" << "/lightning/r/Lead/";
}

// The number reaches the search as + and digits, escaped for SOSL and
// percent-encoded; the hit comes back with its record page, is opened only
// when asked, and a second look-up is answered from the cache.
void tst_salesforce::lookUp()
{
    QFETCH(QString, number);
    QFETCH(bool, autoOpen);
    QFETCH(QString, name);
    QFETCH(QString, recordPath);

    QVERIFY(signIn());
    QSignalSpy found(m_connector.get(), &zuv::salesforce::salesforceInfoFound);
    m_connector->testNumber(number, autoOpen);
    WAIT_FOR(found.size() == 1);
    const QList<QVariant> result = found.takeFirst();
    QCOMPARE(result.at(0).toString(), number);
    QCOMPARE(result.at(1).toString(), name);
    const QUrl page(result.at(2).toString());
    QVERIFY2(page.toString().startsWith(m_crm.baseUrl("salesforce") + recordPath), qPrintable(page.toString()));
    QVERIFY(page.path().endsWith("/view"));
    QCOMPARE(result.at(3).toBool(), autoOpen);
    QCOMPARE(m_context->opened, autoOpen ? QList<QUrl>{page} : QList<QUrl>());

    const QJsonArray searches = m_crm.requestsTo("salesforce", "GET", searchPath);
    QCOMPARE(searches.size(), 1);
    QVERIFY(searches.first()["query"].toString().contains("%2B"));
    const QJsonArray items = searches.first()["queryItems"].toArray();
    QCOMPARE(items.first().toArray().at(1).toString(), "FIND {\\+" + number.remove(QRegularExpression("[^0-9]")) + "}");

    const qsizetype sent = m_crm.requests("salesforce").size();
    m_connector->testNumber(result.at(0).toString(), true);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.constFirst().at(1).toString(), name);
    QCOMPARE(m_context->opened.last(), page);
    QCOMPARE(m_crm.requests("salesforce").size(), sent);
}

// A number nobody has is not searched again for a minute; a failed search
// is no answer and is searched again after the back-off.
void tst_salesforce::missKeptFailureNot()
{
    QVERIFY(signIn());
    QSignalSpy found(m_connector.get(), &zuv::salesforce::salesforceInfoFound);
    const auto searches = [this] { return m_crm.requestsTo("salesforce", "GET", searchPath).size(); };

    const int before = m_replies->size();
    m_connector->testNumber("+4911111111", true);
    QVERIFY(handled(before + 1));
    m_connector->testNumber("+4911111111", true);
    m_clock->advance(zuv::salesforce::missKeptMs - 1000);
    m_connector->testNumber("+4911111111", true);
    m_clock->advance(2000);
    m_connector->testNumber("+4911111111", true);
    WAIT_FOR(searches() == 2);

    QVERIFY(m_crm.setFailure("salesforce", "GET", searchPath, 500, 0, 1));
    QVERIFY(handled(before + 2));
    m_connector->testNumber("+4930555010", true);
    QVERIFY(handled(before + 3));
    QCOMPARE(searches(), 3);
    m_connector->testNumber("+4930555010", true);
    m_clock->advance(zuv::lookupCache::firstFailureSeconds * 1000);
    m_connector->testNumber("+4930555010", true);
    QCOMPARE(searches(), 3);
    m_clock->advance(1000);
    m_connector->testNumber("+4930555010", true);
    WAIT_FOR(found.size() == 1);
    QCOMPARE(searches(), 4);
    QCOMPARE(m_context->opened.size(), 1);
}

// A call's changes reach the connector: its start opens the caller's
// record once, later changes look it up silently.
void tst_salesforce::callChangeOpensTheRecord()
{
    section().setTriggerOnAllPhoneDevices(true);
    section().setTriggerOnOutgoingCall(true);
    QVERIFY(signIn());
    zuv::list devices;
    auto device = QSharedPointer<zuv::phoneDevice>::create();
    device->parseFromJSON(QJsonObject{{"id", "soft"}});
    devices.append(device);
    zuv::callsContext calls({}, {});
    calls.phoneDevices()->assign(&devices);
    auto placed = QSharedPointer<zuv::call>::create(&calls);
    placed->parseFromJSON(QJsonObject{
        {"direction", "OUT"},
        {"local", QJsonArray{QJsonObject{{"id", "leg-soft"}, {"pbx_account_id", "soft"}, {"state", 5}, {"answer", 1}}}},
        {"remote", QJsonArray{QJsonObject{{"name", "Ada"}, {"number", "+4930555010"}}}}});
    connect(placed.data(), &zuv::call::dataChanged, m_connector.get(), &zuv::salesforce::processCallChange);
    QSignalSpy found(m_connector.get(), &zuv::salesforce::salesforceInfoFound);

    Q_EMIT placed->dataChanged();
    WAIT_FOR(found.size() == 1);
    QCOMPARE(found.constFirst().at(3).toBool(), true);
    QCOMPARE(m_context->opened.size(), 1);
    Q_EMIT placed->dataChanged();
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.last().at(3).toBool(), false);
    QCOMPARE(m_context->opened.size(), 1);
}

void tst_salesforce::hostileInstance_data()
{
    QTest::addColumn<QString>("instance");
    QTest::newRow("another host") << "https://localhost:%1";
    QTest::newRow("plain http") << "http://127.0.0.1:%1";
    QTest::newRow("a name around the domain") << "https://127.0.0.1.example:%1";
}

// A token reply naming an instance elsewhere signs nobody in: no token is
// held, so no look-up goes anywhere.
void tst_salesforce::hostileInstance()
{
    QFETCH(QString, instance);
    QVERIFY(m_crm.setApiDomain(instance.arg(m_crm.port("salesforce"))));
    QVERIFY(!signIn());
    const int before = m_replies->size();
    m_connector->testNumber("+4930555010", true);
    QCOMPARE(m_replies->size(), before);
    QCOMPARE(m_crm.requestsTo("salesforce", "GET", searchPath).size(), 0);
    QVERIFY(m_context->opened.isEmpty());
}

void tst_salesforce::hostileRecordAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("padBytes");
    const QString path = "/services/data/v53.0/sobjects/Contact/003000000000000001";
    QTest::newRow("another host") << "https://localhost:%1" + path << 0;
    QTest::newRow("plain http") << "http://127.0.0.1:%1" + path << 0;
    QTest::newRow("host without scheme") << "//localhost:%1" + path << 0;
    QTest::newRow("another host in 10 MB") << "https://localhost:%1" + path << 10 * 1024 * 1024;
}

// A search hit whose record address names a host of its own is not
// followed: no token goes there, nothing is found or opened.
void tst_salesforce::hostileRecordAddress()
{
    QFETCH(QString, url);
    QFETCH(int, padBytes);
    QVERIFY(signIn());
    const QJsonObject hit{{"Id", "003000000000000001"},
                          {"attributes", QJsonObject{{"type", "Contact"}, {"url", url.arg(m_crm.port("salesforce"))}}}};
    QVERIFY(m_crm.setReply("salesforce", "GET", searchPath,
                           {{"status", 200}, {"json", QJsonObject{{"searchRecords", QJsonArray{hit}}}}, {"padBytes", padBytes}}));
    QSignalSpy found(m_connector.get(), &zuv::salesforce::salesforceInfoFound);
    const int before = m_replies->size();
    m_connector->testNumber("+4930555010", true);
    QVERIFY(handled(before + 1));
    QCOMPARE(m_crm.requestsTo("salesforce", "GET", searchPath).size(), 1);
    QCOMPARE(m_crm.requestsTo("salesforce", "GET", "/services/data/v53.0/sobjects/{type}/{id}").size(), 0);
    QCOMPARE(found.size(), 0);
    QVERIFY(m_context->opened.isEmpty());
}

void tst_salesforce::aHugeReplyIsAFailure_data()
{
    QTest::addColumn<QJsonObject>("delivery");
    QTest::newRow("its length declared") << QJsonObject{};
    QTest::newRow("in chunks") << QJsonObject{{"chunked", true}};
    QTest::newRow("under a false small length") << QJsonObject{{"contentLength", 64}};
}

// A search reply over the limit is a failure however it comes: nothing of
// it is followed or kept, and a look-up after the back-off searches again.
void tst_salesforce::aHugeReplyIsAFailure()
{
    QFETCH(QJsonObject, delivery);
    QVERIFY(signIn());
    const QString record = "/services/data/v53.0/sobjects/Contact/003000000000000001";
    const QJsonObject hit{{"Id", "003000000000000001"},
                          {"attributes", QJsonObject{{"type", "Contact"}, {"url", record}}}};
    QJsonObject reply = delivery;
    reply.insert("status", 200);
    reply.insert("json", QJsonObject{{"searchRecords", QJsonArray{hit}}});
    reply.insert("padBytes", 10 * 1024 * 1024);
    QVERIFY(m_crm.setReply("salesforce", "GET", searchPath, reply));
    QSignalSpy found(m_connector.get(), &zuv::salesforce::salesforceInfoFound);
    const int before = m_replies->size();
    m_connector->testNumber("+4930555010", true);
    QVERIFY(handled(before + 1));
    m_clock->advance((zuv::lookupCache::firstFailureSeconds + 1) * 1000);
    m_connector->testNumber("+4930555010", true);
    QVERIFY(handled(before + 2));
    QCOMPARE(m_crm.requestsTo("salesforce", "GET", searchPath).size(), 2);
    QCOMPARE(m_crm.requestsTo("salesforce", "GET", "/services/data/v53.0/sobjects/{type}/{id}").size(), 0);
    QCOMPARE(found.size(), 0);
    QVERIFY(m_context->opened.isEmpty());
}

QTEST_MAIN(tst_salesforce)
#include "tst_salesforce.moc"
