// The stand-in's demo call history: pages per filter and search, removals,
// the missed-call counter, the record of an ended demo call and the admin's
// "Cdr" pushes.
#include "tests/fakeplatform/fakeplatformprocess.h"
#include "tests/fakeplatform/standinclient.h"
#include "tests/support/timescale.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

namespace {

// A missed row needs one of these and an incoming direction; filtersAndSearch checks both
// together.
const QStringList missedDispositions{"CANCEL", "ABANDON", "BUSY"};

// A row without a direction, or with one other than "OUT", counts as incoming. The tests use the
// answer to choose sides: the own number is src of an outgoing row and dst of an incoming one.
bool outgoing(const QJsonObject& row)
{
    return row["direction"].toString() == "OUT";
}

} // namespace

class tst_demohistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void filtersAndSearch_data();
    void filtersAndSearch();
    void seededRows();
    void removalsAndUnread();
    void endedCall_data();
    void endedCall();
    void adminCdr();

private:
    // The search goes into the URL as given, so the caller escapes it. show and search are filled
    // in by one arg() call, which doesn't look for place markers in the inserted text; "%2B" in a
    // search stays as it is.
    QJsonObject page(const QString& show, int from = 0, const QString& search = {})
    {
        return m_client
            .send("GET", QStringLiteral("/user/call/history?limit=50&order=DESC&limit_from=%1&show=%2&search=%3")
                             .arg(from)
                             .arg(show, search))
            .object();
    }
    // -1 stands for a reply without a numeric callhistory, so a failed request can't pass for a
    // count of zero.
    int unread() { return m_client.send("GET", "/unread").object()["callhistory"].toInt(-1); }

    fakePlatformProcess m_platform;
    // Holds a pointer to m_platform and so is declared after it: members are destroyed in reverse
    // order, the client before the process.
    standInClient m_client{&m_platform};
};

void tst_demohistory::initTestCase()
{
    QVERIFY2(m_platform.start({"--company-size", "200,100"}), qPrintable(m_platform.errorString()));
}

void tst_demohistory::init()
{
    // Qt Test runs this before each data row too, which is why every row of endedCall finds the
    // same next id and the same 4 unread.
    QVERIFY(m_platform.reset());
}

void tst_demohistory::cleanup()
{
    m_client.close();
}

// Pages of 50 reach every row of the filter once, newest first; count is
// the filter's total and show echoes the filter.
void tst_demohistory::filtersAndSearch_data()
{
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("search"); // as sent
    QTest::addColumn<QString>("holds");  // every row's src, dst or org_src, ignoring case
    QTest::newRow("all") << "all" << "" << "";
    QTest::newRow("outgoing") << "outgoing" << "" << "";
    QTest::newRow("incoming") << "incoming" << "" << "";
    QTest::newRow("missed") << "missed" << "" << "";
    QTest::newRow("internal") << "internal" << "" << "";
    QTest::newRow("number part, all") << "all" << "7000" << "7000";
    // search carries the plus as %2B, while holds has the decoded form, because it is compared
    // with the numbers in the returned rows.
    QTest::newRow("plus sign escaped, missed") << "missed" << "%2B4930777" << "+4930777";
    QTest::newRow("forwarded first caller") << "incoming" << "%2B4930888" << "+4930888";
}

void tst_demohistory::filtersAndSearch()
{
    QFETCH(QString, show);
    QFETCH(QString, search);
    QFETCH(QString, holds);
    QList<QJsonObject> rows;
    int count = -1;
    // The rows gathered so far are the next offset: for 130 rows the requests start at 0, 50 and
    // 100. An empty page ends the loop, so a count larger than the rows delivered fails the
    // comparison below instead of asking forever.
    do {
        const QJsonObject reply = page(show, int(rows.size()), search);
        QCOMPARE(reply["show"].toString(), show);
        // The unread number covers the whole history: it stays 4 whatever the filter or search.
        QCOMPARE(reply["unread_count"].toInt(), 4);
        count = reply["count"].toInt();
        const QJsonArray calls = reply["calls"].toArray();
        QVERIFY(calls.size() <= 50);
        for (const QJsonValue& row : calls)
            rows << row.toObject();
        if (calls.isEmpty())
            break;
    } while (rows.size() < count);
    QCOMPARE(rows.size(), count);
    // Without any row the checks in the loop below would pass untested.
    QVERIFY(count > 0);
    QSet<QString> ids;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject& row = rows[i];
        ids.insert(row["id"].toString());
        // The dates are compared as text; two calls with the same date may stand in either order.
        if (i > 0)
            QVERIFY(rows[i - 1]["calldate"].toString() >= row["calldate"].toString());
        if (show == "outgoing")
            QVERIFY(outgoing(row));
        if (show == "incoming")
            QVERIFY(!outgoing(row));
        if (show == "missed")
            QVERIFY(!outgoing(row) && missedDispositions.contains(row["disposition"].toString()));
        // The other party is dst of an outgoing call and src of an incoming one; in an internal
        // call it has a user id as well.
        if (show == "internal")
            QVERIFY(!row[outgoing(row) ? "dst_pbx_user_id" : "src_pbx_user_id"].isNull());
        // The spaces keep a search from matching across the end of one number and the start of the
        // next. An empty holds fits every row.
        const QString numbers = row["src"].toString() + ' ' + row["dst"].toString() + ' ' + row["org_src"].toString();
        QVERIFY2(numbers.contains(holds), qPrintable(numbers));
    }
    // Ids are collected in a set, so a row delivered on two pages makes it smaller than count.
    QCOMPARE(ids.size(), count);
    if (show == "all" && search.isEmpty())
        QCOMPARE(count, 130);
    QCOMPARE(m_client.send("GET", "/user/call/history?show=unanswered").status, 400);
}

// The rows the clients' tests rely on: the transcripts, forwarded calls, contacts, the own side.
void tst_demohistory::seededRows()
{
    QList<QJsonObject> rows;
    // Three pages of 50 cover the 130 seeded rows. The positions checked below count from the
    // newest row.
    for (int from : {0, 50, 100}) {
        for (const QJsonValue& row : page("all", from)["calls"].toArray())
            rows << row.toObject();
    }
    QCOMPARE(rows[2]["transcript_id"].toString(), "tr-9102");
    QCOMPARE(rows[5]["transcript_id"].toString(), "tr-9103");
    QCOMPARE(rows[9]["transcript_status"].toString(), "error");
    int forwarded = 0;
    int contacts = 0;
    for (const QJsonObject& row : rows) {
        QCOMPARE(row[outgoing(row) ? "src" : "dst"].toString(), "101");
        forwarded += row["org_src"] != row["src"];
        contacts += row["remote_pbx_contact_id"].isString();
        // toInt() gives 0 for a string, so the type is checked before the value is used.
        QVERIFY(row["billsec"].isDouble());
        // Holds for the seeded rows only: a call that endedCall answers and ends at once is
        // "ANSWER" with a billsec of 0.
        QCOMPARE(row["billsec"].toInt() > 0, row["disposition"].toString() == "ANSWER");
    }
    QVERIFY(forwarded >= 3);
    QVERIFY(contacts >= 3);
}

void tst_demohistory::removalsAndUnread()
{
    // Listening starts before the first change, so that its event can't be missed.
    QVERIFY(m_client.listen());
    QCOMPARE(unread(), 4);
    QCOMPARE(m_client.send("POST", "/unread/callhistory/all").object(), QJsonObject());
    // Compares the whole list: exactly one event, holding nothing but the new count.
    QTRY_COMPARE_WITH_TIMEOUT(m_client.eventsNamed("UnreadCount"),
                              QList<QJsonObject>{QJsonObject({{"callhistory", 0}})}, scaledMs(5000));
    QCOMPARE(unread(), 0);

    QCOMPARE(m_client.send("DELETE", "/call/history/1800001").object(), QJsonObject());
    QCOMPARE(m_client.send("DELETE", "/call/history/1800001").status, 404);
    const QJsonObject after = page("all");
    QCOMPARE(after["count"].toInt(), 129);
    // The newest row was removed, so the next id moves to the top.
    QCOMPARE(after["calls"][0]["id"].toString(), "1800002");

    // Pushed without a direction, the "BUSY" record still counts as missed: the counter goes from
    // 0 to 1. Clearing the history below then has an unread call to take away.
    QVERIFY(!m_platform.pushCdr({{"disposition", "BUSY"}}).isEmpty());
    QCOMPARE(unread(), 1);
    QCOMPARE(m_client.send("DELETE", "/user/call/history").object(), QJsonObject());
    QCOMPARE(page("all")["count"].toInt(), 0);
    QCOMPARE(unread(), 0);
}

// However a call leaves the list, it becomes the newest record and "Cdr" follows "UserCalls".
void tst_demohistory::endedCall_data()
{
    QTest::addColumn<QJsonObject>("call");
    QTest::addColumn<QString>("ending"); // "admin", "hangup" or "answer, hangup"
    QTest::addColumn<QString>("disposition");
    QTest::addColumn<int>("unreadAdded");
    const QJsonArray caller{QJsonObject{{"number", "+4930111222"}, {"pbx_contact_id", "50003"}}};
    QTest::newRow("incoming, never answered") << QJsonObject{{"direction", "IN"}, {"remote", caller}} << "admin"
                                              << "CANCEL" << 1;
    QTest::newRow("incoming, answered, hung up")
        << QJsonObject{{"direction", "IN"}, {"remote", caller}} << "answer, hangup" << "ANSWER" << 0;
    QTest::newRow("outgoing, talking") << QJsonObject{{"direction", "OUT"}, {"remote", caller}} << "hangup"
                                       << "ANSWER" << 0;
    // Sets the own leg's state, so the call isn't up when it ends. The row above leaves local out,
    // and its outgoing call counts as answered.
    const QJsonArray ringing{QJsonObject{{"state", 4}}};
    QTest::newRow("outgoing, never picked up")
        << QJsonObject{{"direction", "OUT"}, {"remote", caller}, {"local", ringing}} << "admin" << "NOANSWER" << 0;
}

void tst_demohistory::endedCall()
{
    QFETCH(QJsonObject, call);
    QFETCH(QString, ending);
    QFETCH(QString, disposition);
    QFETCH(int, unreadAdded);
    QVERIFY(m_client.listen());
    const QString guid = m_platform.putCall(call);
    QVERIFY(!guid.isEmpty());
    // The hangup and the answer address the user's own leg by its channel id, which the call's
    // guid leads to.
    const QString channel = m_platform.calls()[fakePlatformProcess::defaultToken][guid]["local"][0]["id"].toString();
    // "answer, hangup" matches both this test and the next one, "hangup" only the next, and
    // "admin" neither, which leaves the ending to endCall().
    if (ending.startsWith("answer"))
        QCOMPARE(m_client.send("POST", "/channel/" + channel + "/answer").status, 200);
    if (ending.endsWith("hangup"))
        QCOMPARE(m_client.send("DELETE", "/channel/" + channel).status, 200);
    else
        QCOMPARE(m_platform.endCall(guid), 1);

    QTRY_COMPARE_WITH_TIMEOUT(m_client.eventsNamed("Cdr").size(), 1, scaledMs(5000));
    // With a single "Cdr" received, being last means that the events of the call itself came
    // before it.
    QCOMPARE(m_client.eventNames().last(), "Cdr");
    const QJsonObject row = m_client.eventsNamed("Cdr")[0];
    QCOMPARE(row["call_guid"].toString(), guid);
    QCOMPARE(row["direction"], call["direction"]);
    QCOMPARE(row["disposition"].toString(), disposition);
    QCOMPARE(row[outgoing(row) ? "dst" : "src"].toString(), "+4930111222");
    QCOMPARE(row[outgoing(row) ? "src" : "dst"].toString(), "101");
    QCOMPARE(row["remote_pbx_contact_id"].toString(), "50003");
    QCOMPARE(row["billsec"].toInt(), 0); // ended within the second
    QCOMPARE(row["id"].toString(), "1800131");
    // The pushed record and the listed one must be equal in every field, not only in those checked
    // above.
    QCOMPARE(page("all")["calls"][0].toObject(), row);
    QCOMPARE(unread(), 4 + unreadAdded);
}

// A pushed record is filled and stored; the same id again changes that record in place.
void tst_demohistory::adminCdr()
{
    QVERIFY(m_client.listen());
    const QJsonObject added = m_platform.pushCdr({{"direction", "IN"}, {"disposition", "CANCEL"}, {"src", "+4930111"}});
    QCOMPARE(added["id"].toString(), "1800131");
    QVERIFY(added["dst_pbx_user_id"].isNull());
    QVERIFY(!added["call_guid"].toString().isEmpty());
    QCOMPARE(unread(), 5);
    // The id is sent as a number though rows carry it as a string. Only the fields named here
    // change; src and calldate keep their first values.
    const QJsonObject changed = m_platform.pushCdr({{"id", 1800131}, {"disposition", "ANSWER"}, {"billsec", 12}});
    QCOMPARE(changed["src"].toString(), "+4930111");
    QCOMPARE(changed["disposition"].toString(), "ANSWER");
    QCOMPARE(changed["calldate"], added["calldate"]);
    // The record was counted as a missed call when it was added, and turning it into an answered
    // one doesn't take that back.
    QCOMPARE(unread(), 5);
    const QJsonObject listed = page("all");
    // 130 seeded rows and one added; the second push must not make it 132.
    QCOMPARE(listed["count"].toInt(), 131);
    QCOMPARE(listed["calls"][0].toObject(), changed);
    QTRY_COMPARE_WITH_TIMEOUT(m_client.eventsNamed("Cdr"), (QList<QJsonObject>{added, changed}), scaledMs(5000));
    // An unknown direction is refused, which shows as an empty record.
    QVERIFY(m_platform.pushCdr({{"direction", "sideways"}}).isEmpty());
}

QTEST_MAIN(tst_demohistory)
#include "tst_demohistory.moc"
