// The contacts grid built from directory entries read from platform-shaped
// records: sections, departments, one or two entries per row, collapse kept
// across a language change, the search filter, the member picker, look-ups
// by id and by number, and the rows told when one entry changes.
#include "base/foldertype.h"
#include "contacts/contact.h"
#include "contacts/contactrowitem.h"
#include "contacts/contactsmodel.h"
#include "contacts/field.h"
#include "settings/department.h"
#include "settings/user.h"
#include "tests/contacts/directoryfixture.h"
#include "tests/support/directorycontextdouble.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

using zuv::contactsModel;

namespace {

// Gives each field an id from the array's size before the append, so the first number gets "f0"
// and the second "f1". lookUpsFollowPushedFields() changes and removes "f0" by that id. An empty
// list gives an empty array.
QJsonArray numberFields(const QStringList& numbers)
{
    QJsonArray fields;
    for (const QString& number : numbers)
        fields.append(QJsonObject{{"id", "f" + QString::number(fields.size())}, {"field", number}, {"type", "work"}});
    return fields;
}

// Holds the values that user() and contactEntry() write over their fixture record. The id is the
// platform's bare one, such as "3"; the two functions add the suffix that makes it a list id.
struct person
{
    // The defaults let a test stop after the surname. A {} for the department id and name means no
    // department, which user() turns into JSON null.
    person(QString platformId, QString first, QString last, QString inDepartmentId = {},
           QString inDepartmentName = {}, bool isFavorite = false, QStringList withNumbers = {})
        : id(std::move(platformId))
        , name(std::move(first))
        , surname(std::move(last))
        , departmentId(std::move(inDepartmentId))
        , departmentName(std::move(inDepartmentName))
        , favorite(isFavorite)
        , numbers(std::move(withNumbers))
    {
    }

    QString id;
    QString name;
    QString surname;
    QString departmentId;
    QString departmentName;
    bool favorite;
    QStringList numbers;
};

// A user as "/combifetch" sends it, from the fixture with its own names.
QSharedPointer<zuv::contact> user(const directoryContextDouble& context, const person& p)
{
    // The fixture supplies the whole record and only the keys below are replaced, so any other
    // value in it is the same for each user built here.
    QJsonObject record = directoryFixture("contact-user.json");
    record["id"] = p.id;
    record["name"] = p.name;
    record["surname"] = p.surname;
    // The extension is "1" followed by the id, so user "3" has extension "13". contactByNumber()
    // looks that one up.
    record["extension"] = "1" + p.id;
    // A missing department goes in as null and not as an empty string. Such users end up under the
    // "Others" header and the preference item with the empty id.
    record["department_id"] = p.departmentId.isEmpty() ? QJsonValue() : QJsonValue(p.departmentId);
    record["department_name"] = p.departmentName.isEmpty() ? QJsonValue() : QJsonValue(p.departmentName);
    record["favorite"] = p.favorite;
    record["fields"] = numberFields(p.numbers);
    auto entry = QSharedPointer<zuv::contact>::create(&context);
    // The suffix keeps a user and a contact with the same platform id apart. The record parsed
    // next carries the bare id, yet the tests find the entry as "3_user" and not as "3", so
    // parsing has to leave this list id alone.
    entry->setId(p.id + "_user");
    entry->parseFromJSON(record);
    return entry;
}

// A contact as "/user/contacts" sends it.
QSharedPointer<zuv::contact> contactEntry(const directoryContextDouble& context, const person& p)
{
    QJsonObject record = directoryFixture("contact-contact.json");
    record["id"] = p.id;
    record["name"] = p.name;
    record["surname"] = p.surname;
    record["favorite"] = p.favorite;
    // Clears the fixture's own departments, so contacts bring none into the directory.
    // sectionsAndDepartments() counts on this when it expects only the ids "", "3" and "4". The
    // department of the person passed in is not used here.
    record["departments"] = QJsonArray();
    record["fields"] = numberFields(p.numbers);
    auto entry = QSharedPointer<zuv::contact>::create(&context);
    entry->setId(p.id + "_contact");
    entry->parseFromJSON(record);
    return entry;
}

// "H:title", "D:department" or "E:id[|id]" for each row.
QStringList describe(const QList<QSharedPointer<zuv::listItem>>& rows)
{
    QStringList lines;
    for (const auto& item : rows) {
        // The lists given to this function have to hold contactRowItem rows, as the cast result is
        // used without a check.
        const auto* row = qobject_cast<const zuv::contactRowItem*>(item.data());
        // The order of the tests decides the kind of row: a header first, then a department, and
        // what is left is an entry row. An entry row needs its first contact, while the second is
        // optional: one contact gives "E:3_user", two give "E:1_user|2_user".
        if (!row->header().isEmpty())
            lines << "H:" + row->header();
        else if (!row->departmentName().isEmpty())
            lines << "D:" + row->departmentName();
        else
            lines << "E:" + row->contact1()->id() + (row->contact2() ? "|" + row->contact2()->id() : QString());
    }
    return lines;
}

QStringList describe(const zuv::list& rows)
{
    return describe(rows.items());
}

// German titles for the grid, as a language change brings them.
class germanTitles : public QTranslator
{
public:
    // A QTranslator without a loaded file reports itself as empty, and installTranslator() then
    // sends no language change event. Answering false makes this one count as a real translation.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        // A null string means "not translated here", so Qt goes on to the next translator and
        // finally to the source text. The look-up at the end gives the same null string for a
        // title that is not in the table, such as "Others".
        if (QByteArray(context) != "zuv::contactsModel")
            return {};
        static const QHash<QByteArray, QString> titles{
            {"Favorites", "Favoriten"}, {"Users", "Benutzer"}, {"Contacts", "Kontakte"}, {"Members", "Mitglieder"}};
        return titles.value(sourceText);
    }
};

// The model over a small company: two favourites (a user and a contact),
// users in Sales, Art and without a department, and one more contact.
struct company
{
    // The order of these members matters. The model is given the address of the context, so the
    // context has to be built before it and destroyed after it; the testers in turn need the
    // model's lists.
    directoryContextDouble context;
    zuvPref::user prefs;
    contactsModel model{&context};
    // The three testers watch their lists for the whole life of the company. A row signal that
    // does not fit the rows ends the test at once, even where the test itself compares only the
    // final rows.
    QAbstractItemModelTester oneColumn{model.oneColumnRows(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester twoColumns{model.twoColumnRows(), QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester popup{model.popupModel(), QAbstractItemModelTester::FailureReportingMode::Fatal};

    company()
    {
        // Has to come before the sort below, because without preferences sortAndUpdate() builds no
        // rows, as emptyDirectoryAndNoAccount() shows.
        context.preferences = &prefs;
        // The entries go in unsorted, with a contact first and Bob ahead of Ada, so the expected
        // order can only come from the sort. Fay and Eve share +4930555, which the look-ups by
        // number use to see who comes first.
        model.directory().insert(
            0, {contactEntry(context, {"10", "Fay", "Fox", {}, {}, false, {"+4930555"}}),
                user(context, {"4", "Dan", "Doe", {}, {}, false, {"+4930123456"}}),
                user(context, {"2", "Bob", "Berg", "3", "Sales", false, {"08-123 45"}}),
                user(context, {"3", "Cy", "Chen", "4", "Art", false, {}}),
                user(context, {"1", "Ada", "Lovelace", "3", "Sales", false, {"+46701234567"}}),
                user(context, {"5", "Eve", "Ek", "4", "Art", true, {"+4930555"}}),
                contactEntry(context, {"11", "Gus", "Gray", {}, {}, true, {}})});
        // Sorts the directory and builds the rows, so a test starts from a finished grid of 13
        // rows: 3 for Favorites, 8 for Users and 2 for Contacts.
        model.sortAndUpdate(true);
    }

    // The cast gives null when there is no such entry, so a test that uses the result directly
    // relies on the id being in the directory.
    QSharedPointer<zuv::contact> entry(const QString& id) { return model.contactById(id).objectCast<zuv::contact>(); }
};

} // namespace

class tst_contactsgrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() before each test function and each of its data rows, so the name is set
    // before any company is built.
    void init() { QCoreApplication::setApplicationName("tst_contactsgrid"); }
    void sectionsAndDepartments_data();
    void sectionsAndDepartments();
    void emptyDirectoryAndNoAccount();
    void collapseKeptBySectionIdAcrossLanguages();
    void departmentCollapseChangesOneBlock();
    void sameNamedDepartmentsCollapseApart_data();
    void sameNamedDepartmentsCollapseApart();
    void searchFilterAndRelevance();
    void navigation();
    void picker_data();
    void picker();
    void contactById();
    void contactByNumber_data();
    void contactByNumber();
    void lookUpsFollowDirectoryChanges();
    void lookUpsFollowPushedFields_data();
    void lookUpsFollowPushedFields();
    void oneEntryChangeTellsItsRowsOnly();
    void rowIdFollowsItsEntries();
    void sortKeepsEqualEntriesInTheirOrder();
};

// The hidden and collapsed columns hold a department id, with an empty string for none. The rows
// are in the notation of describe().
void tst_contactsgrid::sectionsAndDepartments_data()
{
    QTest::addColumn<bool>("twoPerRow");
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("collapsed");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("rows");

    // Eve belongs to Art but is listed only under Favorites, which is why 5_user is missing below
    // "D:Art" in the rows that follow. Fay is the only entry under Contacts, since Gus is a
    // favourite.
    const QStringList favorites{"H:Favorites", "E:5_user", "E:11_contact"};
    const QStringList contacts{"H:Contacts", "E:10_contact"};
    QTest::newRow("departments, one per row")
        << false << true << "" << "" << ""
        << favorites + QStringList{"H:Users", "D:Art", "E:3_user", "D:Sales", "E:1_user", "E:2_user", "D:Others",
                                   "E:4_user"} + contacts;
    // A department header closes the open row; sections never share one.
    QTest::newRow("departments, two per row")
        << true << true << "" << "" << ""
        << QStringList{"H:Favorites", "E:5_user|11_contact", "H:Users", "D:Art", "E:3_user", "D:Sales",
                       "E:1_user|2_user", "D:Others", "E:4_user", "H:Contacts", "E:10_contact"};
    // Without grouping, department settings have no effect: Ada and Bob of the hidden "3" and Cy
    // of the collapsed "4" are still shown. The four users then pair up by name as 1|2 and 3|4.
    QTest::newRow("no grouping: users by name, no headers")
        << true << false << "3" << "4" << ""
        << QStringList{"H:Favorites", "E:5_user|11_contact", "H:Users", "E:1_user|2_user", "E:3_user|4_user",
                       "H:Contacts", "E:10_contact"};
    // Hiding "3" takes away the Sales header along with Ada and Bob. Collapsing "4" takes away
    // only Cy and keeps "D:Art". Eve stays in Favorites although her department is collapsed.
    QTest::newRow("hidden department gone, collapsed one a header")
        << false << true << "3" << "4" << ""
        << favorites + QStringList{"H:Users", "D:Art", "D:Others", "E:4_user"} + contacts;
    // The text matches the department name, so both people of Sales appear although the department
    // is hidden. Favorites goes when nothing in it matches, while the Contacts header stays with
    // no entry below it.
    QTest::newRow("a search shows hidden and collapsed departments")
        << false << true << "3" << "4" << "Sales"
        << QStringList{"H:Users", "D:Sales", "E:1_user", "E:2_user", "H:Contacts"};
}

void tst_contactsgrid::sectionsAndDepartments()
{
    QFETCH(bool, twoPerRow);
    QFETCH(bool, grouping);
    QFETCH(QString, hidden);
    QFETCH(QString, collapsed);
    QFETCH(QString, search);
    QFETCH(QStringList, rows);

    company subject;
    // The grid has two entries per row only in fullscreen mode with the slim mode off, so both
    // settings are needed to choose the list.
    subject.prefs.setFullscreenMode(twoPerRow);
    subject.prefs.setFullscreenContactsSlimMode(false);
    subject.prefs.setShowContactsDepartments(grouping);
    QCOMPARE(subject.model.hasDepartments(), true);
    // Every department of the directory has its preference item, sorted by id.
    QStringList departmentIds;
    for (const auto& item : subject.prefs.departments()->items())
        departmentIds << item->id();
    // The empty id belongs to Dan, who has no department. It sorts ahead of "3" and "4".
    QCOMPARE(departmentIds, (QStringList{"", "3", "4"}));
    if (!hidden.isEmpty())
        qobject_cast<zuvPref::department*>(subject.prefs.departments()->getById(hidden).data())->setVisible(false);
    if (!collapsed.isEmpty())
        qobject_cast<zuvPref::department*>(subject.prefs.departments()->getById(collapsed).data())
            ->setCollapsed(true);
    // The search text is a plain member of the context double and setting it tells nobody, so the
    // rows change only with the sortAndUpdate() that follows.
    subject.context.searchText = search;
    subject.model.sortAndUpdate();

    // Asked for after the settings are made, because they decide which of the two lists is the
    // current one.
    zuv::list* shown = subject.model.currentModel();
    QCOMPARE(shown, twoPerRow ? subject.model.twoColumnRows() : subject.model.oneColumnRows());
    QCOMPARE(describe(*shown), rows);
    const auto* usersHeader = qobject_cast<const zuv::contactRowItem*>(
        shown->itemAt(rows.indexOf("H:Users")));
    QVERIFY(usersHeader->filteringEnabled());
    QCOMPARE(usersHeader->folderType(), zuv::FolderType::HeaderUsers);
    // A row id is put together from the header, the department and the contacts. Here only the
    // header part is filled; an entry row leaves the first two empty, as in
    // "header__department__contact1_5_user".
    QCOMPARE(usersHeader->id(), QString("header_Users_department_"));
}

void tst_contactsgrid::emptyDirectoryAndNoAccount()
{
    company subject;
    // With no entries at all, Users and Contacts keep their headers while Favorites shows none.
    subject.model.clearAll();
    subject.model.update();
    QCOMPARE(describe(*subject.model.currentModel()), (QStringList{"H:Users", "H:Contacts"}));

    // Without an account nothing is rebuilt and nothing is built.
    subject.context.preferences = nullptr;
    // Ivy is in the directory from here on but must not appear in the rows: with no preferences,
    // the sort, the collapse and the direct build below all leave the grid as it was.
    subject.model.directory().append(user(subject.context, {"9", "Ivy", "Ito"}));
    subject.model.sortAndUpdate(true);
    subject.model.expandFolder(true, "Users");
    QVERIFY(subject.model.buildContactsList({}, false).isEmpty());
    QCOMPARE(describe(*subject.model.currentModel()), (QStringList{"H:Users", "H:Contacts"}));
}

void tst_contactsgrid::collapseKeptBySectionIdAcrossLanguages()
{
    company subject;
    zuv::list* shown = subject.model.currentModel();
    // The spies are attached after the company has built its grid, so they count only the changes
    // made by this test.
    QSignalSpy removed(shown, &zuv::list::rowsRemoved);
    QSignalSpy inserted(shown, &zuv::list::rowsInserted);

    // The first argument is the collapsed state: true collapses the section and false expands it.
    // Of the 13 rows the 7 below "H:Users" go, which leaves 6.
    subject.model.expandFolder(true, "Users");
    // The preference stores the section's id and not the title on screen. That is what keeps Users
    // collapsed below, when its title has become "Benutzer".
    QCOMPARE(subject.prefs.collapsedFolders(), QStringList{contactsModel::usersSectionId});
    QCOMPARE(removed.count(), 1); // one block, the rest of the rows kept
    QCOMPARE(describe(*shown), (QStringList{"H:Favorites", "E:5_user", "E:11_contact", "H:Users", "H:Contacts",
                                            "E:10_contact"}));

    germanTitles german;
    QCoreApplication::installTranslator(&german);
    // The titles are put into the rows when these are built, so the German ones are compared after
    // a new update().
    subject.model.update();
    QCOMPARE(describe(*shown), (QStringList{"H:Favoriten", "E:5_user", "E:11_contact", "H:Benutzer", "H:Kontakte",
                                            "E:10_contact"}));
    // The question is asked with the title shown at the moment, which the model has to lead back
    // to the stored section id.
    QVERIFY(subject.model.isFolderCollapsed("Benutzer"));
    QVERIFY(!subject.model.isFolderCollapsed("Kontakte"));

    // Drops whatever the change of titles reported, so that the count below belongs to the
    // expansion alone.
    inserted.clear();
    subject.model.expandFolder(false, "Benutzer");
    QCOMPARE(inserted.count(), 1);
    QVERIFY(subject.prefs.collapsedFolders().isEmpty());
    QCOMPARE(describe(*shown).count(), 13);
    // The translator is installed for the whole application, and the steps below name their
    // section by its English title again.
    QCoreApplication::removeTranslator(&german);

    // A title stored by an earlier version still collapses its section and
    // is removed on expanding.
    subject.prefs.setCollapsedFolders({"Contacts"});
    subject.model.update();
    // Rows 0 to 2 are Favorites and rows 3 to 10 are Users, so the Contacts section starts at
    // index 11.
    QCOMPARE(describe(*shown).mid(11), QStringList{"H:Contacts"});
    subject.model.expandFolder(false, "Contacts");
    QVERIFY(subject.prefs.collapsedFolders().isEmpty());
    QCOMPARE(describe(*shown).mid(11), (QStringList{"H:Contacts", "E:10_contact"}));
}

void tst_contactsgrid::departmentCollapseChangesOneBlock()
{
    company subject;
    // The mode is set before the current list is fetched; otherwise the spies below would watch
    // the list with one entry per row.
    subject.prefs.setFullscreenMode(true);
    subject.prefs.setFullscreenContactsSlimMode(false);
    subject.model.update();
    zuv::list* shown = subject.model.currentModel();
    QSignalSpy removed(shown, &zuv::list::rowsRemoved);
    QSignalSpy inserted(shown, &zuv::list::rowsInserted);
    QSignalSpy told(&subject.model, &contactsModel::collapsedDepartmentsChanged);

    subject.model.collapseDepartment(true, "3");
    // Ada and Bob share one row here, so collapsing Sales removes a single row and keeps its
    // header.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(describe(*shown), (QStringList{"H:Favorites", "E:5_user|11_contact", "H:Users", "D:Art", "E:3_user",
                                            "D:Sales", "D:Others", "E:4_user", "H:Contacts", "E:10_contact"}));
    subject.model.collapseDepartment(true, "3"); // already collapsed
    subject.model.collapseDepartment(true, "77"); // no such department
    // Three calls, one signal: neither the repeated collapse nor the unknown id is told.
    QCOMPARE(told.count(), 1);

    subject.model.collapseDepartment(false, "3");
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(told.count(), 2);
    // Rows changed in place have to end up the same as rows built from scratch, so the two ways of
    // making the grid cannot drift apart.
    QCOMPARE(describe(*shown), describe(subject.model.buildContactsList({}, true)));
}

void tst_contactsgrid::sameNamedDepartmentsCollapseApart_data()
{
    QTest::addColumn<QString>("departmentId");
    QTest::addColumn<QStringList>("hidden");

    QTest::newRow("first Sales") << "3" << QStringList{"E:1_user", "E:2_user"};
    QTest::newRow("second Sales") << "7" << QStringList{"E:6_user", "E:7_user"};
}

// Two departments of one name: their people do not interleave under a name
// sort, each has its header, and each collapses its own people.
void tst_contactsgrid::sameNamedDepartmentsCollapseApart()
{
    QFETCH(QString, departmentId);
    QFETCH(QStringList, hidden);

    company subject;
    // By name alone the order would be Abe, Ada, Bea, Bob, with the two departments mixed. The
    // expected rows keep Ada and Bob of "3" together, ahead of Abe and Bea of "7".
    subject.model.directory().append(user(subject.context, {"6", "Abe", "Ash", "7", "Sales"}));
    subject.model.directory().append(user(subject.context, {"7", "Bea", "Bo", "7", "Sales"}));
    subject.model.sortAndUpdate(true);
    QStringList rows{"H:Favorites", "E:5_user", "E:11_contact", "H:Users", "D:Art", "E:3_user",
                     "D:Sales", "E:1_user", "E:2_user", "D:Sales", "E:6_user", "E:7_user",
                     "D:Others", "E:4_user", "H:Contacts", "E:10_contact"};
    QCOMPARE(describe(*subject.model.currentModel()), rows);

    subject.model.collapseDepartment(true, departmentId);
    // Only the people of the chosen department leave the expected rows. Both "D:Sales" headers
    // stay, and each entry row occurs once, so removing the first match is enough.
    for (const QString& row : hidden)
        rows.removeOne(row);
    QCOMPARE(describe(*subject.model.currentModel()), rows);
    QCOMPARE(describe(*subject.model.currentModel()), describe(subject.model.buildContactsList({}, false)));
}

void tst_contactsgrid::searchFilterAndRelevance()
{
    company subject;
    // Users is collapsed before the search, to show that searching opens the section on screen
    // without touching the stored state.
    subject.model.expandFolder(true, "Users");
    subject.context.searchText = "d";
    subject.model.onSearchTextChanged();
    // Every match, sections shown expanded while searching; no favourite
    // matches, so no Favorites header.
    QCOMPARE(describe(*subject.model.currentModel()),
             (QStringList{"H:Users", "D:Sales", "E:1_user", "D:Others", "E:4_user", "H:Contacts"}));
    // The section is still stored as collapsed, although its rows were just shown.
    QCOMPARE(subject.prefs.collapsedFolders(), QStringList{contactsModel::usersSectionId});

    // A longer text narrows the matches; an entry renamed meanwhile is
    // tested again although the shorter text missed it.
    subject.entry("2_user")->setName("Bodan");
    subject.context.searchText = "dan";
    subject.model.onSearchTextChanged();
    // Ada matched "d" but not "dan". Bob did not match "d" before, and is found as "Bodan" only
    // because a renamed entry is not left out with the earlier misses.
    QCOMPARE(describe(*subject.model.currentModel()),
             (QStringList{"H:Users", "D:Sales", "E:2_user", "D:Others", "E:4_user", "H:Contacts"}));
    subject.context.searchText = "d";
    subject.model.onSearchTextChanged();
    // Going back to the shorter text has to widen the result again. Ada, Bodan and Dan match,
    // which makes 3 entries, 2 department headers and 2 section headers.
    QCOMPARE(describe(*subject.model.currentModel()).size(), 7);

    // The other sorting: one flat list, the name that starts with the text first.
    subject.prefs.setAlternativeContactsSorting(true);
    subject.model.onSearchTextChanged();
    // Dan starts with "d" and comes first; Ada and Bodan only contain it and follow by name.
    QCOMPARE(describe(*subject.model.currentModel()), (QStringList{"E:4_user", "E:1_user", "E:2_user"}));

    subject.context.searchText.clear();
    subject.model.onSearchTextChanged();
    // The other sorting is still switched on, yet without a search text the grid has its sections
    // again.
    QCOMPARE(describe(*subject.model.currentModel()).first(), QString("H:Favorites"));
}

void tst_contactsgrid::navigation()
{
    company subject;
    contactsModel& model = subject.model;
    // Navigation works on row ids and not on entry ids, so these names carry the empty header and
    // department parts.
    const QString first = "header__department__contact1_5_user";
    const QString last = "header__department__contact1_10_contact";
    // An empty id means there is no current row: next then starts at the first entry row and prev
    // at the last, with headers left out.
    QCOMPARE(model.nextContactId({}), first);
    QCOMPARE(model.prevContactId({}), last);
    QCOMPARE(model.nextContactId(first), QString("header__department__contact1_11_contact"));
    QCOMPARE(model.nextContactId("header__department__contact1_11_contact"),
             QString("header__department__contact1_3_user")); // past the headers
    QCOMPARE(model.prevContactId("header__department__contact1_3_user"),
             QString("header__department__contact1_11_contact"));
    // There is no wrap at the end, and an id that is not in the grid gives an empty result in both
    // directions instead of starting over.
    QCOMPARE(model.nextContactId(last), QString());
    QCOMPARE(model.nextContactId("nowhere"), QString());
    QCOMPARE(model.prevContactId("nowhere"), QString());
    // Unlike the two functions above, this one returns the id of the entry and not that of its
    // row.
    QCOMPARE(model.firstVisibleUserId(), QString("5_user"));
    model.expandFolder(true, "Favorites");
    model.expandFolder(true, "Users");
    // Fay is still shown under Contacts, but she is a contact and not a user, so nothing is found.
    QCOMPARE(model.firstVisibleUserId(), QString());
}

void tst_contactsgrid::picker_data()
{
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<bool>("membersOnly");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("rows");

    // The picker offers users only: neither Fay nor the favourite Gus appears, and there is no
    // Contacts section.
    QTest::newRow("no members") << QStringList{} << false << ""
                                << QStringList{"H:Favorites", "E:5_user", "H:Users", "D:Art", "E:3_user",
                                               "D:Sales", "E:1_user", "E:2_user", "D:Others", "E:4_user"};
    // Members keep the order they were given in, here Eve before Bob and the other way round in
    // the next row. Each leaves its usual place, and as Eve was the only favourite user, the
    // Favorites header goes with her.
    QTest::newRow("members first, never twice")
        << QStringList{"5_user", "2_user"} << false << ""
        << QStringList{"H:Members", "E:5_user", "E:2_user", "H:Users", "D:Art", "E:3_user", "D:Sales", "E:1_user",
                       "D:Others", "E:4_user"};
    QTest::newRow("members only") << QStringList{"2_user", "5_user"} << true << ""
                                  << QStringList{"H:Members", "E:2_user", "E:5_user"};
    QTest::newRow("a search matching no member keeps the header")
        << QStringList{"5_user"} << false << "Cy" << QStringList{"H:Members", "H:Users", "D:Art", "E:3_user"};
}

void tst_contactsgrid::picker()
{
    QFETCH(QStringList, members);
    QFETCH(bool, membersOnly);
    QFETCH(QString, search);
    QFETCH(QStringList, rows);

    company subject;
    QSignalSpy onlyChanged(&subject.model, &contactsModel::popupShowMembersOnlyChanged);
    QList<QSharedPointer<zuv::listItem>> chosen;
    for (const QString& id : members)
        chosen << subject.entry(id);
    // Called twice with the same value on purpose of the count below: only a real change is told.
    // The setting starts as false, so passing false gives no signal at all.
    subject.model.setPopupShowMembersOnly(membersOnly);
    subject.model.setPopupShowMembersOnly(membersOnly);
    QCOMPARE(onlyChanged.count(), membersOnly ? 1 : 0);
    subject.model.setPopupMembers(chosen);
    subject.model.setPopupSearchText(search); // rebuilds on its own

    QCOMPARE(describe(*subject.model.popupModel()), rows);
    // The flag is read from the directory's own entries, so choosing members in the picker marks
    // the same objects the grid shows.
    for (const QString& id : QStringList{"1_user", "2_user", "3_user", "4_user", "5_user"}) {
        // Entries left out by the search keep their flag.
        if (search.isEmpty() || subject.entry(id)->matchesSearchText(search))
            QCOMPARE(subject.entry(id)->isMember(), members.contains(id));
    }

    subject.model.clearPopupMembersModel();
    QVERIFY(!describe(*subject.model.popupModel()).contains("H:Members"));
}

void tst_contactsgrid::contactById()
{
    company subject;
    QCOMPARE(subject.entry("3_user")->name(), QString("Cy"));
    QCOMPARE(subject.entry("10_contact")->name(), QString("Fay"));
    // The look-up by id is exact: an empty id, a platform id without its suffix and a different
    // letter case each find nothing.
    QVERIFY(!subject.model.contactById(""));
    QVERIFY(!subject.model.contactById("3"));
    QVERIFY(!subject.model.contactById("3_USER"));
}

void tst_contactsgrid::contactByNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("id");

    // This row and the next two ask for one stored number, +4930123456. The prefix "00" stands for
    // "+", and the national form puts "0" in place of "+49".
    QTest::newRow("international with +") << "+4930123456" << "4_user";
    QTest::newRow("international with 00") << "004930123456" << "4_user";
    QTest::newRow("national") << "030123456" << "4_user";
    // Bob's number is stored as "08-123 45", which is 0812345 without its separators. The number
    // asked for, +46812345, becomes the same once "+46" is replaced by "0".
    QTest::newRow("stored with blanks and dashes") << "+46812345" << "2_user";
    QTest::newRow("stored as 08-123 45, asked as stored") << "08-123 45" << "2_user";
    QTest::newRow("mobile, national") << "0701234567" << "1_user";
    QTest::newRow("extension") << "13" << "3_user";
    // Shared by a favourite user and a contact: the favourite comes first.
    QTest::newRow("shared number") << "+4930555" << "5_user";
    QTest::newRow("unknown") << "+4930999999" << "";
    // Cy has no number at all, and still an empty number must not lead to him or anyone else.
    QTest::newRow("empty") << "" << "";
}

void tst_contactsgrid::contactByNumber()
{
    QFETCH(QString, number);
    QFETCH(QString, id);

    company subject;
    const QSharedPointer<zuv::contact> found = subject.model.contactByNumber(number);
    QCOMPARE(found ? found->id() : QString(), id);
    // The entry's own hasNumber() has to agree with the look-up. Numbers with blanks or dashes and
    // +46812345 are exempt, so for these only the look-up itself is checked.
    if (found)
        QVERIFY(found->hasNumber(number) || number.contains(' ') || number.contains('-') || number == "+46812345");
}

void tst_contactsgrid::lookUpsFollowDirectoryChanges()
{
    company subject;
    contactsModel& model = subject.model;
    QCOMPARE(model.contactByNumber("030555")->id(), QString("5_user"));

    // Eve leaves Favorites: the contact with the same number now comes first.
    const QSharedPointer<zuv::contact> eve = subject.entry("5_user");
    // Eve stays ahead of Fay even outside Favorites, because users sort before contacts. Only her
    // removal below hands the shared number to 10_contact.
    eve->setFolderIndex(1);
    model.sortAndUpdate();
    QCOMPARE(model.contactByNumber("030555")->id(), QString("5_user")); // users before contacts
    model.removeContact("5_user");
    QVERIFY(!model.contactById("5_user"));
    QCOMPARE(model.contactByNumber("030555")->id(), QString("10_contact"));

    // An appended entry is found at once; an earlier one keeps its number.
    model.directory().append(user(subject.context, {"6", "Hal", "Holm", {}, {}, false, {"+4930555", "+4940777"}}));
    QCOMPARE(subject.entry("6_user")->name(), QString("Hal"));
    // Hal is a user, but he was appended and no sort has run since. Fay stands before him in the
    // directory and keeps the shared number.
    QCOMPARE(model.contactByNumber("+4930555")->id(), QString("10_contact"));
    QCOMPARE(model.contactByNumber("040777")->id(), QString("6_user"));

    // A changed number moves with its entry.
    subject.entry("3_user")->parseFromJSON({{"fields", numberFields({"+4940888"})}});
    // The record holds only the "fields" key, and the entry keeps its id and stays in the
    // directory; just its numbers are replaced.
    QCOMPARE(model.contactByNumber("040888")->id(), QString("3_user"));
    subject.entry("3_user")->parseFromJSON({{"fields", QJsonArray()}});
    QVERIFY(!model.contactByNumber("040888"));
    // Also while a sort has dropped the indexes.
    model.sortAndUpdate();
    subject.entry("3_user")->parseFromJSON({{"fields", numberFields({"+4940999"})}});
    QCOMPARE(model.contactByNumber("040999")->id(), QString("3_user"));
    // A presence change keeps what is found; a changed extension moves, by a
    // record or by its setter.
    subject.entry("3_user")->parseFromJSON({{"status", 2}});
    QCOMPARE(model.contactByNumber("040999")->id(), QString("3_user"));
    subject.entry("3_user")->parseFromJSON({{"extension", "4711"}});
    QCOMPARE(model.contactByNumber("4711")->id(), QString("3_user"));
    subject.entry("3_user")->setExtension("4712");
    // The old extension must stop finding the entry as soon as the new one is set, not only after
    // the next sort.
    QVERIFY(!model.contactByNumber("4711"));
    QCOMPARE(model.contactByNumber("4712")->id(), QString("3_user"));
    // Numbers that changed while only the look-up by id was in use are found.
    model.sortAndUpdate();
    QVERIFY(model.contactById("3_user"));
    subject.entry("3_user")->parseFromJSON({{"fields", numberFields({"+4940555"})}});
    QCOMPARE(model.contactByNumber("040555")->id(), QString("3_user"));
    QVERIFY(!model.contactByNumber("040999"));

    model.clearAll();
    QVERIFY(!model.contactById("6_user"));
    QVERIFY(!model.contactByNumber("040777"));
}

void tst_contactsgrid::lookUpsFollowPushedFields_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("newNumberFinds");
    QTest::addColumn<bool>("oldNumberFinds");

    QTest::newRow("number added") << "add" << true << true;
    QTest::newRow("number changed") << "change" << true << false;
    QTest::newRow("number removed") << "remove" << false << false;
}

// The event channel changes one field of an entry: both the look-up by
// number and a search narrowed since the last keystroke see it.
void tst_contactsgrid::lookUpsFollowPushedFields()
{
    QFETCH(QString, change);
    QFETCH(bool, newNumberFinds);
    QFETCH(bool, oldNumberFinds);

    company subject;
    contactsModel& model = subject.model;
    const QSharedPointer<zuv::contact> bob = subject.entry("2_user");
    // These first look-ups run before the change, so whatever the model remembers about numbers is
    // already in place and has to be corrected by it.
    QCOMPARE(model.contactByNumber("08-123 45"), bob);
    QVERIFY(!model.contactByNumber("+4940777"));
    // Bob misses this text. The later search for "40777" only extends it, so a search that narrows
    // its earlier matches would skip him unless the changed field makes the model test him again.
    subject.context.searchText = "4077";
    model.onSearchTextChanged();
    QVERIFY(!describe(*model.currentModel()).contains("E:2_user"));

    if (change == "add") {
        auto pushed = QSharedPointer<zuv::field>::create();
        pushed->parseFromJSON({{"id", "f9"}, {"field", "+4940777"}, {"type", "mobile"}});
        bob->fields()->append(pushed);
    } else if (change == "change") {
        // "f0" is the id numberFields() gave to Bob's only number.
        qobject_cast<zuv::field*>(bob->fields()->getById("f0").data())->setValue("+4940777");
    } else {
        bob->fields()->remove("f0");
    }

    // A look-up that finds nobody gives null, which differs from bob, so one comparison covers
    // both the found and the missing case.
    QCOMPARE(model.contactByNumber("+4940777") == bob, newNumberFinds);
    QCOMPARE(model.contactByNumber("08-123 45") == bob, oldNumberFinds);
    subject.context.searchText = "40777";
    model.onSearchTextChanged();
    QCOMPARE(describe(*model.currentModel()).contains("E:2_user"), newNumberFinds);
}

void tst_contactsgrid::oneEntryChangeTellsItsRowsOnly()
{
    company subject;
    // The picker is given no members, so Bob is listed under his department there. His row has to
    // exist before its index is taken below.
    subject.model.setPopupMembers({});
    zuv::list* grid = subject.model.currentModel();
    zuv::list* popup = subject.model.popupModel();
    const QSharedPointer<zuv::contact> bob = subject.entry("2_user");
    // Both positions are taken once and hold for all three changes: even the new name does not
    // move the row, since nothing sorts in between.
    const int gridRow = describe(*grid).indexOf("E:2_user");
    const int popupRow = describe(*popup).indexOf("E:2_user");

    for (const auto& change : QList<std::function<void()>>{
             [&] { bob->setStatus(zuv::ContactStatus::Busy); },
             [&] { bob->parseFromJSON({{"fields", numberFields({"+4940111"})}}); },
             [&] { bob->setName("Robert"); }}) {
        // The spies are made anew for each change, so each count starts at zero.
        QSignalSpy gridChanged(grid, &zuv::list::dataChanged);
        QSignalSpy gridReset(grid, &zuv::list::modelReset);
        QSignalSpy gridRemoved(grid, &zuv::list::rowsRemoved);
        QSignalSpy popupChanged(popup, &zuv::list::dataChanged);
        change();
        QCOMPARE(gridChanged.count(), 1);
        // The first two arguments of dataChanged are the start and the end of the range. Both
        // being Bob's row means that no neighbour was told.
        QCOMPARE(gridChanged.first().at(0).toModelIndex().row(), gridRow);
        QCOMPARE(gridChanged.first().at(1).toModelIndex().row(), gridRow);
        QCOMPARE(popupChanged.count(), 1);
        QCOMPARE(popupChanged.first().at(0).toModelIndex().row(), popupRow);
        QCOMPARE(gridReset.count() + gridRemoved.count(), 0);
    }
}

// A row tells each change of its entries once; its id follows their ids.
void tst_contactsgrid::rowIdFollowsItsEntries()
{
    auto first = QSharedPointer<zuv::contact>::create();
    first->setId("1_user");
    auto second = QSharedPointer<zuv::contact>::create();
    second->setId("2_user");
    zuv::contactRowItem row;
    row.setContact1(first);
    row.setContact2(second);
    // The id is compared before and after, since status and name are not part of it; only the ids
    // of the two entries are.
    const QString before = row.id();
    QCOMPARE(before, row.rowId());
    QSignalSpy told(&row, &zuv::listItem::dataChanged);

    first->setStatus(zuv::ContactStatus::Busy);
    second->setName("Bo");
    QCOMPARE(told.size(), 2);
    QCOMPARE(row.id(), before);

    // A new id of an entry is one more change told by the row, and the row's own id has to be up
    // to date right after it.
    second->setId("3_user");
    QCOMPARE(told.size(), 3);
    QVERIFY(row.id().endsWith("_contact2_3_user"));
    QCOMPARE(row.id(), row.rowId());
    first->setId("4_user");
    // The trailing underscore is there because the second contact follows: the id now ends in
    // "_contact1_4_user_contact2_3_user".
    QVERIFY(row.id().contains("_contact1_4_user_"));
    QCOMPARE(row.id(), row.rowId());
}

// The order is stable, also with an entry the directory holds twice.
void tst_contactsgrid::sortKeepsEqualEntriesInTheirOrder()
{
    company subject;
    zuv::list& directory = subject.model.directory();
    const QSharedPointer<zuv::contact> ada = subject.entry("1_user");
    // The twin has Ada's name and department but another id, so the two count as equal in the sort
    // and only their earlier order can decide.
    const auto twin = user(subject.context, {"6", "Ada", "Lovelace", "3", "Sales", false, {}});
    // Reads the directory anew on each call, so the same lambda serves before and after the second
    // sort.
    const auto order = [&directory] {
        QStringList ids;
        for (const QSharedPointer<zuv::listItem>& item : directory.items())
            ids << item->id();
        return ids;
    };
    directory.insert(0, {twin});
    subject.model.sortAndUpdate();
    const QStringList once = order();
    QVERIFY(once.indexOf("6_user") < once.indexOf("1_user"));
    QCOMPARE(once.indexOf("1_user"), once.indexOf("6_user") + 1);

    directory.append(twin);
    // The directory now runs Ada, then the sorted pair twin and Ada, then the twin at the end. A
    // stable sort brings the four together in just that order: 1, 6, 1, 6.
    directory.insert(0, {ada});
    subject.model.sortAndUpdate();
    const QStringList twice = order();
    const qsizetype first = twice.indexOf("1_user");
    QCOMPARE(twice.mid(first, 4), (QStringList{"1_user", "6_user", "1_user", "6_user"}));
}

// Runs the tests on a QCoreApplication, so they need no display; the models are used here without
// any view.
QTEST_GUILESS_MAIN(tst_contactsgrid)
#include "tst_contactsgrid.moc"
