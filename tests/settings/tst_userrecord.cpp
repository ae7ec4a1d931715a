/*
 * Checks how a user settings record reads itself from JSON, writes itself back, and notifies about
 * changes. Many tests are driven by the key table in userKeys: a data function turns table entries
 * into rows, recordWith wraps a value at the key's place, the record parses it, and the result is
 * compared through valueIn or through the Qt property found by holder. The remaining tests use
 * hand-written records for encoding, list reading, shortcut lookup and the sorted or filtered
 * views. Each test builds its own records, so what they share is the key table and the system
 * settings path, which initTestCase sets before any record exists.
 */
#include "settings/department.h"
#include "settings/shortcut.h"
#include "settings/user.h"

#include "tests/settings/userkeys.h"

#include <QAbstractItemModelTester>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using userKeys::key;
using userKeys::kind;
using zuvPref::user;

// Lets a key travel as a QVariant through the QTest data columns and QFETCH. The macro has to
// stand at global scope, hence the qualified name and its place before the unnamed namespace.
Q_DECLARE_METATYPE(userKeys::key)

namespace {

// The object that holds the key's property in a record.
QObject* holder(user& record, const key& k)
{
    if (k.place.isEmpty())
        return &record;
    if (k.place == u"audio")
        return record.audio();
    // Row 0 exists only after a department has been read or appended, so callers parse a record
    // with one element first. The shortcut list needs no such step, since a new record starts with
    // the default table.
    if (k.place == u"departments[]")
        return record.departments()->qmlGetByIndex(0);
    return record.shortcuts()->qmlGetByIndex(0);
}

// What a record writes at the key's place when it could not read a value.
QJsonValue freshValue(const key& k)
{
    // An undefined fresh marks a key with no fixed default in the table; its default is then taken
    // from what a newly built record writes.
    return k.fresh.isUndefined() ? userKeys::valueIn(user().toJSON(), k) : k.fresh;
}

// A record file object with every sample at once; element keys are left to
// the whole-element samples of "departments" and "shortcuts".
QJsonObject everySample()
{
    QJsonObject record;
    QJsonObject audio;
    for (const key& k : userKeys::all()) {
        if (k.place.isEmpty())
            record.insert(k.name, k.sample);
        else if (k.place == u"audio")
            audio.insert(k.name, k.sample);
    }
    // Inserted last because QJsonObject::insert stores a copy, so samples added to audio
    // afterwards would not reach the record.
    record.insert(QStringLiteral("audio"), audio);
    return record;
}

// Ids in the order the view presents them. Rows are read through the item role rather than through
// list methods, so the same helper serves the plain lists and the sorted or filtered views.
QStringList ids(const QAbstractItemModel& view)
{
    QStringList result;
    for (int row = 0; row < view.rowCount(); ++row)
        result << view.data(view.index(row, 0), zuv::list::ListItemRole).value<zuv::listItem*>()->id();
    return result;
}

QSharedPointer<zuvPref::department> newDepartment(const QString& id, const QString& name)
{
    auto item = QSharedPointer<zuvPref::department>::create();
    // The item is filled before it is handed out, so a list receives it complete and appending it
    // is the one change its views have to process.
    item->parseFromJSON({{"id", id}, {"name", name}, {"visible", true}});
    return item;
}

} // namespace

// QTest runs the slots in declaration order, with initTestCase first. A slot ending in _data fills
// the table for the slot of the same name, which then runs once per row.
class tst_userrecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void freshRecordWritesEveryKey();
    void everyKeyRoundTrips_data();
    void everyKeyRoundTrips();
    void wholeRecordRoundTrips();
    void wrongTypesGiveDefaults_data();
    void wrongTypesGiveDefaults();
    void changeSignalsFireOnlyOnChange_data();
    void changeSignalsFireOnlyOnChange();
    void geometryComparesFuzzily();

    void loginIsIdAndDisplayText();
    void platformSectionsStayOutOfFiles();
    void listsAreAppendedOnRead();

    void defaultShortcutTableIsExact();
    void storedShortcutsReplaceTable_data();
    void storedShortcutsReplaceTable();
    void visibleShortcutsFollowFullscreenMode();
    void shortcutLookups();

    void departmentViews();
    void departmentSlots();

private:
    // A member rather than a local, because the directory is deleted with the object and the
    // settings path must stay valid for all tests.
    QTemporaryDir m_systemConfig;
};

void tst_userrecord::initTestCase()
{
    // The redirection below affects QSettings objects created afterwards, not existing ones, so it
    // belongs here, ahead of the first record.
    QVERIFY(m_systemConfig.isValid());
    // An empty system scope: no "headset" value seeds the audio section.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemConfig.path());
}

void tst_userrecord::freshRecordWritesEveryKey()
{
    const QJsonObject written = user().toJSON();
    QStringList expected;
    for (const key& k : userKeys::all()) {
        if (k.place.isEmpty())
            expected << k.name;
    }
    // Pins the number of top-level keys in the table; adding or removing one means changing this
    // number as well.
    QCOMPARE(expected.size(), 46);
    // QJsonObject::keys() returns its keys sorted, so the expected names must be sorted too.
    // Comparing whole lists catches both a missing key and an extra one.
    expected.sort();
    QCOMPARE(written.keys(), expected);

    for (const key& k : userKeys::all()) {
        if (k.place.endsWith(u"[]")) {
            // An element read from an object without the key keeps its default.
            user record;
            // The element holds nothing but an unknown key, so it is still created while k itself
            // is absent from the input.
            record.parseFromJSON(userKeys::recordWith({k.place, QStringLiteral("unknownKey"), k.type, {}, {}}, 1));
            QCOMPARE(userKeys::valueIn(record.toJSON(), k), k.fresh);
        } else if (!k.fresh.isUndefined()) {
            QVERIFY2(userKeys::valueIn(written, k) == k.fresh, qPrintable(k.place + '/' + k.name));
        } else {
            // Without a fixed default there is no value to compare, so the check is limited to the
            // key holding an object.
            QVERIFY2(written.value(k.name).isObject(), qPrintable(k.name));
        }
    }
}

void tst_userrecord::everyKeyRoundTrips_data()
{
    QTest::addColumn<key>("k");
    for (const key& k : userKeys::all())
        QTest::newRow(qPrintable(k.place + '/' + k.name)) << k;
}

void tst_userrecord::everyKeyRoundTrips()
{
    QFETCH(key, k);
    user first;
    QVERIFY(first.parseFromJSON(userKeys::recordWith(k, k.sample)));
    // Keys without a sampleValue are checked through their JSON alone.
    if (k.sampleValue.isValid())
        QCOMPARE(holder(first, k)->property(qPrintable(k.name)), k.sampleValue);
    const QJsonObject written = first.toJSON();
    QVERIFY2(userKeys::holds(userKeys::valueIn(written, k), k.sample),
             QJsonDocument(QJsonObject{{"written", userKeys::valueIn(written, k)}}).toJson().constData());

    // Reading the output into a new record and writing again must reproduce it exactly, which also
    // covers the keys the first input left out. A new record is needed because reading into the
    // first one would append to its lists.
    user second;
    second.parseFromJSON(written);
    QCOMPARE(second.toJSON(), written);
}

void tst_userrecord::wholeRecordRoundTrips()
{
    user first;
    first.parseFromJSON(everySample());
    for (const key& k : userKeys::all()) {
        // Element keys are skipped because everySample leaves them out, so there may be no
        // matching element to look at.
        if (!k.place.endsWith(u"[]") && k.sampleValue.isValid())
            QCOMPARE(holder(first, k)->property(qPrintable(k.name)), k.sampleValue);
    }
    const QJsonObject written = first.toJSON();
    QVERIFY(userKeys::holds(written, everySample()));

    user second;
    second.parseFromJSON(written);
    QCOMPARE(second.toJSON(), written);
    // The id follows the login, so this shows that the login's special characters survive being
    // written and read back.
    QCOMPARE(second.id(), userKeys::trickyText);
}

void tst_userrecord::wrongTypesGiveDefaults_data()
{
    QTest::addColumn<key>("k");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QJsonValue>("expected");
    for (const key& k : userKeys::all()) {
        // Numbers the wrong values per key, so that rows of the same key keep distinct names, such
        // as "audio/x #0" and "audio/x #1" for a key x.
        int n = 0;
        for (const auto& [value, expected] : userKeys::wrongValues(k.type)) {
            // An undefined expected value means the input is rejected and the default stays;
            // otherwise the pair names the value the input is converted to.
            QTest::addRow("%s/%s #%d", qPrintable(k.place), qPrintable(k.name), n++)
                << k << value << (expected.isUndefined() ? freshValue(k) : expected);
        }
    }
}

void tst_userrecord::wrongTypesGiveDefaults()
{
    QFETCH(key, k);
    QFETCH(QJsonValue, value);
    QFETCH(QJsonValue, expected);
    user record;
    // A value of the wrong type does not make the read fail: parsing still returns true and only
    // the outcome for that key is compared.
    QVERIFY(record.parseFromJSON(userKeys::recordWith(k, value)));
    QCOMPARE(userKeys::valueIn(record.toJSON(), k), expected);
}

void tst_userrecord::changeSignalsFireOnlyOnChange_data()
{
    QTest::addColumn<key>("k");
    for (const key& k : userKeys::all()) {
        if (k.sampleValue.isValid() && !k.place.endsWith(u"[]"))
            QTest::newRow(qPrintable(k.place + '/' + k.name)) << k;
    }
    // Elements exist only once read; their properties notify through dataChanged.
    for (const key& k : userKeys::all()) {
        if (k.place == u"departments[]")
            QTest::newRow(qPrintable(k.place + '/' + k.name)) << k;
    }
}

void tst_userrecord::changeSignalsFireOnlyOnChange()
{
    QFETCH(key, k);
    user record;
    // Creates the element that holder returns, starting from the default so that writing the
    // sample is a real change.
    if (k.place.endsWith(u"[]"))
        record.parseFromJSON(userKeys::recordWith(k, k.fresh));
    QObject* object = holder(record, k);
    const QMetaProperty property
        = object->metaObject()->property(object->metaObject()->indexOfProperty(qPrintable(k.name)));
    // An unknown name gives an invalid QMetaProperty, which is not writable, so a misspelt key
    // stops here instead of failing later in a confusing way.
    QVERIFY(property.isWritable());
    QSignalSpy changed(object, property.notifySignal());

    QVERIFY(property.write(object, k.sampleValue));
    QCOMPARE(changed.count(), 1);
    // Writing the same value again must succeed without a second signal.
    QVERIFY(property.write(object, k.sampleValue));
    QCOMPARE(changed.count(), 1);

    // The quiet read below needs a target to spy on before parsing, and an element does not exist
    // until the read creates it.
    if (k.place.endsWith(u"[]"))
        return;
    // A read assigns quietly and ends with one dataChanged.
    user fresh;
    QObject* target = holder(fresh, k);
    QSignalSpy quiet(target, property.notifySignal());
    QSignalSpy dataChanged(qobject_cast<zuv::listItem*>(target), &zuv::listItem::dataChanged);
    fresh.parseFromJSON(userKeys::recordWith(k, k.sample));
    QCOMPARE(target->property(qPrintable(k.name)), k.sampleValue);
    // Where the property notifies through dataChanged itself, the spy also sees the signal that
    // ends the read, so expecting zero would be wrong.
    if (property.notifySignal() != QMetaMethod::fromSignal(&zuv::listItem::dataChanged))
        QCOMPARE(quiet.count(), 0);
    QCOMPARE(dataChanged.count(), 1);
}

void tst_userrecord::geometryComparesFuzzily()
{
    user record;
    QSignalSpy changed(&record, &user::windowGeometryChanged);
    // The height differs from the default by 1e-10, which counts as equal and must not signal.
    record.setWindowGeometry(QRectF(-1, -1, 944, 754.0000000001));
    QCOMPARE(changed.count(), 0);
    // Fractions cannot be read back, so whole numbers are written.
    record.setWindowGeometry(QRectF(10.4, 20.6, 800, 600));
    QCOMPARE(changed.count(), 1);
    // Values are rounded, not cut off: 10.4 becomes 10 and 20.6 becomes 21.
    QCOMPARE(record.toJSON().value("windowGeometry"), QJsonArray({10, 21, 800, 600}));
}

void tst_userrecord::loginIsIdAndDisplayText()
{
    user record;
    QSignalSpy loginChanged(&record, &user::loginChanged);
    record.parseFromJSON({{"login", "anna%2541%40example.test"}});
    QCOMPARE(record.login(), QStringLiteral("anna%41@example.test"));
    QCOMPARE(record.id(), record.login());
    QCOMPARE(record.displayText(), record.login());
    // A read assigns without the per-property signal, so code that follows the login must also
    // listen to dataChanged.
    QCOMPARE(loginChanged.count(), 0);
    QCOMPARE(record.toJSON().value("login"), QJsonValue("anna%2541%40example.test"));
}

void tst_userrecord::platformSectionsStayOutOfFiles()
{
    user record;
    record.parseFromJSON({{"limeIntegration", QJsonObject{{"active", 1}, {"id", "9"}}},
                          {"dynamics365Integration", QJsonObject{{"active", 1}, {"id", "8"}}}});
    // The sections are ignored on reading as well as left out on writing, so ids given in a file
    // never reach the record.
    QCOMPARE(record.limeIntegration()->id(), QString());
    QCOMPARE(record.dynamics365Integration()->id(), QString());
    const QJsonObject written = record.toJSON();
    QVERIFY(!written.contains("limeIntegration"));
    QVERIFY(!written.contains("dynamics365Integration"));
}

void tst_userrecord::listsAreAppendedOnRead()
{
    const QJsonObject stored{
        {"departments", QJsonArray{QJsonObject{{"id", "d1"}, {"name", "Sales"}}}},
        {"collapsedFolders", QJsonArray{"Users"}},
        {"automations", QJsonArray{QJsonObject{{"id", "3"}}}},
    };
    user record;
    // The testers are attached before the reads so that they check the row signals as well; in
    // Fatal mode a broken model contract aborts the run.
    QAbstractItemModelTester departments(record.departments(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester automations(record.automations(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    record.parseFromJSON(stored);
    // Reading does not clear these lists or drop duplicates: the same "d1" read twice gives two
    // departments. Anyone who wants to replace the contents has to start from a new record.
    record.parseFromJSON(stored);
    QCOMPARE(record.departments()->count(), 2);
    QCOMPARE(record.automations()->count(), 2);
    QCOMPARE(record.collapsedFolders(), QStringList({"Users", "Users"}));
}

void tst_userrecord::defaultShortcutTableIsExact()
{
    user record;
    QCOMPARE(record.toJSON().value("shortcuts").toArray(), userKeys::defaultShortcutsJSON());
    const QList<userKeys::shortcutRow>& rows = userKeys::defaultShortcuts();
    QCOMPARE(record.shortcuts()->count(), rows.size());
    // The JSON comparison above covers the written form; this loop checks the live objects, in
    // table order, through their getters.
    for (int row = 0; row < rows.size(); ++row) {
        auto* item = qobject_cast<zuvPref::shortcut*>(record.shortcuts()->qmlGetByIndex(row));
        QVERIFY(item);
        QCOMPARE(item->id(), QString::fromUtf8(rows[row].id));
        QCOMPARE(item->sequence(), QString::fromUtf8(rows[row].sequence));
        QCOMPARE(item->displayText(), QString::fromUtf8(rows[row].displayText));
        QCOMPARE(item->category(), QString::fromUtf8(rows[row].category));
        QCOMPARE(item->description(), QString::fromUtf8(rows[row].description));
        QCOMPARE(item->editable(), rows[row].editable);
        QCOMPARE(item->visibleInFullscreen(), rows[row].visibleInFullscreen);
    }
}

void tst_userrecord::storedShortcutsReplaceTable_data()
{
    QTest::addColumn<QJsonValue>("stored");
    QTest::addColumn<QStringList>("expected");
    QStringList defaults;
    for (const userKeys::shortcutRow& row : userKeys::defaultShortcuts())
        defaults << QString::fromUtf8(row.id);
    QTest::newRow("one") << QJsonValue(QJsonArray{QJsonObject{{"id", "hangupCall"}, {"sequence", "F9"}}})
                         << QStringList{"hangupCall"};
    QTest::newRow("empty") << QJsonValue(QJsonArray()) << defaults;
    // Entries that are not objects are skipped, which leaves nothing usable, so the result is the
    // same as for an empty array.
    QTest::newRow("no objects") << QJsonValue(QJsonArray{1, "x"}) << defaults;
    QTest::newRow("not an array") << QJsonValue("x") << defaults;
}

void tst_userrecord::storedShortcutsReplaceTable()
{
    QFETCH(QJsonValue, stored);
    QFETCH(QStringList, expected);
    user record;
    QAbstractItemModelTester list(record.shortcuts(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester view(record.visibleShortcuts(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Unlike departments, stored shortcuts replace the list: one usable entry removes the whole
    // default table, and with none the table stays.
    record.parseFromJSON({{"shortcuts", stored}});
    QCOMPARE(ids(*record.shortcuts()), expected);
    QCOMPARE(ids(*record.visibleShortcuts()), expected);
}

void tst_userrecord::visibleShortcutsFollowFullscreenMode()
{
    user record;
    QAbstractItemModelTester tester(record.visibleShortcuts(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QStringList all = ids(*record.shortcuts());
    QStringList operatorLayout = all;
    // Fullscreen mode hides the four shortcuts at rows 1 to 4 and keeps the order of the rest; 23
    // defaults less 4 leave the 19 checked below.
    operatorLayout.remove(1, 4);

    QCOMPARE(ids(*record.visibleShortcuts()), all);
    record.setFullscreenMode(true);
    QCOMPARE(ids(*record.visibleShortcuts()), operatorLayout);
    QCOMPARE(record.visibleShortcuts()->count(), 19);
    record.setFullscreenMode(false);
    QCOMPARE(ids(*record.visibleShortcuts()), all);

    user stored;
    // The mode must also take effect when it comes from a read instead of the setter.
    stored.parseFromJSON({{"fullscreenMode", true}});
    QCOMPARE(stored.visibleShortcuts()->count(), 19);
}

void tst_userrecord::shortcutLookups()
{
    user record;
    record.setFullscreenMode(true);
    zuvPref::shortcut* chats = record.findShortcut("switchToChatsTab");
    QVERIFY(chats);
    QCOMPARE(chats->id(), QStringLiteral("switchToChatsTab"));
    // Ids are matched case-sensitively, and an unknown id yields null.
    QCOMPARE(record.findShortcut("switchtochatstab"), nullptr);

    QVERIFY(record.isShortcutSequenceInUse("Ctrl+F"));
    // Sequences are compared as text, so extra spaces make a different sequence even though the
    // keys are the same.
    QVERIFY(!record.isShortcutSequenceInUse("Ctrl + F"));
    QVERIFY(record.isShortcutSequenceInUse("Ctrl+2"));

    QSignalSpy search(record.findShortcut("searchFieldActivate"), &zuvPref::shortcut::triggeredByTextInput);
    // The return value tells whether a shortcut took the sequence; a match makes that shortcut
    // emit triggeredByTextInput, while an unused sequence emits nothing on it.
    QVERIFY(record.processTextInputSequence("Ctrl+F"));
    QCOMPARE(search.count(), 1);
    QVERIFY(!record.processTextInputSequence("Ctrl+Q"));
    QCOMPARE(search.count(), 1);
}

void tst_userrecord::departmentViews()
{
    user record;
    QAbstractItemModelTester listTester(record.departments(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester sortedTester(record.sortedDepartments(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester filteredTester(record.sortedAndFilteredDepartments(),
                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    record.departments()->append(newDepartment("1", "b"));
    record.departments()->append(newDepartment("2", "B"));
    record.departments()->append(newDepartment("3", "a"));
    record.departments()->append(newDepartment("", "0 without id"));
    // Names sort by character code, not alphabetically: "0 without id", then "B", "a" and "b",
    // because capitals precede small letters. The filtered view keeps this order and drops the
    // department with an empty id.
    QCOMPARE(ids(*record.sortedDepartments()), QStringList({"", "2", "3", "1"}));
    QCOMPARE(ids(*record.sortedAndFilteredDepartments()), QStringList({"2", "3", "1"}));

    // Renaming must re-sort the views at once: the names are now "A", "B" and "a", so department 1
    // moves ahead of 2 and 3.
    qobject_cast<zuvPref::department*>(record.departments()->qmlGetById("1"))->setName("A");
    QCOMPARE(ids(*record.sortedDepartments()), QStringList({"", "1", "2", "3"}));

    // Views first asked for after the list was filled (they are made then).
    user filled;
    filled.departments()->append(newDepartment("1", "b"));
    filled.departments()->append(newDepartment("", "0 without id"));
    filled.departments()->append(newDepartment("3", "a"));
    QCOMPARE(ids(*filled.sortedDepartments()), QStringList({"", "3", "1"}));
    QCOMPARE(ids(*filled.sortedAndFilteredDepartments()), QStringList({"3", "1"}));
    // Repeated calls return the same view object, so pointers and bindings to it remain usable.
    QCOMPARE(filled.sortedDepartments(), filled.sortedDepartments());
}

void tst_userrecord::departmentSlots()
{
    user record;
    record.parseFromJSON({
        {"departments", QJsonArray{QJsonObject{{"id", "1"}, {"name", "a"}, {"visible", true}, {"collapsed", true}},
                                   QJsonObject{{"id", "2"}, {"name", "b"}, {"visible", true}, {"collapsed", true}}}},
        {"collapsedFolders", QJsonArray{"Favourites"}},
    });
    auto* first = qobject_cast<zuvPref::department*>(record.departments()->qmlGetById("1"));
    QVERIFY(record.isDepartmentCollapsed("1"));
    QVERIFY(!record.isDepartmentCollapsed("9"));

    record.toggleDepartmentVisible("1");
    QVERIFY(!first->visible());
    QCOMPARE(first->displayIconName(), QStringLiteral("visibility_off.svg"));
    record.toggleDepartmentVisible("1");
    QVERIFY(first->visible());
    QCOMPARE(first->displayIconName(), QStringLiteral("visibility.svg"));
    // An unknown id has to be tolerated without effect.
    record.toggleDepartmentVisible("9");

    QSignalSpy foldersChanged(&record, &user::collapsedFoldersChanged);
    QSignalSpy firstChanged(first, &zuv::listItem::dataChanged);
    record.expandAllDepartmentsAndFolders();
    QVERIFY(record.collapsedFolders().isEmpty());
    // Views bound to the folder list must learn that it was emptied.
    QCOMPARE(foldersChanged.count(), 1);
    // Expanding a collapsed department is reported once, through the item's own dataChanged.
    QCOMPARE(firstChanged.count(), 1);
    QVERIFY(!record.isDepartmentCollapsed("1"));
    QVERIFY(!record.isDepartmentCollapsed("2"));
    // With everything already expanded, a second call must stay silent, so both counts remain at
    // 1.
    record.expandAllDepartmentsAndFolders();
    QCOMPARE(foldersChanged.count(), 1);
    QCOMPARE(firstChanged.count(), 1);
}

// The Q_OBJECT class is defined in this .cpp, so its moc output is included below, after the class
// definition it depends on; without it the program would not link.
QTEST_MAIN(tst_userrecord)
#include "tst_userrecord.moc"
