// The SMS manager against the platform stand-in, whose pushes arrive over the
// real event channel: the form body of a send (numbers cleaned, words
// skipped, indexes contiguous), confirmations before the send's reply and
// out of order, a confirmation without a time fetched again, paging to the
// platform's count, a refused send, and a new start.
#include "tests/support/timescale.h"

#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "backend/websocket.h"
#include "contacts/contact.h"
#include "messaging/sms.h"
#include "messaging/smsdestination.h"
#include "messaging/smsmessage.h"
#include "tests/calls/platformsession.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using messagePtr = QSharedPointer<zuv::smsMessage>;

#define WAIT_FOR(expr) QTRY_VERIFY_WITH_TIMEOUT(expr, scaledMs(platformSession::waitMs))

const QString smsPath = QStringLiteral("/v1/user/sms");
const QString addedText = QStringLiteral("2026-12-16T10:05:00Z");
const QString confirmedText = QStringLiteral("2026-12-16T10:05:09Z");

QJsonObject smsRecord(const QString& id, const QJsonValue& confirmed = QJsonValue::Null)
{
    return {{"id", id},
            {"added", addedText},
            {"confirmed", confirmed},
            {"sender", "Ostrand"},
            {"body", "Hi"},
            {"destinations", QJsonArray{QJsonObject{{"destination", "0701234567"}}}}};
}

QJsonObject page(int first, int rows, const QJsonValue& count)
{
    QJsonArray records;
    for (int row = 0; row < rows; ++row)
        records.append(smsRecord(QString::number(first + row), confirmedText));
    QJsonObject reply{{"sms", records}};
    if (!count.isUndefined())
        reply.insert("count", count);
    return reply;
}

struct smsRig
{
    explicit smsRig(platformSession& session)
    {
        context.setRest(session.rest.get());
        manager = std::make_unique<zuv::sms>(context, session.events.get());
    }

    int rows() const { return context.smsList.count(); }
    messagePtr at(int row) const { return context.smsList.getAt(row).objectCast<zuv::smsMessage>(); }

    testMessagingContext context;
    QAbstractItemModelTester tester{&context.smsList, QAbstractItemModelTester::FailureReportingMode::QtTest};
    std::unique_ptr<zuv::sms> manager;
};

QStringList destinationsOf(const zuv::smsMessage& message)
{
    QStringList numbers;
    for (const QSharedPointer<zuv::listItem>& item : message.destinations()->items())
        numbers.append(item.objectCast<zuv::smsDestination>()->destination());
    return numbers;
}

} // namespace

class tst_sms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sendToThreeNumbers();
    void replyListsTheRecipients();
    void nothingValidSendsNothing_data();
    void nothingValidSendsNothing();
    void refusedSend();
    void confirmationsBeforeTheReply();
    void confirmationWithoutTimeFetchesAgain();
    void paging();
    void pageWithoutCount();
    void startAgain();
    void mobileNumbersString();
    void standInConfirmsEachDestination_data();
    void standInConfirmsEachDestination();

private:
    bool load();
    // Pushes the confirmation and waits until it was handled.
    bool confirm(const QJsonObject& payload);
    // Sends and waits for the request's outcome; false when none came.
    bool sendAndWait(const QJsonArray& numbers, bool accepted);
    // The stand-in's own SMS routes in place of the canned answers.
    bool useStandInRoutes();

    platformSession m_session;
    std::unique_ptr<smsRig> m_rig;
};

void tst_sms::initTestCase()
{
    QVERIFY(m_session.start());
}

void tst_sms::init()
{
    QVERIFY(m_session.platform.clearFailures());
    QVERIFY(m_session.platform.clearRequests());
    QVERIFY(m_session.platform.setReply("GET", "/user/sms", {{"json", page(1, 0, 0)}}));
    QVERIFY(m_session.platform.setReply("POST", "/user/sms", {{"json", smsRecord("902")}}));
    m_rig = std::make_unique<smsRig>(m_session);
}

void tst_sms::cleanup()
{
    m_rig.reset();
}

bool tst_sms::load()
{
    m_rig->manager->init();
    return QTest::qWaitFor([this] { return !m_rig->manager->loading(); }, scaledMs(platformSession::waitMs));
}

bool tst_sms::confirm(const QJsonObject& payload)
{
    QSignalSpy arrived(m_session.events.get(), &zuv::websocket::smsConfirmationEvent);
    if (m_session.platform.pushEvent("SmsConfirmation", payload) < 1
        || !QTest::qWaitFor([&] { return !arrived.isEmpty(); }, scaledMs(platformSession::waitMs)))
        return false;
    QCoreApplication::processEvents();
    return true;
}

bool tst_sms::sendAndWait(const QJsonArray& numbers, bool accepted)
{
    QPointer<zuv::networkRequest> request = m_rig->manager->qmlSendRequest("Ostrand AB", "Hi & bye €", numbers);
    if (!request)
        return false;
    QSignalSpy finished(request.data(), &zuv::networkRequest::finished);
    QSignalSpy refused(request.data(), &zuv::networkRequest::errorOccurred);
    if (!QTest::qWaitFor([&] { return !finished.isEmpty() || !refused.isEmpty(); }, scaledMs(platformSession::waitMs)))
        return false;
    // The request lives until its outcome was told, and goes after it.
    if (!request || !QTest::qWaitFor([&] { return request.isNull(); }, scaledMs(platformSession::waitMs)))
        return false;
    return finished.size() == (accepted ? 1 : 0) && refused.size() == (accepted ? 0 : 1);
}

// The numbers go cleaned and escaped with contiguous indexes; a word is
// skipped; the message shown holds every recipient as written.
void tst_sms::sendToThreeNumbers()
{
    QJsonObject reply = smsRecord("902");
    reply.remove("destinations");
    QVERIFY(m_session.platform.setReply("POST", "/user/sms", {{"json", reply}}));
    const QJsonArray numbers{"+46 70-123 45 67", "hello", "0701234567", "tel:0709 876 543"};
    QVERIFY(sendAndWait(numbers, true));

    const QJsonArray sent = m_session.platform.requestsTo("POST", smsPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0]["body"].toString(),
             QString("sender=Ostrand%20AB&body=Hi%20%26%20bye%20%E2%82%AC&numbers[0]=0046701234567"
                     "&numbers[1]=0701234567&numbers[2]=0709876543"));
    QCOMPARE(m_rig->rows(), 1);
    const messagePtr shown = m_rig->at(0);
    QCOMPARE(shown->id(), QString("902"));
    QCOMPARE(shown->sender(), QString("Ostrand AB"));
    QCOMPARE(shown->body(), QString("Hi & bye €"));
    QCOMPARE(shown->added(), QDateTime::fromString(addedText, Qt::ISODate));
    QVERIFY(!shown->confirmed().isValid());
    QCOMPARE(destinationsOf(*shown), (QStringList{"+46 70-123 45 67", "hello", "0701234567", "tel:0709 876 543"}));
    QCOMPARE(m_rig->manager->allRowsCount(), zuv::sms::pageSize + 1);
}

// Recipients the platform lists stand for the numbers written.
void tst_sms::replyListsTheRecipients()
{
    QVERIFY(sendAndWait({"0701234567", "+46 70-123 45 67"}, true));
    QCOMPARE(m_rig->rows(), 1);
    QCOMPARE(destinationsOf(*m_rig->at(0)), QStringList{"0701234567"});
}

void tst_sms::nothingValidSendsNothing_data()
{
    QTest::addColumn<QJsonArray>("numbers");
    QTest::newRow("none") << QJsonArray();
    QTest::newRow("only words and blanks") << QJsonArray{"hello", " ", "", "#", "abc-def"};
}

void tst_sms::nothingValidSendsNothing()
{
    QFETCH(QJsonArray, numbers);
    QVERIFY(!m_rig->manager->qmlSendRequest("Ostrand", "Hi", numbers));
    QCoreApplication::processEvents();
    QVERIFY(m_session.platform.requestsTo("POST", smsPath).isEmpty());
    QCOMPARE(m_rig->rows(), 0);
}

// The request tells the refusal, and nothing is listed.
void tst_sms::refusedSend()
{
    QVERIFY(m_session.platform.setFailure("POST", "/user/sms", 422, 0, 1));
    QVERIFY(sendAndWait({"0701234567"}, false));
    QCOMPARE(m_rig->rows(), 0);
    QCOMPARE(m_rig->manager->allRowsCount(), zuv::sms::pageSize);
}

// Confirmations of the message, one without a time and one with, come before
// the send's reply: the list holds the message once, confirmed, with the
// sender and text of the send; the count rises once.
void tst_sms::confirmationsBeforeTheReply()
{
    QVERIFY(load());
    QVERIFY(m_session.platform.setReply("GET", "/user/sms/902", {{"json", smsRecord("902")}}));
    QVERIFY(confirm(smsRecord("902", confirmedText)));
    QVERIFY(confirm(smsRecord("902")));
    WAIT_FOR(m_session.platform.requestsTo("GET", smsPath + "/902").size() == 1);
    QCOMPARE(m_rig->rows(), 1);
    QVERIFY(m_rig->at(0)->confirmed().isValid());

    QVERIFY(sendAndWait({"0701234567", "0709876543"}, true));
    QCOMPARE(m_rig->rows(), 1);
    const messagePtr shown = m_rig->at(0);
    QCOMPARE(shown->id(), QString("902"));
    QCOMPARE(shown->confirmed(), QDateTime::fromString(confirmedText, Qt::ISODate));
    QCOMPARE(shown->sender(), QString("Ostrand AB"));
    QCOMPARE(shown->body(), QString("Hi & bye €"));
    QCOMPARE(destinationsOf(*shown), QStringList{"0701234567"});
    QCOMPARE(m_rig->manager->allRowsCount(), 1);
}

// An unknown message without a confirmation time is listed on top and asked
// for again; the answer updates it in place.
void tst_sms::confirmationWithoutTimeFetchesAgain()
{
    QVERIFY(m_session.platform.setReply("GET", "/user/sms", {{"json", page(1, 2, 2)}}));
    QVERIFY(load());
    QCOMPARE(m_rig->rows(), 2);
    QVERIFY(m_session.platform.setReply("GET", "/user/sms/{id}", {{"json", smsRecord("77", confirmedText)}}));
    QVERIFY(confirm(smsRecord("77")));
    QCOMPARE(m_rig->rows(), 3);
    QCOMPARE(m_rig->at(0)->id(), QString("77"));
    QCOMPARE(m_rig->manager->allRowsCount(), 3);
    WAIT_FOR(m_rig->at(0)->confirmed().isValid());
    QCOMPARE(m_rig->rows(), 3);
    QCOMPARE(m_session.platform.requestsTo("GET", smsPath + "/77").size(), 1);
}

// Pages of 50 from the rows held, one request at a time, until the count.
void tst_sms::paging()
{
    QVERIFY(m_session.platform.setReply("GET", "/user/sms", {{"json", page(1, 50, 60)}}));
    QVERIFY(load());
    QCOMPARE(m_rig->rows(), 50);
    QCOMPARE(m_rig->manager->allRowsCount(), 60);
    QVERIFY(m_session.platform.setReply("GET", "/user/sms", {{"json", page(51, 10, 60)}}));
    m_rig->manager->requestNextRows();
    m_rig->manager->requestNextRows();
    WAIT_FOR(m_rig->rows() == 60 && !m_rig->manager->loading());
    m_rig->manager->requestNextRows();
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->at(0)->id(), QString("1"));
    QCOMPARE(m_rig->at(59)->id(), QString("60"));

    const QJsonArray asked = m_session.platform.requestsTo("GET", smsPath);
    QCOMPARE(asked.size(), 2);
    for (int request = 0; request < asked.size(); ++request)
        QCOMPARE(asked.at(request)["query"].toString(), QString("limit=50&order=DESC&limit_from=%1").arg(request * 50));
}

// Without a count paging stops; a refused page only ends the loading.
void tst_sms::pageWithoutCount()
{
    QVERIFY(m_session.platform.setFailure("GET", "/user/sms", 500, 0, 1));
    QVERIFY(load());
    QCOMPARE(m_rig->rows(), 0);
    QCOMPARE(m_rig->manager->allRowsCount(), zuv::sms::pageSize);

    QVERIFY(m_session.platform.setReply("GET", "/user/sms", {{"json", page(1, 3, QJsonValue::Undefined)}}));
    m_rig->manager->requestNextRows();
    WAIT_FOR(m_rig->rows() == 3 && !m_rig->manager->loading());
    QCOMPARE(m_rig->manager->allRowsCount(), -1);
    m_rig->manager->requestNextRows();
    QCoreApplication::processEvents();
    QCOMPARE(m_session.platform.requestsTo("GET", smsPath).size(), 2);
}

// Another sign-in starts over: the list empties, a page asked before is
// dropped, and the confirmations are taken once.
void tst_sms::startAgain()
{
    QVERIFY(m_session.platform.setReply("GET", "/user/sms", {{"json", page(1, 5, 5)}}));
    QVERIFY(load());
    QVERIFY(m_session.platform.setFailure("GET", "/user/sms", 0, 300, 1));
    QSignalSpy answered(m_session.rest.get(), &QNetworkAccessManager::finished);
    m_rig->manager->init();
    m_rig->manager->init();
    QCOMPARE(m_rig->rows(), 0);
    QCOMPARE(m_rig->manager->allRowsCount(), zuv::sms::pageSize);
    WAIT_FOR(answered.count() == 2);
    QCoreApplication::processEvents();
    QCOMPARE(m_rig->rows(), 5);
    QVERIFY(!m_rig->manager->loading());

    QVERIFY(m_session.platform.setReply("GET", "/user/sms/{id}", {{"json", smsRecord("88", confirmedText)}}));
    QVERIFY(confirm(smsRecord("88")));
    WAIT_FOR(m_rig->at(0)->confirmed().isValid());
    QCOMPARE(m_session.platform.requestsTo("GET", smsPath + "/88").size(), 1);
    QCOMPARE(m_rig->manager->allRowsCount(), 6);
}

// Each mobile number followed by "; ", in list order; none without a contact.
void tst_sms::mobileNumbersString()
{
    zuv::contact entry;
    entry.parseFromJSON({{"fields", QJsonArray{QJsonObject{{"id", "1"}, {"field", "+46701234567"}, {"type", "mobile"}},
                                               QJsonObject{{"id", "2"}, {"field", "08-123 45"}, {"type", "work"}},
                                               QJsonObject{{"id", "3"}, {"field", "0709 87"}, {"type", "mobile"}}}}});
    QCOMPARE(m_rig->manager->buildMobileNumbersString(&entry), QString("+46701234567; 0709 87; "));
    QCOMPARE(m_rig->manager->buildMobileNumbersString(nullptr), QString());
}

bool tst_sms::useStandInRoutes()
{
    const auto route = [this](const char* method, const char* path, const char* handler) {
        return m_session.platform.setRoute({{"method", method}, {"path", path}, {"handler", handler}});
    };
    return route("GET", "/user/sms", "smsPage") && route("POST", "/user/sms", "smsSend")
           && route("GET", "/user/sms/{id}", "smsMessage");
}

void tst_sms::standInConfirmsEachDestination_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("confirmOrder");
    QTest::newRow("all before the reply, last number first") << "beforeReply" << QStringList();
    QTest::newRow("after the reply, out of order") << "manual" << QStringList{"0709876543", "0046701234567", "0701234567"};
}

// The stand-in confirms each destination of a send to three numbers (its
// last push carries the time), before the send's reply or after it in any
// order: the message is listed once, on top, confirmed, counted once.
void tst_sms::standInConfirmsEachDestination()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, confirmOrder);
    QVERIFY(useStandInRoutes());
    QVERIFY(m_session.platform.setSmsConfirmations(mode, "reverse", 0));
    QVERIFY(load());
    QCOMPARE(m_rig->rows(), zuv::sms::pageSize);
    const int all = m_rig->manager->allRowsCount();
    QVERIFY(all > zuv::sms::pageSize);
    const QString newest = m_rig->at(0)->id();

    // The send's reply and the two fetches of the message while unconfirmed.
    QSignalSpy answered(m_session.rest.get(), &QNetworkAccessManager::finished);
    QVERIFY(sendAndWait({"+46 70-123 45 67", "hello", "0701234567", "0709876543"}, true));
    WAIT_FOR(m_rig->rows() == zuv::sms::pageSize + 1);
    const QString id = m_rig->at(0)->id();
    for (const QString& destination : confirmOrder)
        QVERIFY(!m_session.platform.confirmSms(id, destination).isEmpty());
    // The pushes come over the socket, apart from the answers: wait for both.
    WAIT_FOR(answered.size() == 3 && m_rig->at(0)->confirmed().isValid());
    QCoreApplication::processEvents();
    QCOMPARE(m_session.platform.requestsTo("GET", smsPath + "/" + id).size(), 2);

    const messagePtr shown = m_rig->at(0);
    QCOMPARE(m_rig->rows(), zuv::sms::pageSize + 1);
    QCOMPARE(m_rig->at(1)->id(), newest);
    QVERIFY(shown->confirmed().isValid());
    QCOMPARE(shown->sender(), QString("Ostrand AB"));
    QCOMPARE(shown->body(), QString("Hi & bye €"));
    QCOMPARE(destinationsOf(*shown), (QStringList{"0046701234567", "0701234567", "0709876543"}));
    QCOMPARE(m_rig->manager->allRowsCount(), all + 1);
    QCOMPARE(m_rig->context.smsList.findIndex(id), 0);
}

QTEST_MAIN(tst_sms)
#include "tst_sms.moc"
