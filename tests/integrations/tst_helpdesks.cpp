// The helpdesk connectors (SupportPal, Freshdesk, Zendesk) against the fake
// services over HTTPS: a found person is reported and opened only when
// asked, misses are kept for a minute and failures backed off, the caller's
// number arrives as it was dialled, and nothing a reply names is opened
// off the helpdesk's own host.
#include "base/logger.h"
#include "calls/call.h"
#include "calls/callscontext.h"
#include "integrations/freshdesk.h"
#include "integrations/helpdeskdomain.h"
#include "integrations/supportpal.h"
#include "integrations/zendesk.h"
#include "tests/fakecrm/fakecrmprocess.h"
#include "tests/integrations/testintegrationscontext.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

namespace {

// The number the fake's records hold for Ada. With the country code +49 its national form is
// 030555010, which other rows dial.
const QString ada = QStringLiteral("+4930555010");

// What differs between the helpdesks, so that one test body serves all three. The signals are kept
// as SIGNAL() strings because each connector names its own differently, and QSignalSpy takes such
// a string.
struct helpdesk
{
    QString searchPath;
    QString searchItem;
    // A person's page is the base URL, pageBefore, the id and pageAfter in a row. pageAfter is
    // empty where the id ends the address.
    QString pageBefore;
    QString pageAfter;
    const char* found;
    const char* authorization;
};

// A family that is neither "zendesk" nor "supportpal" counts as Freshdesk, here and in made(),
// sectionOf() and replyNaming(). A new family needs its branch in each of them, or it is tested as
// Freshdesk without notice.
helpdesk described(const QString& family)
{
    if (family == "zendesk")
        return {"/api/v2/search.json", "query", "/agent/users/", "/tickets",
                SIGNAL(zendeskInfoFound(QString, QString, QString, bool)), SIGNAL(zendeskAuthorizationFinished(bool))};
    if (family == "supportpal")
        return {"/api/user/user", "phone", "/admin/user/manage/", "/ticket",
                SIGNAL(supportpalInfoFound(QString, QString, QString, bool)),
                SIGNAL(supportpalAuthorizationFinished(bool))};
    return {"/api/v2/search/contacts", "query", "/a/contacts/", "",
            SIGNAL(freshdeskInfoFound(QString, QString, QString, bool)), SIGNAL(freshdeskAuthorizationFinished(bool))};
}

// Returned as the common base, through which the tests call testNumber() and cleanCache(). The
// signals of the concrete class are reached by the names in described().
std::unique_ptr<zuv::helpdeskConnector> made(const QString& family, const zuv::integrationsContext& context)
{
    if (family == "zendesk")
        return std::make_unique<zuv::zendesk>(context);
    if (family == "supportpal")
        return std::make_unique<zuv::supportpal>(context);
    return std::make_unique<zuv::freshdesk>(context);
}

zuvPref::localIntegration* sectionOf(const QString& family, zuvPref::user& account)
{
    if (family == "zendesk")
        return account.zendeskIntegration();
    if (family == "supportpal")
        return account.supportpalIntegration();
    return account.freshdeskIntegration();
}

// The person's record of a reply as each helpdesk words it.
QJsonObject replyNaming(const QString& family, const QJsonObject& person)
{
    if (family == "zendesk")
        return {{"count", 1}, {"results", QJsonArray{person}}};
    if (family == "supportpal") {
        // SupportPal's reply carries the name under "formatted_name" too, so a person given with
        // only "name" works for each family.
        QJsonObject formatted = person;
        formatted.insert("formatted_name", person["name"]);
        return {{"count", 1}, {"data", QJsonArray{formatted}}};
    }
    return {{"results", QJsonArray{person}}, {"total", 1}};
}

QJsonObject incomingCall(const QString& number)
{
    return {{"direction", "IN"},
            {"local", QJsonArray{QJsonObject{{"id", "leg-soft"}, {"pbx_account_id", "soft"}, {"state", 5}, {"answer", 1}}}},
            {"remote", QJsonArray{QJsonObject{{"name", "Ada"}, {"number", number}}}}};
}

} // namespace

class tst_helpdesks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void personFound_data();
    void personFound();
    void missKeptForAMinute_data();
    void missKeptForAMinute();
    void failuresBackOff_data();
    void failuresBackOff();
    void noDigitsNotLookedUp_data();
    void noDigitsNotLookedUp();
    void domainRule_data();
    void domainRule();
    void nothingSentWithoutSettings_data();
    void nothingSentWithoutSettings();
    void hostileReplies_data();
    void hostileReplies();
    void callChangeLooksUp_data();
    void callChangeLooksUp();
    void cleanCacheDropsAnswersOnTheWay_data();
    void cleanCacheDropsAnswersOnTheWay();

private:
    void families();
    // Each family with each case, in a column of that name.
    void familiesTimes(const char* column, const QStringList& cases);
    // The family's section signed in to the fake, with the country code +49.
    void signIn(const QString& family);
    void setToken(const QString& family, const QString& token);
    void setDomain(const QString& family, const QString& domain);
    QJsonArray searches(const QString& family);
    QString pageOf(const QString& family, const QString& id);
    QString adasId();

    fakeCrmProcess m_crm;
    // Declared before m_context, which holds a pointer to it, so it is destroyed after it. It is
    // not set back between tests: they count on the time they advance, not on a fixed start.
    manualClock m_clock;
    std::unique_ptr<testIntegrationsContext> m_context;
};

void tst_helpdesks::initTestCase()
{
    QVERIFY2(m_crm.start(), qPrintable(m_crm.errorString()));
    // Set as the process default before a connector exists, so that HTTPS requests without a
    // configuration of their own use the one that goes with the fake service.
    QSslConfiguration::setDefaultConfiguration(m_crm.sslConfiguration());
}

// Runs before each data row. The fake starts over, and the new context brings fresh preferences
// and an empty list of opened pages, so no row sees another's settings or requests.
void tst_helpdesks::init()
{
    QVERIFY(m_crm.reset());
    m_context = std::make_unique<testIntegrationsContext>();
    m_context->clock = &m_clock;
}

void tst_helpdesks::families()
{
    QTest::addColumn<QString>("family");
    for (const char* family : {"zendesk", "supportpal", "freshdesk"})
        QTest::newRow(family) << QString(family);
}

// Three families with three cases make nine rows, named like "zendesk, wrong token". The column's
// name must be the one the test fetches.
void tst_helpdesks::familiesTimes(const char* column, const QStringList& cases)
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>(column);
    for (const char* family : {"zendesk", "supportpal", "freshdesk"}) {
        for (const QString& which : cases)
            QTest::addRow("%s, %s", family, qPrintable(which)) << QString(family) << which;
    }
}

// The fake's credentials read "user:password" and are split at the first colon. Tests also call
// this a second time to put right a token or domain they had spoiled, so it sets both whatever was
// there before.
void tst_helpdesks::signIn(const QString& family)
{
    const QString credentials = m_crm.credentials(family);
    const QString user = credentials.section(':', 0, 0);
    setDomain(family, m_crm.host(family));
    if (family == "zendesk") {
        // Zendesk's user part ends in "/token", which is cut off since the field takes the bare
        // e-mail address. personFound() compares the whole Basic header, so the connector has to
        // put the ending back.
        m_context->preferences.zendeskIntegration()->setEmail(user.chopped(QStringLiteral("/token").size()));
        setToken(family, credentials.section(':', 1));
        return;
    }
    // For the other two the user part alone is the token. Only they get a country code, as the
    // Zendesk branch has returned by now.
    setToken(family, user);
    sectionOf(family, m_context->preferences)->setProperty("countryCode", "+49");
}

// Through the sections' properties, which all three name alike.
void tst_helpdesks::setToken(const QString& family, const QString& token)
{
    // setProperty() returns false for a name the section does not declare, so a renamed property
    // fails here instead of leaving the test to run with an unset token.
    QVERIFY(sectionOf(family, m_context->preferences)->setProperty("token", token));
}

void tst_helpdesks::setDomain(const QString& family, const QString& domain)
{
    QVERIFY(sectionOf(family, m_context->preferences)->setProperty("domain", domain));
}

// The searches that reached the fake, as it recorded them. Their number tells the tests whether an
// answer was fetched or came from the kept ones.
QJsonArray tst_helpdesks::searches(const QString& family)
{
    return m_crm.requestsTo(family, "GET", described(family).searchPath);
}

// For Zendesk and the id 7 this gives the base URL followed by "/agent/users/7/tickets".
QString tst_helpdesks::pageOf(const QString& family, const QString& id)
{
    return m_crm.baseUrl(family) + described(family).pageBefore + id + described(family).pageAfter;
}

// The id is read from the fake's records rather than written down here. It is empty when no record
// has the number.
QString tst_helpdesks::adasId()
{
    for (const QJsonValue person : m_crm.records()) {
        if (person["phone"].toString() == ada)
            return person["id"].toString();
    }
    return {};
}

void tst_helpdesks::personFound_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("autoOpen");
    // What the fake decoded from the search's query item.
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QString>("name");

    // Freshdesk is asked for the international and the national form, each as phone and as mobile.
    // Both places are filled by one arg() call, so %1 becomes +4930555010 and %2 becomes
    // 030555010.
    const QString bothForms =
        QString("\"phone:'%1' OR mobile:'%1' OR phone:'%2' OR mobile:'%2'\"").arg(ada, QString("030555010"));
    QTest::newRow("zendesk, opened") << "zendesk" << ada << true << ada << "Ada Lovelace";
    // Blanks and the hyphen go before the search, so the fake sees the same number as in the row
    // above.
    QTest::newRow("zendesk, written with blanks") << "zendesk" << "+49 30 555-010" << false << ada << "Ada Lovelace";
    QTest::newRow("supportpal, opened") << "supportpal" << ada << true << ada << "Ada Lovelace Analytical Engines";
    // A leading 00 becomes "+". In the next row the single leading 0 gives way to the country
    // code: 030555010 turns into +4930555010.
    QTest::newRow("supportpal, 00") << "supportpal" << "004930555010" << false << ada
                                    << "Ada Lovelace Analytical Engines";
    QTest::newRow("supportpal, national") << "supportpal" << "030555010" << true << ada
                                          << "Ada Lovelace Analytical Engines";
    QTest::newRow("freshdesk, opened") << "freshdesk" << ada << true << bothForms << "Ada Lovelace";
    QTest::newRow("freshdesk, national") << "freshdesk" << "030555010" << false << bothForms << "Ada Lovelace";
    // A +44 number has no national form under the country code +49, so the filter holds the one
    // number only.
    QTest::newRow("freshdesk, another country")
        << "freshdesk" << "+441612345678" << false << "\"phone:'+441612345678' OR mobile:'+441612345678'\""
        << "Alan Turing";
}

// One search per number however often it is asked while on the way, with
// the "+" sent as %2B and the helpdesk's Basic credentials; the person
// opens only when asked, again from the kept answer.
void tst_helpdesks::personFound()
{
    QFETCH(QString, family);
    QFETCH(QString, number);
    QFETCH(bool, autoOpen);
    QFETCH(QString, searched);
    QFETCH(QString, name);
    signIn(family);
    const auto connector = made(family, *m_context);
    QSignalSpy found(connector.get(), described(family).found);
    QSignalSpy authorization(connector.get(), described(family).authorization);

    // Both calls come before the event loop runs, so the second meets the first one's search on
    // the way. One report follows, and it carries the second call's wish to open although the
    // first asked silently.
    connector->testNumber(number, false);
    connector->testNumber(number, autoOpen);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(10000));
    // For Alan Turing the id stays empty, and only the beginning of his page's address is checked.
    const QString id = name == "Alan Turing" ? QString() : adasId();
    const QString page = found.first().at(2).toString();
    // The report names the number as it was passed in, blanks included, not the form that was
    // searched.
    QCOMPARE(found.first().at(0).toString(), number);
    QCOMPARE(found.first().at(1).toString(), name);
    if (!id.isEmpty())
        QCOMPARE(page, pageOf(family, id));
    QVERIFY(page.startsWith(m_crm.baseUrl(family) + described(family).pageBefore));
    QCOMPARE(found.first().at(3).toBool(), autoOpen);
    QCOMPARE(authorization.size(), 1);
    QCOMPARE(authorization.first().first().toBool(), true);
    QCOMPARE(m_context->opened, autoOpen ? QList<QUrl>{QUrl(page)} : QList<QUrl>());

    const QJsonArray sent = searches(family);
    QCOMPARE(sent.size(), 1);
    const QJsonObject search = sent.first().toObject();
    QCOMPARE(search["queryItems"].toArray().first().toArray(),
             (QJsonArray{described(family).searchItem, searched}));
    // This is the query before decoding. A bare "+" there can be read as a blank, which would
    // spoil the number, so it has to travel as %2B.
    QVERIFY2(!search["query"].toString().contains('+'), qPrintable(search["query"].toString()));
    QVERIFY(m_crm.authorizationWas(search["seq"].toInteger(), "Basic " + m_crm.credentials(family).toUtf8().toBase64()));

    // The kept answer is reported before testNumber() returns, hence no waiting here. It opens the
    // page again because this call asks for it, and the number of searches stays at one.
    connector->testNumber(number, true);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.last().at(2).toString(), page);
    QCOMPARE(m_context->opened.last(), QUrl(page));
    QCOMPARE(searches(family).size(), 1);
}

void tst_helpdesks::missKeptForAMinute_data()
{
    families();
}

void tst_helpdesks::missKeptForAMinute()
{
    QFETCH(QString, family);
    signIn(family);
    const auto connector = made(family, *m_context);
    QSignalSpy found(connector.get(), described(family).found);
    QSignalSpy authorization(connector.get(), described(family).authorization);

    connector->testNumber("666", true);
    QTRY_COMPARE_WITH_TIMEOUT(authorization.size(), 1, scaledMs(10000));
    // A miss still reports working credentials: the service did answer, it just knows nobody with
    // this number.
    QCOMPARE(authorization.first().first().toBool(), true);
    connector->testNumber("666", true);
    // Exactly missKeptSeconds later the miss still holds. The three reports are one from the
    // search and two from the kept miss, against a single search.
    m_clock.advance(zuv::helpdeskConnector::missKeptSeconds * 1000);
    connector->testNumber("666", false);
    QCOMPARE(authorization.size(), 3);
    QCOMPARE(searches(family).size(), 1);

    // One second past the limit the miss has run out, and the number is searched anew.
    m_clock.advance(1000);
    connector->testNumber("666", false);
    QTRY_COMPARE_WITH_TIMEOUT(authorization.size(), 4, scaledMs(10000));
    QCOMPARE(searches(family).size(), 2);
    QVERIFY(found.isEmpty());
    QVERIFY(m_context->opened.isEmpty());
}

void tst_helpdesks::failuresBackOff_data()
{
    familiesTimes("failure", {"service error", "wrong token", "no service"});
}

// A failed search reports the credentials as not working and logs once;
// the number is asked again only after a back-off that doubles (4 s, 8 s),
// and found once the service answers.
void tst_helpdesks::failuresBackOff()
{
    QFETCH(QString, family);
    QFETCH(QString, failure);
    signIn(family);
    // Three ways to fail: an error status from the service, credentials it turns down, and a port
    // where nothing is expected to answer. The connector must treat them alike, so the steps below
    // do not tell them apart.
    if (failure == "service error")
        QVERIFY(m_crm.setFailure(family, "GET", described(family).searchPath, 503));
    else if (failure == "wrong token")
        setToken(family, "wrong");
    else
        setDomain(family, "127.0.0.1:1");
    const auto connector = made(family, *m_context);
    QSignalSpy found(connector.get(), described(family).found);
    QSignalSpy authorization(connector.get(), described(family).authorization);
    logTail log;
    const qint64 first = zuv::lookupCache::firstFailureSeconds * 1000;

    connector->testNumber(ada, true);
    QTRY_COMPARE_WITH_TIMEOUT(authorization.size(), 1, scaledMs(10000));
    QCOMPARE(authorization.first().first().toBool(), false);
    // Asked at once and again exactly at the end of the first wait, the number is not searched.
    // Unlike a kept miss, a kept failure reports nothing either, so the count stays at one.
    connector->testNumber(ada, true);
    m_clock.advance(first);
    connector->testNumber(ada, true);
    QCOMPARE(authorization.size(), 1);

    // One second past the first wait the search goes out again. Its failure starts the second
    // wait, twice as long.
    m_clock.advance(1000);
    connector->testNumber(ada, true);
    QTRY_COMPARE_WITH_TIMEOUT(authorization.size(), 2, scaledMs(10000));
    QCOMPARE(authorization.last().first().toBool(), false);
    // With a first wait of 4 s this is 5 s into the second one of 8 s: the first length has
    // passed, the doubled one has not. A wait that did not double would bring a third report here.
    m_clock.advance(first + 1000);
    connector->testNumber(ada, true);
    QCOMPARE(authorization.size(), 2);
    // Two searches have failed by now, but the log has one line for them.
    QCOMPARE(log.text().count("numberChecked: search failed"), 1);
    QVERIFY(found.isEmpty());

    // Both steps are needed as the rows differ: signIn() mends the token or the domain,
    // clearFailures() ends the error status.
    signIn(family);
    QVERIFY(m_crm.clearFailures());
    // Another 4 s makes 9 s since the second failure, past the wait of 8 s, so this search goes
    // out.
    m_clock.advance(first);
    connector->testNumber(ada, true);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(10000));
    QCOMPARE(authorization.last().first().toBool(), true);
    QCOMPARE(m_context->opened.size(), 1);
}

void tst_helpdesks::noDigitsNotLookedUp_data()
{
    familiesTimes("number", {"anonymous", "Unknown", "+", " + "});
}

// A withheld caller is not searched: an empty filter would name the
// service's first person, and that page would open for every such call.
void tst_helpdesks::noDigitsNotLookedUp()
{
    QFETCH(QString, family);
    QFETCH(QString, number);
    signIn(family);
    const auto connector = made(family, *m_context);
    QSignalSpy found(connector.get(), described(family).found);

    // The search for Ada stands in for waiting on something that must not happen. Once her answer
    // is in, a single search on record shows that the number before it sent none.
    connector->testNumber(number, true);
    connector->testNumber(ada, false);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(10000));
    QCOMPARE(found.first().at(0).toString(), ada);
    QCOMPARE(searches(family).size(), 1);
    QVERIFY(m_context->opened.isEmpty());
}

void tst_helpdesks::domainRule_data()
{
    QTest::addColumn<QString>("domain");
    // The address searched; empty: refused, with a reason.
    QTest::addColumn<QString>("address");
    QTest::newRow("host") << "help.example.com" << "https://help.example.com";
    // Blanks around the entry are dropped, the port is kept, and https is put in front where no
    // scheme is given.
    QTest::newRow("host and port") << " help.example.com:8443 " << "https://help.example.com:8443";
    QTest::newRow("https") << "https://help.example.com/" << "https://help.example.com";
    QTest::newRow("address and port") << "127.0.0.1:8443" << "https://127.0.0.1:8443";
    QTest::newRow("ipv6") << "[2001:db8::1]:8443" << "https://[2001:db8::1]:8443";
    QTest::newRow("localhost") << "localhost" << "https://localhost";
    // Plain http passes for this machine's own address only. The next row has the same scheme with
    // another host and is refused.
    QTest::newRow("http to this machine") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080";
    QTest::newRow("http elsewhere") << "http://help.example.com" << "";
    QTest::newRow("other scheme") << "ftp://help.example.com" << "";
    // A name without a dot is refused, with "localhost" above as the exception.
    QTest::newRow("one label") << "acme" << "";
    QTest::newRow("path") << "help.example.com/admin" << "";
    QTest::newRow("query") << "help.example.com?x=1" << "";
    QTest::newRow("user") << "someone@help.example.com" << "";
    // 70000 lies above 65535, the highest port there is.
    QTest::newRow("port out of range") << "help.example.com:70000" << "";
    QTest::newRow("blank inside") << "help example.com" << "";
}

// The "Domain" field takes a host with an optional port and scheme; what
// it refuses it says why.
void tst_helpdesks::domainRule()
{
    QFETCH(QString, domain);
    QFETCH(QString, address);
    // An invalid QUrl turns into an empty string, which is how a refusal matches the empty column.
    // The next line holds the two functions together: a reason is given exactly when there is no
    // address.
    QCOMPARE(zuv::helpdeskDomain::address(domain).toString(), address);
    QCOMPARE(zuv::helpdeskDomain::problem(domain).isEmpty(), !address.isEmpty());
}

void tst_helpdesks::nothingSentWithoutSettings_data()
{
    familiesTimes("missing", {"no account", "no token", "a domain with a path", "a domain with a user"});
}

// Without usable settings nothing is sent and the credentials are reported
// as not working; an empty number asks nothing at all.
void tst_helpdesks::nothingSentWithoutSettings()
{
    QFETCH(QString, family);
    QFETCH(QString, missing);
    signIn(family);
    // Everything was set up by signIn() before, so each row lacks just the one thing it names.
    if (missing == "no account")
        m_context->sharedUser = nullptr;
    else if (missing == "no token")
        setToken(family, {});
    else if (missing == "a domain with a path")
        setDomain(family, m_crm.host(family) + "/elsewhere?x=1");
    else
        setDomain(family, "someone@" + m_crm.host(family));
    const auto connector = made(family, *m_context);
    QSignalSpy found(connector.get(), described(family).found);
    QSignalSpy authorization(connector.get(), described(family).authorization);

    // An empty number is not even a reason to report on the credentials, so the next call's report
    // is the first one.
    connector->testNumber("", true);
    QVERIFY(authorization.isEmpty());
    connector->testNumber(ada, true);
    // Checked without waiting: with nothing to send, the report comes before testNumber() returns.
    QCOMPARE(authorization.size(), 1);
    QCOMPARE(authorization.first().first().toBool(), false);
    QVERIFY(found.isEmpty());
    QVERIFY(m_crm.requests(family).isEmpty());
}

void tst_helpdesks::hostileReplies_data()
{
    familiesTimes("reply", {"url elsewhere", "id with a host", "http url", "10 MB", "10 MB in chunks",
                            "10 MB under a false small length"});
}

// A reply's own addresses are never opened, and an id that is no number
// names nobody's page: only https pages on the helpdesk's host open. A
// reply over the limit is a failure however it comes.
void tst_helpdesks::hostileReplies()
{
    QFETCH(QString, family);
    QFETCH(QString, reply);
    signIn(family);
    // The id is a plain number while the url points to another host. The page expected below is
    // built from the id, so this url must leave no trace in it.
    QJsonObject person{{"id", 7}, {"name", "Mallory"}, {"url", "https://evil.example/agent/users/7/tickets"}};
    QJsonObject answer;
    if (reply == "id with a host")
        person["id"] = "7@evil.example";
    else if (reply == "http url")
        person["url"] = "http://" + m_crm.host(family) + "/agent/users/7/tickets";
    const bool huge = reply.startsWith("10 MB");
    answer = {{"json", replyNaming(family, person)}};
    // 10 * 1024 * 1024 is 10485760 bytes of padding. A check of the announced length alone would
    // not do for the next two cases: a chunked reply announces none, and the other one claims 64
    // bytes.
    if (huge)
        answer.insert("padBytes", 10 * 1024 * 1024);
    if (reply.endsWith("chunks"))
        answer.insert("chunked", true);
    else if (reply.endsWith("length"))
        answer.insert("contentLength", 64);
    QVERIFY(m_crm.setReply(family, "GET", described(family).searchPath, answer));
    const auto connector = made(family, *m_context);
    QSignalSpy found(connector.get(), described(family).found);
    QSignalSpy authorization(connector.get(), described(family).authorization);

    connector->testNumber(ada, true);
    QTRY_COMPARE_WITH_TIMEOUT(authorization.size(), 1, scaledMs(20000));
    // An oversized reply is handled like a failed search: the credentials are reported as not
    // working, and the person in it is not reported.
    if (huge) {
        QCOMPARE(authorization.first().first().toBool(), false);
        QVERIFY(found.isEmpty());
        QVERIFY(m_context->opened.isEmpty());
        return;
    }
    QCOMPARE(found.size(), 1);
    // Only the beginning is compared, because the reported name may go on after the person's own,
    // as SupportPal's does for Ada in personFound_data().
    QVERIFY(found.first().at(1).toString().startsWith("Mallory"));
    // A person whose id is no number is still reported by name, but with an empty page. Nothing
    // opens then, although the call asked for it.
    const QString page = reply == "id with a host" ? QString() : pageOf(family, "7");
    QCOMPARE(found.first().at(2).toString(), page);
    QCOMPARE(m_context->opened, page.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(page)});
}

void tst_helpdesks::callChangeLooksUp_data()
{
    families();
}

// A ringing call opens the caller's page once; its later changes look up
// silently, from the kept answer.
void tst_helpdesks::callChangeLooksUp()
{
    QFETCH(QString, family);
    signIn(family);
    zuvPref::localIntegration* section = sectionOf(family, m_context->preferences);
    section->setEnabled(true);
    section->setTriggerOnAllPhoneDevices(true);
    section->setTriggerOnIncomingCall(true);
    const auto connector = made(family, *m_context);
    QSignalSpy found(connector.get(), described(family).found);
    // Declared before the call that is given its address, so it is also destroyed after it.
    const zuv::callsContext calls({}, {});
    const auto ringing = QSharedPointer<zuv::call>::create(&calls);
    ringing->parseFromJSON(incomingCall(ada));
    // Connected only after the record was parsed, so a change signalled by the parsing would not
    // count. The two emissions below are the only ones the connector is meant to see.
    connect(ringing.data(), &zuv::call::dataChanged, connector.get(), &zuv::helpdeskConnector::processCallChange);

    Q_EMIT ringing->dataChanged();
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(10000));
    QCOMPARE(found.first().at(0).toString(), ada);
    QCOMPARE(found.first().at(3).toBool(), true);
    QCOMPARE(m_context->opened.size(), 1);

    // The call is unchanged and its ring event has fired, so this look-up is silent. Its answer is
    // kept, which is why the report is there without waiting.
    Q_EMIT ringing->dataChanged();
    QCOMPARE(found.size(), 2);
    QCOMPARE(found.last().at(3).toBool(), false);
    QCOMPARE(m_context->opened.size(), 1);
    QCOMPARE(searches(family).size(), 1);
}

void tst_helpdesks::cleanCacheDropsAnswersOnTheWay_data()
{
    families();
}

// New credentials clean the kept answers: the answer to a search sent
// with the old ones is dropped, whenever it comes.
void tst_helpdesks::cleanCacheDropsAnswersOnTheWay()
{
    QFETCH(QString, family);
    signIn(family);
    // The wrong token matters: if the old answer got through, it would show as a report of
    // credentials that do not work.
    setToken(family, "old");
    const auto connector = made(family, *m_context);
    QSignalSpy found(connector.get(), described(family).found);
    QSignalSpy authorization(connector.get(), described(family).authorization);
    constexpr int staleDelayMs = 300;
    // The delay holds the first answer back, so that cleanCache() runs while it is still on the
    // way.
    QVERIFY(m_crm.setFailure(family, "GET", described(family).searchPath, 0, staleDelayMs, 1));
    // The line about the dropped answer is read from the log below, so logging of integration
    // events has to be on. The logger is shared by the whole process, hence the switch back at the
    // end.
    zuv::logger::instance()->setLogIntegrationsEvents(true);
    logTail log;

    connector->testNumber(ada, true);
    // Wait until the fake has the search with the old token. Changing the settings earlier could
    // leave no old answer to drop.
    QTRY_COMPARE_WITH_TIMEOUT(searches(family).size(), 1, scaledMs(10000));
    signIn(family);
    connector->cleanCache();
    // The same number goes out as a new search instead of joining the one on the way. It is asked
    // silently, so an opened page could only stem from the first call.
    connector->testNumber(ada, false);
    QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, scaledMs(10000));
    // The old answer may come after the new one. The counts below are final only when its drop has
    // been logged.
    QTRY_VERIFY_WITH_TIMEOUT(log.text().contains("numberChecked: answer after cleanCache dropped"), scaledMs(10000));
    zuv::logger::instance()->setLogIntegrationsEvents(false);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().at(3).toBool(), false);
    // One report, and a good one: the old search's refusal is dropped with its answer and does not
    // mark the new credentials as wrong.
    QCOMPARE(authorization.size(), 1);
    QCOMPARE(authorization.first().first().toBool(), true);
    QVERIFY(m_context->opened.isEmpty());
}

QTEST_GUILESS_MAIN(tst_helpdesks)
#include "tst_helpdesks.moc"
