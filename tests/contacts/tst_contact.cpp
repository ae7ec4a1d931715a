// A directory entry read from records shaped as the platform's: the user of
// "/combifetch", the contact of "/user/contacts" and the own user with its
// profiles; its look-ups, its idle notice and its next-event timers.
#include "backend/restapimanager.h"
#include "base/alarmqueue.h"
#include "base/notificationorigin.h"
#include "calls/jsonrecord.h"
#include "contacts/avatar.h"
#include "contacts/contact.h"
#include "contacts/field.h"
#include "contacts/profile.h"
#include "contacts/schedule.h"
#include "tests/contacts/directoryfixture.h"
#include "tests/support/directorycontextdouble.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <algorithm>
#include <climits>
#include <memory>

using zuv::ContactStatus;
using zuv::ProfileType;

namespace {

// The REST manager of the program, recording the URL of every request it is
// asked to send (the API address of the tests answers nothing).
class recordingRest : public zuv::restAPIManager
{
public:
    // In the order of sending, whatever part of the program asked; tests that look for one kind of
    // request filter by path.
    QList<QUrl> sent;

protected:
    // QNetworkAccessManager sends its gets, posts and the like through this virtual method, so one
    // override sees them. The base class still makes the reply, so callers get a real object to
    // connect to.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        sent.append(request.url());
        return restAPIManager::createRequest(op, request, data);
    }
};

// Keeps the order of the list, so a comparison with the result checks the order as well as the
// members.
QStringList idsOf(const zuv::list& items)
{
    QStringList ids;
    for (const auto& item : items.items())
        ids << item->id();
    return ids;
}

// The schedule does not repeat, so it can be active only between its own start and end. Its user
// "7" matches the entry "7_user" of the tests.
QJsonObject scheduleRecord(const QString& id, const QString& start, const QString& end, int priority)
{
    return {{"id", id},
            {"start", start},
            {"end", end},
            {"repeat", "no-repeat"},
            {"pbx_profile_priority", priority},
            {"pbx_user_id", "7"}};
}

} // namespace

// Most tests make an entry with entry(), often put it in a known state with setters, parse a
// record and read the entry back. The rows come from the slot of the same name with "_data", and
// the slots run in the order they are declared here.
class tst_contact : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void parsesUser();
    void parsesContact();
    void parsesOwnUser();
    void favorite_data();
    void favorite();
    void hideUser_data();
    void hideUser();
    void status_data();
    void status();
    void transcription_data();
    void transcription();
    void fields_data();
    void fields();
    void schedules_data();
    void schedules();
    void profileType_data();
    void profileType();
    void selectedProfile_data();
    void selectedProfile();
    void departments_data();
    void departments();
    void malformed_data();
    void malformed();
    void idleNoticeOnce();
    void hasNumber_data();
    void hasNumber();
    void matchesSearchText_data();
    void matchesSearchText();
    void activeSchedule_data();
    void activeSchedule();
    void nextEventRefetch_data();
    void nextEventRefetch();
    void fieldsListMadeOnFirstRead();
    void fieldsReadAlikeBeforeAndAfterTheList_data();
    void fieldsReadAlikeBeforeAndAfterTheList();
    void nextEventCheckFollowsTheLastParse_data();
    void nextEventCheckFollowsTheLastParse();
    void nextEventChecksOnOneTimer();
    void setFavoriteTellsTheGrid();
    void avatarsAndUpdate();

private:
    QSharedPointer<zuv::contact> entry(const QString& listId, const QJsonObject& record = {});

    // Made once for all tests and not renewed by init(), so time that one test lets pass stays
    // passed for the next. activeSchedule(), which relies on fixed dates, is therefore declared
    // before the tests that advance the clock, and those reckon from m_clock.now().
    manualClock m_clock;
    std::unique_ptr<recordingRest> m_rest;
    // Declared last and so destroyed first: the context holds plain pointers to the clock and the
    // REST manager above.
    std::unique_ptr<directoryContextDouble> m_context;
};

void tst_contact::init()
{
    // A static call: what it clears belongs to the whole process and not to one entry, so it is
    // made before each test to let log checks such as those of malformed() start alike.
    zuv::jsonRecord::forgetReports();
    m_rest = std::make_unique<recordingRest>();
    m_context = std::make_unique<directoryContextDouble>();
    // The double owns neither object; both have to be set before an entry is made on this context.
    m_context->clock = &m_clock;
    m_context->restManager = m_rest.get();
}

// The list id tells a user from a contact by its ending, whatever id the record carries, so it is
// set before the record is parsed. With an empty record nothing is parsed, and a test can set a
// starting state first and parse on its own.
QSharedPointer<zuv::contact> tst_contact::entry(const QString& listId, const QJsonObject& record)
{
    auto made = QSharedPointer<zuv::contact>::create(m_context.get());
    made->setId(listId);
    if (!record.isEmpty())
        made->parseFromJSON(record);
    return made;
}

void tst_contact::parsesUser()
{
    const auto user = entry("7_user", directoryFixture("contact-user.json"));

    // The base id is the list id without its ending: "7_user" gives "7".
    QCOMPARE(user->baseId(), QString("7"));
    QVERIFY(user->isUser() && !user->isContact() && !user->isCommon());
    QCOMPARE(user->fullName(), QString("Ada Lovelace"));
    QCOMPARE(user->folder(), QString("Users"));
    // The index goes with the folder's name: 0 is "Favorites", 1 "Users" and 2 "Contacts".
    QCOMPARE(user->folderIndex(), 1);
    QCOMPARE(user->status(), ContactStatus::Idle);
    QCOMPARE(user->statusText(), QString("At the desk"));
    // A user's "departments" are not read.
    QCOMPARE(user->department(), QString("Sales"));
    // The name and the id of the department are separate values; departments() shows what happens
    // when one of them is missing.
    QCOMPARE(user->departmentId(), QString("3"));
    QVERIFY(!user->hidden());
    QCOMPARE(user->forcedCallerId(), QString("0"));
    QCOMPARE(user->selectedProfileType(), ProfileType::Scheduled);
    QCOMPARE(user->selectedProfileScheduleId(), QString("s9"));
    QVERIFY(user->transcriptionEnabled());

    // The first present, not null profile key names the active profile;
    // only that profile of another user joins the hub.
    QVERIFY(user->selectedProfile());
    QCOMPARE(user->selectedProfile()->id(), QString("p72"));
    // The hub's list was empty before, so this shows that parsing itself added the active profile
    // and left the user's others out.
    QCOMPARE(idsOf(m_context->profileList), QStringList{"p72"});
    QCOMPARE(user->profiles()->count(), 1);
    // The view follows the hub's list.
    for (const char* owner : {"7", "8"}) {
        // One added profile belongs to user 7 and one to user 8. The hub then has three, but the
        // view of this user counts two: "p72" and "p97".
        auto added = QSharedPointer<zuv::profile>::create(m_context.get());
        added->parseFromJSON({{"id", QString("p9") + owner}, {"pbx_user_id", owner}});
        m_context->profileList.append(added);
    }
    QCOMPARE(user->profiles()->count(), 2);
    // The view keeps no profiles of its own, so emptying the hub's list empties it at once.
    m_context->profileList.clear();
    QCOMPARE(user->profiles()->count(), 0);

    // Fields without value or id are left out; the views keep list order.
    QCOMPARE(idsOf(*user->fields()), (QStringList{"41", "42", "43", "44", "46", "47"}));
    // The three numbers are the one mobile, one work and one home number. With the e-mail, the
    // custom field and the tag they make up the six listed fields.
    QCOMPARE(user->allNumbers()->count(), 3);
    QCOMPARE(user->mobileNumbers()->count(), 1);
    QCOMPARE(user->workNumbers()->count(), 1);
    QCOMPARE(user->homeNumbers()->count(), 1);
    QCOMPARE(user->emails()->count(), 1);
    QCOMPARE(user->customFields()->count(), 1);
    QCOMPARE(user->searchTags()->count(), 1);
    QCOMPARE(user->firstNumber(), QString("+46701234567"));
    // Numbers come back as they were written, with their blanks and dashes; comparing different
    // spellings is the work of hasNumber().
    QCOMPARE(user->firstWorkNumber(), QString("08-123 45"));
    QCOMPARE(user->firstHomeNumber(), QString("+4640222"));
    QCOMPARE(user->firstEmail(), QString("ada@example.com"));
    QCOMPARE(user->getValueFromFieldId("47"), QString("Room 4"));
    // An unknown field id gives an empty text, so callers need no check beforehand.
    QCOMPARE(user->getNumberFromFieldId("nope"), QString());

    QCOMPARE(user->schedules()->count(), 1);
    QCOMPARE(user->avatarId(), QString("31"));
    // The selected avatar exists although the list of avatars is empty: the avatar id of the
    // record is enough for it. Code that shows the picture must not expect to find it in
    // avatars().
    QVERIFY(user->selectedAvatar());
    QCOMPARE(user->selectedAvatar()->id(), QString("31"));
    QCOMPARE(user->avatars()->count(), 0);
    QCOMPARE(user->avatarCacheUrl(), user->selectedAvatar()->cacheUrl());
}

void tst_contact::parsesContact()
{
    const auto personal = entry("17_contact", directoryFixture("contact-contact.json"));
    QVERIFY(personal->isContact() && !personal->isUser() && !personal->isCommon());
    QCOMPARE(personal->folder(), QString("Favorites"));
    QVERIFY(personal->isFavorite());
    QCOMPARE(personal->creatorId(), QString("7"));
    QCOMPARE(personal->origin(), QString("exchange"));
    QCOMPARE(personal->textNote(), QString("Compiler pioneer"));
    QCOMPARE(personal->departmentId(), QString("5"));
    // The record gives a department id but no name. The name then stays empty and does not fall
    // back to "Others".
    QCOMPARE(personal->department(), QString());
    QCOMPARE(personal->firstNumber(), QString("+1 555 0100"));

    // Only an id and a name: such a contact is common to all, stands under "Contacts" and, without
    // any department, is filed under "Others".
    const auto common = entry("18_contact", {{"id", "18"}, {"name", "Reception"}});
    QVERIFY(common->isCommon());
    QCOMPARE(common->folder(), QString("Contacts"));
    QCOMPARE(common->department(), QString("Others"));
}

void tst_contact::parsesOwnUser()
{
    auto own = QSharedPointer<zuv::contact>::create(m_context.get());
    own->setId("1_user");
    // Listens before the entry is marked as the own user, to show that the mark alone signals no
    // change.
    QSignalSpy changes(own.get(), &zuv::listItem::dataChanged);
    // Has to come before the parse, which treats the profiles of the own user differently from
    // those of others.
    own->setIsOwnUser(true);
    QCOMPARE(changes.count(), 0);
    own->parseFromJSON(directoryFixture("contact-ownuser.json"));

    // Each parse tells its change once.
    QCOMPARE(changes.count(), 1);
    // Every profile of the own user joins the hub; a numeric id is never the
    // active one.
    QCOMPARE(idsOf(m_context->profileList), (QStringList{"p10", "p11", "p12", "13"}));
    // The profile with the numeric id counts in the list like the others; it just cannot become
    // the active one.
    QCOMPARE(own->profiles()->count(), 4);
    QCOMPARE(own->selectedProfile()->id(), QString("p11"));
    QCOMPARE(own->selectedProfileType(), ProfileType::Forced);
    QVERIFY(!own->hidden());
    QCOMPARE(own->forcedCallerId(), QString("12"));
    QCOMPARE(own->status(), ContactStatus::Idle);
    // A word is no flag.
    QVERIFY(!own->transcriptionEnabled());
    // The record brought its profiles along, so nothing had to be fetched.
    QCOMPARE(m_rest->sent.size(), 0);
}

// A flag is set by true, 1 or "1" alone. Other values, a word such as "yes" included, read as not
// set, and the entry goes to the folder of its kind.
void tst_contact::favorite_data()
{
    QTest::addColumn<QString>("listId");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<int>("folderIndex");
    QTest::addColumn<QString>("folder");

    // The record's id stays "7" even in the contact rows below, where the list id "9_contact"
    // makes the entry a contact.
    const auto favorite = [](const QJsonValue& value) { return QJsonObject{{"id", "7"}, {"favorite", value}}; };
    QTest::newRow("false") << "7_user" << favorite(false) << 1 << "Users";
    QTest::newRow("0") << "7_user" << favorite(0) << 1 << "Users";
    QTest::newRow("\"0\"") << "7_user" << favorite("0") << 1 << "Users";
    QTest::newRow("empty text") << "7_user" << favorite("") << 1 << "Users";
    QTest::newRow("word") << "7_user" << favorite("yes") << 1 << "Users";
    QTest::newRow("null") << "7_user" << favorite(QJsonValue::Null) << 1 << "Users";
    QTest::newRow("missing") << "7_user" << QJsonObject{{"id", "7"}} << 1 << "Users";
    QTest::newRow("true") << "7_user" << favorite(true) << 0 << "Favorites";
    QTest::newRow("1") << "7_user" << favorite(1) << 0 << "Favorites";
    QTest::newRow("\"1\"") << "7_user" << favorite("1") << 0 << "Favorites";
    QTest::newRow("contact false") << "9_contact" << favorite(false) << 2 << "Contacts";
    QTest::newRow("contact true") << "9_contact" << favorite(true) << 0 << "Favorites";
}

void tst_contact::favorite()
{
    QFETCH(QString, listId);
    QFETCH(QJsonObject, record);
    QFETCH(int, folderIndex);
    QFETCH(QString, folder);

    // This first parse settles the folder; entry() has already done it when the checks below run.
    const auto item = entry(listId, record);
    QCOMPARE(item->folderIndex(), folderIndex);
    QCOMPARE(item->folder(), folder);
    QCOMPARE(item->isFavorite(), folderIndex == 0);

    // Only the first parse decides the folder.
    item->parseFromJSON({{"favorite", folderIndex != 0}});
    // The parse above carried the opposite flag and this one carries none; neither may move the
    // entry.
    item->parseFromJSON({{"name", "x"}});
    QCOMPARE(item->folderIndex(), folderIndex);
    QCOMPARE(item->folder(), folder);
    // Parsing does not ask for a new order of the grid; setFavorite() does, as
    // setFavoriteTellsTheGrid() shows.
    QCOMPARE(m_context->orderChanges, 0);
}

// Where the record has the key, the entry starts with the opposite of the expected value, so a
// pass proves that the value was read. A null counts as present and shows the user; a missing key
// leaves the state as it was.
void tst_contact::hideUser_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<bool>("hidden");

    QTest::newRow("\"0\"") << true << QJsonObject{{"hide_user", "0"}} << false;
    QTest::newRow("0") << true << QJsonObject{{"hide_user", 0}} << false;
    QTest::newRow("false") << true << QJsonObject{{"hide_user", false}} << false;
    QTest::newRow("null") << true << QJsonObject{{"hide_user", QJsonValue::Null}} << false;
    QTest::newRow("word") << true << QJsonObject{{"hide_user", "yes"}} << false;
    QTest::newRow("\"1\"") << false << QJsonObject{{"hide_user", "1"}} << true;
    QTest::newRow("1") << false << QJsonObject{{"hide_user", 1}} << true;
    QTest::newRow("true") << false << QJsonObject{{"hide_user", true}} << true;
    QTest::newRow("missing keeps hidden") << true << QJsonObject{{"name", "x"}} << true;
    QTest::newRow("missing keeps shown") << false << QJsonObject{{"name", "x"}} << false;
}

void tst_contact::hideUser()
{
    QFETCH(bool, before);
    QFETCH(QJsonObject, record);
    QFETCH(bool, hidden);

    const auto item = entry("7_user");
    // Set before the parse, as the record has to change or keep a known state.
    item->setHidden(before);
    item->parseFromJSON(record);
    QCOMPARE(item->hidden(), hidden);
}

// A status that is there but cannot be read becomes ExtensionHintRemoved and does not keep the old
// one. A fraction is not rounded: 2.5 does not become 2.
void tst_contact::status_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<ContactStatus::Enum>("status");

    QTest::newRow("number") << QJsonObject{{"status", 2}} << ContactStatus::Busy;
    QTest::newRow("numeric text") << QJsonObject{{"status", "2"}} << ContactStatus::Busy;
    QTest::newRow("ringing") << QJsonObject{{"status", 8}} << ContactStatus::Ringing;
    QTest::newRow("null") << QJsonObject{{"status", QJsonValue::Null}} << ContactStatus::ExtensionHintRemoved;
    QTest::newRow("word") << QJsonObject{{"status", "busy"}} << ContactStatus::ExtensionHintRemoved;
    QTest::newRow("fraction") << QJsonObject{{"status", 2.5}} << ContactStatus::ExtensionHintRemoved;
    QTest::newRow("missing keeps") << QJsonObject{{"name", "x"}} << ContactStatus::InUse;
}

void tst_contact::status()
{
    QFETCH(QJsonObject, record);
    QFETCH(ContactStatus::Enum, status);

    const auto item = entry("7_user");
    // No row expects InUse except the one without a status, so a kept value cannot be mistaken for
    // one that was read.
    item->setStatus(ContactStatus::InUse);
    item->parseFromJSON(record);
    QCOMPARE(item->status(), status);
}

// The same reading of flags as for favourites, one level deeper: the text "true" is no flag and
// turns transcription off. An object without "enabled" changes nothing.
void tst_contact::transcription_data()
{
    QTest::addColumn<QJsonObject>("transcription");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("true") << QJsonObject{{"enabled", true}} << true;
    QTest::newRow("\"1\"") << QJsonObject{{"enabled", "1"}} << true;
    QTest::newRow("word") << QJsonObject{{"enabled", "true"}} << false;
    QTest::newRow("\"0\"") << QJsonObject{{"enabled", "0"}} << false;
    QTest::newRow("null") << QJsonObject{{"enabled", QJsonValue::Null}} << false;
    QTest::newRow("without enabled keeps") << QJsonObject() << true;
}

void tst_contact::transcription()
{
    QFETCH(QJsonObject, transcription);
    QFETCH(bool, enabled);

    const auto item = entry("7_user");
    // Starts switched on, so the rows that expect false show a real change and the last row shows
    // a kept value.
    item->setTranscriptionEnabled(true);
    item->parseFromJSON({{"transcription", transcription}});
    QCOMPARE(item->transcriptionEnabled(), enabled);
}

// The fixture gives six fields, three of them numbers. A record without a readable array keeps
// them, while an empty array is a valid answer and removes them.
void tst_contact::fields_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("numbers");

    QTest::newRow("missing keeps") << QJsonObject{{"name", "x"}} << 6 << 3;
    QTest::newRow("not an array keeps") << QJsonObject{{"fields", "x"}} << 6 << 3;
    QTest::newRow("empty array empties") << QJsonObject{{"fields", QJsonArray()}} << 0 << 0;
    // The first element has an empty value and the second no id, so both go. "2" and "3" stay,
    // which makes two fields, but just "3" is a number, since its type is spelled exactly "home".
    QTest::newRow("without value or id left out")
        << QJsonObject{{"fields", QJsonArray{QJsonObject{{"id", "1"}, {"field", ""}, {"type", "work"}},
                                            QJsonObject{{"field", "x"}, {"type", "work"}},
                                            QJsonObject{{"id", "2"}, {"field", "y"}, {"type", "Work"}},
                                            QJsonObject{{"id", "3"}, {"field", "z"}, {"type", "home"}}}}}
        << 2 << 1;
}

void tst_contact::fields()
{
    QFETCH(QJsonObject, record);
    QFETCH(int, fields);
    QFETCH(int, numbers);

    const auto user = entry("7_user", directoryFixture("contact-user.json"));
    // The second parse works on an entry that already has fields; the counts tell whether they
    // were kept, replaced or emptied.
    user->parseFromJSON(record);
    QCOMPARE(user->fields()->count(), fields);
    // The views' types are exact: "Work" is none of them.
    QCOMPARE(user->allNumbers()->count(), numbers);
}

// The fields' list is made on its first read without telling a change;
// records parsed later fill it, and its changes are the entry's.
void tst_contact::fieldsListMadeOnFirstRead()
{
    const auto numberField = [](const char* id, const char* value) {
        return QJsonObject{{"id", id}, {"field", value}, {"type", "work"}};
    };
    const auto user = entry("7_user", {{"id", "7"}, {"fields", QJsonArray{numberField("1", "+4611")}}});
    // Both reads come before fields() is first called, so they have to work without the list.
    QCOMPARE(user->firstNumber(), QString("+4611"));
    QVERIFY(user->matchesSearchText("4611"));
    // The spy is in place before the first call of fields(), to catch a signal the making of the
    // list might send.
    QSignalSpy changes(user.get(), &zuv::listItem::dataChanged);
    QCOMPARE(idsOf(*user->fields()), QStringList{"1"});
    QCOMPARE(changes.count(), 0);

    // The new record replaces the old field and does not add to it, and the change is told once
    // although the list exists by now.
    user->parseFromJSON({{"fields", QJsonArray{numberField("2", "+4622")}}});
    QCOMPARE(idsOf(*user->fields()), QStringList{"2"});
    QCOMPARE(changes.count(), 1);
    QVERIFY(user->hasNumber("+4622"));
    // A change made directly on a field reaches the entry too: it signals again, and the search
    // finds the new number and no longer the old one. Text kept for searching must follow such
    // edits.
    qobject_cast<zuv::field*>(user->fields()->itemAt(0))->setValue("+4633");
    QCOMPARE(changes.count(), 2);
    QVERIFY(user->matchesSearchText("4633"));
    QVERIFY(!user->matchesSearchText("4622"));
}

// Until its list is made an entry reads its fields from the record: every
// read gives what it gives once the list is made, malformed elements and
// records parsed one after the other included.
void tst_contact::fieldsReadAlikeBeforeAndAfterTheList_data()
{
    // The first record's "fields" array; it is parsed together with the id when the entry is made.
    QTest::addColumn<QJsonArray>("first");
    // Undefined: no second record.
    QTest::addColumn<QJsonValue>("second");

    // The blanks and the mixed case are there on purpose: the reads below ask for this number as
    // "030111" and search for the address in small letters.
    const QJsonObject work{{"id", "1"}, {"field", "+49 30 111"}, {"type", "work"}};
    const QJsonObject mail{{"id", "2"}, {"field", "Ada@Example.com"}, {"type", "email"}};
    const QJsonValue none(QJsonValue::Undefined);
    QTest::newRow("well formed") << QJsonArray{work, mail} << none;
    // One wrong thing per element: numbers for id and value, an object as value, an array as id, a
    // boolean as type, then a text and a null in place of objects. The well-formed field comes
    // last, so a reader that stops early shows a difference.
    QTest::newRow("malformed elements")
        << QJsonArray{QJsonObject{{"id", 3}, {"field", 4711}, {"type", "mobile"}},
                      QJsonObject{{"id", "4"}, {"field", QJsonObject{{"x", 1}}}, {"type", "work"}},
                      QJsonObject{{"id", QJsonArray{5}}, {"field", "+49 40 5"}, {"type", "home"}},
                      QJsonObject{{"id", "6"}, {"field", "+49 40 6"}, {"type", true}}, QJsonValue("text"),
                      QJsonValue(), work}
        << none;
    QTest::newRow("a later record replaces")
        << QJsonArray{work}
        << QJsonValue(QJsonArray{QJsonObject{{"id", "7"}, {"field", "+49 89 7"}, {"type", "home"}}, mail});
    // Empty and malformed are told apart here as well: the empty array removes the earlier fields,
    // the text "x" leaves them.
    QTest::newRow("a later empty record empties") << QJsonArray{work, mail} << QJsonValue(QJsonArray());
    QTest::newRow("a later malformed record keeps") << QJsonArray{work, mail} << QJsonValue("x");
}

void tst_contact::fieldsReadAlikeBeforeAndAfterTheList()
{
    QFETCH(QJsonArray, first);
    QFETCH(QJsonValue, second);

    // Turns each way of reading the fields into text, the yes or no answers included, so one
    // comparison covers them all and a failure shows the item that differs. The test asks whether
    // two states agree, not what the values should be.
    const auto reads = [](const zuv::contact& item) {
        return QStringList{item.numbers().join(u'|'), item.firstNumber(),    item.firstEmail(),
                           item.firstHomeNumber(),    item.firstWorkNumber(), item.firstMobileNumber(),
                           item.getValueFromFieldId("1"), item.getValueFromFieldId("3"),
                           item.getValueFromFieldId("7"), QString::number(item.matchesSearchText("ada@example")),
                           QString::number(item.hasNumber("030111")), QString::number(item.hasNumber("0405"))};
    };
    // Makes a separate entry per call from the same records, so that making the list of one cannot
    // affect the other.
    const auto parsed = [&](const QString& id) {
        auto item = entry(id, {{"id", id}, {"fields", first}});
        if (!second.isUndefined())
            item->parseFromJSON({{"fields", second}});
        return item;
    };
    const auto fromRecords = parsed("1_user");
    // Read before fields() has been called on this entry; calling it earlier would make the
    // comparison worthless.
    const QStringList before = reads(*fromRecords);
    const auto fromList = parsed("2_user");
    // Called just for its effect: it makes the list, from which the reads below are then answered.
    fromList->fields();
    QCOMPARE(before, reads(*fromList));
    // Making the list afterwards changes none of the reads.
    fromRecords->fields();
    QCOMPARE(reads(*fromRecords), before);
}

void tst_contact::schedules_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QStringList>("ids");

    // Their dates differ from each other but not their priority; the test is about which schedules
    // are kept and in which order, not which is active.
    const QJsonArray two{scheduleRecord("a", "2026-01-06T08:00:00Z", "2026-01-06T09:00:00Z", 1),
                         scheduleRecord("b", "2026-01-07T08:00:00Z", "2026-01-07T09:00:00Z", 1)};
    QTest::newRow("missing keeps") << QJsonObject{{"name", "x"}} << QStringList{"s9"};
    // Unlike with fields, an empty array does not remove the schedules, and neither does an array
    // without a single object in it.
    QTest::newRow("empty keeps") << QJsonObject{{"schedules", QJsonArray()}} << QStringList{"s9"};
    QTest::newRow("replaced in order") << QJsonObject{{"schedules", two}} << QStringList{"a", "b"};
    QTest::newRow("elements that are no objects") << QJsonObject{{"schedules", QJsonArray{1, "x"}}}
                                                  << QStringList{"s9"};
    // "schedule_pbx_profile" is looked at before "schedules". Being present is enough to win: it
    // is empty here, so the two schedules under the other key are not read and "s9" stays.
    QTest::newRow("first present key wins")
        << QJsonObject{{"schedule_pbx_profile", QJsonArray()}, {"schedules", two}} << QStringList{"s9"};
}

void tst_contact::schedules()
{
    QFETCH(QJsonObject, record);
    QFETCH(QStringList, ids);

    const auto user = entry("7_user", directoryFixture("contact-user.json"));
    user->parseFromJSON(record);
    QCOMPARE(idsOf(*user->schedules()), ids);
}

// The text is compared without regard to case, and "calendar" counts as scheduled. Text that is
// not known gives Unknown, whereas empty text keeps the type the entry had.
void tst_contact::profileType_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<ProfileType::Enum>("type");

    QTest::newRow("scheduled any case") << QJsonObject{{"pbx_profile_type", "SCHEDULED"}} << ProfileType::Scheduled;
    QTest::newRow("calendar") << QJsonObject{{"pbx_profile_type", "calendar"}} << ProfileType::Scheduled;
    QTest::newRow("default") << QJsonObject{{"pbx_profile_type", "Default"}} << ProfileType::Default;
    QTest::newRow("other text") << QJsonObject{{"pbx_profile_type", "away"}} << ProfileType::Unknown;
    QTest::newRow("empty keeps") << QJsonObject{{"pbx_profile_type", ""}} << ProfileType::Forced;
    QTest::newRow("type when missing") << QJsonObject{{"type", "default"}} << ProfileType::Default;
    // The empty "pbx_profile_type" is present, so "type" is not consulted, and being empty it
    // keeps Forced.
    QTest::newRow("profile type first")
        << QJsonObject{{"pbx_profile_type", ""}, {"type", "default"}} << ProfileType::Forced;
}

void tst_contact::profileType()
{
    QFETCH(QJsonObject, record);
    QFETCH(ProfileType::Enum, type);

    const auto item = entry("7_user");
    // No text in the rows stands for Forced, so finding it afterwards means the record changed
    // nothing.
    item->setSelectedProfileType(ProfileType::Forced);
    item->parseFromJSON(record);
    QCOMPARE(item->selectedProfileType(), type);
}

void tst_contact::selectedProfile_data()
{
    // Ids of the profiles the hub lists before the entry is made; the entry should use those
    // objects and not make second ones.
    QTest::addColumn<QStringList>("hub");
    QTest::addColumn<QJsonArray>("records");
    QTest::addColumn<QString>("selected");
    // True where the test also checks that the selected profile is the very object in the hub's
    // list. False does not mean that it differs, only that it is not compared.
    QTest::addColumn<bool>("fromHub");
    QTest::addColumn<QStringList>("hubAfter");
    QTest::addColumn<QStringList>("requested");

    // Takes any JSON value as the id, so that one row can give a number in place of text.
    const auto profile = [](const QJsonValue& id) { return QJsonObject{{"id", id}, {"pbx_user_id", "7"}}; };
    const QJsonArray both{profile("p1"), profile("p2")};
    // A null key is passed over, so "force_pbx_profile_id" names the active profile. Of the two
    // profiles in the record, only that one joins the hub.
    QTest::newRow("forced when the first key is null")
        << QStringList()
        << QJsonArray{QJsonObject{
               {"pbx_profile_id", QJsonValue::Null}, {"force_pbx_profile_id", "p2"}, {"profiles", both}}}
        << "p2" << false << QStringList{"p2"} << QStringList();
    // "p2" is in the hub and in the record; the hub still has one "p2" afterwards, and it is the
    // selected one.
    QTest::newRow("hub's profile reused")
        << QStringList{"p2"} << QJsonArray{QJsonObject{{"default_pbx_profile_id", "p2"}, {"profiles", both}}} << "p2"
        << true << QStringList{"p2"} << QStringList();
    QTest::newRow("active id listed twice joins the hub once")
        << QStringList()
        << QJsonArray{QJsonObject{{"pbx_profile_id", "p1"},
                                  {"profiles", QJsonArray{profile("p1"), profile("p2"), profile("p1")}}}}
        << "p1" << true << QStringList{"p1"} << QStringList();
    // The key is the text "2" and the profile's id the number 2. They do not match, so nothing is
    // selected, nothing joins the hub and nothing is fetched.
    QTest::newRow("numeric id never matches")
        << QStringList() << QJsonArray{QJsonObject{{"pbx_profile_id", "2"}, {"profiles", QJsonArray{profile(2)}}}}
        << "" << false << QStringList() << QStringList();
    // The first record selects "p1"; the second names no profile at all, since both its keys are
    // null, and so does not clear the selection.
    QTest::newRow("all keys null keep")
        << QStringList()
        << QJsonArray{QJsonObject{{"pbx_profile_id", "p1"}, {"profiles", both}},
                      QJsonObject{{"pbx_profile_id", QJsonValue::Null}, {"default_pbx_profile_id", QJsonValue::Null}}}
        << "p1" << false << QStringList{"p1"} << QStringList();
    // With no "profiles" in the record the id is looked up in the hub first, which saves the
    // request.
    QTest::newRow("without profiles from the hub")
        << QStringList{"p3"} << QJsonArray{QJsonObject{{"schedule_pbx_profile_id", "p3"}}} << "p3" << true
        << QStringList{"p3"} << QStringList();
    // Neither the record nor the hub has "p4", so it is asked for. Nothing is selected until an
    // answer comes, and none comes in these tests.
    QTest::newRow("without profiles fetched")
        << QStringList() << QJsonArray{QJsonObject{{"pbx_profile_id", "p4"}}} << "" << false << QStringList()
        << QStringList{"/v1/profile/p4"};
    // The id becomes a segment of the request's path, where ".." would lead to another address.
    // Such an id is not sent.
    QTest::newRow("id outside one segment is not fetched")
        << QStringList() << QJsonArray{QJsonObject{{"pbx_profile_id", ".."}}} << "" << false << QStringList()
        << QStringList();
}

void tst_contact::selectedProfile()
{
    QFETCH(QStringList, hub);
    QFETCH(QJsonArray, records);
    QFETCH(QString, selected);
    QFETCH(bool, fromHub);
    QFETCH(QStringList, hubAfter);
    QFETCH(QStringList, requested);

    // Signed in, so that an empty list of requests comes from the record and not from a missing
    // token.
    m_rest->setAccessToken("token");
    for (const QString& id : hub) {
        auto known = QSharedPointer<zuv::profile>::create(m_context.get());
        known->parseFromJSON({{"id", id}, {"pbx_user_id", "7"}});
        m_context->profileList.append(known);
    }
    // The first parse carries just the id, so the rows' records all meet an entry that exists and
    // has no profile yet.
    const auto item = entry("7_user", {{"id", "7"}});
    for (const QJsonValue& record : records)
        item->parseFromJSON(record.toObject());

    QCOMPARE(item->selectedProfile() ? item->selectedProfile()->id() : QString(), selected);
    // Compares pointers, not ids: a copy with the same id would miss later changes of the hub's
    // profile.
    if (fromHub)
        QCOMPARE(item->selectedProfile(), m_context->profileList.getById(selected).objectCast<zuv::profile>());
    QCOMPARE(idsOf(m_context->profileList), hubAfter);
    QStringList paths;
    // Taken fully encoded, so the comparison sees the path as it goes over the wire.
    for (const QUrl& url : std::as_const(m_rest->sent))
        paths << url.path(QUrl::FullyEncoded);
    QCOMPARE(paths, requested);
}

void tst_contact::departments_data()
{
    QTest::addColumn<QString>("listId");
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("departmentId");

    const QJsonArray two{QJsonObject{{"department_id", "5"}}, QJsonObject{{"department_id", "6"}}};
    // The first department gives the id "5" but no name, so the name is empty. A user with the
    // same record gets neither and falls under "Others".
    QTest::newRow("contact takes the first") << "9_contact" << QJsonObject{{"departments", two}} << "" << "5";
    QTest::newRow("user ignores them") << "7_user" << QJsonObject{{"departments", two}} << "Others" << "";
    QTest::newRow("contact, empty list") << "9_contact" << QJsonObject{{"departments", QJsonArray()}} << "Others" << "";
    QTest::newRow("named") << "7_user" << QJsonObject{{"department_name", "Sales"}, {"department_id", "3"}} << "Sales"
                           << "3";
    // With no department at all the entry still gets a name to be grouped by, while the id stays
    // empty.
    QTest::newRow("neither") << "7_user" << QJsonObject{{"name", "x"}} << "Others" << "";
}

void tst_contact::departments()
{
    QFETCH(QString, listId);
    QFETCH(QJsonObject, record);
    QFETCH(QString, department);
    QFETCH(QString, departmentId);

    const auto item = entry(listId, record);
    QCOMPARE(item->department(), department);
    QCOMPARE(item->departmentId(), departmentId);
}

// Values of the wrong type give the reader's default and a log record, and
// the rest of the record is still read.
void tst_contact::malformed_data()
{
    QTest::addColumn<QJsonObject>("record");
    // The property that is read back afterwards; in some rows it is not the malformed value itself
    // but one that has to survive it.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("name as array") << QJsonObject{{"name", QJsonArray{1}}} << QByteArray("name") << QVariant("");
    // As in status(), a value of the wrong type gives the default and does not keep the fixture's
    // status.
    QTest::newRow("status as object") << QJsonObject{{"status", QJsonObject()}} << QByteArray("status")
                                      << QVariant::fromValue(ContactStatus::ExtensionHintRemoved);
    QTest::newRow("extension as boolean") << QJsonObject{{"extension", true}} << QByteArray("extension")
                                          << QVariant("");
    // An object is not taken for a list of one field; the fields of the fixture stay, and so does
    // their first number.
    QTest::newRow("fields as object") << QJsonObject{{"fields", QJsonObject{{"id", "1"}}}} << QByteArray("firstNumber")
                                      << QVariant("+46701234567");
    QTest::newRow("profiles as number") << QJsonObject{{"pbx_profile_id", "p9"}, {"profiles", 5}}
                                        << QByteArray("surname") << QVariant("Lovelace");
    // The fixture has transcription switched on. The text "0" is no object, so it is not read as a
    // switch and the value stays true.
    QTest::newRow("transcription as text keeps") << QJsonObject{{"transcription", "0"}}
                                                 << QByteArray("transcriptionEnabled") << QVariant(true);
}

void tst_contact::malformed()
{
    QFETCH(QJsonObject, record);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);

    const auto user = entry("7_user", directoryFixture("contact-user.json"));
    // Made after the fixture has been parsed and before the record of the row, which is the one
    // that has to be logged.
    logTail log;
    // A malformed value does not make the parse fail: it still returns true.
    QVERIFY(user->parseFromJSON(record));
    const QVariant actual =
        property == "firstNumber" ? QVariant(user->firstNumber()) : user->property(property.constData());
    QCOMPARE(actual, expected);
    QVERIFY2(log.text().contains("unreadable value"), log.text().constData());
}

// Follows the notice a user asks for with "tell me when idle": it comes on the first change to
// status 0, once, and is then used up.
void tst_contact::idleNoticeOnce()
{
    const auto user = entry("7_user", {{"id", "7"}, {"name", "Ada"}, {"surname", "Lovelace"}, {"status", 1}});
    user->setWaitingForIdle(true);
    // Another busy status is a change too, but not the one waited for.
    user->parseFromJSON({{"status", 2}});
    QCOMPARE(m_context->notifications.size(), 0);

    user->parseFromJSON({{"status", 0}});
    // The second idle record meets an entry that no longer waits, so the count below stays at one.
    user->parseFromJSON({{"status", 0}});
    QCOMPARE(m_context->notifications.size(), 1);
    const directoryContextDouble::notification& notice = m_context->notifications.first();
    QCOMPARE(notice.id, QString("idleContact7_user"));
    QCOMPARE(notice.type, QString("default"));
    QCOMPARE(notice.timeout, 7000);
    // The whole object is compared, so a key added to the notice fails here as well. "contentText"
    // is empty because the records carry no status text.
    QCOMPARE(notice.data, (QJsonObject{{"itemId", "7_user"},
                                       {"origin", zuv::NotificationOrigin::IdleContact},
                                       {"headerText", "User available"},
                                       {"subHeaderText", "Ada Lovelace"},
                                       {"contentText", ""},
                                       {"iconName", "person.svg"},
                                       {"buttonName", "Call"}}));
    // The notice moves the entry from waiting to newly idle; both marks change together.
    QVERIFY(user->newIdleContact());
    QVERIFY(!user->waitingForIdle());
}

// Different spellings of one number match: "+46701234567" is also "0701234567", with 0 for the
// country code, and "00" may stand for "+". The extension counts as a number too, an e-mail field
// does not.
void tst_contact::hasNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("has");

    QTest::newRow("extension") << "107" << true;
    QTest::newRow("international mobile") << "+46701234567" << true;
    QTest::newRow("national mobile") << "0701234567" << true;
    QTest::newRow("home with 00") << "004640222" << true;
    QTest::newRow("dropped field") << "+4640111" << false;
    QTest::newRow("e-mail is no number") << "ada@example.com" << false;
    QTest::newRow("empty") << "" << false;
    // Also guards against matching on a part: "123" occurs within the stored work number "08-123
    // 45" but is not that number.
    QTest::newRow("other") << "123" << false;
}

void tst_contact::hasNumber()
{
    QFETCH(QString, number);
    QFETCH(bool, has);

    const auto user = entry("7_user", directoryFixture("contact-user.json"));
    QCOMPARE(user->hasNumber(number), has);
    // An empty number never matches through an empty extension either.
    QVERIFY(!entry("8_user", {{"id", "8"}})->hasNumber(""));
}

// The text is split at blanks and each word has to be found somewhere in the entry, in any order
// and as part of a word. No words at all match everything, which shows the full list while the
// search is empty.
void tst_contact::matchesSearchText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks") << "   " << true;
    QTest::newRow("name any case") << "ADA" << true;
    // "love" is found in "Lovelace" and "ada" in the first name, although their order is reversed
    // and two blanks stand between them.
    QTest::newRow("two words") << "love  ada" << true;
    QTest::newRow("one word missing") << "ada hopper" << false;
    QTest::newRow("tag field") << "engine" << true;
    // The words may come from different places: "room" from the custom field "Room 4" and "sales"
    // from the department.
    QTest::newRow("custom field and department") << "room sales" << true;
    QTest::newRow("extension") << "107" << true;
    QTest::newRow("nowhere") << "xyz" << false;
}

void tst_contact::matchesSearchText()
{
    QFETCH(QString, text);
    QFETCH(bool, matches);

    QCOMPARE(entry("7_user", directoryFixture("contact-user.json"))->matchesSearchText(text), matches);
}

void tst_contact::activeSchedule_data()
{
    QTest::addColumn<QJsonArray>("schedules");
    QTest::addColumn<QString>("active");

    // The clock stands at 2026-01-05 09:00 UTC.
    const QString from = "2026-01-05T08:00:00Z";
    // The span from 08:00 to 10:00 contains the clock's 09:00, so schedules with these times are
    // active.
    const QString to = "2026-01-05T10:00:00Z";
    // "d" has the smallest priority but starts at 11:00 and is out. Of the active ones "b" and "c"
    // share priority 2, and the earlier in the list wins over "c" and over "a" with 5.
    QTest::newRow("smallest priority, first of equals")
        << QJsonArray{scheduleRecord("a", from, to, 5), scheduleRecord("b", from, to, 2),
                      scheduleRecord("c", from, to, 2),
                      scheduleRecord("d", "2026-01-05T11:00:00Z", "2026-01-05T12:00:00Z", 1)}
        << "b";
    // This schedule is active and has no rival, yet nothing is picked: the largest int works as
    // "never".
    QTest::newRow("largest int never picked") << QJsonArray{scheduleRecord("e", from, to, INT_MAX)} << "";
    QTest::newRow("none active")
        << QJsonArray{scheduleRecord("f", "2026-01-04T08:00:00Z", "2026-01-04T10:00:00Z", 1)} << "";
}

void tst_contact::activeSchedule()
{
    QFETCH(QJsonArray, schedules);
    QFETCH(QString, active);

    const auto user = entry("7_user", {{"id", "7"}, {"schedules", schedules}});
    // Null when no schedule qualifies, so callers have to check it; the test turns that into an
    // empty id.
    const QSharedPointer<zuv::schedule> picked = user->activeSchedule();
    QCOMPARE(picked ? picked->id() : QString(), active);
}

void tst_contact::nextEventRefetch_data()
{
    QTest::addColumn<QString>("token");
    // Counted from the clock's present time; a negative value is an event that has already begun.
    QTest::addColumn<int>("startsInSecs");
    QTest::addColumn<bool>("fetched");

    QTest::newRow("begun, signed in") << "token" << -60 << true;
    QTest::newRow("begun, no token") << "" << -60 << false;
    QTest::newRow("still ahead") << "token" << 3600 << false;
}

// A next event that has begun is asked for again 5 to 15 s after the
// check that found it, which runs every 300 s from the parse on.
void tst_contact::nextEventRefetch()
{
    QFETCH(QString, token);
    QFETCH(int, startsInSecs);
    QFETCH(bool, fetched);

    // Set before the entry is made; with an empty token the check finds the event but sends
    // nothing.
    m_rest->setAccessToken(token);
    const auto user = entry("7_user", {{"id", "7"}});
    QSharedPointer<zuv::schedule> next = zuv::schedule::create(m_context.get());
    // The event lasts ten minutes. With -60 it began a minute ago and ends in nine, so it is over
    // by the time of the check at 300 s; what counts is that it has begun.
    next->parseFromJSON({{"id", "n1"},
                         {"start", m_clock.now().addSecs(startsInSecs).toString(Qt::ISODate)},
                         {"end", m_clock.now().addSecs(startsInSecs + 600).toString(Qt::ISODate)}});
    user->setNextEvent(next);

    // The entry's own request, beside the icon a schedule may fetch.
    const auto nextEventRequests = [this] {
        QList<QUrl> found;
        for (const QUrl& url : std::as_const(m_rest->sent)) {
            if (url.path() == QLatin1String("/v1/user/7/profile/schedule/next"))
                found << url;
        }
        return found;
    };
    // 304,999 ms after the parse: the check at 300 s has run, but even the shortest delay of 5 s
    // is not yet over.
    m_clock.advance(300000 + 4999);
    QCOMPARE(nextEventRequests().size(), 0);
    // Now 314,999 ms after the parse, so the delay has to end before a full 15 s. Exactly one
    // request is expected, not one per check.
    m_clock.advance(10000);
    QCOMPARE(nextEventRequests().size(), fetched ? 1 : 0);
    if (fetched) {
        const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        // The zone's name is percent-encoded, slash included: "Europe/Berlin" would be sent as
        // "Europe%2FBerlin".
        QCOMPARE(nextEventRequests().first().query(QUrl::FullyEncoded),
                 "timezone=" + QString::fromLatin1(zone.toUtf8().toPercentEncoding()));
    }
}

void tst_contact::nextEventCheckFollowsTheLastParse_data()
{
    QTest::addColumn<int>("secondParseSecs"); // -1: none
    QTest::addColumn<int>("eventSetSecs");
    // When the check that finds the event should fall, counted from the first parse.
    QTest::addColumn<int>("checkSecs");

    // Without the second parse the check at 300 s would find the event.
    QTest::newRow("a parse moves the check") << 200 << 250 << 500;
    // The checks at 300, 600 and 900 s find no event, and they still have to go on for the one at
    // 1200 s to find it.
    QTest::newRow("checks without an event pass") << -1 << 1000 << 1200;
    // The clock reaches 600 s and runs that check before the event is set, so the next one at 900
    // s is the first to see it.
    QTest::newRow("an event set at a check's moment") << -1 << 600 << 900;
}

// The check runs every 300 s from the last parse of a user, whether or not
// a next event was known meanwhile; a begun event is asked for 5 to 15 s
// after the check that found it.
void tst_contact::nextEventCheckFollowsTheLastParse()
{
    QFETCH(int, secondParseSecs);
    QFETCH(int, eventSetSecs);
    QFETCH(int, checkSecs);

    m_rest->setAccessToken("token");
    const QDateTime start = m_clock.now();
    const auto user = entry("7_user", {{"id", "7"}});
    // Takes a moment counted from the start, not a step, so the calls below can name the times of
    // the table directly.
    const auto advanceTo = [&](int secs) { m_clock.advance(m_clock.now().msecsTo(start.addSecs(secs))); };
    if (secondParseSecs >= 0) {
        advanceTo(secondParseSecs);
        // Any parsed record moves the check, even one that says nothing of events: at 200 s it
        // puts the next one at 500 s.
        user->parseFromJSON({{"status", 1}});
    }
    advanceTo(eventSetSecs);
    QSharedPointer<zuv::schedule> next = zuv::schedule::create(m_context.get());
    next->parseFromJSON({{"id", "n1"},
                         {"start", m_clock.now().addSecs(-60).toString(Qt::ISODate)},
                         {"end", m_clock.now().addSecs(600).toString(Qt::ISODate)}});
    user->setNextEvent(next);

    const auto fetches = [this] {
        return std::count_if(m_rest->sent.cbegin(), m_rest->sent.cend(), [](const QUrl& url) {
            return url.path() == QLatin1String("/v1/user/7/profile/schedule/next");
        });
    };
    // 4 s after the check is before the shortest delay. In the row with the second parse this also
    // shows that the old check at 300 s is gone, as its request would have been sent long before
    // 504 s.
    advanceTo(checkSecs + 4);
    QCOMPARE(fetches(), 0);
    // 16 s is past the longest delay, so the request must be there whatever delay was chosen.
    advanceTo(checkSecs + 16);
    QCOMPARE(fetches(), 1);
}

// Entries with events at many moments wait on one timer, and each entry's
// check still falls at the first check from its event's start on; an entry
// that goes away leaves nothing behind.
void tst_contact::nextEventChecksOnOneTimer()
{
    m_rest->setAccessToken("token");
    const QDateTime parsed = m_clock.now();
    // Counted beforehand, so the test compares what the entries add and does not depend on timers
    // armed elsewhere.
    const int timersBefore = m_clock.armedTimers();
    QList<QSharedPointer<zuv::contact>> users;
    // The first check at or after the event's start, by the path it will request: the start
    // rounded up to a multiple of 300, and at least 300. A start at -60 or 37 s gives 300, 328 s
    // gives (328 + 299) / 300 = 2 and so 600, and the last at 3723 s gives 3900.
    QHash<QString, qint64> firstCheckSecs;
    for (int i = 0; i < 40; ++i) {
        const QString id = QString::number(100 + i);
        users << entry(id + "_user", {{"id", id}});
        // Runs from -60 s for the first user to 3723 s for the last in steps of 97 s, so the
        // starts fall at different places within the 300 s between checks.
        const int startSecs = i * 97 - 60;
        QSharedPointer<zuv::schedule> next = zuv::schedule::create(m_context.get());
        next->parseFromJSON({{"id", "n" + id},
                             {"start", parsed.addSecs(startSecs).toString(Qt::ISODate)},
                             {"end", parsed.addSecs(startSecs + 600).toString(Qt::ISODate)}});
        users.last()->setNextEvent(next);
        // Checks fall every 300 s from the parse on, the first at 300 s.
        firstCheckSecs.insert("/v1/user/" + id + "/profile/schedule/next",
                              std::max(300, (startSecs + 299) / 300 * 300));
    }
    // Forty entries add a single armed timer, not one each.
    QCOMPARE(m_clock.armedTimers(), timersBefore + 1);

    // The list gives up its pointer here and the entry is destroyed at the end of the statement.
    // The address left over serves only as a key for the question below and must not be followed.
    const zuv::contact* gone = users.takeFirst().get();
    QVERIFY(!m_clock.alarms()->isSet(gone));
    // User 100 was the first made, so it is the one taken out; its request must not come, which
    // the last line checks.
    firstCheckSecs.remove("/v1/user/100/profile/schedule/next");

    QHash<QString, qint64> firstFetchSecs;
    // Goes second by second, so a request is noted at most a second after it was sent. 4300 s
    // reaches well past the last check at 3900 s and its delay.
    for (int secs = 1; secs <= 4300; ++secs) {
        m_clock.advance(m_clock.now().msecsTo(parsed.addSecs(secs)));
        for (const QUrl& url : std::as_const(m_rest->sent)) {
            // The list of requests grows and is read from its start each time; only the first
            // sight of a path counts, as later checks may ask again.
            if (!firstFetchSecs.contains(url.path()))
                firstFetchSecs.insert(url.path(), secs);
        }
    }
    for (auto check = firstCheckSecs.cbegin(); check != firstCheckSecs.cend(); ++check) {
        // -1 stands for a request that never came and fails the lower bound below.
        const qint64 fetched = firstFetchSecs.value(check.key(), -1);
        // From 5 to 15 s of delay, with one more second for the step in which the request was
        // noticed.
        QVERIFY2(fetched >= check.value() + 5 && fetched <= check.value() + 16,
                 qPrintable(QString("%1: checked at %2 s, fetched at %3 s").arg(check.key()).arg(check.value()).arg(fetched)));
    }
    QVERIFY(!firstFetchSecs.contains("/v1/user/100/profile/schedule/next"));
}

void tst_contact::setFavoriteTellsTheGrid()
{
    const auto contact = entry("9_contact", {{"id", "9"}});
    QSignalSpy changes(contact.get(), &zuv::listItem::dataChanged);
    contact->setFavorite(true);
    QCOMPARE(contact->folder(), QString("Favorites"));
    contact->setFavorite(false);
    // The repeated call is intended: the flag is already off, yet the grid is told again, which
    // makes three of each below.
    contact->setFavorite(false);
    QCOMPARE(contact->folder(), QString("Contacts"));
    QCOMPARE(contact->folderIndex(), 2);
    // Both happen even when nothing changed.
    QCOMPARE(m_context->orderChanges, 3);
    QCOMPARE(changes.count(), 3);
}

void tst_contact::avatarsAndUpdate()
{
    const auto assistant = entry("ai_user");
    // A local picture's address serves as its id and as its cache address alike, and the avatar is
    // selected and active at once.
    assistant->addLocalAvatar("file:///tmp/assistant.png");
    QCOMPARE(assistant->avatars()->count(), 1);
    QCOMPARE(assistant->selectedAvatar()->id(), QString("file:///tmp/assistant.png"));
    QVERIFY(assistant->selectedAvatar()->active());
    QCOMPARE(assistant->avatarCacheUrl(), QString("file:///tmp/assistant.png"));

    // The views' setter takes the entry's own avatar with that id.
    zuv::avatar stranger;
    stranger.setId("file:///tmp/other.png");
    assistant->setSelectedAvatar(&stranger);
    // An id the entry does not have clears the selection and does not leave the earlier avatar in
    // place.
    QVERIFY(!assistant->selectedAvatar());
    stranger.setId("file:///tmp/assistant.png");
    assistant->setSelectedAvatar(&stranger);
    // The selected one is the object from the entry's own list, found by the stranger's id, and
    // not the stranger.
    QCOMPARE(assistant->selectedAvatar(), assistant->avatars()->getAt(0).objectCast<zuv::avatar>());

    logTail log;
    // Without an item the update is refused with false and a log record; an entry with another
    // list id is accepted.
    QVERIFY(!assistant->update({}));
    QVERIFY(log.text().contains("update: item pointer is null"));
    QVERIFY(assistant->update(entry("8_user")));
}

// QTEST_MAIN makes one test object and runs all slots on it, which is why init() has to renew the
// state between tests. The moc file follows because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(tst_contact)
#include "tst_contact.moc"
