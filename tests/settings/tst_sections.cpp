/*
 * Runs the same four checks over every section listed in the tables of sectiontables.h: defaults
 * and written keys, a round trip through JSON, values of the wrong type, and change signals. Each
 * row of a table ties a property to its JSON path, its kind, its default and another value to
 * write. The tests reach sections only through the property system, toJSON and parseFromJSON, so a
 * new section is covered by adding a table. The helpers below turn a path such as "settings/url"
 * into nested objects and back, and bring property values to the type their kind asks for.
 */
#include "sectiontables.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

using namespace sectionTables;

namespace {

const section& sectionAt(int index)
{
    return all().at(index);
}

// Bringing each value to the plain type of its kind makes comparisons with the table exact: an
// enum property, for instance, is compared as an int and not as its own type.
QVariant valueOf(const QObject& item, const keyRow& row)
{
    const QVariant value = item.property(row.property.toLatin1());
    switch (row.type) {
    case kind::flag:
        return value.toBool();
    case kind::number:
        return value.toInt();
    case kind::text:
        return value.toString();
    case kind::texts:
        return value.toStringList();
    }
    // Reached only if the type is none of the four kinds; the result is then an invalid variant.
    return {};
}

// A property name that does not exist gives index -1 and so an invalid QMetaProperty, which
// reports itself as not writable.
QMetaProperty metaProperty(const QObject& item, const keyRow& row)
{
    const QMetaObject* meta = item.metaObject();
    return meta->property(meta->indexOfProperty(row.property.toLatin1()));
}

// Through the property's setter; automations change their device list only
// through addPhoneDeviceId.
void write(QObject& item, const keyRow& row, const QVariant& value)
{
    const QMetaProperty property = metaProperty(item, row);
    // QVERIFY2 leaves only this helper when it fails. The failure is recorded, but the calling
    // test goes on to its next line.
    if (property.isWritable()) {
        QVERIFY2(property.write(&item, value), qPrintable(row.property));
        return;
    }
    // Adds to the list and does not replace it, so the result equals the given value only if the
    // item's list was empty before.
    for (const QString& id : value.toStringList())
        QVERIFY(QMetaObject::invokeMethod(&item, "addPhoneDeviceId", Q_ARG(QString, id)));
}

// Builds the objects from the outside in: "settings/url" gives {"settings": {"url": value}}, and a
// path without a slash gives a single key.
QJsonObject withValue(const QString& path, const QJsonValue& value)
{
    const qsizetype slash = path.indexOf(u'/');
    if (slash < 0)
        return {{path, value}};
    return {{path.left(slash), withValue(path.mid(slash + 1), value)}};
}

// The reverse of withValue. A missing key, or a step that is not an object, ends as an undefined
// value, which equals none of the expected ones.
QJsonValue valueAt(const QJsonObject& object, const QString& path)
{
    const qsizetype slash = path.indexOf(u'/');
    if (slash < 0)
        return object.value(path);
    return valueAt(object.value(path.left(slash)).toObject(), path.mid(slash + 1));
}

// Lists only the ends of the tree, as full paths. An array counts as one end, and an empty nested
// object adds no key at all.
QStringList flattenedKeys(const QJsonObject& object, const QString& prefix = {})
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isObject())
            keys += flattenedKeys(it.value().toObject(), prefix + it.key() + "/");
        else
            keys.append(prefix + it.key());
    }
    // Sorted so that it can be compared with the expected keys, which the caller sorts in the same
    // way.
    keys.sort();
    return keys;
}

// Holds only values that no section accepts for the kind. Numbers and texts are not listed for
// flags, because some sections read 0, "0" or "1" as a switch.
QList<QJsonValue> wrongValues(kind type)
{
    const QJsonValue null(QJsonValue::Null);
    switch (type) {
    case kind::flag:
        return {QJsonArray{1}, QJsonObject{{"a", 1}}, null};
    case kind::number:
        // "abc" and 1.5 are here because only whole numbers count; a text such as "2" would be
        // readable in some sections.
        return {"abc", 1.5, true, QJsonArray{1}, QJsonObject{}, null};
    case kind::text:
        return {true, QJsonArray{"a"}, QJsonObject{{"a", "b"}}, null};
    case kind::texts:
        return {"a", 5, true, QJsonObject{{"a", "b"}}, null};
    }
    return {};
}

} // namespace

class tst_sections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultsAndKeys_data() { sections(); }
    void defaultsAndKeys();
    void roundTrip_data() { sections(); }
    void roundTrip();
    void wrongTypesKeepDefaults_data() { sections(); }
    void wrongTypesKeepDefaults();
    void signalsOnlyOnChange_data() { sections(); }
    void signalsOnlyOnChange();

private:
    // Kept out of the private slots, since Qt Test would otherwise run it as a test of its own.
    // The four data slots call it so that all tests get the same rows.
    static void sections();
};

void tst_sections::sections()
{
    // The column holds only the index; the section's name is the row's tag and appears in the test
    // output.
    QTest::addColumn<int>("index");
    for (int i = 0; i < all().size(); ++i)
        QTest::newRow(qPrintable(all().at(i).name)) << i;
}

// A fresh section holds the defaults and writes exactly its keys, in their
// JSON types; reading an empty object changes nothing but still signals once.
void tst_sections::defaultsAndKeys()
{
    QFETCH(int, index);
    const section& table = sectionAt(index);
    const auto item = table.make();

    QStringList expectedKeys;
    for (const keyRow& row : table.rows) {
        expectedKeys.append(row.path);
        // A row without a valid default has none to check here, yet its key is still expected in
        // the output.
        if (row.defaultValue.isValid())
            QCOMPARE(valueOf(*item, row), row.defaultValue);
    }
    // A fresh platform record is new, so it writes one key more than its table lists.
    if (table.platformRecord)
        expectedKeys.append("crm_type");
    expectedKeys.sort();
    QJsonObject written = item->toJSON();
    QCOMPARE(flattenedKeys(written), expectedKeys);

    for (const keyRow& row : table.rows) {
        const QJsonValue value = valueAt(written, row.path);
        switch (row.type) {
        case kind::flag:
            // Platform records write switches as the numbers 1 and 0, the other sections as JSON
            // booleans. QJsonValue(1) and QJsonValue(true) are not equal, so the two must be told
            // apart.
            if (table.platformRecord)
                QCOMPARE(value, QJsonValue(row.defaultValue.toBool() ? 1 : 0));
            else
                QCOMPARE(value, QJsonValue(row.defaultValue.toBool()));
            break;
        case kind::number:
            QCOMPARE(value, QJsonValue(row.defaultValue.toInt()));
            break;
        case kind::text:
            // Only the JSON type is checked, because the stored form of a text may be encoded and
            // so differ from the property value.
            QVERIFY2(value.isString(), qPrintable(row.path));
            break;
        case kind::texts:
            QCOMPARE(value, QJsonValue(QJsonArray()));
            break;
        }
    }

    QSignalSpy changed(item.data(), &zuv::listItem::dataChanged);
    QVERIFY(item->parseFromJSON({}));
    QCOMPARE(changed.count(), 1);
    if (table.platformRecord)
        written.remove("crm_type"); // any record read from the platform is stored
    // After the empty read the output must equal the first one, less the key that only a new
    // record writes.
    QCOMPARE(item->toJSON(), written);
}

// Every key survives toJSON and parseFromJSON into a fresh section, texts
// holding "%41" included; reading signals dataChanged once and no
// per-property signal.
void tst_sections::roundTrip()
{
    QFETCH(int, index);
    const section& table = sectionAt(index);
    const auto original = table.make();
    for (const keyRow& row : table.rows) {
        write(*original, row, row.otherValue);
        // Checks the setters first, so that a later mismatch points to the JSON side.
        QCOMPARE(valueOf(*original, row), row.otherValue);
    }
    QJsonObject written = original->toJSON();

    const auto copy = table.make();
    QSignalSpy changed(copy.data(), &zuv::listItem::dataChanged);
    QList<QSharedPointer<QSignalSpy>> ownSignals;
    for (const keyRow& row : table.rows) {
        const QMetaProperty property = metaProperty(*copy, row);
        // Properties that notify through dataChanged are left out, since the spy above already
        // counts that signal. Only signals of their own need a separate spy, and these must stay
        // silent during a read.
        if (property.notifySignal() != QMetaMethod::fromSignal(&zuv::listItem::dataChanged))
            ownSignals.append(QSharedPointer<QSignalSpy>::create(copy.data(), property.notifySignal()));
    }
    QVERIFY(copy->parseFromJSON(written));
    QCOMPARE(changed.count(), 1);
    for (const auto& spy : ownSignals)
        QCOMPARE(spy->count(), 0);

    // The other value of a row should differ from its default; otherwise a key that was never read
    // would pass here unnoticed.
    for (const keyRow& row : table.rows)
        QCOMPARE(valueOf(*copy, row), row.otherValue);
    if (table.platformRecord)
        written.remove("crm_type"); // a record read from the platform is no longer new
    QCOMPARE(copy->toJSON(), written);
}

// A value of the wrong JSON type leaves the field at its default, also
// when the nested objects of a platform record are of the wrong type.
void tst_sections::wrongTypesKeepDefaults()
{
    QFETCH(int, index);
    const section& table = sectionAt(index);
    for (const keyRow& row : table.rows) {
        for (const QJsonValue& wrong : wrongValues(row.type)) {
            // A fresh item for each wrong value, so that one read cannot affect the next.
            const auto item = table.make();
            const QVariant before = valueOf(*item, row);
            // A wrong value is not an error for the whole section: the read still reports success.
            QVERIFY(item->parseFromJSON(withValue(row.path, wrong)));
            // Some rows name the value a wrong type leads to; without one, the field must stay as
            // it was before the read.
            const QVariant expected = row.unreadableValue.isValid() ? row.unreadableValue : before;
            QVERIFY2(valueOf(*item, row) == expected,
                     qPrintable(row.path + " from " + QString::number(int(wrong.type()))));
        }
    }
    if (!table.platformRecord)
        return;
    // Here the whole "settings" and "triggers" objects are replaced by a text, an array or a
    // number. That must count as all their keys missing, so the item is compared with a fresh one
    // and unreadableValue plays no part.
    for (const QJsonValue& wrong : {QJsonValue("x"), QJsonValue(QJsonArray{1}), QJsonValue(1)}) {
        const auto fresh = table.make();
        const auto item = table.make();
        QVERIFY(item->parseFromJSON({{"settings", wrong}, {"triggers", wrong}}));
        for (const keyRow& row : table.rows)
            QCOMPARE(valueOf(*item, row), valueOf(*fresh, row));
    }
}

// Writing a property signals once on a change and never on an equal value
// (a list without a writer: once per entry added); notification switches
// signal through their own signal only.
void tst_sections::signalsOnlyOnChange()
{
    QFETCH(int, index);
    const section& table = sectionAt(index);
    const QMetaMethod dataChanged = QMetaMethod::fromSignal(&zuv::listItem::dataChanged);
    for (const keyRow& row : table.rows) {
        const auto item = table.make();
        const QMetaMethod notify = metaProperty(*item, row).notifySignal();
        // For many properties this may be the same signal as the one below; the check at the end
        // of the loop applies only where the two differ.
        QSignalSpy notified(item.data(), notify);
        QSignalSpy changed(item.data(), dataChanged);

        // The item already holds the default, so writing it is no change. For a list that can only
        // be added to, an empty default makes no call at all.
        if (row.defaultValue.isValid())
            write(*item, row, row.defaultValue);
        QVERIFY2(notified.isEmpty(), qPrintable(row.property));
        // A writable property signals once for the whole value. A list filled through
        // addPhoneDeviceId signals once per entry, so two ids mean two signals.
        const qsizetype writes = metaProperty(*item, row).isWritable() ? 1 : row.otherValue.toStringList().size();
        write(*item, row, row.otherValue);
        QVERIFY2(notified.count() == writes, qPrintable(row.property));
        // The second write of the same value must leave the count alone; for the add-only list
        // this means that ids already present are ignored.
        write(*item, row, row.otherValue);
        QVERIFY2(notified.count() == writes, qPrintable(row.property));
        if (notify != dataChanged)
            QCOMPARE(changed.count(), 0);
    }
}

// The sections need no GUI, so a core application object is enough.
QTEST_GUILESS_MAIN(tst_sections)
#include "tst_sections.moc"
