// The call item without the network: call records as the platform's
// snapshots give them, the merge of a newer snapshot into the kept call,
// the look-ups the call list uses and the names the views show.
#include "calls/call.h"
#include "calls/callcontact.h"
#include "calls/channel.h"
#include "calls/jsonrecord.h"
#include "tests/calls/callsfixtures.h"
#include "tests/calls/directoryentry.h"
#include "tests/support/logtail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

using callPointer = QSharedPointer<zuv::call>;

// The records of a "/user/calls" snapshot by call GUID.
QJsonObject snapshot(const QString& name)
{
    // Text that is no JSON object ends as an empty object here, without an error; the tests then
    // fail on the values they expect.
    return QJsonDocument::fromJson(callsFixture(name)).object().value("calls").toObject();
}

// Overload for a proxy view, whose rows are counted with rowCount(); the order is the view's own.
QStringList ids(const zuv::listProxy& view)
{
    QStringList result;
    for (int row = 0; row < view.rowCount(); ++row)
        result.append(view.getAt(row)->id());
    return result;
}

// With sipCallId at -1 the "pjsip_callid" key is left out altogether, which is how a snapshot
// shows a leg without a program call id.
QJsonObject leg(const QString& id, int state, int sipCallId = -1)
{
    QJsonObject record{{"id", id}, {"state", state}, {"pbx_account_id", "acc-soft"}};
    if (sipCallId != -1)
        record.insert("pjsip_callid", sipCallId);
    return record;
}

// The log separates its fields with the byte 0x1f. For "unreadable value" and "hold: null" the
// line holds the class, the description and the data in that order. The space after each escape
// belongs to the format and also ends the hex escape.
QByteArray warningLine(const QString& description, const QString& data)
{
    return ("class zuv::call\x1f " + description + "\x1f " + data).toUtf8();
}

} // namespace

// Most checks build a call with parsed() or fromFixture() and compare it with a row of the
// matching _data() function. Qt Test runs the slots in the order declared here and calls init()
// before each data row. The directory in m_fixture is filled once and shared by all tests, so a
// change to one of its entries lasts into the tests that follow.
class tst_call : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void parse_data();
    void parse();
    void malformedRecords_data();
    void malformedRecords();
    void updateInPlace();
    void updateMergesLegBySipCallId();
    void updateOfOtherValues_data();
    void updateOfOtherValues();
    void updateRefusesMissingCall();
    void findInList_data();
    void findInList();
    void channelLookUps();
    void names_data();
    void names();
    void avatar_data();
    void avatar();

private:
    // A fresh call parsed from one record, as the owner of the call list
    // makes it; its parties' entries come from the fixture's directory.
    callPointer parsed(const QJsonObject& record, const QString& guid = QString());
    // Takes a GUID of usercalls.json; the malformed records go through parsed() directly.
    callPointer fromFixture(const QString& guid);

    // Each parsed call is given the address of this fixture's context, so the fixture is a member
    // that outlives the calls of a single test.
    directoryFixture m_fixture;
};

callPointer tst_call::parsed(const QJsonObject& record, const QString& guid)
{
    auto item = callPointer::create(&m_fixture.context);
    // The snapshot keys its records by GUID, so the GUID is handed over beside the record.
    item->setCallGuid(guid);
    item->parseFromJSON(record);
    return item;
}

callPointer tst_call::fromFixture(const QString& guid)
{
    // A GUID the file lacks gives an empty record and so a call with default values, not a failure
    // at this point.
    return parsed(snapshot("usercalls.json").value(guid).toObject(), guid);
}

void tst_call::initTestCase()
{
    // avatar() expects its platform image address below this base. The "invalid" top-level domain
    // is reserved and never resolves, so a stray request could reach no server.
    qputenv("ZUV_API_URL", "https://api.example.invalid/v1");
    // The "u7" before the underscore returns in the image path that avatar() expects.
    m_fixture.directory.append(entryDouble::person("u7_user", "Ada", "Lundqvist"));
    // The extensions let a remote party be found by number. No entry has 202, which is why names()
    // expects that party as a bare number.
    m_fixture.directory.append(entryDouble::person("c5_contact", "Reception", "", "200"));
    m_fixture.directory.append(entryDouble::person("c6_contact", "Bo", "Ekman", "201"));
}

// Every test sees the warnings of its own records.
void tst_call::init()
{
    // A key warns once per class, so without this reset the "wrong types" row would miss
    // "duration" because the "nulls" row had reported it already.
    zuv::jsonRecord::forgetReports();
}

// The guid column picks the record. QTEST in parse() fetches the other columns by name, so a
// column's name and type must change together with the check that reads it.
void tst_call::parse_data()
{
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QDateTime>("added");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("talktime");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<int>("holdDuration");
    QTest::addColumn<QString>("recordingId");
    QTest::addColumn<int>("recordingDuration");
    QTest::addColumn<QString>("atxferId");
    QTest::addColumn<QStringList>("channels");
    // An empty string stands for no active channel, as parse() turns a null pointer into one.
    QTest::addColumn<QString>("activeChannel");
    QTest::addColumn<QStringList>("ringChannels");
    QTest::addColumn<bool>("isIncoming");
    // -1 means that no leg carries a program call id; parse() derives the expected isSipCall()
    // from it.
    QTest::addColumn<int>("sipCallId");
    QTest::addColumn<int>("callContacts");
    QTest::addColumn<QString>("contactNumber");
    QTest::addColumn<QString>("transcriptionId");

    // A default-constructed date is invalid, which is what a call without a readable "added"
    // reports.
    const QDateTime none;
    // Legs that ring for this user on the softphone and on a desk phone the
    // platform may answer: both can be answered.
    QTest::newRow("incoming ringing") << "c-in-ring" << "IN" << QDateTime({2026, 12, 15}, {3, 0}, Qt::UTC) << 12 << 0
                                      << false << 0 << "" << 0 << "" << QStringList{"ch-soft", "ch-desk"} << ""
                                      << QStringList{"ch-soft", "ch-desk"} << true << 101 << 1 << "+46701234567"
                                      << "tr-1";
    // Two legs in conversation: the later one is the active channel.
    QTest::newRow("two legs up") << "c-out-up" << "OUT" << QDateTime({2026, 12, 15}, {1, 55, 10}, Qt::UTC) << 95
                                 << 80 << true << 30 << "rec-9" << 7 << "ax-1" << QStringList{"ch-a", "ch-b"} << "ch-b"
                                 << QStringList{} << false << 102 << 1 << "0317654321" << "";
    // An empty hold object still means held.
    QTest::newRow("empty hold, conference") << "c-conf" << "IN" << none << 0 << 0 << true << 0 << "" << 0 << ""
                                            << QStringList{"ch-c"} << "ch-c" << QStringList{} << false << -1 << 3
                                            << "200" << "";
    // A desk-phone leg the platform may not answer ("answer": false) is
    // not answerable here, so the call is not shown as incoming.
    QTest::newRow("desk phone not answerable") << "c-desk-ring" << "IN" << none << 0 << 0 << false << 0 << "" << 0
                                               << "" << QStringList{"ch-d"} << "" << QStringList{} << false << -1 << 1
                                               << "300" << "";
    // An outgoing call rings at the far end: nothing to answer; an
    // unreadable duration gives -1, a missing talk time stays 0.
    QTest::newRow("outgoing ringing") << "c-out-ring" << "OUT" << none << -1 << 0 << false << 0 << "" << 0 << ""
                                      << QStringList{"ch-e"} << "" << QStringList{} << false << 100 << 0 << "" << "";
}

void tst_call::parse()
{
    QFETCH(QString, guid);
    const callPointer subject = fromFixture(guid);

    QTEST(subject->direction(), "direction");
    QTEST(subject->added(), "added");
    QTEST(subject->duration(), "duration");
    QTEST(subject->talktime(), "talktime");
    QTEST(subject->hold(), "hold");
    QTEST(subject->holdDuration(), "holdDuration");
    QTEST(subject->recordingId(), "recordingId");
    QTEST(subject->recordingDuration(), "recordingDuration");
    QTEST(subject->atxferId(), "atxferId");
    QTEST(ids(*subject->channels()), "channels");
    // activeChannel() is null when no leg is in conversation, so the id is read only behind this
    // test.
    QTEST(subject->activeChannel() ? subject->activeChannel()->id() : QString(), "activeChannel");
    QTEST(ids(*subject->ringChannels()), "ringChannels");
    QTEST(subject->isIncoming(), "isIncoming");
    QTEST(subject->sipCallId(), "sipCallId");
    // The two must agree for every record: 101 makes it a softphone call, -1 does not.
    QCOMPARE(subject->isSipCall(), subject->sipCallId() != -1);
    QTEST(subject->callContacts()->count(), "callContacts");
    QTEST(subject->contactNumber(), "contactNumber");
    QTEST(subject->transcriptionId(), "transcriptionId");
    // The first contact exists exactly when the contact list has a row; "c-out-ring" covers the
    // empty list.
    QCOMPARE(subject->firstCallContact() != nullptr, subject->callContacts()->count() > 0);
    // A call that was only parsed is nobody's: it fetches nothing.
    QVERIFY(!subject->isAncestor());
}

void tst_call::malformedRecords_data()
{
    QTest::addColumn<QString>("guid");
    // Each entry is the key and the JSON type that was found there, as in "hold: null".
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<int>("holdDuration");
    QTest::addColumn<QStringList>("channels");
    QTest::addColumn<QString>("activeChannel");
    QTest::addColumn<int>("callContacts");

    // A null counts as unreadable, not as missing: the duration becomes -1, where a missing number
    // stays 0. A null hold means not held.
    QTest::newRow("nulls") << "nulls"
                           << QStringList{"duration: null", "talktime: null", "hold: null", "recording: null",
                                          "atxfer: null", "local: null", "remote: null"}
                           << "" << -1 << false << 0 << QStringList{} << "" << 0;
    // Of the wrong types for hold only an object would count as held, so the string here gives
    // false and the hold duration stays 0.
    QTest::newRow("wrong types") << "wrong-types"
                                 << QStringList{"added: number", "did: array", "direction: object",
                                                "duration: boolean", "talktime: number", "hold: string",
                                                "recording: number", "atxfer: array", "local: object",
                                                "remote: string"}
                                 << "" << -1 << false << 0 << QStringList{} << "" << 0;
    // Unreadable parts of nested records and lists are skipped; the rest is
    // read. A key warns once per class: the recording's duration no more.
    QTest::newRow("bad nested values") << "bad-nested"
                                       << QStringList{"duration: string", "id: object", "local: array",
                                                      "remote: array"}
                                       << "IN" << 0 << true << -1 << QStringList{"ch-ok"} << "ch-ok" << 1;
    // The value has the right type but cannot be read as a date, so it warns as "string" and the
    // date stays invalid. The rest of the record is read as usual.
    QTest::newRow("not a date") << "not-a-date" << QStringList{"added: string"} << "OUT" << 0 << false << 0
                                << QStringList{} << "" << 0;
}

void tst_call::malformedRecords()
{
    QFETCH(QString, guid);
    QFETCH(QStringList, warnings);

    // Must exist before the record is parsed, because the warnings are written during the parse.
    logTail log;
    const callPointer subject = parsed(snapshot("usercalls-malformed.json").value(guid).toObject(), guid);

    QTEST(subject->direction(), "direction");
    QTEST(subject->duration(), "duration");
    QTEST(subject->hold(), "hold");
    QTEST(subject->holdDuration(), "holdDuration");
    QTEST(ids(*subject->channels()), "channels");
    QTEST(subject->activeChannel() ? subject->activeChannel()->id() : QString(), "activeChannel");
    QTEST(subject->callContacts()->count(), "callContacts");
    // Holds for every row, whether "added" is missing, of the wrong type or no date, so it needs
    // no column.
    QVERIFY(!subject->added().isValid());
    QCOMPARE(subject->firstCallContact() != nullptr, subject->callContacts()->count() > 0);
    const QByteArray text = log.text();
    // Looks for each expected line anywhere in the log; their order does not matter, and the whole
    // log is printed when one is absent.
    for (const QString& warning : warnings)
        QVERIFY2(text.contains(warningLine("unreadable value", warning)), qPrintable(warning + "\n" + text));
}

// The kept call takes a newer snapshot in place: the call list's row and the
// channel's row show the new values, the channel objects stay, a leg the
// snapshot lacks goes, and the active channel is the kept call's own leg,
// never the copy's object that is dropped after the merge.
void tst_call::updateInPlace()
{
    zuv::list calls;
    const callPointer kept = fromFixture("c-in-ring");
    calls.append(kept);
    // Held to prove later that the merge changed this very object and did not put a new one in its
    // place.
    const QSharedPointer<zuv::listItem> softLeg = kept->channels()->getById("ch-soft");
    QVERIFY(softLeg);

    // Starts from the kept call's own record, so that only the talk time and the legs differ.
    // "ch-desk" is left out and has to disappear; "ch-soft" goes from ringing to up under the same
    // id and program call id.
    QJsonObject record = snapshot("usercalls.json").value("c-in-ring").toObject();
    record["talktime"] = 4;
    record["local"] = QJsonArray{leg("ch-soft", zuv::ChannelStatus::Up, 101)};
    const callPointer copy = parsed(record, "c-in-ring");
    // The copy needs an active channel of its own, or the comparison of the two pointers after the
    // merge would prove nothing.
    QVERIFY(copy->activeChannel());

    // The spies are attached before the merge, since they record only what is emitted from then
    // on.
    QSignalSpy callRows(&calls, &zuv::list::dataChanged);
    QSignalSpy legRows(kept->channels(), &zuv::list::dataChanged);
    QSignalSpy answered(kept.data(), &zuv::call::answered);
    QSignalSpy changed(kept.data(), &zuv::listItem::dataChanged);
    QVERIFY(kept->update(copy));

    // One signal for the whole merge, although the talk time, the legs and the active channel all
    // changed.
    QCOMPARE(changed.size(), 1);
    QVERIFY(!callRows.isEmpty());
    // The row still hands out the same object, so a delegate holding it needs no new item.
    QCOMPARE(calls.data(calls.index(0), zuv::list::ListItemRole).value<zuv::listItem*>(), kept.data());
    QCOMPARE(kept->talktime(), 4);
    QCOMPARE(ids(*kept->channels()), QStringList{"ch-soft"});
    // Compares the shared pointers, not the ids: the leg object itself has stayed.
    QCOMPARE(kept->channels()->getAt(0), softLeg);
    QVERIFY(!legRows.isEmpty());
    // Reads the status by property name through the model role, the way a QML delegate reaches it.
    QCOMPARE(kept->channels()->data(kept->channels()->index(0), zuv::list::ListItemRole).value<zuv::listItem*>()
                 ->property("status")
                 .toInt(),
             int(zuv::ChannelStatus::Up));
    QCOMPARE(kept->activeChannel(), softLeg.data());
    QVERIFY(kept->activeChannel() != copy->activeChannel());
    // Going from no active channel to one counts as the answer; the signal carries the call's
    // direction.
    QCOMPARE(answered.size(), 1);
    QCOMPARE(answered.at(0).at(0).toString(), QString("IN"));
    // A leg in conversation rings no longer, so the ring view empties and the call stops being
    // incoming.
    QCOMPARE(ids(*kept->ringChannels()), QStringList{});
    QVERIFY(!kept->isIncoming());

    // The same answer again is no new answer.
    QVERIFY(kept->update(parsed(record, "c-in-ring")));
    // The leg was active before this merge already, so the count stays at 1.
    QCOMPARE(answered.size(), 1);
    QCOMPARE(kept->activeChannel(), softLeg.data());
}

// A softphone call the platform had not listed yet has a leg known only by
// its program call id; the platform's leg with that id is the same leg.
void tst_call::updateMergesLegBySipCallId()
{
    auto kept = callPointer::create();
    auto sipLeg = QSharedPointer<zuv::channel>::create();
    // Only the program call id is set; the leg's id stays unset until the platform's snapshot
    // brings "ch-9".
    sipLeg->setSipCallId(100);
    sipLeg->setStatus(zuv::ChannelStatus::Ringing);
    kept->channels()->append(sipLeg);

    // The id "ch-9" is unknown to the kept call, so 100 is the only thing that can match the two
    // legs. Without that match the list would end with a different object.
    QVERIFY(kept->update(parsed({{"direction", "OUT"}, {"local", QJsonArray{leg("ch-9", 4, 100)}}})));
    QCOMPARE(ids(*kept->channels()), QStringList{"ch-9"});
    // The leg took over the platform's id and remained the same object.
    QCOMPARE(kept->channels()->getAt(0), sipLeg);

    // Later snapshots find the leg by its id, without the program call id.
    QVERIFY(kept->update(parsed({{"direction", "OUT"}, {"local", QJsonArray{leg("ch-9", 6)}}})));
    QCOMPARE(kept->channels()->getAt(0), sipLeg);
    QCOMPARE(kept->channels()->count(), 1);
    // The second snapshot names no program call id, and the merge must not overwrite the known 100
    // with -1.
    QCOMPARE(kept->sipCallId(), 100);
    QCOMPARE(kept->activeChannel(), sipLeg.data());

    // The softphone layer below reads the id and calls the device slots by name.
    QCOMPARE(kept->property("sipCallId"), QVariant(100));
    // indexOfSlot() wants the full signature and returns -1 when there is no such slot. A rename
    // or another parameter type is caught here and not by the compiler.
    for (const char* slot : {"setMicrophone(QString)", "setSpeakers(QString)"})
        QVERIFY2(kept->metaObject()->indexOfSlot(slot) >= 0, slot);
}

void tst_call::updateOfOtherValues_data()
{
    QTest::addColumn<QJsonObject>("keptRecord");
    QTest::addColumn<QJsonObject>("copyRecord");
    QTest::addColumn<QString>("transcriptionId");
    QTest::addColumn<QStringList>("contactNumbers");
    QTest::addColumn<QString>("firstNumber");
    QTest::addColumn<QString>("activeChannel");
    // What hold() must give after the merge, not before it.
    QTest::addColumn<bool>("hold");

    const QJsonArray two{QJsonObject{{"number", "1"}}, QJsonObject{{"number", "2"}}};
    // Both leg lists use the id "ch-1", so the merge meets the same leg and only its state
    // differs.
    const QJsonArray up{leg("ch-1", zuv::ChannelStatus::Up)};
    const QJsonArray ringing{leg("ch-1", zuv::ChannelStatus::Ring)};
    // Absent keys leave the kept call's transcript and parties alone: a snapshot without "remote"
    // does not empty the contact list.
    QTest::newRow("copy without transcript or parties keeps them")
        << QJsonObject{{"transcript_id", "t1"}, {"remote", two}, {"local", up}}
        << QJsonObject{{"local", up}} << "t1" << QStringList{"1", "2"} << "1" << "ch-1" << false;
    // The lists are not joined: parties 1 and 2 followed by a copy with party 3 leave only 3, and
    // the first number follows.
    QTest::newRow("copy's parties and transcript replace them")
        << QJsonObject{{"transcript_id", "t1"}, {"remote", two}}
        << QJsonObject{{"transcript_id", "t2"}, {"remote", QJsonArray{QJsonObject{{"number", "3"}}}}} << "t2"
        << QStringList{"3"} << "3" << "" << false;
    // A copy without a leg in conversation ends the kept call's.
    QTest::newRow("copy without active channel clears it")
        << QJsonObject{{"local", up}, {"hold", QJsonObject{}}} << QJsonObject{{"local", ringing}} << ""
        << QStringList{} << "" << "" << false;
    // Unlike the transcript, hold is taken over even when the copy lacks it. The row above shows
    // it going: held before by an empty object, false after a copy without the key.
    QTest::newRow("hold comes and goes with the snapshot")
        << QJsonObject{} << QJsonObject{{"hold", QJsonObject{{"duration", 3}}}} << "" << QStringList{} << "" << ""
        << true;
}

void tst_call::updateOfOtherValues()
{
    QFETCH(QJsonObject, keptRecord);
    QFETCH(QJsonObject, copyRecord);
    QFETCH(QStringList, contactNumbers);

    const callPointer kept = parsed(keptRecord, "g");
    const callPointer copy = parsed(copyRecord, "g");
    // Set on the copy alone, so the check at the end can pass only if the merge carries the mark
    // over.
    copy->setDeprecated(true);
    QVERIFY(kept->update(copy));

    QTEST(kept->transcriptionId(), "transcriptionId");
    QStringList numbers;
    // Read by property name, since the list hands out its rows as plain list items.
    for (int row = 0; row < kept->callContacts()->count(); ++row)
        numbers.append(kept->callContacts()->getAt(row)->property("number").toString());
    QCOMPARE(numbers, contactNumbers);
    // Without parties the number is an empty string.
    QTEST(kept->contactNumber(), "firstNumber");
    // After a replacement the first contact must be row 0 of the kept call's own list, not a
    // contact of the copy or one that was removed. Rows without parties have nothing to compare.
    if (kept->firstCallContact())
        QCOMPARE(kept->callContacts()->getAt(0).data(), kept->firstCallContact());
    QTEST(kept->activeChannel() ? kept->activeChannel()->id() : QString(), "activeChannel");
    // The active channel must be found in the kept call's own list under its id, as the same
    // object.
    if (kept->activeChannel())
        QCOMPARE(kept->channels()->getById(kept->activeChannel()->id()).data(), kept->activeChannel());
    QTEST(kept->hold(), "hold");
    // The snapshot's deprecated mark travels with it.
    QVERIFY(kept->deprecated());
}

void tst_call::updateRefusesMissingCall()
{
    const callPointer kept = fromFixture("c-out-up");
    logTail log;
    QSignalSpy changed(kept.data(), &zuv::listItem::dataChanged);
    // A null pointer is refused with false and a warning.
    QVERIFY(!kept->update({}));
    // A channel is a list item too, but not a call; it is refused the same way and nothing is read
    // from it.
    QVERIFY(!kept->update(QSharedPointer<zuv::channel>::create()));
    // A refused merge must leave no trace: no signal, and the duration still 95 as the fixture
    // gave it.
    QVERIFY(changed.isEmpty());
    QCOMPARE(kept->duration(), 95);
    // The warning has no data, so the expected text ends after the last separator and its space.
    QVERIFY(log.text().contains(warningLine("update: item pointer is null", "")));
}

void tst_call::findInList_data()
{
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("channelId");
    QTest::addColumn<int>("channelSipCallId");
    QTest::addColumn<int>("sipCallId");
    // The expected row in the list; -1 when no call matches.
    QTest::addColumn<int>("row");

    // The list: c-out-up (0), c-in-ring (1), a call without GUID (2).
    QTest::newRow("by guid") << "c-in-ring" << "" << "" << -1 << -1 << 1;
    // The GUID belongs to row 1 and the number to row 0. Each call is tested against all criteria
    // before the next one is looked at, so the number's match in row 0 wins over the GUID further
    // down.
    QTest::newRow("list order decides") << "c-in-ring" << "0317654321" << "" << -1 << -1 << 0;
    QTest::newRow("by channel id") << "" << "" << "ch-soft" << -1 << -1 << 1;
    // 102 is the program call id of a leg of "c-out-up"; it is given through the channel, while
    // the next row gives 101 as the plain argument.
    QTest::newRow("by channel's program call id") << "" << "" << "" << 102 << -1 << 0;
    QTest::newRow("by program call id") << "" << "" << "" << -1 << 101 << 1;
    QTest::newRow("by first remote number") << "" << "+46701234567" << "" << -1 << -1 << 1;
    // The call in row 2 has neither a GUID nor a number. Were empty values compared, it would
    // match here; they count as not given, just like -1.
    QTest::newRow("empty guid and number match no call without them") << "" << "" << "" << -1 << -1 << -1;
    // Values that are given but match nothing also end in -1.
    QTest::newRow("unknown everything") << "zz" << "999" << "ch-zz" << 103 << 103 << -1;
}

void tst_call::findInList()
{
    QFETCH(QString, channelId);
    QFETCH(int, channelSipCallId);
    QFETCH(int, row);

    zuv::list calls;
    calls.append(fromFixture("c-out-up"));
    calls.append(fromFixture("c-in-ring"));
    // Has no GUID, parties or legs: the call that a comparison of empty values would find by
    // mistake.
    calls.append(callPointer::create());

    // Stays null when a row names no channel, so those rows also cover a look-up without one.
    QSharedPointer<zuv::channel> given;
    if (!channelId.isEmpty() || channelSipCallId != -1) {
        given = QSharedPointer<zuv::channel>::create();
        given->setId(channelId);
        given->setSipCallId(channelSipCallId);
    }
    // Neither a row nor -1, so the comparison below also shows that findInList() writes the index
    // when it finds nothing.
    int found = -2;
    QFETCH(QString, guid);
    QFETCH(QString, number);
    QFETCH(int, sipCallId);
    const callPointer result = zuv::call::findInList(calls, guid, number, given, sipCallId, &found);
    QCOMPARE(found, row);
    // The result is the list's own object, not a copy, and null when nothing matched.
    QCOMPARE(result, row < 0 ? callPointer() : calls.getAt(row).objectCast<zuv::call>());
}

void tst_call::channelLookUps()
{
    zuv::list calls;
    calls.append(fromFixture("c-out-up"));
    calls.append(fromFixture("c-in-ring"));
    QCOMPARE(zuv::call::findByTranscriptionId(calls, "tr-1"), calls.getAt(1).objectCast<zuv::call>());
    // Calls without a transcript have the empty id.
    QCOMPARE(zuv::call::findByTranscriptionId(calls, ""), calls.getAt(0).objectCast<zuv::call>());
    // An id no call has gives null.
    QVERIFY(!zuv::call::findByTranscriptionId(calls, "tr-2"));

    const callPointer ringing = calls.getAt(1).objectCast<zuv::call>();
    // -1 says that no program call id is given, so the leg is found by its id alone.
    QCOMPARE(ringing->findChannel("ch-desk", -1)->id(), QString("ch-desk"));
    // The other way round: an empty id is passed over and 101 finds the softphone leg.
    QCOMPARE(ringing->findChannel("", 101)->id(), QString("ch-soft"));
    // With neither criterion given no leg is returned, although the call has two.
    QVERIFY(!ringing->findChannel("", -1));
    // Both legs ring; the first in channel order is returned.
    QCOMPARE(ringing->ringingChannel()->id(), QString("ch-soft"));
    QVERIFY(ringing->hasRingingIncomingChannel());
    QVERIFY(ringing->hasAnswerableRingingChannel());
    // While the call only rings there is no active channel, and so no phone device of one.
    QVERIFY(!ringing->activeChannelPhoneDevice());

    // An outgoing call has a ringing leg as well, but it rings at the far end: it counts neither
    // as incoming nor as answerable.
    const callPointer outgoing = fromFixture("c-out-ring");
    QVERIFY(outgoing->ringingChannel());
    QVERIFY(!outgoing->hasRingingIncomingChannel());
    QVERIFY(!outgoing->hasAnswerableRingingChannel());
}

// The expected names depend on the entries that initTestCase() put in the directory as well as on
// the records.
void tst_call::names_data()
{
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QString>("contactName");
    QTest::addColumn<QString>("contactNameOrNumber");
    QTest::addColumn<QString>("displayContactName");
    QTest::addColumn<QString>("conferenceExtraName");

    // The colleague's directory name, not the name the platform sent.
    QTest::newRow("colleague") << "c-in-ring" << "Ada Lundqvist" << "Ada Lundqvist" << "Ada Lundqvist" << "";
    // With neither a name nor a directory entry the number takes the name's place, even in
    // contactName.
    QTest::newRow("no name, no entry") << "c-out-up" << "0317654321" << "0317654321" << "0317654321" << "";
    // A returning transfer keeps its own name although the number is in the
    // directory; the other parties follow one per line.
    QTest::newRow("conference") << "c-conf" << "RET: Reception" << "RET: Reception" << "Reception"
                                << "Bo Ekman\n202";
    // Without parties each name is empty; this row also hands displayContactName() a null contact.
    QTest::newRow("no parties") << "c-out-ring" << "" << "" << "" << "";
}

void tst_call::names()
{
    QFETCH(QString, guid);
    const callPointer subject = fromFixture(guid);
    QTEST(subject->contactName(), "contactName");
    QTEST(subject->contactNameOrNumber(), "contactNameOrNumber");
    QTEST(subject->displayContactName(subject->firstCallContact()), "displayContactName");
    QTEST(subject->conferenceExtraName(), "conferenceExtraName");
    // A missing contact gives an empty text, so callers can pass firstCallContact() on unchecked.
    QCOMPARE(subject->callContactNameOrNumber(nullptr), QString());
    // No directory entry has an avatar yet: avatar(), which sets one, is declared last and runs
    // after this.
    QCOMPARE(subject->displayCallAvatar(), QString());
}

void tst_call::avatar_data()
{
    QTest::addColumn<QString>("cacheUrl");
    QTest::addColumn<QString>("avatarId");
    QTest::addColumn<QString>("avatar");

    // The cached image wins although the entry also has a platform image id.
    QTest::newRow("cached image") << "file:///cache/a.png" << "av1" << "file:///cache/a.png";
    // The address is built from the base in ZUV_API_URL, the entry's base id "u7" and the image
    // id. The id is percent-encoded, a space as %20 and the slash as %2F, so that "av 1/x" stays
    // one path segment.
    QTest::newRow("platform image") << "" << "av 1/x" << "https://api.example.invalid/v1/user/u7/avatar/av%201%2Fx/image";
    // Also leaves the shared entry without an avatar, as the last row to set it.
    QTest::newRow("none") << "" << "" << "";
}

void tst_call::avatar()
{
    QFETCH(QString, cacheUrl);
    QFETCH(QString, avatarId);
    // Changes the shared directory entry, so each row sets both values, the empty ones too;
    // otherwise the row before would show through.
    m_fixture.directory.getById("u7_user").objectCast<entryDouble>()->setAvatar(cacheUrl, avatarId);
    QTEST(fromFixture("c-in-ring")->contactAvatar(), "avatar");
    // The party of this call has no directory entry, so the avatar set on the colleague must not
    // appear here.
    QCOMPARE(fromFixture("c-out-up")->contactAvatar(), QString());
}

// Runs on a QCoreApplication, so the test needs no display. The moc file is included below because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_call)
#include "tst_call.moc"
