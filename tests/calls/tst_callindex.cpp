// The call a snapshot record merges into, found through the index: always
// the call findInList gives, also after rows change within the snapshot.
#include "base/list.h"
#include "calls/call.h"
#include "calls/callindex.h"
#include "calls/channel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

using callPointer = QSharedPointer<zuv::call>;

// The two SIP keys are written only when an argument is given, so a leg made as leg("l-a") parses
// from a record without them. State and account id are the same for each leg, which leaves the id
// and the SIP values as the only things to match on.
QJsonObject leg(const QString& id, int sipCallId = -1, const QString& dialogCallId = {})
{
    QJsonObject record{{"id", id}, {"state", 6}, {"pbx_account_id", "desk-1"}};
    if (sipCallId != -1)
        record.insert("pjsip_callid", sipCallId);
    if (!dialogCallId.isEmpty())
        record.insert("sip_callid", dialogCallId);
    return record;
}

// The GUID goes in through its setter, and only direction and legs come from the record. An empty
// array, as for "g-n", gives a call that only its GUID can find.
callPointer callWith(const QString& guid, const QJsonArray& legs)
{
    auto item = callPointer::create();
    item->setCallGuid(guid);
    item->parseFromJSON({{"direction", "IN"}, {"local", legs}});
    return item;
}

} // namespace

class tst_callindex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsWhatFindInListFinds_data();
    void findsWhatFindInListFinds();
};

void tst_callindex::findsWhatFindInListFinds_data()
{
    // Names what happens to the list between building the index and the look-up; empty leaves the
    // list as built.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QString>("legId");
    QTest::addColumn<int>("legSipCallId");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("sipCallId");
    // The row expected to be found, or -1 when no call matches.
    QTest::addColumn<int>("row");

    // The list: g-a/l-a (0), g-b/l-b SIP 7 (1), no GUID l-c SIP 9 + l-d SIP 11
    // with Call-ID d-11 (2), g-a again/l-e (3), g-e/l-b (4).
    QTest::newRow("by guid") << "" << "g-b" << "" << -1 << "" << -1 << 1;
    QTest::newRow("guid held twice: earlier row") << "" << "g-a" << "" << -1 << "" << -1 << 0;
    // The GUID names row 4 and the leg row 0; the answer is 0, so the lowest row wins whichever
    // key matched.
    QTest::newRow("guid and leg name two rows: earlier") << "" << "g-e" << "l-a" << -1 << "" << -1 << 0;
    QTest::newRow("leg id held twice: earlier row") << "" << "zz" << "l-b" << -1 << "" << -1 << 1;
    QTest::newRow("leg by its program call id") << "" << "" << "" << 11 << "" << 11 << 2;
    QTest::newRow("leg by its SIP Call-ID") << "" << "g-z" << "l-z" << -1 << "d-11" << -1 << 2;
    QTest::newRow("a Call-ID no leg has") << "" << "g-z" << "" << -1 << "d-7" << -1 << -1;
    QTest::newRow("SIP call by its program call id") << "" << "" << "" << -1 << "" << 9 << 2;
    // SIP id 11 belongs to the second leg of row 2. Given as a leg's id it finds that call, as
    // above, but given as the call's own id it finds nothing, while 9 does.
    QTest::newRow("a later leg's program call id is not the call's") << "" << "" << "" << -1 << "" << 11 << -1;
    QTest::newRow("nothing matches") << "" << "g-z" << "l-z" << 99 << "" << 99 << -1;
    QTest::newRow("legs changed: found by the new leg") << "change" << "g-z" << "l-n" << -1 << "" << -1 << 0;
    QTest::newRow("legs changed: the old leg is gone") << "change" << "g-z" << "l-a" << -1 << "" << -1 << -1;
    QTest::newRow("appended call") << "append" << "g-n" << "" << -1 << "" << -1 << 5;
    // Removing row 0 takes the first "g-a" away and moves the second from row 3 to row 2.
    QTest::newRow("rows shifted by a removal") << "remove" << "g-a" << "" << -1 << "" << -1 << 2;
}

void tst_callindex::findsWhatFindInListFinds()
{
    QFETCH(QString, change);
    QFETCH(QString, guid);
    QFETCH(QString, legId);
    QFETCH(int, legSipCallId);
    QFETCH(QString, dialog);
    QFETCH(int, sipCallId);
    QFETCH(int, row);

    zuv::list calls;
    calls.append(callWith("g-a", {leg("l-a")}));
    calls.append(callWith("g-b", {leg("l-b", 7)}));
    calls.append(callWith("", {leg("l-c", 9), leg("l-d", 11, "d-11")}));
    calls.append(callWith("g-a", {leg("l-e")}));
    calls.append(callWith("g-e", {leg("l-b")}));
    zuv::callIndex index(&calls);
    // Asked before any change, so the changed cases run on an index already in use and not on one
    // that first sees the final rows.
    QVERIFY(!index.find("g-z", {}, -1, {}, -1));

    // What a snapshot does between two records.
    if (change == "change") {
        calls.getAt(0)->update(callWith("g-a", {leg("l-n")}));
        // The call stays in its row and only its legs differ, so the index is told about it.
        // Appending and removing below need no such call.
        index.refresh(0);
    } else if (change == "append") {
        calls.append(callWith("g-n", {}));
    } else if (change == "remove") {
        calls.remove(0);
    }

    // Stays null when the row gives no leg detail, so findInList then has only the GUID and the
    // SIP id to go by.
    QSharedPointer<zuv::channel> given;
    if (!legId.isEmpty() || legSipCallId != -1 || !dialog.isEmpty()) {
        given = QSharedPointer<zuv::channel>::create();
        given->setId(legId);
        given->setSipCallId(legSipCallId);
        given->setDialogCallId(dialog);
    }
    // Neither a row nor the -1 of a miss, so a find that leaves it unwritten fails the comparison.
    int found = -2;
    const callPointer result = index.find(guid, legId, legSipCallId, dialog, sipCallId, &found);
    QCOMPARE(found, row);
    QCOMPARE(result, row < 0 ? callPointer() : calls.getAt(row).objectCast<zuv::call>());
    QCOMPARE(result, zuv::call::findInList(calls, guid, {}, given, sipCallId));
}

QTEST_GUILESS_MAIN(tst_callindex)
#include "tst_callindex.moc"
