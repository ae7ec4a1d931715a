/*
 * Exercises the list model and its items through their public calls, the model's signals and a QML
 * engine. Tests typically fill a list from a comma-separated text of ids with items(), act on it,
 * and compare the resulting order as text through ids(), while signal spies count the
 * announcements. Refusals that are logged are checked against the newest record of the application
 * log. Removal requests and log records arrive through the event loop, so the tests turn it by
 * hand before they look at the outcome.
 */
#include "base/list.h"
#include "base/listproxy.h"
#include "base/logger.h"
#include "base/logrecord.h"

#include "tests/app/listtestitem.h"

#include <QCoreApplication>
#include <QAbstractItemModelTester>
#include <QJSValue>
#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using zuv::list;
using zuv::listItem;
using itemList = QList<QSharedPointer<listItem>>;

namespace {

// The list under test, watched by Qt's model checker for its whole life.
struct checkedList
{
    // In Fatal mode a breach of the model contract ends the whole run at the offending change,
    // instead of failing one test later on.
    checkedList()
        : tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        // The name turns up as the data of the list's logged warnings; nullItemAbortsBatch
        // compares against it.
        model.setObjectName("contacts");
    }

    // Must stay ahead of the tester: members are built in this order and destroyed in reverse, so
    // the tester gets a finished model and is gone before the model is.
    list model;
    QAbstractItemModelTester tester;
};

// Writes the order of the list as text, such as "a,b,c", so that one comparison covers content and
// order. An empty list gives an empty text.
QString ids(const list& model)
{
    QStringList result;
    for (int row = 0; row < model.count(); ++row)
        result << model.qmlGetIdByIndex(row);
    return result.join(',');
}

// Builds a batch from such a text: "a,b" gives an item a named "A" and an item b named "B". A
// repeated id gives two separate objects with equal ids. Skipping empty parts is what makes "" an
// empty batch; a plain split would yield one item with an empty id.
itemList items(const QString& idsText)
{
    itemList result;
    for (const QString& id : idsText.split(',', Qt::SkipEmptyParts))
        result << nameItem::make(id, id.toUpper());
    return result;
}

// The item that a script, given the list as "people", gets from expression
// (null on a script error); the script keeps no reference to it.
listItem* fromScript(QQmlEngine& engine, list& model, const char* expression)
{
    // The engine takes ownership of a wrapped object unless its ownership was set explicitly. The
    // model belongs to the calling test's stack, so the program ownership that
    // programOwnsItemsAndModels checks is what keeps the engine from deleting it.
    engine.globalObject().setProperty("people", engine.newQObject(&model));
    return qobject_cast<listItem*>(engine.evaluate(expression).toQObject());
}

void collectScriptGarbage(QQmlEngine& engine)
{
    // The collector only schedules the deletion of objects that scripts own. Deferred deletions
    // are not carried out by a plain processEvents() here, so they are sent explicitly, for all
    // receivers.
    engine.collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The newest record of the application log, which reaches the log's list on
// the next turn of the event loop.
QSharedPointer<zuv::logRecord> lastLogRecord()
{
    QCoreApplication::processEvents();
    // The newest record stands at row 0. The dynamic cast gives null for an empty place or another
    // class of item, which callers have to check.
    return zuv::logger::instance()->visibleRecords()->getAt(0).dynamicCast<zuv::logRecord>();
}

// Compares the newest record only, so call it right after the action that should warn. A failed
// check leaves this helper and marks the test as failed, but the calling test carries on with its
// next line.
void verifyLastWarning(const QString& module, const QString& description, const QString& data)
{
    const auto record = lastLogRecord();
    QVERIFY(record);
    QCOMPARE(record->type(), "warning");
    QCOMPARE(record->moduleName(), module);
    QCOMPARE(record->description(), description);
    QCOMPARE(record->data(), data);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and runs a slot ending in
// _data before its namesake to fill the table of cases. The class has no fields: lists and items
// are local to a test, and only the application log is shared between them.
class tst_lists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemSettersSignalOnlyOnChange();
    void itemUpdateRefusesMissingOrForeignItem();
    void itemWithoutListIgnoresRemovalRequest();
    void programOwnsItemsAndModels();

    void insertAtRow_data();
    void insertAtRow();
    void nullItemAbortsBatch();
    void sameItemTwiceReportsEachRowOnce();
    void move_data();
    void move();
    void refreshWithDeprecation();
    void mergeTakesRecordsInPlace();
    void selfRemovalWaitsForEventLoop();
    void itemsAndListsOutliveEachOther();
    void removeAllVersusRemove();
    void removeRange_data();
    void removeRange();
    void rolesAndData();
    void lookUpsAndCopies();
    void copiesFromQmlAreCollected();
    void takeOverKeepsItemsQuiet();
    void sortAnnouncesNewOrder();
    void lookUpsFollowEveryChange();
    void indexTellsIdsThatPadAlikeApart();
};

void tst_lists::itemSettersSignalOnlyOnChange()
{
    auto item = nameItem::make("a", "Anna");
    QSignalSpy changed(item.data(), &listItem::dataChanged);

    // The first three calls pass values that a new item is expected to have already. The
    // deprecated mark really changes, twice, yet must stay silent, because refreshes flip it on
    // whole lists.
    item->setEnabled(true);
    item->setId("a");
    item->setDisplayIconName({});
    item->setDeprecated(true);
    item->setDeprecated(false);
    QCOMPARE(changed.count(), 0);

    item->setEnabled(false);
    item->setId("b");
    item->setDisplayIconName("phone");
    // One signal for each of the three real changes: enabled, id and icon name.
    QCOMPARE(changed.count(), 3);
    // Read by property name, the way QML reaches them. The new id leaves the display text alone.
    QCOMPARE(item->property("id").toString(), "b");
    QCOMPARE(item->property("displayText").toString(), "Anna");
}

void tst_lists::itemUpdateRefusesMissingOrForeignItem()
{
    auto item = nameItem::make("a", "Anna", 7);
    QSignalSpy changed(item.data(), &listItem::dataChanged);

    // Both refusals log the same description; the data tells them apart, being empty for null and
    // the class name for an item of another class. Each is checked before the next call, since
    // only the newest record is read.
    QVERIFY(!item->update(nullptr));
    verifyLastWarning("class nameItem", "update: item pointer is null", {});
    QVERIFY(!item->update(plainItem::make("a")));
    verifyLastWarning("class nameItem", "update: item pointer is null", "plainItem");
    QCOMPARE(item->name(), "Anna");
    QCOMPARE(changed.count(), 0);

    QVERIFY(item->update(nameItem::make("z", "Zoe", 9)));
    QCOMPARE(item->name(), "Zoe");
    QCOMPARE(item->number(), 9);
    QCOMPARE(item->id(), "a"); // the item keeps its identity
    // Name and number both changed, but one update sends one signal.
    QCOMPARE(changed.count(), 1);
}

void tst_lists::itemWithoutListIgnoresRemovalRequest()
{
    auto item = nameItem::make("a", "Anna");
    QSignalSpy removal(item.data(), &listItem::selfRemoveItem);
    item->removeFromSourceModel();
    // Gives a queued removal its chance to run, so the checks below see the item after any late
    // effect.
    QCoreApplication::processEvents();
    QCOMPARE(removal.count(), 1);
    QCOMPARE(item->name(), "Anna");
}

// Items that QML was handed by a list's look-ups outlive its garbage
// collection, also once they left the list.
void tst_lists::programOwnsItemsAndModels()
{
    auto item = nameItem::make("a", "Anna");
    list model;
    zuv::listProxy view;
    // The list shares the item with the local pointer, so clearing the list further down does not
    // destroy it.
    model.append(item);
    QCOMPARE(QQmlEngine::objectOwnership(item.data()), QQmlEngine::CppOwnership);
    QCOMPARE(QQmlEngine::objectOwnership(&model), QQmlEngine::CppOwnership);
    QCOMPARE(QQmlEngine::objectOwnership(&view), QQmlEngine::CppOwnership);

    QQmlEngine engine;
    // A QPointer turns null when its object is destroyed, so a wrongly collected item shows up as
    // a failed check rather than an access to freed memory. If the script owned the item, the
    // collector would delete it beneath the shared pointer.
    const QPointer<listItem> handed = fromScript(engine, model, "people.qmlGetByIndex(0)");
    // The item leaves the list before the collection, so the list cannot be what keeps it from the
    // collector.
    model.clear();
    collectScriptGarbage(engine);
    QVERIFY(handed);
    QCOMPARE(handed.data(), item.data());
    QCOMPARE(QQmlEngine::objectOwnership(item.data()), QQmlEngine::CppOwnership);
}

void tst_lists::insertAtRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("inserted");

    // Valid rows run from 0 to the count inclusive. With three items, row 3 appends, while 4 and
    // -1 are refused outright rather than clamped to the nearest end.
    QTest::newRow("front") << 0 << "x,y" << "x,y,a,b,c" << true;
    QTest::newRow("middle") << 1 << "x" << "a,x,b,c" << true;
    QTest::newRow("at count appends") << 3 << "x,y" << "a,b,c,x,y" << true;
    QTest::newRow("past count") << 4 << "x" << "a,b,c" << false;
    QTest::newRow("negative") << -1 << "x" << "a,b,c" << false;
    QTest::newRow("empty batch") << 0 << "" << "a,b,c" << false;
}

void tst_lists::insertAtRow()
{
    QFETCH(int, row);
    QFETCH(QString, batch);
    checkedList fixture;
    // The list is filled before the spies exist, so their counts cover only the insertion under
    // test. The same order is kept in the other tests that count signals.
    fixture.model.insert(0, items("a,b,c"));
    QSignalSpy insertions(&fixture.model, &list::rowsInserted);
    QSignalSpy counted(&fixture.model, &list::countChanged);

    fixture.model.insert(row, items(batch));

    QTEST(ids(fixture.model), "expected");
    QFETCH(bool, inserted);
    QCOMPARE(insertions.count(), inserted ? 1 : 0); // one announcement per batch
    QCOMPARE(counted.count(), inserted ? 1 : 0);
}

void tst_lists::nullItemAbortsBatch()
{
    checkedList fixture;
    fixture.model.insert(0, items("a"));
    QSignalSpy reset(&fixture.model, &list::modelReset);
    QSignalSpy inserted(&fixture.model, &list::rowsInserted);

    // The null stands in the middle on purpose: x comes before it and must not get in either, so
    // the batch has to be checked before the first row is announced.
    fixture.model.insert(1, {nameItem::make("x", "X"), nullptr, nameItem::make("y", "Y")});
    verifyLastWarning("class zuv::list", "insert: aborted, null item in batch", "contacts");
    // An update replaces the content, so a late check would lose the old item; "a" must remain and
    // no reset may be sent.
    fixture.model.update({nameItem::make("x", "X"), nullptr});
    verifyLastWarning("class zuv::list", "update: aborted, null item in batch", "contacts");

    QCOMPARE(ids(fixture.model), "a");
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(reset.count(), 0);
}

void tst_lists::sameItemTwiceReportsEachRowOnce()
{
    checkedList fixture;
    auto item = nameItem::make("a", "Anna");
    // After the three calls the rows read x,a,a,y,a, so the one shared item stands at rows 1, 2
    // and 4.
    fixture.model.insert(0, items("x,y"));
    fixture.model.insert(1, {item, item});
    fixture.model.append(item);
    QSignalSpy changed(&fixture.model, &list::dataChanged);

    // First found by scanning, then through the index that many look-ups build.
    for (const char* name : {"Ann", "Annie"}) {
        changed.clear();
        // The two names differ from the current one and from each other, since setting an equal
        // name would send nothing.
        item->setName(name);
        QList<int> rows;
        for (const QList<QVariant>& signal : changed) {
            // Both ends of the reported range are the same index: one signal covers one row, even
            // for the neighbours 1 and 2.
            QCOMPARE(signal.at(0).toModelIndex(), signal.at(1).toModelIndex());
            rows << signal.at(0).toModelIndex().row();
        }
        QCOMPARE(rows, (QList<int>{1, 2, 4}));
        for (int lookUp = 0; lookUp < 20; ++lookUp)
            fixture.model.findIndex("y");
    }

    // Leaving and coming back does not connect it again.
    fixture.model.removeAll("a");
    // The rows are now x,y,a. A connection left over from the earlier stay would make the single
    // row report twice.
    fixture.model.append(item);
    changed.clear();
    item->setName("Anne");
    QCOMPARE(changed.count(), 1);

    // A list long enough for an index: a row appended for an item it
    // already holds reports as well.
    checkedList indexed;
    // Sixteen items fill rows 0 to 15, so the append below lands on row 16 while the same object
    // stays at row 3.
    indexed.model.insert(0, items("0,1,2,3,4,5,6,7,8,9,a,b,c,d,e,f"));
    for (int lookUp = 0; lookUp < 20; ++lookUp)
        indexed.model.findIndex("f");
    const QSharedPointer<nameItem> held = indexed.model.getAt(3).staticCast<nameItem>();
    indexed.model.append(held);
    QSignalSpy indexedChanged(&indexed.model, &list::dataChanged);
    held->setName("Three");
    QCOMPARE(indexedChanged.count(), 2);
    QCOMPARE(indexedChanged.at(0).at(0).toModelIndex().row(), 3);
    QCOMPARE(indexedChanged.at(1).at(0).toModelIndex().row(), 16);
    // With the id at rows 3 and 16, the look-up still gives the first.
    QCOMPARE(indexed.model.findIndex("3"), 3);
}

void tst_lists::move_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");

    // The target is the row where the item ends up: moving 0 to 2 turns a,b,c,d into b,c,a,d with
    // a at row 2. Qt's own beginMoveRows counts the target before the removal and would need 3 for
    // this, so the two must not be mixed. The largest valid target is the last row, 3.
    QTest::newRow("down") << 0 << 2 << "b,c,a,d";
    QTest::newRow("up") << 2 << 0 << "c,a,b,d";
    QTest::newRow("to last") << 1 << 3 << "a,c,d,b";
    QTest::newRow("same row") << 1 << 1 << "a,b,c,d";
    QTest::newRow("past end") << 0 << 4 << "a,b,c,d";
    QTest::newRow("negative") << -1 << 2 << "a,b,c,d";
}

void tst_lists::move()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    checkedList fixture;
    fixture.model.insert(0, items("a,b,c,d"));
    QSignalSpy moved(&fixture.model, &list::itemsMoved);
    QSignalSpy rowsMoved(&fixture.model, &list::rowsMoved);

    fixture.model.move(from, to);

    QCOMPARE(ids(fixture.model), expected);
    // An unchanged order means the move was refused or pointless, and then neither the list's own
    // signal nor Qt's may be sent.
    const int expectedSignals = expected == "a,b,c,d" ? 0 : 1;
    QCOMPARE(moved.count(), expectedSignals);
    QCOMPARE(rowsMoved.count(), expectedSignals);
}

void tst_lists::refreshWithDeprecation()
{
    checkedList fixture;
    list& model = fixture.model;
    model.insert(0, items("a,b,c,d,e"));
    const QSharedPointer<listItem> b = model.getAt(1);
    QSignalSpy changed(&model, &list::dataChanged);

    // Refresh in three steps: mark all items, clear the mark on those still wanted, then remove
    // what is still marked. Marking must not send changes, or views would redraw all rows for
    // nothing.
    model.setAllDeprecated();
    QCOMPARE(changed.count(), 0);
    model.getById("b")->setDeprecated(false);
    model.getById("c")->setDeprecated(false);
    QSignalSpy removed(&model, &list::rowsRemoved);
    QSignalSpy counted(&model, &list::countChanged);

    QVERIFY(model.removeDeprecated());
    QCOMPARE(ids(model), "b,c");
    QCOMPARE(model.getAt(0), b); // the same object stays
    QCOMPARE(removed.count(), 2); // d,e and a, each run told once
    QCOMPARE(counted.count(), 2);
    // The result tells whether anything was removed; b and c carry no mark any more.
    QVERIFY(!model.removeDeprecated());
}

// A refresh by merge: records find their items by id and change them in
// place; a new record's item is appended where the record stands among the
// new ones (a later record with its id finds it); the items no record found
// go, unless asked to stay.
void tst_lists::mergeTakesRecordsInPlace()
{
    using record = std::pair<QString, QString>; // id, name
    checkedList fixture;
    list& model = fixture.model;
    model.insert(0, items("a,b,c,k"));
    const QSharedPointer<listItem> a = model.getAt(0);
    const QSharedPointer<listItem> c = model.getAt(2);
    // keyOf gives the id to search by, create makes an item for an unknown id, and update writes a
    // record into a found item. joined hears of newly created items, and keepUnlisted may spare an
    // item that no record named.
    list::mergeSteps<nameItem, record> steps;
    steps.keyOf = [](const record& r) { return r.first; };
    steps.create = [](const record& r) { return nameItem::make(r.first, r.second); };
    steps.update = [](nameItem& item, const record& r) { item.setName(r.second); };
    QStringList joined;
    steps.joined = [&joined](const QSharedPointer<nameItem>& item, const record&) { joined << item->id(); };
    steps.keepUnlisted = [](const nameItem& item) { return item.id() == "k"; };
    QSignalSpy changed(&model, &list::dataChanged);
    QSignalSpy inserted(&model, &list::rowsInserted);
    QSignalSpy removed(&model, &list::rowsRemoved);
    QSignalSpy reset(&model, &list::modelReset);

    // Traced: c is renamed, e is appended, a gets the name it has, d is appended, and the second e
    // finds the first. No record names b or k; b goes and k is spared, which leaves a,c,k,e,d.
    const QList<record> records{{"c", "C2"}, {"e", "E"}, {"a", "A"}, {"d", "D"}, {"e", "E"}};
    QVERIFY(model.merge(records, steps));
    QCOMPARE(ids(model), "a,c,k,e,d");
    QCOMPARE(model.getAt(0), a);
    QCOMPARE(model.getAt(1), c);
    QCOMPARE(model.getAt(1).staticCast<nameItem>()->name(), "C2");
    QCOMPARE(joined, QStringList({"e", "d"}));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(reset.count(), 0);
    // Only c changed: a kept its name.
    QCOMPARE(changed.count(), 1);

    // The same records again change nothing and tell nothing.
    changed.clear();
    // Now the names equal those already set, so the setters stay silent, and k is spared again.
    // The result false tells the caller that nothing changed.
    inserted.clear();
    QVERIFY(!model.merge(records, steps));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(ids(model), "a,c,k,e,d");
}

void tst_lists::selfRemovalWaitsForEventLoop()
{
    checkedList fixture;
    list& model = fixture.model;
    model.insert(0, items("a,b,c"));
    QSignalSpy counted(&model, &list::countChanged);

    model.getById("b")->removeFromSourceModel();
    // The request is only queued: an item may ask for its removal from within its own code, and
    // must not vanish while that code runs.
    QCOMPARE(ids(model), "a,b,c");
    QTRY_COMPARE(ids(model), "a,c");
    QCOMPARE(counted.count(), 1);

    // An item that has left the list before the request arrives removes
    // nothing, not even a newcomer with its id.
    const QSharedPointer<listItem> a = model.getById("a");
    // The local pointer keeps this item alive after it leaves the list, so its request is still
    // pending when the newcomer with the same id arrives.
    a->removeFromSourceModel();
    model.remove("a");
    model.append(nameItem::make("a", "Second A"));
    QCoreApplication::processEvents();
    QCOMPARE(ids(model), "c,a");

    // Nor does one that died meanwhile.
    model.getById("c")->removeFromSourceModel();
    // The list held the last reference, so the item is destroyed here with its request still
    // queued.
    model.remove("c");
    QCoreApplication::processEvents();
    QCOMPARE(ids(model), "a");
}

void tst_lists::itemsAndListsOutliveEachOther()
{
    auto survivor = nameItem::make("s", "Sam");
    {
        list model;
        model.insert(0, {survivor, nameItem::make("t", "Tom")});
        // Leaves a request pending while the list goes out of scope, so the event loop turn below
        // would deliver it to a destroyed list if it were not dropped.
        survivor->removeFromSourceModel();
    }
    survivor->setName("Samuel"); // the list is gone; nothing may reach it
    QCoreApplication::processEvents();
    QCOMPARE(survivor->name(), "Samuel");
}

void tst_lists::removeAllVersusRemove()
{
    checkedList fixture;
    list& model = fixture.model;
    model.insert(0, items("x,y,x"));
    QSignalSpy counted(&model, &list::countChanged);
    QSignalSpy reset(&model, &list::modelReset);

    QVERIFY(model.removeAll("x"));
    QCOMPARE(ids(model), "y");
    // Two rows went, but the count is announced once and the views get a single reset.
    QCOMPARE(counted.count(), 1);
    QCOMPARE(reset.count(), 1);
    QVERIFY(!model.removeAll("x"));
    QCOMPARE(reset.count(), 1);

    model.insert(0, items("x,y,x"));
    // The rows are x,y,x,y here. Removing by id takes only the first x, so the object from row 2
    // must move up to row 1.
    const QSharedPointer<listItem> lastX = model.getAt(2);
    QVERIFY(model.remove("x"));
    QCOMPARE(ids(model), "y,x,y");
    QCOMPARE(model.getAt(1), lastX);
    QVERIFY(!model.remove("nobody"));
    // An int argument is a row, not an id. Three items are left, so 3 is just past the end.
    QVERIFY(!model.remove(3));
    QVERIFY(!model.remove(-1));
    QVERIFY(model.remove(2));
    QCOMPARE(ids(model), "y,x");
}

void tst_lists::removeRange_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("inside") << 1 << 2 << "a,d";
    QTest::newRow("cut to end") << 2 << 10 << "a,b";
    // 1 + INT_MAX does not fit an int, so the end of the range cannot be found by simply adding;
    // the number has to be cut to the rows that remain.
    QTest::newRow("huge number") << 1 << INT_MAX << "a";
    QTest::newRow("row past end") << 4 << 1 << "a,b,c,d";
    QTest::newRow("negative row") << -1 << 2 << "a,b,c,d";
    QTest::newRow("zero number") << 0 << 0 << "a,b,c,d";
}

void tst_lists::removeRange()
{
    QFETCH(int, row);
    QFETCH(int, number);
    checkedList fixture;
    fixture.model.insert(0, items("a,b,c,d"));
    fixture.model.removeRange(row, number);
    QTEST(ids(fixture.model), "expected");
}

void tst_lists::rolesAndData()
{
    checkedList fixture;
    list& model = fixture.model;
    model.insert(0, items("a,b"));
    const QModelIndex first = model.index(0);

    // 257 is the first role after Qt::UserRole and the only one with a name, so QML delegates see
    // the item object as listItem. 258 answers with the display text but is left out of the names.
    QCOMPARE(model.roleNames(), (QHash<int, QByteArray>{{257, "listItem"}}));
    QCOMPARE(model.data(first, 257).value<listItem*>(), model.getAt(0).data());
    QCOMPARE(model.data(first, 258).toString(), "A");
    QVERIFY(!model.data(first, Qt::DisplayRole).isValid());
    QVERIFY(!model.data(QModelIndex(), 258).isValid());
    QCOMPARE(model.rowCount(), 2);
    // The list is flat: a row has no children, and a model that answered its full count here would
    // look like an endless tree.
    QCOMPARE(model.rowCount(first), 0);
    QCOMPARE(model.property("count").toInt(), 2);
}

void tst_lists::lookUpsAndCopies()
{
    checkedList fixture;
    list& model = fixture.model;
    model.insert(0, items("a,b,a"));
    model.append(plainItem::make("p"));

    // The rows are a,b,a,p. The id a occurs twice, and the look-up gives the first row.
    QCOMPARE(model.findIndex("a"), 0);
    QCOMPARE(model.findIndex("A"), -1); // exact comparison
    QCOMPARE(model.getById("b"), model.getAt(1));
    QCOMPARE(model.qmlGetById("b"), model.getAt(1).data());
    QVERIFY(model.contains("p"));
    QVERIFY(!model.getById("nobody"));
    QCOMPARE(model.getNext(0), model.getAt(1));
    QVERIFY(!model.getNext(3));
    QVERIFY(!model.getAt(4));
    QVERIFY(!model.qmlGetByIndex(-1));
    QCOMPARE(model.displayText(1), "B");
    QCOMPARE(model.displayText(9), QString());
    QCOMPARE(model.qmlGetIdByIndex(9), QString());

    // A copy belongs to the caller, hence the unique_ptr; the items from the other look-ups stay
    // with the list.
    std::unique_ptr<listItem> copy(model.copyAt(1));
    QVERIFY(copy);
    QVERIFY(copy.get() != model.getAt(1).data());
    QCOMPARE(copy->id(), "b");
    QCOMPARE(copy->displayText(), "B");
    QVERIFY(!model.copyAt(3)); // a class without copies
    QVERIFY(!model.copyAt(4));
}

// A copy made from QML is the script's: the garbage collector frees it once
// nothing refers to it, while the list's own items stay.
void tst_lists::copiesFromQmlAreCollected()
{
    list model;
    model.append(nameItem::make("a", "Anna"));
    QQmlEngine engine;
    // An object without a parent that a method returns to a script becomes the script's own,
    // unlike the list's items, whose ownership is fixed to the program.
    const QPointer<listItem> copy = fromScript(engine, model, "people.copyAt(0)");
    QVERIFY(copy);
    QCOMPARE(copy->displayText(), "Anna");
    QVERIFY(copy.data() != model.getAt(0).data());

    collectScriptGarbage(engine);
    QVERIFY(copy.isNull());
    QCOMPARE(model.count(), 1);
    QCOMPARE(model.displayText(0), "Anna");
}

void tst_lists::takeOverKeepsItemsQuiet()
{
    checkedList fixture;
    list& model = fixture.model;
    model.insert(0, items("a,b"));
    list other;
    other.insert(0, items("x,y"));
    QSignalSpy counted(&model, &list::countChanged);
    QSignalSpy changed(&model, &list::dataChanged);

    model.replaceWith(&other);
    QCOMPARE(ids(model), "x,y");
    // Two items took the place of two, so the count stayed the same and is not announced, although
    // the content is new.
    QCOMPARE(counted.count(), 0);
    QCOMPARE(model.getAt(0), other.getAt(0)); // shared, not copied
    model.assign(&other);
    QCOMPARE(counted.count(), 1);

    // Items that came in this way do not report changes or removal here.
    model.update(items("m,n,o"));
    QCOMPARE(counted.count(), 2);
    model.getAt(0).staticCast<nameItem>()->setName("Changed");
    model.getAt(1)->removeFromSourceModel();
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(ids(model), "m,n,o");

    model.clear();
    model.clear();
    // The third announcement is from the first clear; clearing an empty list has nothing to tell.
    QCOMPARE(counted.count(), 3);
    QCOMPARE(model.count(), 0);
}

void tst_lists::sortAnnouncesNewOrder()
{
    checkedList fixture;
    list& model = fixture.model;
    model.insert(0, {nameItem::make("1", "Cid"), nameItem::make("2", "Abe"), nameItem::make("3", "Bo"),
                     nameItem::make("4", "Abe")});
    // A persistent index has to follow its item through the sort, from row 0 to row 3. Views keep
    // their selection this way, which works only if the list moves such indexes along with the
    // layout change.
    const QPersistentModelIndex cid = model.index(0);
    QSignalSpy layout(&model, &list::layoutChanged);
    QSignalSpy reset(&model, &list::modelReset);
    const auto byName = [](const QSharedPointer<listItem>& left, const QSharedPointer<listItem>& right) {
        return left->displayText() < right->displayText();
    };

    model.sort(false, byName);
    QCOMPARE(ids(model), "2,4,3,1"); // stable: the two Abes keep their order
    QCOMPARE(layout.count(), 1);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(cid.row(), 3);
    QCOMPARE(model.findIndex("1"), 3);

    // With true as the first argument the new order is announced by a reset, after which views
    // start afresh.
    model.sort(true, [](const QSharedPointer<listItem>& left, const QSharedPointer<listItem>& right) {
        return left->id() > right->id();
    });
    QCOMPARE(ids(model), "4,3,2,1");
    QCOMPARE(reset.count(), 1);
    // An empty comparison leaves the order as it is, rather than calling an empty function.
    model.sort(false, {});
    QCOMPARE(ids(model), "4,3,2,1");
}

// Look-ups by id and item use an index once they are frequent; after every
// kind of change they must still agree with a plain scan.
void tst_lists::lookUpsFollowEveryChange()
{
    checkedList fixture;
    list& model = fixture.model;
    // Items behind the ones the test moves (their ids sort last in the
    // reverse order below), so that the list is long enough for an index.
    const QString behind = ",0,1,2,3,4,5,6,7,8,9,00,01,02";
    // Six items and thirteen behind them make nineteen rows.
    model.insert(0, items("a,b,c,d,e,f" + behind));
    // Twenty look-ups: the first ones scan, the rest use the index.
    const auto agreesWithScan = [&model] {
        const QStringList probes = {"a", "b", "c", "d", "e", "f", "g", "x", "y", "z"};
        for (const QString& id : probes + probes) {
            int expected = -1;
            // The plain scan: the loop ends at the first match, so with repeated ids it expects
            // the lowest row, and -1 for an id that is absent.
            for (int row = 0; row < model.count() && expected < 0; ++row)
                expected = model.getAt(row)->id() == id ? row : -1;
            if (model.findIndex(id) != expected)
                return false;
        }
        return true;
    };
    QSignalSpy changed(&model, &list::dataChanged);
    // Renames the item and gives the row that the list reported for it, or -1 if it stayed silent.
    // The added "!" makes each name new, so the setter does signal.
    const auto reportedRow = [&](const QSharedPointer<listItem>& item) {
        changed.clear();
        item.staticCast<nameItem>()->setName(item->displayText() + "!");
        return changed.isEmpty() ? -1 : changed.at(0).at(0).toModelIndex().row();
    };

    QVERIFY(agreesWithScan());
    QVERIFY(agreesWithScan()); // now from the index
    const QSharedPointer<listItem> c = model.getById("c");
    c->setId("x");
    QVERIFY(agreesWithScan());
    model.append(nameItem::make("g", "G"));
    // The id a now stands at two rows; the look-up must stay with the first.
    model.append(nameItem::make("a", "Second A"));
    QVERIFY(agreesWithScan());
    model.insert(0, items("y"));
    QVERIFY(agreesWithScan());
    // The item c, whose id is x by now, was at row 2 and was pushed down by the y inserted in
    // front.
    QCOMPARE(reportedRow(c), 3);
    model.move(0, 5);
    QVERIFY(agreesWithScan());
    // Moving y from row 0 to 5 shifts rows 1 to 5 up by one, so c goes from 3 to 2.
    QCOMPARE(reportedRow(c), 2);
    // The first a goes, so the look-up has to switch to the later "Second A", and the rows behind
    // the gap shift up.
    model.remove("a");
    QVERIFY(agreesWithScan());
    model.sort(false, [](const QSharedPointer<listItem>& left, const QSharedPointer<listItem>& right) {
        return left->id() > right->id();
    });
    QVERIFY(agreesWithScan());
    // In reverse order y comes first and x, the item c, right after it.
    QCOMPARE(reportedRow(c), 1);

    // An item that came in through update does not report changes, but its
    // new id is still found.
    model.update(items("a,b,c" + behind));
    QVERIFY(agreesWithScan());
    model.getById("b")->setId("z");
    QVERIFY(agreesWithScan());
    // b already took the id z at row 1. Now row 0 has it too, so the look-up must change its
    // answer from 1 to 0, not keep the row it knew.
    model.getById("a")->setId("z");
    QVERIFY(agreesWithScan());
}

// The index pads short ids before hashing them: ids that pad alike, and ids
// either side of the padded length, are still told apart.
void tst_lists::indexTellsIdsThatPadAlikeApart()
{
    list model;
    // The lengths are passed explicitly because fromUtf16 would otherwise stop at the first null
    // character and make three equal ids "a". All ids here differ, so the place of an id in this
    // list is also its expected row.
    QStringList ids = {"", "a", QString::fromUtf16(u"a\0", 2), QString::fromUtf16(u"a\0\0", 3),
                       "1234567", "12345678", "123456789"};
    // Ten fillers bring the list to seventeen items, long enough for an index.
    for (int filler = 0; filler < 10; ++filler)
        ids << QString::number(filler);
    for (const QString& id : std::as_const(ids))
        model.append(nameItem::make(id, "Name"));
    // Enough look-ups that the later ones use the index.
    for (int round = 0; round < 3; ++round) {
        for (int row = 0; row < ids.size(); ++row)
            QCOMPARE(model.findIndex(ids.at(row)), row);
    }
    // Ids that are not in the list must not match either, though one differs from a stored id only
    // by a further null and the other is the start of a longer id.
    QCOMPARE(model.findIndex(QString::fromUtf16(u"a\0\0\0", 4)), -1);
    QCOMPARE(model.findIndex("123456"), -1);
}

// Starts a QCoreApplication without a GUI: the queued requests and log records need an event loop,
// but nothing here needs a window.
QTEST_GUILESS_MAIN(tst_lists)
#include "tst_lists.moc"
