// The voicemail item: mailbox records and case-management tickets as the
// platform writes them (missing and wrong-typed keys among them), caller ids,
// the remote party, ticket states, the latest user note, department
// permissions, the cache file a play announces, and refused ticket changes
// that leave the item as it was.
#include "messaging/voicemail.h"
#include "tests/messaging/testmessagingcontext.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using State = zuv::Ticket::Enum;

// Its 1002 matches the contact that init() adds as "1002_user", so an item parsed from it has a
// contact. Several tests build on this record and expect its id "vm1", its duration 42 or its
// date, so a changed value here needs their expectations changed too.
QJsonObject fullRecord()
{
    return {{"id", "vm1"},
            {"callerid", "\"Alice\" <1002>"},
            {"datetime", "2026-06-15T09:30:00"},
            {"duration", 42},
            {"folder", "INBOX"},
            {"remote_pbx_user_id", "1002"},
            {"transcript_text", "Call me back"}};
}

// The author is a QJsonValue and not a text because the rows pass "1002", the number 1001 and
// null, the last for a note that no user wrote.
QJsonObject note(const QJsonValue& author, const QString& text)
{
    return {{"pbx_user_id", author}, {"text", text}};
}

// The data is a QJsonValue so that a row can put an array where an object is expected.
QJsonObject attachment(const QString& type, const QString& id, const QJsonValue& data)
{
    return {{"type", type}, {"id", id}, {"json_data", data}};
}

} // namespace

// Most tests pair a _data function with the function that checks one row. The voicemail items are
// locals of the tests, so they are gone before init() replaces the context they were built with.
class tst_voicemail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void voicemailRecord_data();
    void voicemailRecord();
    void absentKeysKeepFields();
    void splitCallerId_data();
    void splitCallerId();
    void ticketStates_data();
    void ticketStates();
    void ticketRecord_data();
    void ticketRecord();
    void permissionBits_data();
    void permissionBits();
    void updateCopiesTicketFieldsOnly();
    void playAnnouncesCacheFile_data();
    void playAnnouncesCacheFile();
    void refusedTicketChangesUndone();

private:
    std::unique_ptr<testMessagingContext> m_context;
};

void tst_voicemail::initTestCase()
{
    // The day headings are compared as English text such as "Mon June 15 2026", so the default
    // locale must not follow the machine's language.
    QLocale::setDefault(QLocale::c());
}

void tst_voicemail::init()
{
    // Qt Test runs init() before each data row too, so notices, permissions and the cache folder
    // set by one row never reach the next.
    m_context = std::make_unique<testMessagingContext>();
    m_context->setOwnUserEntry(m_context->addContact("1001_user", "1001", "Demo", "User"));
    m_context->addContact("1002_user", "1002", "Alice", "Andersson");
    // Users and contacts differ in the id's ending: remote_pbx_user_id 1002 leads to "1002_user",
    // remote_pbx_contact_id 55 to "55_contact".
    m_context->addContact("55_contact", "55", "Acme", "Support");
    // The empty name is on purpose: a row below needs a contact that is found but has no name to
    // show.
    m_context->addContact("1009_user", "1009", "");
}

// Keys as the mailbox writes them; numbers as texts and wrong types.
void tst_voicemail::voicemailRecord_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("unread");
    QTest::addColumn<QString>("contactId");
    QTest::addColumn<QString>("remoteName");
    QTest::addColumn<bool>("containsRemoteName");
    QTest::addColumn<QString>("notificationText");

    QJsonObject record = fullRecord();
    // name() stays the "Alice" of the caller id, while remoteName() and the notification take the
    // contact's full name.
    QTest::newRow("known user") << record << "vm1" << "Alice" << "1002" << 42 << true << "1002_user"
                                << "Alice Andersson" << true << "Alice Andersson";
    // Numeric ids are read as their digits, so 77 becomes "77". The record has no duration, which
    // leaves 0.
    record = {{"id", 77}, {"callerid", "\"Acme\" <0701234567>"}, {"remote_pbx_contact_id", 55}, {"folder", "Old"}};
    QTest::newRow("own contact, numeric ids") << record << "77" << "Acme" << "0701234567" << 0 << false
                                              << "55_contact" << "Acme Support" << true << "Acme Support";
    // No contact has the id 4040, so the remote name falls back to the caller id's "Bo". The
    // folder name is matched ignoring case, so "inbox" still counts as unread.
    record = {{"id", "vm3"}, {"callerid", "\"Bo\" <1003>"}, {"remote_pbx_user_id", "4040"}, {"folder", "inbox"}};
    QTest::newRow("unknown user, lower-case inbox") << record << "vm3" << "Bo" << "1003" << 0 << true << ""
                                                    << "Bo" << true << "Bo";
    // The text MISSING in the caller id stands for no name: name() returns it as it is, but
    // remoteName() is empty and the notification shows the number 0701 instead.
    record = {{"id", "vm4"}, {"callerid", "\"MISSING\" <0701>"}};
    QTest::newRow("missing name") << record << "vm4" << "MISSING" << "0701" << 0 << false << "" << "" << false
                                  << "0701";
    // Once a contact is found, its empty name is not replaced by the caller id's "Alice"; the
    // notification goes on to the number 1002.
    record = {{"id", "vm5"}, {"callerid", "\"Alice\" <1002>"}, {"remote_pbx_user_id", "1009"}};
    QTest::newRow("known contact without a name wins") << record << "vm5" << "Alice" << "1002" << 0 << false
                                                       << "1009_user" << "" << false << "1002";
    // A caller id without quotes and brackets gives neither name nor number. A duration that is
    // there but is no number becomes -1, unlike a missing one, which leaves 0.
    record = {{"id", "vm6"}, {"callerid", "0701234567"}, {"duration", "long"}, {"folder", QJsonValue::Null}};
    QTest::newRow("bare number, text duration") << record << "vm6" << "" << "" << -1 << false << "" << "" << false
                                                << "";
    // 3.7 is no whole number, so the duration is -1 and not 3 or 4. An array as id and a number as
    // caller id both read as empty.
    record = {{"id", QJsonArray{1}}, {"callerid", 12}, {"duration", 3.7}};
    QTest::newRow("wrong types") << record << "" << "" << "" << -1 << false << "" << "" << false << "";
}

void tst_voicemail::voicemailRecord()
{
    QFETCH(QJsonObject, record);
    zuv::voicemail item(*m_context, "mb1");
    QSignalSpy changed(&item, &zuv::listItem::dataChanged);
    QVERIFY(!item.isValid());
    // Parsing succeeds and the item turns valid for every row, even the one whose id reads as
    // empty, so isValid() does not promise a usable id.
    QVERIFY(item.parseFromJSON(record));
    QVERIFY(!changed.isEmpty());
    QVERIFY(item.isValid());
    // QTEST compares with the data column of the given name, so these names must match those in
    // voicemailRecord_data().
    QTEST(item.id(), "id");
    QTEST(item.name(), "name");
    QTEST(item.number(), "number");
    QTEST(item.duration(), "duration");
    QTEST(item.unread(), "unread");
    // Rows without a contact expect an empty id, so a null contact is turned into an empty text
    // before comparing.
    QTEST(item.contactItem() ? item.contactItem()->id() : QString(), "contactId");
    QTEST(item.remoteName(), "remoteName");
    QTEST(item.containsRemoteName(), "containsRemoteName");
    QTEST(item.notificationText(), "notificationText");
    QCOMPARE(item.mailboxId(), QString("mb1"));
    QVERIFY(item.ticketId().isEmpty());
}

// A later record changes only what it names; the day heading stays.
void tst_voicemail::absentKeysKeepFields()
{
    zuv::voicemail item(*m_context);
    item.parseFromJSON(fullRecord());
    QCOMPARE(item.added(), QDateTime(QDate(2026, 6, 15), QTime(9, 30)));
    QCOMPARE(item.sectionName(), QString("Mon June 15 2026"));
    QCOMPARE(item.transcriptText(), QString("Call me back"));

    item.parseFromJSON({{"folder", "Old"}, {"datetime", "2026-06-16T10:00:00"}});
    QCOMPARE(item.folder(), QString("Old"));
    QVERIFY(!item.unread());
    QCOMPARE(item.added(), QDateTime(QDate(2026, 6, 16), QTime(10, 0)));
    // added() has moved to June 16, but the heading keeps the day of the first record.
    QCOMPARE(item.sectionName(), QString("Mon June 15 2026"));
    QCOMPARE(item.id(), QString("vm1"));
    QCOMPARE(item.name(), QString("Alice"));
    QCOMPARE(item.duration(), 42);
    QCOMPARE(item.transcriptText(), QString("Call me back"));
    // The second record names no remote party, so the contact found through the first one must
    // still be there.
    QCOMPARE(item.contactItem()->id(), QString("1002_user"));

    // Not JSON: an empty record changes nothing the view reads.
    item.parseFromJSON(QJsonObject());
    QCOMPARE(item.number(), QString("1002"));
    QCOMPARE(item.folder(), QString("Old"));
}

void tst_voicemail::splitCallerId_data()
{
    QTest::addColumn<QString>("callerId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::newRow("name and number") << "\"Alice Andersson\" <+46701234567>" << "Alice Andersson" << "+46701234567";
    // A name that only repeats the number is dropped: "ALICE" and "alice" are equal when case is
    // ignored, so just the number is left.
    QTest::newRow("name equals number ignoring case") << "\"ALICE\" <alice>" << "" << "alice";
    QTest::newRow("reversed order") << "<1003> \"Bo\"" << "Bo" << "1003";
    QTest::newRow("bare number") << "0701234567" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
    // Each part needs both of its marks. The missing quote costs the name, but the number in its
    // complete brackets is still read; the next row is the reverse.
    QTest::newRow("unclosed quote") << "\"Bo <1003>" << "" << "1003";
    QTest::newRow("unclosed bracket") << "\"Bo\" <1003" << "Bo" << "";
    // Brackets inside the quotes belong to the name. Reading from the first "<" to the first ">"
    // of the whole text would give "name with <" as the number.
    QTest::newRow("brackets in the name") << "\"<name with <>\" <+4930111>" << "<name with <>" << "+4930111";
    // The number stands before the name here, so a search that starts only after the closing quote
    // would miss it.
    QTest::newRow("number before a bracketed name") << "<1003> \"<x>\"" << "<x>" << "1003";
    QTest::newRow("first pair only") << "\"A\" \"B\" <1> <2>" << "A" << "1";
}

void tst_voicemail::splitCallerId()
{
    QFETCH(QString, callerId);
    const auto [name, number] = zuv::voicemail::splitCallerId(callerId);
    QTEST(name, "name");
    QTEST(number, "number");
}

// The wire texts are case-sensitive; Unknown goes out empty.
void tst_voicemail::ticketStates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("written");
    QTest::newRow("added") << "added" << State::Added << "added";
    QTest::newRow("inprogress") << "inprogress" << State::InProgress << "inprogress";
    QTest::newRow("closed") << "closed" << State::Closed << "closed";
    QTest::newRow("capitalised") << "Closed" << State::Unknown << "";
    QTest::newRow("spaced") << "in progress" << State::Unknown << "";
    QTest::newRow("empty") << "" << State::Unknown << "";
}

void tst_voicemail::ticketStates()
{
    QFETCH(QString, text);
    QFETCH(State, state);
    QCOMPARE(zuv::voicemail::ticketStateFromString(text), state);
    // The state comes from the data column and not from the parsed text, so this checks the
    // writing direction by itself.
    QTEST(zuv::voicemail::ticketStateToString(state), "written");
}

// Tickets: the voicemail attachment, the latest note by a user, the owner,
// the department's permissions and the day heading from the ticket's date.
void tst_voicemail::ticketRecord_data()
{
    QTest::addColumn<QJsonObject>("ticket");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("attachmentId");
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("ownerId");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("permissions");

    // The voicemail is dated June 15 and the ticket June 14, so the test can tell which date feeds
    // added() and which the heading.
    const QJsonObject voicemail{{"id", "vm9"}, {"callerid", "\"Eve\" <555>"}, {"datetime", "2026-06-15T09:30:00"}};
    // The document attachment comes first, so taking the first one instead of looking for the type
    // "common_vm" would give "not-this". The second note's author is a number and must count as a
    // user just like a text.
    const QJsonObject full{
        {"id", "T1"},
        {"cms_ticket_state", "inprogress"},
        {"cms_department_name", "Support"},
        {"cms_department_id", 5},
        {"owner_user_id", "1002"},
        {"added_utc", "2026-06-14T08:00:00"},
        {"attachment",
         QJsonObject{{"a", attachment("document", "x1", QJsonObject{{"id", "not-this"}})},
                     {"b", attachment("common_vm", "att9", voicemail)}}},
        {"message", QJsonObject{{"1", note("1002", "first")}, {"2", note(1001, "second")}}}};
    QTest::newRow("full") << full << true << "vm9" << "att9" << State::InProgress << "1002_user" << "second" << 6;

    QJsonObject ticket = full;
    // None of the three can be used: the first has empty data, the second differs in the case of
    // its type, the third holds an array. The item stays invalid, yet the ticket's state, owner,
    // note and permissions are still read.
    ticket["attachment"] = QJsonObject{{"a", attachment("common_vm", "att1", QJsonObject())},
                                       {"b", attachment("Common_vm", "att2", voicemail)},
                                       {"c", attachment("common_vm", "att3", QJsonArray{voicemail})}};
    QTest::newRow("no usable attachment") << ticket << false << "" << "" << State::InProgress << "1002_user"
                                          << "second" << 6;
    ticket = full;
    // When the note with the highest number has no author, the text is empty; it does not fall
    // back to the user's earlier note.
    ticket["message"] = QJsonObject{{"1", note("1002", "by a user")}, {"2", note(QJsonValue::Null, "system")}};
    QTest::newRow("system note last") << ticket << true << "vm9" << "att9" << State::InProgress << "1002_user" << ""
                                      << 6;
    // The keys count as numbers: 10 is later than 9, although "9" sorts after "10" as text. The
    // key "x" is no number and is passed over, although it would sort last.
    ticket["message"] = QJsonObject{{"x", note("1002", "not a number")},
                                    {"9", note("1002", "nine")},
                                    {"10", note("1002", "ten")}};
    QTest::newRow("notes numbered, not sorted as text") << ticket << true << "vm9" << "att9" << State::InProgress
                                                        << "1002_user" << "ten" << 6;
    // A missing author key is treated like a null author.
    ticket["message"] = QJsonObject{{"3", QJsonObject{{"text", "no author key"}}}};
    QTest::newRow("note without author key") << ticket << true << "vm9" << "att9" << State::InProgress
                                             << "1002_user" << "" << 6;
    ticket = full;
    ticket["owner_user_id"] = "";
    ticket["cms_ticket_state"] = "Closed";
    // ticketRecord() gives permissions only to department "5", so 77 reads as 0.
    ticket["cms_department_id"] = "77";
    QTest::newRow("no owner, unknown state, no permission entry")
        << ticket << true << "vm9" << "att9" << State::Unknown << "" << "second" << 0;
    // This row builds on the one before, so the unknown state and department 77 carry over. An
    // owner without a contact gives no owner item, and an array of attachments or a text as notes
    // is ignored.
    ticket["owner_user_id"] = "4040";
    ticket["attachment"] = QJsonArray{attachment("common_vm", "att9", voicemail)};
    ticket["message"] = "hello";
    QTest::newRow("unknown owner, wrong-typed attachment and notes")
        << ticket << false << "" << "" << State::Unknown << "" << "" << 0;
}

void tst_voicemail::ticketRecord()
{
    QFETCH(QJsonObject, ticket);
    QFETCH(State, state);
    // 6 is read (2) plus update (4). The key is the id as text, and the ticket's numeric 5 has to
    // find it.
    m_context->departmentPermissions.insert("5", 6);
    zuv::voicemail item(*m_context, "mb1");
    QSignalSpy changed(&item, &zuv::listItem::dataChanged);
    // parseTicket() returns true for all rows; whether a voicemail was found shows only in
    // isValid().
    QVERIFY(item.parseTicket(ticket));
    QTEST(item.isValid(), "valid");
    QTEST(item.id(), "id");
    QTEST(item.attachmentId(), "attachmentId");
    QCOMPARE(item.ticketState(), state);
    QTEST(item.ticketOwnerItem() ? item.ticketOwnerItem()->id() : QString(), "ownerId");
    QTEST(item.ticketMessageText(), "note");
    QTEST(item.departmentPermissions(), "permissions");
    QCOMPARE(item.ticketId(), QString("T1"));
    QCOMPARE(item.cmsDepartmentName(), QString("Support"));
    // The heading is the ticket's day, the time the voicemail's.
    QCOMPARE(item.sectionName(), QString("Sun June 14 2026"));
    QFETCH(bool, valid);
    // Without a usable attachment there is no voicemail to take a time or a caller from, so these
    // are checked for valid rows only.
    if (valid) {
        QCOMPARE(item.added(), QDateTime(QDate(2026, 6, 15), QTime(9, 30)));
        QCOMPARE(item.name(), QString("Eve"));
    }
    // A ticket's own keys tell nothing; a parsed attachment does.
    QCOMPARE(changed.isEmpty(), !valid);
}

// 1 create, 2 read, 4 update, 8 delete.
void tst_voicemail::permissionBits_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("canRead");
    QTest::addColumn<bool>("canUpdate");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("read") << 2 << true << false;
    QTest::newRow("update") << 4 << false << true;
    // 9 is create (1) plus delete (8), which must grant neither reading nor updating.
    QTest::newRow("create and delete") << 9 << false << false;
    QTest::newRow("all") << 15 << true << true;
}

void tst_voicemail::permissionBits()
{
    QFETCH(int, bits);
    m_context->departmentPermissions.insert("5", bits);
    zuv::voicemail item(*m_context);
    item.parseTicket({{"id", "T1"}, {"cms_department_id", "5"}});
    QTEST(item.canReadCmsDepartment(), "canRead");
    QTEST(item.canUpdateCmsDepartment(), "canUpdate");
}

void tst_voicemail::updateCopiesTicketFieldsOnly()
{
    auto source = QSharedPointer<zuv::voicemail>::create(*m_context);
    // The source also carries a note and a whole voicemail, so the checks below can show that
    // update() leaves both behind.
    source->parseTicket({{"id", "T2"},
                         {"cms_ticket_state", "closed"},
                         {"owner_user_id", "1002"},
                         {"cms_department_name", "Sales"},
                         {"message", QJsonObject{{"1", note("1002", "copied?")}}},
                         {"attachment", QJsonObject{{"a", attachment("common_vm", "att2", fullRecord())}}}});
    zuv::voicemail item(*m_context);
    item.parseFromJSON({{"id", "own"}, {"callerid", "\"Own\" <1>"}});
    QSignalSpy changed(&item, &zuv::listItem::dataChanged);
    QVERIFY(item.update(source));
    // Five ticket fields change, but the views are told once.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(item.ticketId(), QString("T2"));
    QCOMPARE(item.ticketState(), State::Closed);
    QCOMPARE(item.ticketOwnerItem()->id(), QString("1002_user"));
    QCOMPARE(item.attachmentId(), QString("att2"));
    QCOMPARE(item.cmsDepartmentName(), QString("Sales"));
    // The item keeps its own voicemail id and name, not the "vm1" and "Alice" of the source's
    // attachment.
    QCOMPARE(item.id(), QString("own"));
    QCOMPARE(item.name(), QString("Own"));
    QVERIFY(item.ticketMessageText().isEmpty());

    // A null source is refused without a signal, and the fields copied before stay.
    QVERIFY(!item.update(nullptr));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(item.ticketId(), QString("T2"));
}

// A play whose cache file is there is announced without a request (this
// context has no network); an id that could name another file is refused.
void tst_voicemail::playAnnouncesCacheFile_data()
{
    QTest::addColumn<QJsonObject>("ticket");
    QTest::addColumn<QString>("voicemailId");
    // An empty cache name marks a row whose play must be refused.
    QTest::addColumn<QString>("cacheName");
    QTest::newRow("personal") << QJsonObject() << "vm-1_a" << "voicemail_vm-1_a.wav";
    // For a ticket the file is named after the attachment id att_7, not after the voicemail id
    // vm1.
    QTest::newRow("shared") << QJsonObject{{"id", "T1"},
                                           {"attachment", QJsonObject{{"a", attachment("common_vm", "att_7", fullRecord())}}}}
                            << "vm1" << "ticketAttachment_att_7.wav";
    QTest::newRow("path in the id") << QJsonObject() << "../vm1" << "";
    QTest::newRow("dot id") << QJsonObject() << "vm.1" << "";
}

void tst_voicemail::playAnnouncesCacheFile()
{
    QFETCH(QJsonObject, ticket);
    QFETCH(QString, voicemailId);
    QFETCH(QString, cacheName);
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    m_context->setCacheFolder(cache.path());
    // All the files exist in every row, voicemail_vm.1.wav among them. The row "dot id" is
    // therefore refused for its id and not because its file is absent.
    for (const QString& name : {QString("voicemail_vm-1_a.wav"), QString("ticketAttachment_att_7.wav"),
                                QString("voicemail_vm.1.wav")}) {
        QFile file(cache.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
    zuv::voicemail item(*m_context, "mb1");
    if (ticket.isEmpty())
        item.parseFromJSON({{"id", voicemailId}});
    else
        item.parseTicket(ticket);
    QCOMPARE(item.id(), voicemailId);
    // Set beforehand so that the check after download() proves the flag is cleared, on the refused
    // path as well.
    item.setDownloading(true);
    QSignalSpy finished(&item, &zuv::voicemail::downloadFinished);
    item.download(true);
    // No event loop runs between the call and the checks, so the flag and the announcement must be
    // settled before download() returns.
    QVERIFY(!item.downloading());
    if (cacheName.isEmpty()) {
        QVERIFY(finished.isEmpty());
        // A refusal gives the user one notice and no downloadFinished.
        QCOMPARE(m_context->shown.size(), 1);
        return;
    }
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(finished.at(0).at(1).toString(), cache.filePath(cacheName));
    QVERIFY(m_context->shown.isEmpty());
}

// Without a way to the platform every ticket change is refused at once:
// the item shows what the ticket still holds and the user is told.
void tst_voicemail::refusedTicketChangesUndone()
{
    zuv::voicemail item(*m_context);
    item.parseTicket({{"id", "T1"},
                      {"cms_ticket_state", "added"},
                      {"message", QJsonObject{{"1", note("1002", "old note")}}}});
    // The state is back at Added by the time the call returns; nothing here waits for a reply.
    item.setTicketState(State::Closed);
    QCOMPARE(item.ticketState(), State::Added);
    item.addTicketMessage("new note");
    QCOMPARE(item.ticketMessageText(), QString("old note"));
    // The own user is set at this point, so the owner stays empty because the change was refused,
    // not for want of a user.
    item.assignTicket(true);
    QVERIFY(!item.ticketOwnerItem());
    item.quickCloseRequest();
    QCOMPARE(item.ticketState(), State::Added);
    // One notice for each refused call: the state, the note, the assignment and the quick close.
    QCOMPARE(m_context->shown.size(), 4);
    for (const auto& notice : std::as_const(m_context->shown))
        QCOMPARE(notice.data.value("iconName").toString(), QString("error.svg"));

    // The same text and the same state send nothing, so nothing is refused.
    item.setTicketState(State::Added);
    item.addTicketMessage("old note");
    QCOMPARE(m_context->shown.size(), 4);

    // Without the own user nothing is sent or changed.
    m_context->setOwnUserEntry(nullptr);
    item.addTicketMessage("another");
    item.quickCloseRequest();
    item.assignTicket(true);
    QCOMPARE(item.ticketMessageText(), QString("old note"));
    // Still four: without an own user the calls end silently, unlike the refusals above, which
    // each told the user.
    QCOMPARE(m_context->shown.size(), 4);
}

// The guiless main runs on a QCoreApplication, so the test needs no display. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_voicemail)
#include "tst_voicemail.moc"
