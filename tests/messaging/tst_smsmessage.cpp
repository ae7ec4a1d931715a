// The sent-SMS items from platform records: keys present, missing and of the
// wrong type, texts the client sent percent-encoded, recipients added to
// those held; an update that keeps the recipients and never clears a known
// confirmation or text with a value the other message lacks.
#include "messaging/messagetemplate.h"
#include "messaging/smsdestination.h"
#include "messaging/smsmessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

using messagePtr = QSharedPointer<zuv::smsMessage>;

// Text that fails to parse, or whose top level is not an object, gives an empty object without an
// error, so a typo in a row reads as a record with no keys.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// Lists the recipients in the order held. An item whose id differs from its number comes out as
// "id ..." and so fails the caller's comparison, which spares each test a check of its own.
QStringList destinationsOf(const zuv::smsMessage& message)
{
    QStringList numbers;
    for (const QSharedPointer<zuv::listItem>& item : message.destinations()->items()) {
        const auto destination = item.objectCast<zuv::smsDestination>();
        // The id always is the number.
        numbers.append(destination->id() == destination->destination() ? destination->destination()
                                                                       : QStringLiteral("id %1").arg(destination->id()));
    }
    return numbers;
}

// Gives a shared pointer because update() takes its source as one. The result of the parse is not
// looked at here; fromRecord() checks it.
messagePtr parsed(const QJsonObject& object)
{
    auto message = messagePtr::create();
    message->parseFromJSON(object);
    return message;
}

// Both times are in UTC to match the Z of the records. They lie nine seconds apart, so a value
// read from the wrong key shows up in the comparison.
const QDateTime added(QDate(2026, 12, 16), QTime(10, 5, 0), Qt::UTC);
const QDateTime confirmed(QDate(2026, 12, 16), QTime(10, 5, 9), Qt::UTC);

} // namespace

// Checks how a message is filled from a record and how it merges with another copy of itself. The
// two ways differ on recipients: parseFromJSON() appends those of the record, while update()
// leaves the held ones alone. Both keep a known value when the new data has none. The tests share
// only the helpers and the two times above, and each builds its own messages, so they can run in
// any order.
class tst_smsmessage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromRecord_data();
    void fromRecord();
    void parseAddsDestinations();
    void updateKeepsKnownValues_data();
    void updateKeepsKnownValues();
    void updateOfAnotherClass();
    void destination();
};

void tst_smsmessage::fromRecord_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QDateTime>("added");
    QTest::addColumn<QDateTime>("confirmed");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("destinations");

    QTest::newRow("whole") << json(R"({"id": "41", "added": "2026-12-16T10:05:00Z", "confirmed": "2026-12-16T10:05:09Z",
                                       "sender": "Ostrand", "body": "Hi", "destinations": [{"destination": "0046701234567"},
                                       {"destination": "0701"}]})")
                           << "41" << added << confirmed << "Ostrand" << "Hi" << QStringList{"0046701234567", "0701"};
    // A numeric id is read as its digits, and a null confirmation leaves an invalid time, which is
    // how an unconfirmed message is told.
    QTest::newRow("unconfirmed") << json(R"({"id": 42, "added": "2026-12-16T10:05:00Z", "confirmed": null,
                                             "sender": "0701", "body": "x", "destinations": []})")
                                 << "42" << added << QDateTime() << "0701" << "x" << QStringList();
    // The escapes are UTF-8 bytes: %C3%A4 becomes one letter, %26 an ampersand and %0A a line
    // break.
    QTest::newRow("percent-encoded texts") << json(R"({"id": "43", "sender": "Ostr%C3%A4nd", "body": "Hi%20%26%20bye%0Aok"})")
                                           << "43" << QDateTime() << QDateTime() << QStringLiteral("Ostränd")
                                           << "Hi & bye\nok" << QStringList();
    QTest::newRow("nothing") << QJsonObject() << QString() << QDateTime() << QDateTime() << QString() << QString()
                             << QStringList();
    // A number still becomes text, so the body is "7", but an array or object does not. Neither 5
    // nor true gives a time, and destinations that are not an array add no recipient.
    QTest::newRow("wrong types") << json(R"({"id": ["1"], "added": 5, "confirmed": true, "sender": {}, "body": 7,
                                             "destinations": {"destination": "1"}})")
                                 << QString() << QDateTime() << QDateTime() << QString() << "7" << QStringList();
    // Each entry of the array gives an item, even one without a usable number: the bare string and
    // the empty object give an empty number, and 701 is read as text. The list therefore keeps
    // three items.
    QTest::newRow("destination of the wrong shape") << json(R"({"id": "44", "destinations": ["0701", {"destination": 701}, {}]})")
                                                    << "44" << QDateTime() << QDateTime() << QString() << QString()
                                                    << QStringList{QString(), "701", QString()};
}

void tst_smsmessage::fromRecord()
{
    QFETCH(QJsonObject, record);
    zuv::smsMessage message;
    QSignalSpy changed(&message, &zuv::smsMessage::dataChanged);

    // Parsing succeeds and signals a change for every row, the empty record and the wrong types
    // included. Bad values show only as empty fields, not as a failed parse.
    QVERIFY(message.parseFromJSON(record));
    QVERIFY(!changed.isEmpty());
    QTEST(message.id(), "id");
    QTEST(message.added(), "added");
    QTEST(message.confirmed(), "confirmed");
    QTEST(message.sender(), "sender");
    QTEST(message.body(), "body");
    QTEST(destinationsOf(message), "destinations");
}

// A record read over a held message adds its recipients after the held ones
// and leaves the values of absent keys.
void tst_smsmessage::parseAddsDestinations()
{
    const messagePtr message = parsed(json(R"({"id": "7", "sender": "S", "body": "B", "destinations": [{"destination": "1"}]})"));
    // A recipient added by hand is kept as written, without a check that it is a number, and holds
    // its place between the two records: "1", "hello", "2".
    message->addDestination("hello");
    QVERIFY(message->parseFromJSON(json(R"({"confirmed": "2026-12-16T10:05:09Z", "destinations": [{"destination": "2"}]})")));

    QCOMPARE(destinationsOf(*message), (QStringList{"1", "hello", "2"}));
    QCOMPARE(message->id(), QString("7"));
    QCOMPARE(message->sender(), QString("S"));
    QCOMPARE(message->body(), QString("B"));
    QCOMPARE(message->confirmed(), confirmed);
}

// The send's reply and the confirmations come in any order: the held
// message takes what the other knows and keeps the rest, its recipients always.
void tst_smsmessage::updateKeepsKnownValues_data()
{
    QTest::addColumn<QJsonObject>("held");
    QTest::addColumn<QJsonObject>("other");
    QTest::addColumn<QDateTime>("confirmed");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("body");

    // The first two rows start from this confirmed message and bring a source that lacks the time,
    // the sender and the text, once through absent keys and once through null and empty values.
    const QJsonObject confirmedRecord = json(R"({"id": "9", "added": "2026-12-16T10:05:00Z", "confirmed": "2026-12-16T10:05:09Z",
                                               "sender": "S", "body": "B", "destinations": [{"destination": "1"}]})");
    QTest::newRow("the reply after the confirmation")
        << confirmedRecord << json(R"({"id": "9", "added": "2026-12-16T10:05:00Z", "destinations": [{"destination": "2"}]})")
        << confirmed << "S" << "B";
    QTest::newRow("an unconfirmed confirmation after a confirmed one")
        << confirmedRecord << json(R"({"id": "9", "confirmed": null, "sender": null, "body": ""})") << confirmed << "S" << "B";
    // Here the source has values of its own, and they win over the held ones: S becomes S2 and B
    // becomes B2. Its empty recipient list still does not clear the held number.
    QTest::newRow("the confirmation after the reply")
        << json(R"({"id": "9", "added": "2026-12-16T10:05:00Z", "sender": "S", "body": "B", "destinations": [{"destination": "1"}]})")
        << json(R"({"id": "9", "confirmed": "2026-12-16T10:05:09Z", "sender": "S2", "body": "B2", "destinations": []})")
        << confirmed << "S2" << "B2";
}

void tst_smsmessage::updateKeepsKnownValues()
{
    QFETCH(QJsonObject, held);
    QFETCH(QJsonObject, other);
    const messagePtr message = parsed(held);
    const messagePtr source = parsed(other);
    // Set on the source only, before the update, so that the check below shows the flag being
    // carried over with the other values.
    source->setDeprecated(true);
    QSignalSpy changed(message.data(), &zuv::smsMessage::dataChanged);

    QVERIFY(message->update(source));
    QCOMPARE(changed.count() > 0, true);
    QCOMPARE(message->id(), QString("9"));
    // The sources of the last two rows have no added time, so this also shows that the held one
    // survives.
    QCOMPARE(message->added(), added);
    QTEST(message->confirmed(), "confirmed");
    QTEST(message->sender(), "sender");
    QTEST(message->body(), "body");
    QVERIFY(message->deprecated());
    // Each held message starts with "1", and the sources bring "2", no key or an empty list. None
    // of them may change the recipients.
    QCOMPARE(destinationsOf(*message), QStringList{"1"});
}

void tst_smsmessage::updateOfAnotherClass()
{
    const messagePtr message = parsed(json(R"({"id": "9", "body": "B"})"));
    // A source of another class or a null one is refused with false, and the message stays as it
    // was.
    QVERIFY(!message->update(QSharedPointer<zuv::messageTemplate>::create()));
    QVERIFY(!message->update(nullptr));
    QCOMPARE(message->body(), QString("B"));

    zuv::smsDestination destination("1");
    QVERIFY(!destination.update(message));
    // An update from the same class succeeds even when the number is equal, so true means the
    // source was accepted, not that something changed.
    QVERIFY(destination.update(QSharedPointer<zuv::smsDestination>::create("1")));
}

// The id follows the number, whichever way it is set.
void tst_smsmessage::destination()
{
    zuv::smsDestination item;
    QSignalSpy changed(&item, &zuv::smsDestination::dataChanged);
    item.setDestination("0701");
    QCOMPARE(item.id(), QString("0701"));
    // The number of signals for one change is left open. What counts is that setting the same
    // number again adds none.
    const int signals = int(changed.count());
    QVERIFY(signals > 0);
    item.setDestination("0701");
    QCOMPARE(changed.count(), signals);

    QVERIFY(item.parseFromJSON(json(R"({"destination": "0702"})")));
    QCOMPARE(item.id(), QString("0702"));
    // A record without the key is accepted and leaves the number held. An item that is new, as in
    // the rows of fromRecord(), has none to keep and stays empty.
    QVERIFY(item.parseFromJSON(QJsonObject()));
    QCOMPARE(item.destination(), QString("0702"));
}

// Starts a QCoreApplication without a GUI, which is enough for these items.
QTEST_GUILESS_MAIN(tst_smsmessage)
#include "tst_smsmessage.moc"
