// The stand-in's demo SMS and message templates: the pages, the checks of a
// send, the confirmations per destination in each mode and order, and the
// template bodies.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/standinclient.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

namespace {

// Begins with an ampersand so that it can be appended straight to a body that already holds sender
// and text. The ascending order matters: the reverse mode is checked against it.
const QByteArray threeNumbers = "&numbers[0]=0049301&numbers[1]=0049302&numbers[2]=0049303";

// Keeps the order of the array, so comparing two results checks order as well as content. A
// message without destinations gives an empty list.
QStringList destinationsOf(const QJsonObject& message)
{
    QStringList numbers;
    for (const QJsonValue& destination : message["destinations"].toArray())
        numbers << destination["destination"].toString();
    return numbers;
}

} // namespace

// One platform process serves all the tests, and init resets it before each test function and each
// data row. The tests therefore rely on fixed seed data, such as 75 messages and the id 1600001,
// whatever an earlier test sent or deleted. Requests go through the client, while the process
// object sets the confirmation mode and plays the admin. Tests that expect pushed events call
// listen before the request that causes them.
class tst_demosms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pages();
    void sendChecks_data();
    void sendChecks();
    void confirmations_data();
    void confirmations();
    void manualConfirmations();
    void templateBodies();

private:
    // The count is the total and not the size of the page, so one row is enough to ask for. A
    // reply without a numeric count gives -1, which cannot pass for an empty list.
    int messageCount() { return m_client.send("GET", "/user/sms?limit=1").object()["count"].toInt(-1); }

    fakePlatformProcess m_platform;
    // Keeps a pointer to m_platform, which is declared first and so is built before the client and
    // destroyed after it.
    standInClient m_client{&m_platform};
};

void tst_demosms::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs without a
    // platform.
    QVERIFY2(m_platform.start({"--company-size", "200,100"}), qPrintable(m_platform.errorString()));
}

void tst_demosms::init()
{
    QVERIFY(m_platform.reset());
}

void tst_demosms::cleanup()
{
    // Qt Test calls this even when a failed check has left the test early, so the client is closed
    // on that path too.
    m_client.close();
}

// Two pages reach the 75 messages once, newest first; three wait for their confirmation.
void tst_demosms::pages()
{
    QList<QJsonObject> rows;
    // With 75 messages the offsets give 50, 25 and 0 rows. The last offset lies just past the end
    // and must still answer with the full count.
    for (int from : {0, 50, 75}) {
        const QJsonObject page =
            m_client.send("GET", "/user/sms?limit=50&order=DESC&limit_from=" + QString::number(from)).object();
        QCOMPARE(page["count"].toInt(), 75);
        for (const QJsonValue& row : page["sms"].toArray())
            rows << row.toObject();
    }
    QCOMPARE(rows.size(), 75);
    QSet<QString> ids;
    QStringList unconfirmed;
    // Times are compared as strings, which follows the clock only as long as they share one fixed
    // format. Equal times are allowed.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        ids.insert(rows[i]["id"].toString());
        QVERIFY(!destinationsOf(rows[i]).isEmpty());
        QVERIFY(!rows[i]["sender"].toString().isEmpty());
        if (rows[i]["confirmed"].isNull())
            unconfirmed << rows[i]["id"].toString();
        else
            QVERIFY(rows[i]["confirmed"].toString() >= rows[i]["added"].toString());
        if (i > 0)
            QVERIFY(rows[i - 1]["added"].toString() >= rows[i]["added"].toString());
    }
    // As many distinct ids as rows means that no message came twice across the page borders.
    QCOMPARE(ids.size(), 75);
    // Collected in page order, so this also fixes the order of the three unconfirmed messages.
    QCOMPARE(unconfirmed, (QStringList{"1600001", "1600002", "1600005"}));
    // A single message must equal its row in the list, member for member; index 2 holds the third
    // newest, 1600003.
    QCOMPARE(m_client.send("GET", "/user/sms/1600003").object(), rows[2]);
    QCOMPARE(m_client.send("GET", "/user/sms/99").status, 404);
    QCOMPARE(m_client.send("GET", "/user/sms?limit=0").status, 400);
}

// A refused send stores nothing; an accepted one answers the decoded message.
void tst_demosms::sendChecks_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("no number") << QByteArray("sender=Ostrand&body=Hi") << 400;
    // %2B decodes to a plus sign, which is refused in a destination, although the last row shows
    // it accepted in a sender.
    QTest::newRow("plus sign") << QByteArray("sender=Ostrand&body=Hi&numbers[0]=%2B49301") << 400;
    // The first number is valid, so this shows that one bad destination refuses the whole send.
    QTest::newRow("letter among digits") << QByteArray("sender=Ostrand&body=Hi&numbers[0]=0049301&numbers[1]=12a")
                                         << 400;
    QTest::newRow("empty body") << QByteArray("sender=Ostrand&body=&numbers[0]=0049301") << 400;
    QTest::newRow("empty sender") << QByteArray("sender=&body=Hi&numbers[0]=0049301") << 400;
    // The key is escaped as well: numbers%5B0%5D is numbers[0]. The value *100%2A2 decodes to
    // *100*2, and %E2%82%AC is the euro sign.
    QTest::newRow("escaped texts, a star")
        << QByteArray("sender=%2B4930555000&body=Hi%20%26%20bye%20%E2%82%AC&numbers%5B0%5D=*100%2A2") << 200;
}

void tst_demosms::sendChecks()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    // Manual mode keeps an accepted message unconfirmed, so the null check below does not depend
    // on timing.
    QVERIFY(m_platform.setSmsConfirmations("manual"));
    const standInClient::reply reply = m_client.send("POST", "/user/sms", body);
    QCOMPARE(reply.status, status);
    if (status != 200) {
        QVERIFY(!reply.object()["error"].toString().isEmpty());
        QCOMPARE(messageCount(), 75);
        return;
    }
    const QJsonObject sent = reply.object();
    QCOMPARE(sent["sender"].toString(), "+4930555000");
    QCOMPARE(sent["body"].toString(), QString::fromUtf8("Hi & bye €"));
    QCOMPARE(destinationsOf(sent), QStringList{"*100*2"});
    QVERIFY(sent["confirmed"].isNull());
    QVERIFY(sent["added"].toString().endsWith('Z'));
    QCOMPARE(messageCount(), 76);
    // The stored message leads the list and equals the answer to the send.
    QCOMPARE(m_client.send("GET", "/user/sms?limit=1").object()["sms"][0].toObject(), sent);
}

// Every destination is confirmed once; only the last push carries the time.
void tst_demosms::confirmations_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("before the reply") << "beforeReply";
    QTest::newRow("timed") << "timer";
}

void tst_demosms::confirmations()
{
    QFETCH(QString, mode);
    QVERIFY(m_platform.setSmsConfirmations(mode, "forward", 20));
    // Must come before the send, because in beforeReply mode the pushes go out before the reply is
    // in.
    QVERIFY(m_client.listen());
    const QJsonObject sent = m_client.send("POST", "/user/sms", "sender=Ostrand&body=Hi" + threeNumbers).object();
    // In this mode nothing may be pending once the reply has arrived. In timer mode some
    // destinations may still wait, so the check is left out there.
    if (mode == "beforeReply")
        QCOMPARE(m_platform.smsState()["pending"].toObject(), QJsonObject());
    QTRY_COMPARE_WITH_TIMEOUT(m_client.eventsNamed("SmsConfirmation").size(), 3, scaledMs(5000));
    const QList<QJsonObject> pushed = m_client.eventsNamed("SmsConfirmation");
    // A push holds the whole message with all three destinations, not just the one being
    // confirmed.
    for (const QJsonObject& payload : pushed) {
        QCOMPARE(payload["id"], sent["id"]);
        QCOMPARE(destinationsOf(payload), destinationsOf(sent));
    }
    QVERIFY(pushed[0]["confirmed"].isNull());
    QVERIFY(pushed[1]["confirmed"].isNull());
    QVERIFY(pushed[2]["confirmed"].isString());
    // The stored message ends up equal to the last push, including its time.
    QCOMPARE(m_client.send("GET", "/user/sms/" + sent["id"].toString()).object(), pushed[2]);
}

// Manual mode: nothing by itself; the admin confirms in the set order or a named destination.
void tst_demosms::manualConfirmations()
{
    QVERIFY(m_platform.setSmsConfirmations("manual", "reverse"));
    QVERIFY(m_client.listen());
    const QString id =
        m_client.send("POST", "/user/sms", "sender=Ostrand&body=Hi" + threeNumbers).object()["id"].toString();
    // Reverse order turns 0049301, 0049302, 0049303 around, so 0049303 is next in line.
    QCOMPARE(m_platform.smsState()["pending"][id].toArray(), QJsonArray({"0049303", "0049302", "0049301"}));
    // Without a number the next pending destination is taken, here 0049303.
    QVERIFY(m_platform.confirmSms(id)["confirmed"].isNull());
    QVERIFY(m_platform.confirmSms(id, "0049303").isEmpty()); // already confirmed
    // A named destination may be taken out of turn, which leaves only 0049302.
    QVERIFY(m_platform.confirmSms(id, "0049301")["confirmed"].isNull());
    QCOMPARE(m_platform.smsState()["pending"][id].toArray(), QJsonArray({"0049302"}));
    const QJsonObject last = m_platform.confirmSms(id);
    QVERIFY(last["confirmed"].isString());
    QVERIFY(m_platform.confirmSms(id).isEmpty());
    QVERIFY(m_platform.confirmSms("1600001").isEmpty()); // seeded: nobody waits for it
    // Of the six confirm calls three returned nothing, so three pushes are expected.
    QTRY_COMPARE_WITH_TIMEOUT(m_client.eventsNamed("SmsConfirmation").size(), 3, scaledMs(5000));
    QCOMPARE(m_client.eventsNamed("SmsConfirmation").last(), last);
}

// Create, change and remove with the form bodies; the checks refuse and change nothing.
void tst_demosms::templateBodies()
{
    // Hands back the raw body because the list is a JSON array at the top level, not an object.
    const auto list = [this] { return m_client.send("GET", "/user/messagetemplate").body; };
    const QJsonArray seeded = QJsonDocument::fromJson(list()).array();
    QCOMPARE(seeded.size(), 3);
    QCOMPARE(seeded[0].toObject(), (QJsonObject{{"id", "1700001"}, {"name", "Running late"},
                                                {"text", "I am running about 10 minutes late, sorry!"},
                                                {"type", "sms"}}));

    QCOMPARE(m_client.send("POST", "/user/messagetemplate", "type=sms&name=Greeting&text=").status, 400);
    QCOMPARE(m_client.send("POST", "/user/messagetemplate", "type=sms&name=&text=Hi").status, 400);
    const standInClient::reply created =
        m_client.send("POST", "/user/messagetemplate", "type=sms&name=Greeting&text=Hi%20%26%20bye");
    QCOMPARE(created.status, 200);
    const QString id = created.object()["id"].toString();
    // The answer holds the new id and nothing else, so the stored texts are read back from the
    // list.
    QCOMPARE(created.object(), QJsonObject({{"id", id}}));
    QCOMPARE(QJsonDocument::fromJson(list()).array().last().toObject(),
             (QJsonObject{{"id", id}, {"name", "Greeting"}, {"text", "Hi & bye"}, {"type", "sms"}}));

    QCOMPARE(m_client.send("PATCH", "/user/messagetemplate/" + id, "type=all&name=Hello&text=").status, 400);
    // The body is valid here, so the 404 comes from the unknown id alone.
    QCOMPARE(m_client.send("PATCH", "/user/messagetemplate/99", "type=all&name=Hello&text=Hi").status, 404);
    const standInClient::reply changed =
        m_client.send("PATCH", "/user/messagetemplate/" + id, "type=all&name=Hello%2C%20you&text=Hi%2Bbye");
    QCOMPARE(changed.status, 200);
    QCOMPARE(changed.object(), QJsonObject());
    QCOMPARE(QJsonDocument::fromJson(list()).array().last().toObject(),
             (QJsonObject{{"id", id}, {"name", "Hello, you"}, {"text", "Hi+bye"}, {"type", "all"}}));

    QCOMPARE(m_client.send("DELETE", "/user/messagetemplate/" + id).object(), QJsonObject());
    QCOMPARE(m_client.send("DELETE", "/user/messagetemplate/" + id).status, 404);
    // Comparing the whole list shows that the refused requests left no template behind and the
    // seeded ones are unchanged.
    QCOMPARE(QJsonDocument::fromJson(list()).array(), seeded);
}

QTEST_MAIN(tst_demosms)
#include "tst_demosms.moc"
