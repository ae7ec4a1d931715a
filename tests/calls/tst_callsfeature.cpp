// The calls feature as QML reaches it: the singleton of a fresh engine is
// the instance handed in and never the engine's; the lists, the views and
// the selections as the views read and write them.
#include "calls/call.h"
#include "calls/callsfeature.h"
#include "tests/support/qmlface.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Drives the calls feature through its lists, its property system and a real QML engine, and
// checks which call or number ends up selected. Each test builds its own feature, so no list or
// selection carries over from one test to the next; only the instance registered for QML is shared
// state, and the singleton test clears it again. The data-driven tests feed rows to a body that
// sets up a starting selection, changes a list or writes a property, then compares the resulting
// id. Where change signals are counted, the spy is attached after the setup, so that only the
// change under test is seen.
class tst_callsfeature : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singletonIsTheHandedInFeature();
    void qmlFace_data();
    void qmlFace();
    void qmlSelectionWrites_data();
    void qmlSelectionWrites();
    void nullOutgoingNumberSelectsNumberZero_data();
    void nullOutgoingNumberSelectsNumberZero();
    void selectedCallFollowsCalls_data();
    void selectedCallFollowsCalls();
    void callViews();
};

namespace {

// The feature without services or neighbours.
struct rig
{
    zuv::callsFeature feature{{}, {}};
};

// Wraps the body in a QtObject, so a test declares properties and reads the evaluated values back
// with property(). The caller owns the returned object and must let it go before the engine. A
// body that does not compile gives null and logs the QML error, so callers check the result first.
std::unique_ptr<QObject> readInQml(QQmlEngine& engine, const QByteArray& body)
{
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport zuv.calls\nQtObject { " + body + " }", QUrl("qrc:/tests/feature.qml"));
    std::unique_ptr<QObject> made(component.create());
    if (!made)
        qWarning() << component.errorString();
    return made;
}

// A call with its direction and as many call-travel steps.
QSharedPointer<zuv::call> callItem(const QString& id, const QString& direction, int travelSteps = 0)
{
    // The travel steps get the ids "0", "1" and so on; with the default of 0 the call's travel
    // list stays empty, which is what keeps such a call out of callsWithCallTravel.
    auto item = QSharedPointer<zuv::call>::create();
    item->setId(id);
    item->setDirection(direction);
    for (int step = 0; step < travelSteps; ++step)
        item->callTravel()->append(plainItem::make(QString::number(step)));
    return item;
}

// Keeps the order of the view, so a comparison with the result checks the order of the rows as
// well as which rows pass.
QStringList idsOf(const zuv::listProxy& view)
{
    QStringList ids;
    for (int row = 0; row < view.count(); ++row)
        ids.append(view.getAt(row)->id());
    return ids;
}

// No selection becomes an empty id, so a test can expect "nothing selected" with the same string
// comparison as any other outcome.
QString idOf(const zuv::listItem* item)
{
    return item ? item->id() : QString();
}

} // namespace

void tst_callsfeature::singletonIsTheHandedInFeature()
{
    rig subject;
    zuv::callsFeature& feature = subject.feature;
    QPointer<zuv::callsFeature> alive(&feature);
    // Has to come before the QML is loaded, because ZUVCalls resolves to the instance registered
    // here.
    zuv::callsFeature::setQmlInstance(&feature);
    const auto first = callItem("a", "IN");
    // Nothing selects this call explicitly: the check of "selected" below relies on the first call
    // in an empty list becoming the selection by itself.
    feature.calls()->append(first);
    {
        // The inner scope ends the engine while the feature still lives. The QML object is
        // declared after the engine and is therefore destroyed before it.
        QQmlEngine engine;
        auto made = readInQml(engine, "property QtObject entry: ZUVCalls\n"
                                      "property QtObject list: ZUVCalls.calls\n"
                                      "property QtObject selected: ZUVCalls.selectedCall\n"
                                      "property ZUVCallsManager manager: ZUVCalls.callsManager");
        QVERIFY(made);
        // Compares addresses, so a second feature made by the engine would fail here even if its
        // contents were equal.
        QCOMPARE(made->property("entry").value<QObject*>(), &feature);
        QCOMPARE(made->property("list").value<QObject*>(), feature.calls());
        QCOMPARE(made->property("selected").value<QObject*>(), first.data());
        QCOMPARE(made->property("manager").value<QObject*>(), feature.callsManager());
        // A call the user places takes over, and the binding follows.
        const auto placed = callItem("b", "OUT");
        feature.calls()->append(placed);
        // The QML property is a binding, so it only shows the new call if the feature emits the
        // change signal of selectedCall; a silent change would leave the first call here.
        QCOMPARE(made->property("selected").value<QObject*>(), placed.data());
    }
    // The engine has gone; the feature stays the composition's.
    QVERIFY(alive);
    // Drops the registered pointer before the local feature is destroyed at the end of this
    // function.
    zuv::callsFeature::setQmlInstance(nullptr);
}

// Every property of the lists and selections in order, with its type,
// access and, for lists and views, object name ("" for none); the feature
// adds its manager.
void tst_callsfeature::qmlFace_data()
{
    // A property added, removed or moved in the class needs the same change in this table.
    // Selections carry nullptr as object name, since only lists and views have one to compare.
    qmlFace::addRows({
        {"phoneDevices", "zuv::list*", "constant", "phoneDevicesListModel"},
        {"selectedPhoneDevice", "zuv::listItem*", "W", nullptr},
        {"outgoingNumbers", "zuv::list*", "constant", ""},
        {"selectedOutgoingNumber", "zuv::listItem*", "W", nullptr},
        {"previousSelectedOutgoingNumber", "zuv::listItem*", "W", nullptr},
        {"calls", "zuv::list*", "constant", "callsListModel"},
        {"outgoingCalls", "zuv::listProxy*", "constant", "outgoingCallsListModel"},
        {"callsWithCallTravel", "zuv::listProxy*", "constant", ""},
        {"selectedCall", "zuv::listItem*", "W", nullptr},
        {"draggingCall", "zuv::listItem*", "W", nullptr},
    });
}

void tst_callsfeature::qmlFace()
{
    rig subject;
    const zuv::callsContext context({}, {});
    qmlFace::verifyProperty(context);
    const QMetaObject* own = subject.feature.metaObject();
    // propertyOffset() is the number of inherited properties, so this allows the feature exactly
    // one of its own; anything else belongs in the table above.
    QCOMPARE(own->propertyCount(), own->propertyOffset() + 1);
    QCOMPARE(own->property(own->propertyOffset()).name(), "callsManager");
}

// Every selection that QML writes, with the list it is looked up in.
void tst_callsfeature::qmlSelectionWrites_data()
{
    QTest::addColumn<QByteArray>("source");

    // The row name is itself the name of the property to write, so it can't be reworded freely.
    QTest::newRow("selectedPhoneDevice") << QByteArray("phoneDevices");
    QTest::newRow("selectedOutgoingNumber") << QByteArray("outgoingNumbers");
    QTest::newRow("previousSelectedOutgoingNumber") << QByteArray("outgoingNumbers");
    QTest::newRow("selectedCall") << QByteArray("calls");
    QTest::newRow("draggingCall") << QByteArray("calls");
}

void tst_callsfeature::qmlSelectionWrites()
{
    QFETCH(QByteArray, source);
    const char* property = QTest::currentDataTag();

    rig subject;
    // The source column must name a property that holds a list: the pointer is dereferenced
    // without a check.
    zuv::list& list = *subject.feature.property(source.constData()).value<zuv::list*>();
    qmlFace::verifySelectionWrites(subject.feature, property, list, false);
}

void tst_callsfeature::nullOutgoingNumberSelectsNumberZero_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<bool>("listHasZero");
    QTest::addColumn<QString>("selected");

    for (const QByteArray& property : QByteArrayList{"selectedOutgoingNumber", "previousSelectedOutgoingNumber"}) {
        QTest::addRow("%s, number 0 listed", property.constData()) << property << true << "0";
        QTest::addRow("%s, none", property.constData()) << property << false << QString();
    }
}

void tst_callsfeature::nullOutgoingNumberSelectsNumberZero()
{
    QFETCH(QByteArray, property);
    QFETCH(bool, listHasZero);
    QFETCH(QString, selected);

    rig subject;
    zuv::callsFeature& feature = subject.feature;
    const auto number = plainItem::make("5");
    feature.outgoingNumbers()->append(number);
    if (listHasZero)
        feature.outgoingNumbers()->append(plainItem::make("0"));
    // Selects number 5 first, so that writing null is a real change in both variants: from "5" to
    // "0", or from "5" to nothing.
    qmlFace::write(feature, property, number.data());
    QSignalSpy changed(&feature, qmlFace::notifyOf(feature, property));

    qmlFace::write(feature, property, nullptr);
    QCOMPARE(idOf(qmlFace::read(feature, property)), selected);
    // One signal even when null is replaced by number 0: the selection must not be announced as
    // empty on the way.
    QCOMPARE(changed.size(), 1);
}

// Calls are "id:direction"; the selection before the change is set by the
// calls manager's setter.
void tst_callsfeature::selectedCallFollowsCalls_data()
{
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("appended");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("outgoing call appended takes over") << QStringList{"a:IN"} << "a" << "b:OUT" << "" << "b";
    QTest::newRow("incoming call appended") << QStringList{"a:IN"} << "a" << "b:IN" << "" << "a";
    QTest::newRow("direction is case-sensitive") << QStringList{"a:IN"} << "a" << "b:out" << "" << "a";
    QTest::newRow("first call selected") << QStringList{} << "" << "a:IN" << "" << "a";
    QTest::newRow("none selected") << QStringList{"a:IN"} << "" << "b:IN" << "" << "a";
    // When the selected call itself goes, the first remaining call is chosen, here a, although the
    // last one, c, is outgoing.
    QTest::newRow("selected call leaves") << QStringList{"a:IN", "b:IN", "c:OUT"} << "b" << "" << "b" << "a";
    QTest::newRow("other call leaves") << QStringList{"a:IN", "b:IN"} << "b" << "" << "a" << "b";
    // Here the selected call a is still listed, yet removing b moves the selection to c, because
    // the last call of the list is outgoing.
    QTest::newRow("last outgoing call stays last") << QStringList{"a:IN", "b:IN", "c:OUT"} << "a" << "" << "b" << "c";
    QTest::newRow("last call leaves") << QStringList{"a:OUT"} << "a" << "" << "a" << "";
}

void tst_callsfeature::selectedCallFollowsCalls()
{
    QFETCH(QStringList, calls);
    QFETCH(QString, selected);
    QFETCH(QString, appended);
    QFETCH(QString, removed);
    QFETCH(QString, expected);

    // Splits "b:OUT" into id "b" and direction "OUT"; a row without the colon would read past the
    // end of the parts.
    const auto makeCall = [](const QString& idAndDirection) {
        const QStringList parts = idAndDirection.split(':');
        return callItem(parts[0], parts[1]);
    };
    rig subject;
    zuv::callsFeature& feature = subject.feature;
    QList<QSharedPointer<zuv::listItem>> batch;
    for (const QString& call : calls)
        batch.append(makeCall(call));
    feature.calls()->insert(0, batch);
    // Overrides whatever the insertion selected, so each row starts from its own "selected"
    // column.
    feature.setSelectedCall(feature.calls()->getById(selected));
    QSignalSpy changed(&feature, &zuv::callsFeature::selectedCallChanged);

    if (!appended.isEmpty())
        feature.calls()->append(makeCall(appended));
    if (!removed.isEmpty())
        QVERIFY(feature.calls()->remove(removed));
    QCOMPARE(idOf(feature.selectedCall()), expected);
    // A row that ends where it began, such as "other call leaves" with b, must stay silent; one
    // that moves, such as b to a, signals once with no intermediate step.
    QCOMPARE(changed.size(), expected == selected ? 0 : 1);
}

void tst_callsfeature::callViews()
{
    rig subject;
    zuv::callsFeature& feature = subject.feature;
    // Each item tests one condition: "lower" has the direction in lower case and no travel steps,
    // "in" has a step but isn't outgoing, and "plain" is no call at all, so both views must pass
    // over it.
    feature.calls()->insert(0, {callItem("out", "OUT", 2), callItem("lower", "out"), callItem("in", "IN", 1),
                                plainItem::make("plain")});
    QCOMPARE(idsOf(*feature.outgoingCalls()), QStringList{"out"});
    QCOMPARE(idsOf(*feature.callsWithCallTravel()), (QStringList{"out", "in"}));
}

// Runs on a QCoreApplication, so the test needs no display; the QML it loads creates only QtObject
// items.
QTEST_GUILESS_MAIN(tst_callsfeature)
#include "tst_callsfeature.moc"
