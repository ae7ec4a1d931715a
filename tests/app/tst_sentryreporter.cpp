// The crash reporter of this process's log, sending to the stand-in's
// envelope endpoint: which records become events, what they carry and what
// they leave out.
#include "base/envelopesender.h"
#include "base/eventthrottle.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/support/manualclock.h"

#include <QJsonDocument>
#include <QSysInfo>
#include <QTest>
#include <QThread>

using zuv::logger;

namespace {

// initTestCase gives this name to reportAsBreadcrumbs; error records logged under it are then
// expected among an event's breadcrumbs and not as events of their own.
constexpr auto libraryModule = "class zuv::engine::linphoneEndpoint";

// Once every envelope sent so far has its answer.
bool allAnswered()
{
    // The sender must exist, as initTestCase checks. After close() it is null, so
    // closedReporterSendsNothing cannot wait with this function.
    const zuv::envelopeSender* sender = logger::instance()->reporter().sender();
    return QTest::qWaitFor([sender] { return sender->unanswered() == 0; }, scaledMs(30000));
}

// Reads the first item of each envelope. The list is sorted, so a comparison does not depend on
// the order in which the envelopes came in, but the expected list has to be sorted too.
QStringList eventMessages(const QJsonArray& received)
{
    QStringList messages;
    for (const QJsonValue& envelope : received)
        messages << envelope["items"][0]["payload"]["message"]["formatted"].toString();
    messages.sort();
    return messages;
}

} // namespace

// The tests share the one logger of the process, so their order counts: Qt Test runs the slots as
// declared, with init() before each test. A new test belongs before closedReporterSendsNothing,
// after which no event can be sent.
class tst_sentryreporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void errorIsAnEventWithBreadcrumbs();
    void eventCarriesNoDataAndNoSecrets();
    void userTag();
    void libraryErrorsAreBreadcrumbsOfTheNextEvent();
    void floodSendsOneEventPerMessage();
    void closedReporterSendsNothing();
    void cleanupTestCase();

private:
    // The event of the one envelope the next error record sends.
    QJsonObject eventOfError(const QString& moduleName, const QString& description, const QString& data = QString());

    // Outlives everything that may log while the test ends.
    manualClock m_clock;
    fakePlatformProcess m_platform;
};

void tst_sentryreporter::initTestCase()
{
    QVERIFY2(m_platform.start(), qPrintable(m_platform.errorString()));
    // Set before this class first touches the logger, whose reporter has to be initialised in the
    // next check.
    qputenv("ZUV_CRASH_DSN", m_platform.crashDsn().toUtf8());
    QVERIFY(logger::instance()->reporter().isInitialised());
    QVERIFY(logger::instance()->reporter().sender());
    // From here the logger's time moves only when a test advances m_clock, so the throttle's
    // window cannot run out in the middle of a slow test.
    logger::instance()->setTimeSource(&m_clock);
    logger::instance()->reporter().reportAsBreadcrumbs(libraryModule);
}

// Each test starts with room for events.
void tst_sentryreporter::init()
{
    // A full message window passes, so what an earlier test sent does not hold back this test's
    // events.
    m_clock.advance(zuv::eventThrottle::messageWindowMs);
    QVERIFY(m_platform.reset());
}

QJsonObject tst_sentryreporter::eventOfError(const QString& moduleName, const QString& description,
                                             const QString& data)
{
    logger::instance()->error(moduleName, description, data);
    if (!allAnswered())
        return QJsonObject();
    const QJsonArray received = m_platform.ingested();
    if (received.size() != 1 || !received.at(0)["error"].toString().isEmpty())
        return QJsonObject();
    return received.at(0)["items"][0]["payload"].toObject();
}

// Only error records are events; the others are breadcrumbs, warnings at
// level "info".
void tst_sentryreporter::errorIsAnEventWithBreadcrumbs()
{
    logger::instance()->debug("moduleD", "a debug record");
    logger::instance()->warning("moduleW", "a warning record");
    const QJsonObject event = eventOfError("moduleE", "it failed");
    QVERIFY(!event.isEmpty());
    QCOMPARE(event["level"].toString(), QString("error"));
    QCOMPARE(event["logger"].toString(), QString("moduleE"));
    QCOMPARE(event["message"]["formatted"].toString(), QString("it failed"));
    QCOMPARE(event["release"].toString(), QString("Ostrand_Varnis@2.2.4"));
    QCOMPARE(event["environment"].toString(), QString("stable"));
    QCOMPARE(event["dist"].toString(), QString("linux"));
    QCOMPARE(event["user"]["id"].toString(), QString::fromUtf8(QSysInfo::machineUniqueId()));
    const QJsonArray breadcrumbs = event["breadcrumbs"]["values"].toArray();
    // Earlier records may still be among the breadcrumbs, so only a minimum is checked. The two
    // records logged above are the newest: the debug record is last but one and the warning is
    // last. The error itself does not follow them.
    QVERIFY(breadcrumbs.size() >= 2);
    const QJsonObject debug = breadcrumbs.at(breadcrumbs.size() - 2).toObject();
    const QJsonObject warning = breadcrumbs.last().toObject();
    QCOMPARE(debug["message"].toString(), QString("a debug record"));
    QCOMPARE(debug["level"].toString(), QString("debug"));
    QCOMPARE(warning["message"].toString(), QString("a warning record"));
    QCOMPARE(warning["level"].toString(), QString("info"));
    QCOMPARE(warning["category"].toString(), QString("moduleW"));
    QCOMPARE(warning["type"].toString(), QString("log"));
}

void tst_sentryreporter::eventCarriesNoDataAndNoSecrets()
{
    // This record travels as a breadcrumb of the event below, so the breadcrumb's text and data
    // are put to the same test as the event's own.
    logger::instance()->info("rest", "reply Bearer eyJ.crumbsecret.sig", "{\"user\":\"crumbdata\"}");
    const QJsonObject event = eventOfError("rest", "request failed Bearer eyJ.eventsecret.sig", "{\"body\":\"eventdata\"}");
    QVERIFY(!event.isEmpty());
    QCOMPARE(event["message"]["formatted"].toString(), QString("request failed Bearer ***"));
    // The whole body is searched as text, since a secret could turn up in any field and not just
    // in the message.
    const QByteArray sent = m_platform.requests().last()["body"].toString().toUtf8();
    for (const char* hidden : {"crumbsecret", "crumbdata", "eventsecret", "eventdata"})
        QVERIFY2(!sent.contains(hidden), hidden);
}

void tst_sentryreporter::userTag()
{
    // An empty tag stands for nobody signed in: the event must then have no "tags" entry at all,
    // not an empty one.
    logger::instance()->reporter().setUserTag(QString());
    const QJsonObject before = eventOfError("m", "before sign-in");
    QVERIFY(!before.isEmpty());
    QVERIFY2(!before.contains("tags"), QJsonDocument(before).toJson());
    // Without this the first event would still be there, and eventOfError would find two envelopes
    // and return an empty object.
    QVERIFY(m_platform.reset());
    logger::instance()->reporter().setUserTag("4711");
    QCOMPARE(eventOfError("m", "after sign-in")["tags"].toObject()["pbx_user_id"].toString(), QString("4711"));
}

// The SIP library's errors are context: breadcrumbs (level "error") of the
// program's next event, masked like the log.
void tst_sentryreporter::libraryErrorsAreBreadcrumbsOfTheNextEvent()
{
    // Sends nothing by itself: eventOfError below accepts just one envelope, so an event for this
    // record would make it fail. Of the number 12345678901 the last three digits stay, which gives
    // ***901.
    logger::instance()->error(libraryModule, "mediastreamer: no suitable sound card for 12345678901");
    const QJsonObject event = eventOfError("moduleE", "the call has no sound");
    QVERIFY(!event.isEmpty());
    const QJsonObject library = event["breadcrumbs"]["values"].toArray().last().toObject();
    QCOMPARE(library["category"].toString(), QString(libraryModule));
    QCOMPARE(library["message"].toString(), QString("mediastreamer: no suitable sound card for ***901"));
    QCOMPARE(library["level"].toString(), QString("error"));
}

// A bridge logging 100,000 records from its own thread, among them one error
// repeated a hundred times and the library's errors: one event per distinct
// message, long numbers masked in what is sent.
void tst_sentryreporter::floodSendsOneEventPerMessage()
{
    // One text for each multiple of 25,000 below 100,000: i = 0, 25000, 50000 and 75000 give the
    // indexes 0 to 3. A longer loop needs more texts, or at() runs past the end.
    static const QStringList distinct = {"headset went away", "bridge socket closed", "firmware refused",
                                         "pairing failed"};
    QThread* bridge = QThread::create([] {
        const QString bridgeModule = QStringLiteral("class zuv::headsetsManager");
        for (int i = 0; i < 100000; ++i) {
            logger::instance()->info(bridgeModule, "Headset Log", QStringLiteral("line %1").arg(i));
            // True for 0, 1000 and so on up to 99000: a hundred equal errors, of which one event
            // is expected.
            if (i % 1000 == 0)
                logger::instance()->error(bridgeModule, "lost sync with the headset of 0046701234567");
            // True 101 times, from 0 to 99700. None of these may appear among the received
            // messages.
            if (i % 997 == 0)
                logger::instance()->error(libraryModule, "mediastreamer: no suitable sound card");
            if (i % 25000 == 0)
                logger::instance()->error(bridgeModule, distinct.at(i / 25000));
        }
    });
    bridge->start();
    // Blocks this thread without running its event loop; the wait in allAnswered() runs it again.
    QVERIFY(bridge->wait(scaledMs(60000)));
    // QThread::create leaves the object to its caller, and it may be deleted only once the thread
    // has finished, as wait() has just confirmed.
    delete bridge;
    QVERIFY(allAnswered());

    const QJsonArray received = m_platform.ingested();
    // Five messages in all: the four distinct ones and the repeated one with its number masked.
    // The library's message is left out on purpose.
    QStringList expected = distinct + QStringList{"lost sync with the headset of ***567"};
    expected.sort();
    QCOMPARE(eventMessages(received), expected);
    // Breadcrumbs carry texts as well, so the unmasked number is looked for in the full body of
    // each request.
    for (const QJsonValue& request : m_platform.requests())
        QVERIFY(!request["body"].toString().contains("0046701234567"));
}

// Last, since it ends reporting for the process.
void tst_sentryreporter::closedReporterSendsNothing()
{
    zuv::sentryReporter& reporter = logger::instance()->reporter();
    reporter.close();
    // A second close must do no harm and leave the reporter in the same state.
    reporter.close();
    QVERIFY(!reporter.isInitialised());
    QVERIFY(!reporter.sender());
    logger::instance()->error("m", "after close");
    QCoreApplication::processEvents();
    QVERIFY(m_platform.ingested().isEmpty());
    // The log itself goes on after its reporter has closed, so a flush must still return.
    logger::instance()->flush();
}

void tst_sentryreporter::cleanupTestCase()
{
    // The logger outlives this object and its m_clock, so it must not keep a pointer to that
    // clock.
    logger::instance()->setTimeSource(zuv::timeSource::system());
}

QTEST_GUILESS_MAIN(tst_sentryreporter)
#include "tst_sentryreporter.moc"
