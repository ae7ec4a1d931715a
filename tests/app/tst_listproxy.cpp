/*
 * Checks the sorted and filtered view of a list, first in small cases and then through a long
 * script of changes. A checkedView couples a view with Qt's model checker and keeps its own copy
 * of the filter and the order, from which expected() works out the contents that actual() must
 * match. The filter and sort functions are given rows of the list, not rows of the view, and they
 * read the items through a reference to the list, so the list has to outlive them. The last test
 * covers a view that nobody has read or listened to yet.
 */
#include "base/list.h"
#include "base/listproxy.h"

#include "tests/app/listtestitem.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using zuv::list;
using zuv::listItem;
using zuv::listProxy;
using itemOrder = std::function<bool(const nameItem&, const nameItem&)>;

namespace {

bool byName(const nameItem& left, const nameItem& right)
{
    // Equal names are ordered by id, so two items with different ids never tie and the sorted
    // result does not depend on their order in the list.
    return std::pair(left.name(), left.id()) < std::pair(right.name(), right.id());
}

bool byNameDescending(const nameItem& left, const nameItem& right)
{
    // Swapping the arguments keeps this a strict order. Negating byName() would not: it would put
    // an item before itself.
    return byName(right, left);
}

// The view's comparator for an order of items.
listProxy::sortFunction onIndexes(const list& model, const itemOrder& order)
{
    // The order is copied into the function, but the list is held by reference. The indexes are
    // the list's own, so their rows can be used on it directly.
    return [&model, order](const QModelIndex& left, const QModelIndex& right) {
        return order(nameAt(model, left.row()), nameAt(model, right.row()));
    };
}

QString describe(const nameItem& item)
{
    // The name is included so that a rename shows up even when the row stays where it is.
    return item.id() + ':' + item.name();
}

QString ids(const listProxy& view)
{
    QStringList result;
    for (int row = 0; row < view.count(); ++row)
        result << view.qmlGetIdByIndex(row);
    return result.join(',');
}

// A view under test, watched by Qt's model checker, that knows how to work
// out from scratch what it should show.
struct checkedView
{
    explicit checkedView(list& source)
        : model(source)
        , tester(&view, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        // Connected before the source is set, so that the count announced for rows already in the
        // list is caught too.
        QObject::connect(&view, &listProxy::countChanged, &view, [this] { announcedCount = view.count(); });
        view.setSourceModel(&model);
    }

    void setOrder(const itemOrder& newOrder)
    {
        // Kept for expected(); the view gets its own copy, wrapped to take indexes.
        order = newOrder;
        view.setSortFunction(onIndexes(model, order));
    }

    void setFilter(const std::function<bool(int)>& newFilter)
    {
        filter = newFilter;
        view.setFilterFunction(filter);
    }

    QString expected() const
    {
        QList<const nameItem*> shown;
        for (int row = 0; row < model.count(); ++row) {
            // A filter replaces the limit altogether. Without one, the limit is compared with the
            // row in the list before any sorting: with a limit of 2, rows 0 and 1 are shown
            // whatever their names.
            if (filter ? filter(row) : row < view.countLimit())
                shown << &nameAt(model, row);
        }
        // Items that compare equal stay in list order. Without an order the whole result does.
        if (order)
            std::stable_sort(shown.begin(), shown.end(), [this](auto left, auto right) { return order(*left, *right); });
        QStringList result;
        for (const nameItem* item : shown)
            result << describe(*item);
        return result.join(',');
    }

    QString actual() const
    {
        QStringList result;
        for (int row = 0; row < view.count(); ++row)
            result << describe(*view.getAt(row).staticCast<nameItem>());
        return result.join(',');
    }

    list& model;
    listProxy view;
    // Takes the address of the view, so it has to be declared after it.
    QAbstractItemModelTester tester;
    std::function<bool(int)> filter;
    itemOrder order;
    // Written only when countChanged arrives, so a change of count without a signal leaves it
    // stale. Zero suits a view that starts out empty.
    int announcedCount = 0;
};

} // namespace

class tst_listproxy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsListAsItIsByDefault();
    void countFollowsFilterChanges();
    void limitVersusFilterFunction_data();
    void limitVersusFilterFunction();
    void limitFollowsRowsShifting();
    void comparatorKeepsViewSorted();
    void outOfRangeReads();
    void containsMeansThisVeryItem();
    void scriptedChangesKeepViewsExact();
    void attachesAtFirstReadOrListener_data();
    void attachesAtFirstReadOrListener();
};

void tst_listproxy::showsListAsItIsByDefault()
{
    list model;
    // Out of name order on purpose: a view that sorted without being asked would give "a,b,c".
    model.insert(0, {nameItem::make("b", "B"), nameItem::make("a", "A"), nameItem::make("c", "C")});
    checkedView fixture(model);
    QCOMPARE(ids(fixture.view), "b,a,c");
    QCOMPARE(fixture.view.count(), model.count());
    QCOMPARE(fixture.announcedCount, 3);
    // No limit set means the largest int, which no row number reaches.
    QCOMPARE(fixture.view.countLimit(), INT_MAX);
}

// A re-filter, whether from a new function or the owner's invalidate() after
// its state changed, is announced at once.
void tst_listproxy::countFollowsFilterChanges()
{
    list model;
    model.insert(0, {nameItem::make("a", "A", 1), nameItem::make("b", "B", 2), nameItem::make("c", "C", 3)});
    checkedView fixture(model);
    QSignalSpy counted(&fixture.view, &listProxy::countChanged);

    // The count goes from 3 to 0, which is the first announcement.
    fixture.setFilter([](int) { return false; });
    QCOMPARE(fixture.view.count(), 0);
    QCOMPARE(counted.count(), 1);

    // The filter captures this by reference, so the later assignment changes its answers without
    // the view being told.
    int minimum = 2;
    fixture.setFilter([&](int row) { return nameAt(model, row).number() >= minimum; });
    QCOMPARE(ids(fixture.view), "b,c");
    minimum = 3;
    // The new minimum takes effect here: the count goes from 2 to 1. With 3 to 0 and 0 to 2 before
    // it, that makes three announcements.
    QVERIFY(QMetaObject::invokeMethod(&fixture.view, "invalidate")); // as QML calls it
    QCOMPARE(ids(fixture.view), "c");
    QCOMPARE(fixture.announcedCount, 1);
    QCOMPARE(counted.count(), 3);

    QVERIFY(QMetaObject::invokeMethod(&fixture.view, "invalidate"));
    QCOMPARE(counted.count(), 3); // nothing changed, nothing announced
}

void tst_listproxy::limitVersusFilterFunction_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("withFilter");
    QTest::addColumn<QString>("expected");

    QTest::newRow("limit") << 2 << false << "a,b";
    QTest::newRow("limit above count") << 9 << false << "a,b,c";
    QTest::newRow("zero limit") << 0 << false << "";
    // The filter lets rows 0 and 2 through, which is two items despite the limit of 1.
    QTest::newRow("filter ignores limit") << 1 << true << "a,c";
}

void tst_listproxy::limitVersusFilterFunction()
{
    QFETCH(int, limit);
    QFETCH(bool, withFilter);
    list model;
    model.insert(0, {nameItem::make("a", "A"), nameItem::make("b", "B"), nameItem::make("c", "C")});
    checkedView fixture(model);
    QSignalSpy limitChanged(&fixture.view, &listProxy::countLimitChanged);

    if (withFilter)
        fixture.setFilter([](int row) { return row != 1; });
    fixture.view.setCountLimit(limit);
    // Setting the same limit again must not signal, hence the single countLimitChanged expected
    // below.
    fixture.view.setCountLimit(limit);

    QTEST(ids(fixture.view), "expected");
    QCOMPARE(fixture.announcedCount, fixture.view.count());
    QCOMPARE(limitChanged.count(), 1);
}

// The limit counts list rows: rows inserted or removed in front of it push
// others across it.
void tst_listproxy::limitFollowsRowsShifting()
{
    list model;
    model.insert(0, {nameItem::make("a", "A"), nameItem::make("b", "B"), nameItem::make("c", "C")});
    checkedView fixture(model);
    fixture.view.setCountLimit(2);

    // The list is now n,a,b,c, so b is pushed from row 1 to row 2 and out of the view.
    model.insertItem(0, nameItem::make("n", "N"));
    QCOMPARE(ids(fixture.view), "n,a");
    model.remove(0);
    // Row 0 goes twice, first n and then a, which brings b and c within the limit.
    model.remove(0);
    QCOMPARE(ids(fixture.view), "b,c");
    // Lands in row 2, beyond the limit of 2, so the view stays as it is.
    model.append(nameItem::make("d", "D"));
    QCOMPARE(ids(fixture.view), "b,c");
    QCOMPARE(fixture.announcedCount, 2);
}

void tst_listproxy::comparatorKeepsViewSorted()
{
    list model;
    listProxy view;
    QAbstractItemModelTester tester(&view, QAbstractItemModelTester::FailureReportingMode::Fatal);
    view.setSortFunction(onIndexes(model, byName)); // before the source, as owners may do
    view.setSourceModel(&model);
    model.insert(0, {nameItem::make("1", "Cid"), nameItem::make("2", "Abe"), nameItem::make("3", "Bo")});
    QCOMPARE(ids(view), "2,3,1");

    // The item is changed in place, not through the list, and the view still has to move its row:
    // Bo, Cid, Dan.
    model.getById("2").staticCast<nameItem>()->setName("Dan");
    QCOMPARE(ids(view), "3,1,2");
    model.append(nameItem::make("4", "Al"));
    QCOMPARE(ids(view), "4,3,1,2");

    view.setSortFunction(onIndexes(model, byNameDescending));
    QCOMPARE(ids(view), "2,1,3,4");
}

void tst_listproxy::outOfRangeReads()
{
    list model;
    checkedView fixture(model);
    QVERIFY(!fixture.view.getLast());
    QVERIFY(!fixture.view.getAt(0));

    model.insert(0, {nameItem::make("a", "A"), nameItem::make("b", "B")});
    QCOMPARE(fixture.view.getLast(), model.getAt(1));
    QVERIFY(!fixture.view.getAt(-1));
    QVERIFY(!fixture.view.getAt(2));
    QCOMPARE(fixture.view.getById("b"), model.getAt(1));
    QVERIFY(!fixture.view.getById("z"));
    QCOMPARE(fixture.view.findIndex("b"), 1);
    // "B" is the name of this item, not its id, so it is not found.
    QCOMPARE(fixture.view.findIndex("B"), -1);
    QCOMPARE(fixture.view.displayText(0), "A");
    QCOMPARE(fixture.view.displayText(2), QString());
    QCOMPARE(fixture.view.qmlGetIdByIndex(-1), QString());
}

void tst_listproxy::containsMeansThisVeryItem()
{
    list model;
    const auto a = nameItem::make("a", "A");
    const auto b = nameItem::make("b", "B");
    model.insert(0, {a, b});
    checkedView fixture(model);
    fixture.setFilter([](int row) { return row == 0; });

    QVERIFY(fixture.view.contains(a));
    QVERIFY(!fixture.view.contains(b)); // in the list, but filtered out
    // Same id and name, but another object.
    QVERIFY(!fixture.view.contains(nameItem::make("a", "A")));
    QVERIFY(!fixture.view.contains(nullptr));
}

// Every kind of change a manager makes, with the list and three views
// watched by the model checker; after each step every view must show exactly
// what a fresh computation gives, and its last countChanged must match.
void tst_listproxy::scriptedChangesKeepViewsExact()
{
    list model;
    QAbstractItemModelTester listTester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    int announcedListCount = 0;
    // Follows the list's own count in the way checkedView follows a view's.
    connect(&model, &list::countChanged, this, [&] { announcedListCount = model.count(); });

    // Declared before the views, like the list, because the filter refers to it for as long as the
    // filtered view lives.
    int minimum = 2;
    checkedView filtered(model);
    filtered.setOrder(byName);
    filtered.setFilter([&](int row) { return nameAt(model, row).number() >= minimum; });
    filtered.view.setCountLimit(3); // ignored beside a filter function
    checkedView limited(model);
    limited.setOrder(byName);
    limited.view.setCountLimit(4);
    checkedView plain(model);
    const QList<checkedView*> views = {&filtered, &limited, &plain};

    // The item must still be in the list when a step asks for it, so the steps that use this
    // depend on what earlier steps left.
    const auto named = [&](const QString& id) { return model.getById(id).staticCast<nameItem>(); };
    const auto byNumber = [](const QSharedPointer<listItem>& left, const QSharedPointer<listItem>& right) {
        return left.staticCast<nameItem>()->number() < right.staticCast<nameItem>()->number();
    };
    // Made outside the steps because three of them deal with it: it is inserted twice, renamed
    // once for both rows, and then removed by its id.
    const auto shared = nameItem::make("s", "Sam", 5);

    // The steps run in this order on one list, each starting from the state the one before it
    // left. Moving or dropping a step changes what the later ones test.
    const QList<std::pair<const char*, std::function<void()>>> steps = {
        {"insert batch", [&] {
             // Four of these rows fit the limited view, a to d. The filtered view leaves out a,
             // whose number 1 is below the minimum of 2.
             model.insert(0, {nameItem::make("a", "Eve", 1), nameItem::make("b", "Bob", 2),
                              nameItem::make("c", "Ann", 3), nameItem::make("d", "Dan", 4),
                              nameItem::make("e", "Cat", 5), nameItem::make("f", "Fay", 2)});
         }},
        {"insert at front", [&] { model.insertItem(0, nameItem::make("g", "Gus", 3)); }},
        {"insert in middle", [&] { model.insert(3, {nameItem::make("h", "Hal", 1), nameItem::make("i", "Ida", 6)}); }},
        {"append", [&] { model.append(nameItem::make("j", "Joe", 2)); }},
        {"rename moves row", [&] { named("c")->setName("Zed"); }},
        {"number filters in", [&] { named("a")->update(nameItem::make("a", "Eve", 9)); }},
        {"number filters out", [&] { named("d")->update(nameItem::make("d", "Dan", 0)); }},
        {"refresh", [&] {
             // One batch mixes several kinds of change: c, f, h and j are left out, k and l are
             // new, and b gets another name. In the filter's terms d comes in, going from 0 to 7,
             // while e drops out, going from 5 to 1.
             refreshList(model, {nameItem::make("a", "Eve", 9), nameItem::make("b", "Abe", 2), nameItem::make("d", "Dan", 7),
                      nameItem::make("e", "Cat", 1), nameItem::make("g", "Gus", 3), nameItem::make("i", "Ida", 6),
                      nameItem::make("k", "Kim", 4), nameItem::make("l", "Lou", 1)});
         }},
        {"remove by id", [&] { model.remove("e"); }},
        {"remove first row", [&] { model.remove(0); }},
        {"remove range", [&] { model.removeRange(1, 2); }},
        {"move down", [&] { model.move(0, model.count() - 1); }},
        {"move up", [&] { model.move(model.count() - 1, 1); }},
        {"sort list", [&] { model.sort(false, byNumber); }},
        {"sort list with reset", [&] { model.sort(true, [&](auto l, auto r) { return byNumber(r, l); }); }},
        {"filter state changes", [&] {
             // Only the filtered view reads the minimum, so it alone is told to look again.
             minimum = 4;
             QVERIFY(QMetaObject::invokeMethod(&filtered.view, "invalidate"));
         }},
        {"new filter function", [&] { filtered.setFilter([&](int row) { return nameAt(model, row).number() % 2 == 0; }); }},
        {"limit lowered", [&] { limited.view.setCountLimit(2); }},
        {"limit raised", [&] { limited.view.setCountLimit(5); }},
        {"new comparator", [&] { filtered.setOrder(byNameDescending); }},
        {"same item twice", [&] { model.insert(1, {shared, shared}); }},
        {"shared item renamed", [&] { shared->setName("Abe"); }},
        {"remove all of one id", [&] { model.removeAll("s"); }},
        {"self removal", [&] {
             model.getAt(0)->removeFromSourceModel();
             // Runs posted events before the views are compared, so that a removal made through
             // the event loop would still belong to this step.
             QCoreApplication::processEvents();
         }},
        {"update same count", [&] {
             QList<QSharedPointer<listItem>> batch;
             // The batch is as long as the list but has new ids. The names count down as the rows
             // count up, U9 for row 0 and U8 for row 1, so sorting by name reverses the list
             // order.
             for (int row = 0; row < model.count(); ++row)
                 batch << nameItem::make(QString("u%1").arg(row), QString("U%1").arg(9 - row), row);
             model.update(batch);
         }},
        {"clear", [&] { model.clear(); }},
    };

    for (const auto& [name, step] : steps) {
        step();
        // The list is checked first, since expected() is worked out from it.
        QVERIFY2(announcedListCount == model.count(), name);
        for (const checkedView* checked : views) {
            const QString expected = checked->expected();
            const QString actual = checked->actual();
            QVERIFY2(actual == expected, qPrintable(QString("%1: %2 instead of %3").arg(name, actual, expected)));
            QVERIFY2(checked->view.count() == checked->view.rowCount(), name);
            QVERIFY2(checked->announcedCount == checked->view.count(), name);
        }
    }
}

using firstObservation = std::function<void(listProxy&)>;

void tst_listproxy::attachesAtFirstReadOrListener_data()
{
    QTest::addColumn<firstObservation>("observe");

    QTest::newRow("count read") << firstObservation([](listProxy& view) { view.count(); });
    QTest::newRow("item read") << firstObservation([](listProxy& view) { view.getAt(0); });
    QTest::newRow("role names read") << firstObservation([](listProxy& view) { view.roleNames(); });
    QTest::newRow("count listener") << firstObservation([](listProxy& view) {
        // The slot does nothing; connecting it is what counts as looking.
        QObject::connect(&view, &listProxy::countChanged, &view, [] {});
    });
    QTest::newRow("view listener") << firstObservation([](listProxy& view) {
        // Owned by the view, so it stays on to check the insertion and removal that follow.
        new QAbstractItemModelTester(&view, QAbstractItemModelTester::FailureReportingMode::Fatal, &view);
    });
}

// A view set up and changed while nobody looks stays off its list, and
// shows exactly what an attached one would from the first look on.
void tst_listproxy::attachesAtFirstReadOrListener()
{
    QFETCH(firstObservation, observe);
    list model;
    model.insert(0, {nameItem::make("a", "Eve", 1), nameItem::make("b", "Bob", 2), nameItem::make("c", "Ann", 3)});
    int minimum = 2;
    listProxy view;
    view.setSourceModel(&model);
    view.setSortFunction(onIndexes(model, byName));
    view.setFilterFunction([&](int row) { return nameAt(model, row).number() >= minimum; });
    // The list changes behind the view's back, and so does the minimum. Both must show in the
    // first read.
    model.append(nameItem::make("d", "Dan", 4));
    minimum = 3;
    view.invalidate();
    // Asking for the source model does not count as a look, and neither did invalidate();
    // otherwise the view would be attached by now.
    QVERIFY(!view.sourceModel());

    observe(view);
    QCOMPARE(view.sourceModel(), &model);
    // The minimum of 3 leaves c and d, and by name Ann comes before Dan.
    QCOMPARE(ids(view), "c,d");
    // Made only after the observation, because the spy is itself a listener and would attach the
    // view. It also misses whatever was announced while attaching.
    QSignalSpy counted(&view, &listProxy::countChanged);

    model.insertItem(0, nameItem::make("e", "Abe", 5));
    QCOMPARE(ids(view), "e,c,d");
    QCOMPARE(counted.count(), 1);
    model.remove("c");
    QCOMPARE(ids(view), "e,d");
    QCOMPARE(counted.count(), 2);
}

QTEST_GUILESS_MAIN(tst_listproxy)
#include "tst_listproxy.moc"
