// The routing feature as QML reaches it: the singleton of a fresh engine is
// the instance handed in and stays the composition's, its selections are
// looked up in their lists, and its items go before it does.
#include "routing/cfc.h"
#include "routing/routingfeature.h"
#include "tests/support/qmlface.h"

#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_routingfeature : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singletonIsTheHandedInFeature();
    void qmlSelectionWrites_data();
    void qmlSelectionWrites();
    void withoutNeighbours();
    void itemsGoBeforeTheFeature();
};

namespace {

std::unique_ptr<QObject> readInQml(QQmlEngine& engine, const QByteArray& body)
{
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport zuv.routing\nQtObject { " + body + " }", QUrl("qrc:/tests/feature.qml"));
    std::unique_ptr<QObject> made(component.create());
    if (!made)
        qWarning() << component.errorString();
    return made;
}

QSharedPointer<zuv::cfc> itemWithId(const QString& id)
{
    auto item = QSharedPointer<zuv::cfc>::create();
    item->setId(id);
    return item;
}

zuv::list* listOf(zuv::routingFeature& feature, const QByteArray& name)
{
    return name == "routingSchedules" ? feature.routingSchedules() : feature.property(name).value<zuv::list*>();
}

} // namespace

void tst_routingfeature::singletonIsTheHandedInFeature()
{
    zuv::routingFeature feature({}, {});
    QPointer<zuv::routingFeature> alive(&feature);
    zuv::routingFeature::setQmlInstance(&feature);
    const auto listed = itemWithId("c1");
    feature.cfc()->append(listed);
    {
        QQmlEngine engine;
        auto made = readInQml(engine, "property QtObject entry: ZUVRouting\n"
                                      "property int switches: ZUVRouting.cfc.count\n"
                                      "property QtObject opened: ZUVRouting.selectedCfc\n"
                                      "property QtObject manager: ZUVRouting.soundFilesManager\n"
                                      "property QtObject rows: ZUVRouting.soundFilesManager.visibleSoundFiles\n"
                                      "function open(item) { ZUVRouting.selectedCfc = item }");
        QVERIFY(made);
        QCOMPARE(made->property("entry").value<QObject*>(), &feature);
        QCOMPARE(made->property("switches").toInt(), 1);
        QCOMPARE(made->property("manager").value<QObject*>(), feature.soundFilesManager());
        // The opening hours pick from the rows the sound files' search leaves.
        QCOMPARE(made->property("rows").value<QObject*>(), feature.visibleSoundFiles());
        QMetaObject::invokeMethod(made.get(), "open", Q_ARG(QVariant, QVariant::fromValue<QObject*>(listed.data())));
        QCOMPARE(feature.selectedCfc(), listed.data());
        QCOMPARE(made->property("opened").value<QObject*>(), listed.data());
    }
    // The engine has gone; the feature stays the composition's.
    QVERIFY(alive);
    zuv::routingFeature::setQmlInstance(nullptr);
}

// Every selection QML writes, with the list it is looked up in.
void tst_routingfeature::qmlSelectionWrites_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::newRow("selectedCfc") << QByteArray("cfc");
    QTest::newRow("selectedSoundFile") << QByteArray("soundFiles");
    QTest::newRow("selectedTimeBasedRouting") << QByteArray("timeBasedRoutings");
    QTest::newRow("selectedTbrSchedule") << QByteArray("routingSchedules");
}

void tst_routingfeature::qmlSelectionWrites()
{
    QFETCH(QByteArray, source);
    const char* property = QTest::currentDataTag();
    zuv::list calendarExceptions;
    zuv::routingFeature::neighbours around;
    around.routingSchedules = &calendarExceptions;
    zuv::routingFeature feature({}, around);
    qmlFace::verifySelectionWrites(feature, property, *listOf(feature, source), false,
                                   [](const QString& id) -> QSharedPointer<zuv::listItem> { return itemWithId(id); });
}

// Without a calendar's list or settings nothing is found: a routing
// exception selects nothing and there are no machine-bound preferences.
void tst_routingfeature::withoutNeighbours()
{
    zuv::routingFeature feature({}, {});
    const auto stranger = itemWithId("e1");
    QSignalSpy changed(&feature, &zuv::routingFeature::selectedTbrScheduleChanged);
    feature.writeSelectedTbrSchedule(stranger.data());
    QCOMPARE(feature.selectedTbrSchedule(), nullptr);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(feature.localPreferences(), nullptr);
    QCOMPARE(feature.routingSchedules(), nullptr);
    QVERIFY(feature.time());
}

// The items hold the feature: its own lists and the calendar's exceptions
// are emptied and the selections dropped while it still exists.
void tst_routingfeature::itemsGoBeforeTheFeature()
{
    zuv::list calendarExceptions;
    zuv::routingFeature::neighbours around;
    around.routingSchedules = &calendarExceptions;
    QPointer<zuv::cfc> kept;
    {
        zuv::routingFeature feature({}, around);
        auto item = QSharedPointer<zuv::cfc>::create(feature);
        item->setId("c1");
        kept = item.data();
        feature.cfc()->append(item);
        feature.writeSelectedCfc(item.data());
        calendarExceptions.append(itemWithId("e1"));
        feature.writeSelectedTbrSchedule(calendarExceptions.getAt(0).data());
    }
    QVERIFY(!kept);
    QCOMPARE(calendarExceptions.count(), 0);
}

QTEST_MAIN(tst_routingfeature)
#include "tst_routingfeature.moc"
