// The directory feature as QML and its items reach it: the singleton of a
// fresh engine is the instance handed in, the selections and the own user
// signal as the views expect, and the items' context reads the feature, its
// shared services and its neighbours.
#include "contacts/color.h"
#include "contacts/contact.h"
#include "contacts/directoryfeature.h"
#include "contacts/profile.h"
#include "settings/user.h"
#include "tests/messaging/featureshelldouble.h"
#include "tests/support/qmlface.h"

#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_directoryfeature : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singletonIsTheHandedInFeature();
    void schedulerViewModesInQml();
    void qmlSelectionWrites_data();
    void qmlSelectionWrites();
    void ownUserAndOwnProfiles();
    void itemsReachTheServicesAndNeighbours();
    void gridFollowsTheSearchAndTheOrder();
    void contactFormFollowsTheSelection();
};

namespace {

std::unique_ptr<QObject> readInQml(QQmlEngine& engine, const QByteArray& imports, const QByteArray& body)
{
    QQmlComponent component(&engine);
    component.setData("import QtQml\n" + imports + "\nQtObject { " + body + " }", QUrl("qrc:/tests/feature.qml"));
    std::unique_ptr<QObject> made(component.create());
    if (!made)
        qWarning() << component.errorString();
    return made;
}

QSharedPointer<zuv::contact> entry(const zuv::directoryFeature& feature, const QString& listId,
                                   const QJsonObject& record)
{
    auto made = QSharedPointer<zuv::contact>::create(feature.itemContext());
    made->setId(listId);
    made->parseFromJSON(record);
    return made;
}

QSharedPointer<zuv::profile> profileOf(const QString& id, const QString& userId)
{
    auto made = QSharedPointer<zuv::profile>::create();
    made->parseFromJSON({{"id", id}, {"pbx_user_id", userId}});
    return made;
}

QStringList idsOf(const zuv::listProxy& view)
{
    QStringList ids;
    for (int row = 0; row < view.count(); ++row)
        ids.append(view.getAt(row)->id());
    return ids;
}

} // namespace

void tst_directoryfeature::singletonIsTheHandedInFeature()
{
    zuv::directoryFeature feature({}, {});
    QPointer<zuv::directoryFeature> alive(&feature);
    zuv::directoryFeature::setQmlInstance(&feature);
    feature.setSearchText("ada");
    {
        QQmlEngine engine;
        auto made = readInQml(engine, "import zuv.contacts",
                              "property QtObject entry: ZUVDirectory\n"
                              "property string search: ZUVDirectory.searchText\n"
                              "property QtObject grid: ZUVDirectory.contactsModel\n"
                              "property QtObject manager: ZUVDirectory.contactsManager\n"
                              "property QtObject calendar: ZUVDirectory.schedulerManager");
        QVERIFY(made);
        QCOMPARE(made->property("entry").value<QObject*>(), &feature);
        QCOMPARE(made->property("search").toString(), QString("ada"));
        QCOMPARE(made->property("grid").value<QObject*>(), feature.contactsModel());
        QCOMPARE(made->property("manager").value<QObject*>(), feature.contactsManager());
        QCOMPARE(made->property("calendar").value<QObject*>(), feature.schedulerManager());
        feature.setSearchText("bo");
        QCOMPARE(made->property("search").toString(), QString("bo"));
    }
    // The engine has gone; the feature stays the composition's.
    QVERIFY(alive);
    zuv::directoryFeature::setQmlInstance(nullptr);
}

// The calendar views name the view modes through the directory's module.
void tst_directoryfeature::schedulerViewModesInQml()
{
    QQmlEngine engine;
    auto made = readInQml(engine, "import zuv.contacts", "property int mode: ZUVScheduler.Monthly");
    QVERIFY(made);
    QCOMPARE(made->property("mode").toInt(), int(zuv::scheduler::Monthly));
}

void tst_directoryfeature::qmlSelectionWrites_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::newRow("selectedContact") << QByteArray("selectedContact");
    QTest::newRow("draggingContact") << QByteArray("draggingContact");
    QTest::newRow("contactDragTarget") << QByteArray("contactDragTarget");
}

// A QML write is looked up in the directory and signals even when the entry
// it finds is the one stored.
void tst_directoryfeature::qmlSelectionWrites()
{
    QFETCH(QByteArray, property);
    zuv::directoryFeature feature({}, {});
    qmlFace::verifySelectionWrites(feature, property, feature.contactsModel()->directory(), false,
                                   [&feature](const QString& id) { return entry(feature, id, {}); });
}

void tst_directoryfeature::ownUserAndOwnProfiles()
{
    zuv::directoryFeature feature({}, {});
    const auto me = entry(feature, "12_user", {{"id", "12"}});
    feature.contactsModel()->directory().insert(
        0, {me, entry(feature, "13_user", {{"id", "13"}}), QSharedPointer<zuv::color>::create("14_user", "#fff")});
    feature.profiles()->insert(0, {profileOf("p1", "12"), profileOf("p2", "13"), profileOf("p3", "12"),
                                   QSharedPointer<zuv::color>::create("p4", "#000")});
    QSignalSpy changed(&feature, &zuv::directoryFeature::ownUserChanged);

    QVERIFY(!feature.setOwnUserById("99_user"));
    // An item of the directory that is no entry has no platform id to give.
    QVERIFY(!feature.setOwnUserById("14_user"));
    QCOMPARE(feature.ownUser(), nullptr);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(feature.ownUserBaseId(), QString());
    QCOMPARE(feature.ownProfiles()->count(), 0);

    QVERIFY(feature.setOwnUserById("12_user"));
    QCOMPARE(feature.ownUser(), me.data());
    QCOMPARE(feature.itemContext()->ownUser(), me.data());
    QCOMPARE(feature.ownUserBaseId(), "12");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(idsOf(*feature.ownProfiles()), (QStringList{"p1", "p3"}));

    QVERIFY(feature.itemContext()->setOwnUserById("13_user"));
    QCOMPARE(idsOf(*feature.ownProfiles()), QStringList{"p2"});

    // Losing the own user is a change that views must hear of.
    QVERIFY(!feature.setOwnUserById("12"));
    QCOMPARE(feature.ownUser(), nullptr);
    QCOMPARE(changed.size(), 3);
    QCOMPARE(feature.ownProfiles()->count(), 0);
}

// The items reach the shared services and the neighbours through their
// context; without them nothing is shown, dialled or fetched.
void tst_directoryfeature::itemsReachTheServicesAndNeighbours()
{
    {
        zuv::directoryFeature bare({}, {});
        const zuv::directoryFeatureContext& context = *bare.itemContext();
        QVERIFY(context.time());
        QVERIFY(!context.rest());
        QVERIFY(!context.routingSchedules());
        context.showNotification("idleContact7_user", "default", 7000, {});
        context.call("107");
        context.fetchUnreadCounts();
    }
    featureShellDouble shell;
    zuv::list exceptions;
    QStringList dialled;
    int fetches = 0;
    zuv::featureServices shared;
    shared.shell = &shell;
    zuv::directoryFeature feature(shared, {&exceptions, [&dialled](const QString& number) { dialled << number; },
                                           [&fetches] { ++fetches; }});
    const zuv::directoryFeatureContext& context = *feature.itemContext();

    QCOMPARE(context.profiles(), feature.profiles());
    QCOMPARE(context.colors(), feature.colors());
    QCOMPARE(context.icons(), feature.icons());
    QCOMPARE(context.userSchedules(), feature.profileSchedules());
    QCOMPARE(context.routingSchedules(), &exceptions);
    QCOMPARE(context.directoryGrid(), feature.contactsModel());
    context.showNotification("idleContact7_user", "default", 7000, {{"id", "7"}});
    QCOMPARE(shell.shown.size(), 1);
    QCOMPARE(shell.shown[0].id, QString("idleContact7_user"));
    context.call("107");
    QCOMPARE(dialled, QStringList{"107"});
    context.fetchUnreadCounts();
    QCOMPARE(fetches, 1);

    // The contact form's stored entry becomes the selection.
    const auto ada = entry(feature, "7_contact", {{"id", "7"}});
    feature.contactsModel()->directory().append(ada);
    QSignalSpy selected(&feature, &zuv::directoryFeature::selectedContactChanged);
    context.selectContact(ada);
    QCOMPARE(feature.selectedContact(), ada.data());
    QCOMPARE(context.selectedContact(), ada.data());
    context.selectContact(ada);
    QCOMPARE(selected.size(), 1);
}

// The contacts grid shows the selected account's view and filters by the
// feature's search text; an entry's move between the favourites and its
// folder rebuilds it.
void tst_directoryfeature::gridFollowsTheSearchAndTheOrder()
{
    zuvPref::user account;
    zuvPref::user* selected = nullptr;
    zuv::featureServices shared;
    shared.sharedPreferences = [&selected] { return selected; };
    zuv::directoryFeature feature(shared, {});
    const zuv::directoryFeatureContext& context = *feature.itemContext();
    zuv::contactsModel* grid = feature.contactsModel();
    grid->directory().append(entry(feature, "7_user", {{"name", "Zoe"}}));
    grid->directory().append(entry(feature, "8_user", {{"name", "Ada"}}));
    QSignalSpy searched(&feature, &zuv::directoryFeature::searchTextChanged);
    // No account selected: no view to show.
    feature.setSearchText("Zo");
    QCOMPARE(grid->currentModel()->count(), 0);
    selected = &account;
    feature.setSearchText("Zoe");
    feature.setSearchText("Zoe");
    QCOMPARE(searched.size(), 2);
    QCOMPARE(grid->currentModel()->count(), 3); // Users, Zoe, Contacts

    feature.setSearchText({});
    grid->initDepartmentsList(); // as a load does
    grid->directory().getById("8_user").objectCast<zuv::contact>()->setFolderIndex(0);
    context.directoryOrderChanged();
    QCOMPARE(grid->directory().items().first()->id(), QString("8_user"));
    QCOMPARE(grid->currentModel()->count(), 5); // Favorites, Ada, Users, Zoe, Contacts
}

// "Remove Contact" is offered for the selected contact the own user created,
// and follows both.
void tst_directoryfeature::contactFormFollowsTheSelection()
{
    zuv::directoryFeature feature({}, {});
    const auto me = entry(feature, "12_user", {{"id", "12"}});
    const auto mine = entry(feature, "7_contact", {{"id", "7"}, {"creator_pbx_user_id", "12"}});
    const auto theirs = entry(feature, "8_contact", {{"id", "8"}, {"creator_pbx_user_id", "13"}});
    feature.contactsModel()->directory().insert(0, {me, mine, theirs});
    zuv::contactCreator* form = feature.contactCreatorManager();

    feature.writeSelectedContact(mine.data());
    QVERIFY(!form->canRemoveSelectedContact());
    QVERIFY(feature.setOwnUserById("12_user"));
    QVERIFY(form->canRemoveSelectedContact());
    feature.writeSelectedContact(theirs.data());
    QVERIFY(!form->canRemoveSelectedContact());
}

QTEST_MAIN(tst_directoryfeature)
#include "tst_directoryfeature.moc"
