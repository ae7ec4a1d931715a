// The items a call holds, read from platform records: each record of the
// fixtures parsed into a fresh item, rows refreshed in place, the look-ups
// they make, and malformed records read as defaults with a log record.
#include "base/list.h"
#include "calls/callcontact.h"
#include "calls/channel.h"
#include "calls/jsonrecord.h"
#include "calls/outgoingnumber.h"
#include "calls/phonedevice.h"
#include "calls/transcription.h"
#include "calls/transcriptionmessage.h"
#include "calls/transcriptionsummary.h"
#include "tests/calls/boundrow.h"
#include "tests/calls/directoryentry.h"
#include "tests/support/logtail.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

namespace {

// A missing file ends the whole run through qFatal. Text that is not valid JSON gives a null
// document, whose object and array are empty, so the tests then fail on their values.
QJsonDocument fixture(const QString& name)
{
    QFile file(qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + "/tests/fixtures/calls/" + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s is missing", qPrintable(name));
    return QJsonDocument::fromJson(file.readAll());
}

// Fixture files per item kind, and where the records stand in them.
QJsonArray records(const QString& kind)
{
    if (kind == "channel")
        return fixture("channels.json").object().value("local").toArray();
    if (kind == "callContact")
        return fixture("remoteparties.json").object().value("remote").toArray();
    if (kind == "phoneDevice")
        return fixture("accounts.json").array();
    if (kind == "outgoingNumber")
        return fixture("callerids.json").array();
    // Here each file is one record: index 0 is the stored transcript and index 1 the one still
    // processing. The transcript tests rely on that order.
    if (kind == "transcription")
        return {fixture("transcript.json").object(), fixture("transcript-processing.json").object()};
    if (kind == "transcriptionMessage")
        return fixture("transcriptevents.json").object().value("segments").toArray();
    // Reached by every kind not named above, so a misspelt kind reads summaries here and gets a
    // summary item from makeItem.
    return fixture("transcriptevents.json").object().value("summaries").toArray();
}

// Must know the same kinds as records(), since a test pairs the two by name. Only channels,
// contacts and outgoing numbers are given the context; the other kinds are built without one.
QSharedPointer<zuv::listItem> makeItem(const QString& kind, const zuv::callsContext* context)
{
    if (kind == "channel")
        return QSharedPointer<zuv::channel>::create(context);
    if (kind == "callContact")
        return QSharedPointer<zuv::callContact>::create(context);
    if (kind == "phoneDevice")
        return QSharedPointer<zuv::phoneDevice>::create();
    if (kind == "outgoingNumber")
        return QSharedPointer<zuv::outgoingNumber>::create(context);
    if (kind == "transcription")
        return QSharedPointer<zuv::transcription>::create();
    if (kind == "transcriptionMessage")
        return QSharedPointer<zuv::transcriptionMessage>::create();
    return QSharedPointer<zuv::transcriptionSummary>::create();
}

// The properties of object that differ from expected, as "name: actual != expected".
QStringList mismatches(const QObject& object, const QVariantMap& expected)
{
    QStringList found;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QVariant actual = object.property(qPrintable(it.key()));
        // An expected int is compared through toInt, so a property of another type that converts
        // to a number, such as an enum, can be written as a plain 6 in the rows. Other values must
        // be equal as variants, so a text never has to match a number by accident of conversion
        // here.
        const bool same = it.value().typeId() == QMetaType::Int ? actual.toInt() == it.value().toInt()
                                                                 : actual == it.value();
        if (!same)
            found << it.key() + ": " + actual.toString() + " != " + it.value().toString();
    }
    return found;
}

// The keys the log reports as unreadable, in the order logged.
QStringList unreadableKeys(const QByteArray& log)
{
    QStringList keys;
    // The space after \x1f belongs to the mark and also ends the hex escape. What follows up to
    // the next colon is the key: a record with "state:" after the mark yields "state".
    const QByteArray mark = "unreadable value\x1f ";
    for (qsizetype at = log.indexOf(mark); at >= 0; at = log.indexOf(mark, at + 1)) {
        const qsizetype start = at + mark.size();
        keys << QString::fromUtf8(log.mid(start, log.indexOf(':', start) - start));
    }
    return keys;
}

} // namespace

// The directory and the device list are filled once in initTestCase and shared by all tests, so a
// test that adds to them must take its addition out again. The noted look-ups are emptied before
// each test and data row.
class tst_callitems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void parseRecords_data();
    void parseRecords();
    void updateInPlace_data();
    void updateInPlace();
    void updateRefusesMissingOrForeignItem_data();
    void updateRefusesMissingOrForeignItem();
    void channelResolvesDeviceOnEveryParse();
    void channelSettersSignalOnlyChanges();
    void callContactLooksUpTheDirectory_data();
    void callContactLooksUpTheDirectory();
    void callContactWithoutKeysKeepsItsEntry();
    void speakerNames_data();
    void speakerNames();
    void storedTranscript();
    void transcriptSegmentsReplacedInOneInsertion();
    void transcriptQueueId_data();
    void transcriptQueueId();
    void transcriptSummaryArrivingAlone();
    void transcriptUpdateTakesSegmentsAndSummaries();

private:
    QSharedPointer<zuv::listItem> make(const QString& kind) const { return makeItem(kind, &m_directory.context); }
    // Parsing a contact can make directory look-ups, and these end up in m_lookups. A new item is
    // made on each call, so two calls with the same index give separate items.
    QSharedPointer<zuv::listItem> parsed(const QString& kind, int index) const
    {
        QSharedPointer<zuv::listItem> item = make(kind);
        item->parseFromJSON(records(kind).at(index).toObject());
        return item;
    }

    // The look-ups made since init() ran, as "id:" or "number:" and the text asked for.
    QStringList m_lookups;
    directoryFixture m_directory;
    // A reference into m_directory, so it must be declared after it: members are initialised in
    // the order of declaration.
    zuv::list& m_devices = *m_directory.context.phoneDevices();
};

void tst_callitems::initTestCase()
{
    // The account fixtures become the known devices, which lets the channel rows resolve 501 to
    // "Desk phone" and 502 to "Softphone", while 999 stays unknown.
    for (const QJsonValue& record : records("phoneDevice")) {
        auto device = QSharedPointer<zuv::phoneDevice>::create();
        device->parseFromJSON(record.toObject());
        m_devices.append(device);
    }
    callsDirectoryDouble& entries = m_directory.lookup;
    m_directory.directory.append(entryDouble::person("7_user", "Anna", "Berg-Lind"));
    m_directory.directory.append(entryDouble::person("12_contact", "Carl", "Ek", "+46702222222"));
    // Which look-ups the items make, in order.
    const auto noted = [this](const QString& what, callsDirectoryDouble::entryLookup lookup) {
        // The original look-up is captured by value. The wrapper replaces that very member below,
        // so reaching it through the member instead would make the wrapper call itself without
        // end.
        return [this, what, lookup](const QString& text) {
            m_lookups << what + ":" + text;
            return lookup(text);
        };
    };
    // Wrapped only after the original functions are in place, as each wrapper passes its text on
    // to the one it replaces and returns that answer unchanged.
    entries.byId = noted("id", entries.byId);
    entries.byNumber = noted("number", entries.byNumber);
}

// Qt Test calls this before each data row too. Rows compare the complete lists of look-ups and
// unreadable keys, so nothing noted or reported for an earlier row may carry over.
void tst_callitems::init()
{
    zuv::jsonRecord::forgetReports();
    m_lookups.clear();
}

void tst_callitems::parseRecords_data()
{
    QTest::addColumn<QString>("kind");
    // The position within records(kind), so reordering a fixture file changes what a row reads.
    QTest::addColumn<int>("index");
    // Only the properties named here are compared; a row leaves out the ones it does not care
    // about.
    QTest::addColumn<QVariantMap>("expected");
    // The keys in the order the parser reports them. The lists are compared whole, so a change in
    // the order of reading fails a row as much as a missing report does.
    QTest::addColumn<QStringList>("unreadable");

    QTest::newRow("channel: SIP leg up on a known device")
        << "channel" << 0
        << QVariantMap{{"id", "ch-1"}, {"phoneDeviceId", "501"}, {"statusText", "Up"}, {"sipCallId", 101},
                       {"status", 6}, {"isSipChannel", true}, {"answer", true}, {"displayText", "Desk phone"}}
        << QStringList();
    QTest::newRow("channel: numbers as texts, answer 0")
        << "channel" << 1
        << QVariantMap{{"id", "77"}, {"phoneDeviceId", "502"}, {"sipCallId", 105}, {"status", 5}, {"answer", false},
                       {"displayText", "Softphone"}}
        << QStringList();
    // The device id is kept although no device has it; only the display text, which comes from the
    // device, is empty.
    QTest::newRow("channel: unknown device, answer false")
        << "channel" << 2
        << QVariantMap{{"phoneDeviceId", "999"}, {"status", 4}, {"answer", false}, {"displayText", ""},
                       {"isSipChannel", false}}
        << QStringList();
    QTest::newRow("channel: answer true") << "channel" << 3 << QVariantMap{{"answer", true}, {"status", 10}}
                                          << QStringList();
    // A null counts as unreadable here and is reported, unlike a key that is absent, as the empty
    // record below shows.
    QTest::newRow("channel: unreadable state, null call id and answer")
        << "channel" << 4 << QVariantMap{{"status", -1}, {"sipCallId", -1}, {"answer", false}}
        << QStringList{"pjsip_callid", "state", "answer"};
    QTest::newRow("channel: every value of a wrong type")
        << "channel" << 5
        << QVariantMap{{"id", ""}, {"statusText", ""}, {"sipCallId", -1}, {"status", -1}, {"answer", false}}
        << QStringList{"id", "state_text", "pjsip_callid", "state", "answer"};
    // A record without a state reads as 10, while a state that is present but unreadable reads as
    // -1. Nothing is reported for missing keys.
    QTest::newRow("channel: empty record keeps the defaults")
        << "channel" << 6
        << QVariantMap{{"id", ""}, {"phoneDeviceId", ""}, {"sipCallId", -1}, {"status", 10},
                       {"isSipChannel", false}, {"answer", false}, {"displayText", ""}}
        << QStringList();

    QTest::newRow("callContact: name and number")
        << "callContact" << 0 << QVariantMap{{"id", ""}, {"name", "Anna Berg"}, {"number", "+46701111111"}}
        << QStringList();
    QTest::newRow("callContact: ringback gets the number")
        << "callContact" << 1 << QVariantMap{{"name", "RINGBACK 123"}, {"number", "123"}} << QStringList();
    QTest::newRow("callContact: ringback without a number")
        << "callContact" << 2 << QVariantMap{{"name", "Ringback "}, {"number", ""}} << QStringList();
    QTest::newRow("callContact: name and number of wrong types")
        << "callContact" << 8 << QVariantMap{{"name", ""}, {"number", ""}} << QStringList{"name", "number"};

    QTest::newRow("phoneDevice: full account")
        << "phoneDevice" << 0
        << QVariantMap{{"id", "501"},          {"deviceId", "d-17"},     {"userId", "42"},
                       {"name", "SIP/501"},    {"label", "Desk phone"},  {"manufacture", "Yealink"},
                       {"model", "T54W"},      {"statusText", "Idle"},   {"deviceType", "sip"},
                       {"line", 1},            {"status", 0},            {"statusDnd", 0},
                       {"statusCallWaiting", 1}, {"cellNumber", ""},     {"displayText", "Desk phone"}}
        << QStringList();
    QTest::newRow("phoneDevice: ringing as a text")
        << "phoneDevice" << 1 << QVariantMap{{"id", "502"}, {"status", 8}, {"line", 2}, {"statusDnd", 0}}
        << QStringList();
    // The cell number stays empty after any parse shown here; updateInPlace writes it through the
    // property instead.
    QTest::newRow("phoneDevice: null status, text flag, no cell number read")
        << "phoneDevice" << 2 << QVariantMap{{"status", -1}, {"statusDnd", -1}, {"cellNumber", ""}}
        << QStringList{"status", "status_dnd"};
    QTest::newRow("phoneDevice: label of a wrong type")
        << "phoneDevice" << 3 << QVariantMap{{"label", ""}, {"status", 17}, {"displayText", ""}}
        << QStringList{"label"};

    QTest::newRow("outgoingNumber: full entry, name not read")
        << "outgoingNumber" << 0
        << QVariantMap{{"id", "12"},         {"userId", "42"},         {"language", "sv"},
                       {"type", "company"},  {"e164Number", "+46812345678"}, {"label", "Switchboard"},
                       {"name", ""},         {"displayText", "Switchboard"}}
        << QStringList();
    // The record holds a JSON number, which becomes text digit for digit and so has no leading
    // plus.
    QTest::newRow("outgoingNumber: number as a number")
        << "outgoingNumber" << 1 << QVariantMap{{"id", "13"}, {"e164Number", "46812345679"}} << QStringList();
    QTest::newRow("outgoingNumber: label of a wrong type")
        << "outgoingNumber" << 2 << QVariantMap{{"type", ""}, {"label", ""}} << QStringList{"label"};

    QTest::newRow("transcription: text queue id")
        << "transcription" << 0 << QVariantMap{{"id", "tr-9"}, {"hasQueueId", true}} << QStringList();
    QTest::newRow("transcriptionMessage: live segment of a guest")
        << "transcriptionMessage" << 0 << QVariantMap{{"id", "s7"}, {"text", "Can you hear me?"},
                                                      {"speakerId", "Speaker 7"}}
        << QStringList();
    QTest::newRow("transcriptionMessage: bare guest prefix stays")
        << "transcriptionMessage" << 1 << QVariantMap{{"speakerId", "Guest-"}} << QStringList();
    // The id is still read when the payload is not, so one bad part does not discard the whole
    // record.
    QTest::newRow("transcriptionMessage: payload not an object")
        << "transcriptionMessage" << 2 << QVariantMap{{"id", "9"}, {"text", ""}, {"speakerId", ""}}
        << QStringList{"payload"};
    // With no id of its own the summary takes the transcript's, "tr-5"; the next row has both and
    // keeps its own, "tr-6".
    QTest::newRow("transcriptionSummary: summary wins over text, transcript id as id")
        << "transcriptionSummary" << 0
        << QVariantMap{{"id", "tr-5"}, {"name", "summary_long"}, {"state", "done"}, {"summary", "Long one."},
                       {"added", QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC)}, {"started", QDateTime()}}
        << QStringList();
    QTest::newRow("transcriptionSummary: id wins, text as summary")
        << "transcriptionSummary" << 1 << QVariantMap{{"id", "tr-6"}, {"summary", "Short one."}} << QStringList();
    QTest::newRow("transcriptionSummary: unreadable date")
        << "transcriptionSummary" << 2 << QVariantMap{{"added", QDateTime()}, {"summary", "Medium."}}
        << QStringList{"added"};
}

void tst_callitems::parseRecords()
{
    QFETCH(QString, kind);
    QFETCH(int, index);
    QFETCH(QVariantMap, expected);
    QFETCH(QStringList, unreadable);

    QSharedPointer<zuv::listItem> item = make(kind);
    // Attached before the parse, since the check at the end needs the signals the parse itself
    // sends.
    QSignalSpy changed(item.data(), &zuv::listItem::dataChanged);
    logTail log;
    QVERIFY(item->parseFromJSON(records(kind).at(index).toObject()));

    const QStringList differences = mismatches(*item, expected);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join("; ")));
    // An empty list is compared as well, so a row with readable values also proves that no key was
    // reported.
    QCOMPARE(unreadableKeys(log.text()), unreadable);
    // A live segment is read before any list shows it and announces nothing of its own.
    if (kind != "transcriptionMessage")
        QVERIFY(!changed.isEmpty());
}

void tst_callitems::updateInPlace_data()
{
    QTest::addColumn<QString>("kind");
    // The record the shown item is parsed from, which stands in the list before the update.
    QTest::addColumn<int>("shown");
    // The record of the second item, which is only the source of the values and never enters the
    // list.
    QTest::addColumn<int>("fresh");
    QTest::addColumn<QVariantMap>("expected");
    // What a view's delegate binds to, and shows after the refresh.
    QTest::addColumn<QString>("binding");
    QTest::addColumn<QVariant>("bound");

    // A leg this client placed (program call id 103) refreshed from the back end.
    QTest::newRow("channel: a snapshot without SIP id keeps it")
        << "channel" << 2 << 3
        << QVariantMap{{"id", "ch-4"}, {"sipCallId", 103}, {"answer", true}, {"status", 10}, {"phoneDeviceId", ""},
                       {"displayText", ""}}
        << "item.answer" << QVariant(true);
    // The item's 103 gives way to the record's 101. In the row above the fresh item has no SIP id,
    // so 103 stays, although the empty device id there does replace "999".
    QTest::newRow("channel: a snapshot with SIP id replaces it")
        << "channel" << 2 << 0
        << QVariantMap{{"id", "ch-1"}, {"sipCallId", 101}, {"status", 6}, {"statusText", "Up"},
                       {"displayText", "Desk phone"}}
        << "item.phoneDevice ? item.phoneDevice.label : ''" << QVariant("Desk phone");
    // The parsed contact has an empty id, so the test names the shown one "row-id"; the update
    // must not overwrite that with the fresh item's empty id.
    QTest::newRow("callContact: keeps its own id")
        << "callContact" << 1 << 0
        << QVariantMap{{"id", "row-id"}, {"name", "Anna Berg"}, {"number", "+46701111111"}}
        << "item.contact ? item.contact.fullName : ''" << QVariant("Anna Berg-Lind");
    QTest::newRow("phoneDevice: every value")
        << "phoneDevice" << 1 << 0
        << QVariantMap{{"id", "501"}, {"label", "Desk phone"}, {"model", "T54W"}, {"status", 0}, {"line", 1},
                       {"statusCallWaiting", 1}, {"cellNumber", "+46709999999"}, {"displayText", "Desk phone"}}
        << "item.model" << QVariant("T54W");
    QTest::newRow("outgoingNumber: every value")
        << "outgoingNumber" << 1 << 0
        << QVariantMap{{"id", "12"}, {"label", "Switchboard"}, {"e164Number", "+46812345678"}, {"type", "company"},
                       {"name", "Main line"}, {"displayText", "Switchboard"}}
        << "item.name" << QVariant("Main line");
    QTest::newRow("transcription: status and queue")
        << "transcription" << 1 << 0 << QVariantMap{{"id", "tr-9"}, {"hasQueueId", true}} << "item.hasQueueId"
        << QVariant(true);
    QTest::newRow("transcriptionMessage: text and speaker")
        << "transcriptionMessage" << 1 << 0
        << QVariantMap{{"id", "s7"}, {"text", "Can you hear me?"}, {"speakerId", "Speaker 7"}} << "item.speakerId"
        << QVariant("Speaker 7");
    // The id stays "tr-5" although the fresh record has "tr-6". The date was valid before and ends
    // up invalid, so an empty value in the fresh item replaces a filled one.
    QTest::newRow("transcriptionSummary: keeps its own id")
        << "transcriptionSummary" << 0 << 1
        << QVariantMap{{"id", "tr-5"}, {"name", "summary_short"}, {"summary", "Short one."}, {"added", QDateTime()}}
        << "item.summary" << QVariant("Short one.");
}

void tst_callitems::updateInPlace()
{
    QFETCH(QString, kind);
    QFETCH(int, shown);
    QFETCH(int, fresh);
    QFETCH(QVariantMap, expected);
    QFETCH(QString, binding);
    QFETCH(QVariant, bound);

    QSharedPointer<zuv::listItem> item = parsed(kind, shown);
    // Contact records give no id, so one is set to prove that the update keeps it. For the other
    // kinds this sets the id they already have.
    item->setId(kind == "callContact" ? "row-id" : item->id());
    // Only a channel row depends on this value. On an item that declares no such property,
    // setProperty merely adds a dynamic one, which the row's expectations do not look at.
    item->setProperty("sipCallId", 103);
    QSharedPointer<zuv::listItem> other = parsed(kind, fresh);
    // Values that only their setters write travel too.
    other->setProperty("cellNumber", "+46709999999");
    // Limited to this kind because other kinds have a name too, and their rows expect the one read
    // from the record.
    if (kind == "outgoingNumber")
        other->setProperty("name", "Main line");

    zuv::list view;
    view.append(item);
    // The item must be in the list first, as the binding is made for row 0 and reads its values
    // through the list.
    boundRow row(view, 0, binding);
    QVERIFY(row.valid());
    // Watches the list and not the item, since a view hears of the change only if the list passes
    // it on for the row.
    QSignalSpy rowChanged(&view, &QAbstractItemModel::dataChanged);
    QVERIFY(item->update(other));

    const QStringList differences = mismatches(*item, expected);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join("; ")));
    QVERIFY(!rowChanged.isEmpty());
    // A row that names no display text expects an empty one from the list, not an unchecked value.
    QCOMPARE(view.data(view.index(0), zuv::list::DisplayTextRole), expected.value("displayText", QString()));
    QCOMPARE(row.shown(), bound);
    // The same object must still stand in the row: the update copies values into it and does not
    // swap in the fresh item.
    QCOMPARE(view.getAt(0), item);
}

void tst_callitems::updateRefusesMissingOrForeignItem_data()
{
    QTest::addColumn<QString>("kind");
    // One row per kind, named after it, so that each class's own update is tried.
    for (const char* kind : {"channel", "callContact", "phoneDevice", "outgoingNumber", "transcription",
                             "transcriptionMessage", "transcriptionSummary"})
        QTest::newRow(kind) << QString(kind);
}

void tst_callitems::updateRefusesMissingOrForeignItem()
{
    QFETCH(QString, kind);
    QSharedPointer<zuv::listItem> item = make(kind);
    item->setId("kept");
    QSignalSpy changed(item.data(), &zuv::listItem::dataChanged);

    logTail log;
    QVERIFY(!item->update({}));
    // A directory entry is a valid item of another class. It is refused like the null pointer
    // above and logs the same message, hence the count of two.
    QVERIFY(!item->update(entryDouble::person("other", "Other", "")));
    const QByteArray text = log.text();
    QVERIFY2(text.count("update: item pointer is null") == 2, text.constData());
    // A refused update leaves the item as it was and sends no signal, so views have nothing to
    // redraw.
    QCOMPARE(item->id(), QString("kept"));
    QCOMPARE(changed.size(), 0);
}

void tst_callitems::channelResolvesDeviceOnEveryParse()
{
    zuv::channel leg(&m_directory.context);
    leg.parseFromJSON({{"id", "ch-9"}, {"pbx_account_id", "600"}});
    // Device 600 is not in the list yet, so the first parse keeps the id but finds no device.
    QVERIFY(!leg.phoneDevice());

    auto added = QSharedPointer<zuv::phoneDevice>::create();
    added->parseFromJSON({{"id", "600"}, {"label", "New desk phone"}});
    m_devices.append(added);
    // This record names no device. The channel must look its kept id "600" up again, or a device
    // that arrives after the leg would never be shown on it.
    leg.parseFromJSON({{"state", 5}});
    // Removed before the checks, because a failing QCOMPARE leaves the function at once and would
    // leave the device in the shared list. It also shows that the channel holds the device by
    // itself, without the list.
    m_devices.remove("600");

    QCOMPARE(leg.phoneDevice(), added);
    QCOMPARE(leg.displayText(), QString("New desk phone"));
}

void tst_callitems::channelSettersSignalOnlyChanges()
{
    zuv::channel leg;
    QSignalSpy changed(&leg, &zuv::listItem::dataChanged);
    // These are the values a new channel already has, so none of the five setters may signal.
    leg.setStatus(zuv::ChannelStatus::Unknown);
    leg.setSipCallId(-1);
    leg.setPhoneDevice({});
    leg.setStatusText({});
    leg.setPhoneDeviceId({});
    QCOMPARE(changed.size(), 0);

    leg.setSipCallId(100);
    leg.setStatus(zuv::ChannelStatus::Ring);
    // Row 0 is the first account fixture, whose label "Desk phone" the channel then shows as its
    // own text.
    leg.setPhoneDevice(m_devices.getAt(0).objectCast<zuv::phoneDevice>());
    // One signal for each setter that changed a value.
    QCOMPARE(changed.size(), 3);
    QVERIFY(leg.isSipChannel());
    QCOMPARE(leg.displayText(), QString("Desk phone"));
}

void tst_callitems::callContactLooksUpTheDirectory_data()
{
    QTest::addColumn<int>("index");
    // The id of the entry the contact ends up with, empty for none.
    QTest::addColumn<QString>("entry");
    // Every look-up made, in order. At most one is listed per row: the user id is tried first,
    // then the contact id, then the number, and a key that finds nothing is not followed by the
    // next.
    QTest::addColumn<QStringList>("lookups");
    // The entry's full name where one was found, such as "Anna Berg-Lind" where the record says
    // "Anna Berg"; otherwise the name the party has without an entry.
    QTest::addColumn<QString>("displayName");

    QTest::newRow("user id") << 0 << "7_user" << QStringList{"id:7_user"} << "Anna Berg-Lind";
    QTest::newRow("number not in the directory") << 1 << "" << QStringList{"number:123"} << "RINGBACK 123";
    QTest::newRow("no number, no ids") << 2 << "" << QStringList() << "Ringback ";
    QTest::newRow("user id wins over contact id") << 3 << "7_user" << QStringList{"id:7_user"} << "Anna Berg-Lind";
    // The number would name an entry; a user id that names none wins anyway.
    QTest::newRow("deleted user") << 4 << "" << QStringList{"id:404_user"} << "Deleted user";
    QTest::newRow("number only") << 5 << "12_contact" << QStringList{"number:+46702222222"} << "Carl Ek";
    QTest::newRow("contact id") << 6 << "12_contact" << QStringList{"id:12_contact"} << "Carl Ek";
    QTest::newRow("empty name") << 7 << "" << QStringList() << "";
    QTest::newRow("null user id is no key") << 8 << "" << QStringList() << "";
}

void tst_callitems::callContactLooksUpTheDirectory()
{
    QFETCH(int, index);
    QFETCH(QString, entry);
    QFETCH(QStringList, lookups);
    QFETCH(QString, displayName);

    const auto party = parsed("callContact", index).objectCast<zuv::callContact>();
    // The entry is read before the look-ups are compared, so a look-up made by contact() itself
    // would show up as an extra one.
    QCOMPARE(party->contact() ? party->contact()->id() : QString(), entry);
    QCOMPARE(m_lookups, lookups);
    QCOMPARE(party->displayName(), displayName);
}

void tst_callitems::callContactWithoutKeysKeepsItsEntry()
{
    zuv::callContact party(&m_directory.context);
    const auto known = m_directory.directory.getAt(0).objectCast<zuv::directoryEntry>();
    party.setContact(known);
    // The record has neither an id nor a number, so there is nothing to look up. An entry set
    // earlier must survive such a parse and not be cleared as if it had not been found.
    party.parseFromJSON({{"name", "Anna"}});
    QCOMPARE(party.contact(), known);
    QVERIFY(m_lookups.isEmpty());

    // Attached after the parse, so only the two setters below are counted. Both repeat values the
    // party already has.
    QSignalSpy changed(&party, &zuv::listItem::dataChanged);
    party.setContact(known);
    party.setName("Anna");
    QCOMPARE(changed.size(), 0);
}

// Case does not matter for the two special forms. "Unknown" must be the whole text, so "Unknown2"
// stays, and the guest prefix needs something after it: "guest-7" becomes "Speaker 7", "Guest-"
// stays.
void tst_callitems::speakerNames_data()
{
    QTest::addColumn<QString>("speakerId");
    QTest::addColumn<QString>("shown");
    QTest::newRow("unknown in capitals") << "UNKNOWN" << "Unknown Speaker";
    QTest::newRow("guest in lower case") << "guest-7" << "Speaker 7";
    QTest::newRow("guest with a name") << "Guest-Anna B" << "Speaker Anna B";
    QTest::newRow("bare guest prefix") << "Guest-" << "Guest-";
    QTest::newRow("anyone else") << "Agent" << "Agent";
    QTest::newRow("unknown as part of a name") << "Unknown2" << "Unknown2";
}

void tst_callitems::speakerNames()
{
    QFETCH(QString, speakerId);
    QFETCH(QString, shown);
    QCOMPARE(zuv::transcriptionMessage::speakerName(speakerId), shown);
}

void tst_callitems::storedTranscript()
{
    const auto transcript = parsed("transcription", 0).objectCast<zuv::transcription>();
    QCOMPARE(transcript->callGuid(), QString("7d1c2b7e-0f2c-4c4b-9d7a-2a3f0a9e6c11"));
    QCOMPARE(transcript->status(), QString("done"));

    // Each segment is folded into one text, id|transcript|speaker|text, so a single comparison
    // covers the count, the order and all four values.
    QStringList segments;
    for (int row = 0; row < transcript->messages()->count(); ++row) {
        const auto message = transcript->messages()->getAt(row).objectCast<zuv::transcriptionMessage>();
        segments << QStringList{message->id(), message->transcriptId(), message->speakerId(), message->text()}.join('|');
    }
    // The extra parentheses keep the commas within the braces from splitting the macro's
    // arguments. The speaker names are already in their shown form, and each segment carries the
    // transcript's own id.
    QCOMPARE(segments, (QStringList{"s1|tr-9|Agent|Hello, how can I help?", "s2|tr-9|Speaker 2|My phone is broken.",
                                    "s3|tr-9|Unknown Speaker|(noise)"}));

    // The summary belongs to the transcript, so this reference is good only as long as the
    // transcript lives.
    const zuv::transcriptionSummary& brief = transcript->shortSummary();
    QCOMPARE(brief.summary(), QString("Broken phone."));
    QCOMPARE(brief.state(), QString("done"));
    QCOMPARE(brief.finished(), QDateTime(QDate(2026, 12, 1), QTime(10, 0, 9), Qt::UTC));
    // The long one failed; the medium one is no summary of ours.
    QCOMPARE(transcript->longSummary().state(), QString("failed"));
    QVERIFY(transcript->longSummary().summary().isEmpty());
    // The property must hand out the transcript's own summary object and not a copy, which is why
    // addresses are compared.
    QCOMPARE(transcript->property("shortSummary").value<zuv::listItem*>(), &brief);
}

void tst_callitems::transcriptSegmentsReplacedInOneInsertion()
{
    // Starts from the transcript in processing, which has one segment, so the count shows whether
    // a later parse replaces or adds.
    const auto transcript = parsed("transcription", 1).objectCast<zuv::transcription>();
    QCOMPARE(transcript->messages()->count(), 1);
    QSignalSpy inserted(transcript->messages(), &QAbstractItemModel::rowsInserted);

    transcript->parseFromJSON(records("transcription").at(0).toObject());
    // Three and not four: the segment from before is gone.
    QCOMPARE(transcript->messages()->count(), 3);
    // All three rows arrive in one signal, so a view lays them out once instead of once per
    // segment.
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(transcript->messages()->getAt(0)->property("text"), QVariant("Hello, how can I help?"));

    // No "text" key leaves the segments alone, while the empty array below clears them; a status
    // record alone must not wipe a transcript.
    transcript->parseFromJSON({{"status", "done"}});
    QCOMPARE(transcript->messages()->count(), 3);
    transcript->parseFromJSON({{"text", QJsonArray()}});
    QCOMPARE(transcript->messages()->count(), 0);
}

void tst_callitems::transcriptQueueId_data()
{
    QTest::addColumn<QJsonValue>("queueId");
    QTest::addColumn<QString>("kept");
    QTest::newRow("text") << QJsonValue("17") << "17";
    QTest::newRow("number") << QJsonValue(17) << "17";
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "";
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "";
}

void tst_callitems::transcriptQueueId()
{
    QFETCH(QJsonValue, queueId);
    QFETCH(QString, kept);

    zuv::transcription transcript;
    // A queue id is set first, so the null and absent rows prove that the next parse clears it and
    // do not just find a new item's empty value. This differs from the segments, which an absent
    // key keeps.
    transcript.parseFromJSON({{"ast_queue_id", "3"}});
    QJsonObject record{{"transcript_id", "tr-1"}};
    // An undefined value stands for the missing key, so it is left out of the record altogether.
    if (!queueId.isUndefined())
        record.insert("ast_queue_id", queueId);
    transcript.parseFromJSON(record);
    QCOMPARE(transcript.queueId(), kept);
    QCOMPARE(transcript.hasQueueId(), !kept.isEmpty());
}

void tst_callitems::transcriptSummaryArrivingAlone()
{
    zuv::transcription transcript;
    transcript.parseFromJSON(records("transcription").at(0).toObject());
    // Attached after the parse, so only what setSummary sends is counted.
    QSignalSpy changed(&transcript, &zuv::listItem::dataChanged);

    logTail log;
    // A null summary is logged and dropped without a signal.
    transcript.setSummary({});
    QVERIFY(log.text().contains("setSummary: value is null"));
    QCOMPARE(changed.size(), 0);

    // This one is neither the short nor the long summary. The transcript still signals once, but
    // both summaries keep their texts.
    transcript.setSummary(parsed("transcriptionSummary", 2).objectCast<zuv::transcriptionSummary>());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(transcript.shortSummary().summary(), QString("Broken phone."));
    QCOMPARE(transcript.longSummary().summary(), QString());

    // Named "summary_long", so it goes to the long summary and leaves the short one alone.
    transcript.setSummary(parsed("transcriptionSummary", 0).objectCast<zuv::transcriptionSummary>());
    QCOMPARE(transcript.longSummary().summary(), QString("Long one."));
    // The arriving record has the id "tr-5". The transcript's own summary takes its text but keeps
    // the id "tr-9".
    QCOMPARE(transcript.longSummary().id(), QString("tr-9"));
    QCOMPARE(transcript.shortSummary().summary(), QString("Broken phone."));
}

void tst_callitems::transcriptUpdateTakesSegmentsAndSummaries()
{
    // The shown transcript has one segment and the fresh one three, so the counts below tell the
    // two apart.
    const QSharedPointer<zuv::listItem> shown = parsed("transcription", 1);
    const auto fresh = parsed("transcription", 0).objectCast<zuv::transcription>();
    const auto transcript = shown.objectCast<zuv::transcription>();
    QVERIFY(transcript->update(fresh));

    QCOMPARE(transcript->status(), QString("done"));
    QCOMPARE(transcript->queueId(), QString("17"));
    QCOMPARE(transcript->messages()->count(), 3);
    // The pointers are equal: the update shares the segment items with the fresh transcript and
    // does not copy them, so a later change to one shows in both.
    QCOMPARE(transcript->messages()->getAt(2), fresh->messages()->getAt(2));
    QCOMPARE(transcript->shortSummary().summary(), QString("Broken phone."));
    QCOMPARE(transcript->longSummary().state(), QString("failed"));
}

QTEST_MAIN(tst_callitems)
#include "tst_callitems.moc"
