// What the directory's items reach through the composition root: the REST
// layer of the services and the model hub's own lists.
#include "app/models.h"
#include "app/modules.h"
#include "backend/services.h"
#include "contacts/contact.h"
#include "contacts/contactsmodel.h"
#include "settings/settings.h"
#include "settings/user.h"
#include "sip/sip.h"
#include "tests/support/endpointhandover.h"
#include "tests/support/fakeendpoint.h"
#include "tests/support/manualclock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// The services, the hub and the registry as the application builds them.
struct registryRig
{
    manualClock time;
    zuv::services core{&time};
    zuv::models hub;
    zuv::sip facade{handOver(std::make_unique<fakeEndpoint>()), {}};
    zuv::modules registry{core, hub, facade};
};

} // namespace

class tst_appdirectorycontext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void servicesAndListsAreTheHubs();
    void schedulerViewModesInQml();
    void gridReadsTheAccountAndTheHubsSearch();
};

void tst_appdirectorycontext::servicesAndListsAreTheHubs()
{
    registryRig rig;
    zuv::services& core = rig.core;
    zuv::models& hub = rig.hub;
    const zuv::directoryContext& context = rig.registry.directoryContext();

    QCOMPARE(context.rest(), core.restAPIManager());
    QCOMPARE(context.profiles(), hub.profiles());
    QCOMPARE(context.colors(), hub.colors());
    QCOMPARE(context.icons(), hub.icons());
    QVERIFY(context.time());
    // Without the main window nothing is shown, and nothing fails.
    context.showNotification("idleContact7_user", "default", 7000, {});

    // The scheduler's and the manager's: the hub's schedule lists and the own user.
    QCOMPARE(context.userSchedules(), hub.profileSchedules());
    QCOMPARE(context.routingSchedules(), hub.routingSchedules());
    QVERIFY(!context.ownUser());
    auto own = QSharedPointer<zuv::contact>::create(&context);
    own->setId("1001_user");
    hub.contactsModel()->directory().append(own);
    QVERIFY(hub.setOwnUserById("1001_user"));
    QCOMPARE(context.ownUser(), own.data());
    QCOMPARE(rig.registry.property("scheduler").value<zuv::scheduler*>(), rig.registry.scheduler());
}

// The calendar views name the view modes through the type's module.
void tst_appdirectorycontext::schedulerViewModesInQml()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport com.scheduler 1.0\n"
                      "QtObject { property int mode: ZUVScheduler.Monthly }",
                      QUrl("qrc:/tests/scheduler.qml"));
    std::unique_ptr<QObject> made(component.create());
    QVERIFY2(made, qPrintable(component.errorString()));
    QCOMPARE(made->property("mode").toInt(), int(zuv::scheduler::Monthly));
}

// The contacts grid reads the selected account's preferences and the hub's
// search text; the hub's search and an entry's move rebuild it.
void tst_appdirectorycontext::gridReadsTheAccountAndTheHubsSearch()
{
    registryRig rig;
    zuv::services& core = rig.core;
    zuv::models& hub = rig.hub;
    const zuv::directoryContext& context = rig.registry.directoryContext();

    auto account = QSharedPointer<zuvPref::user>::create();
    account->setId("ada@example.com");
    core.settings()->usersShared()->append(account);
    core.settings()->selectUserShared("ada@example.com");
    QCOMPARE(context.gridPreferences(), account.data());

    zuv::contactsModel* grid = hub.contactsModel();
    for (const QString& id : {QString("7_user"), QString("8_user")}) {
        auto entry = QSharedPointer<zuv::contact>::create(&context);
        entry->setId(id);
        entry->parseFromJSON({{"name", id == "7_user" ? "Zoe" : "Ada"}});
        grid->directory().append(entry);
    }
    hub.setSearchText("Zoe");
    QCOMPARE(context.gridSearchText(), QString("Zoe"));
    QCOMPARE(grid->currentModel()->count(), 3); // Users, Zoe, Contacts

    hub.setSearchText({});
    grid->initDepartmentsList(); // as a load does
    grid->directory().getById("8_user").objectCast<zuv::contact>()->setFolderIndex(0);
    context.directoryOrderChanged();
    QCOMPARE(grid->directory().items().first()->id(), QString("8_user"));
    QCOMPARE(grid->currentModel()->count(), 5); // Favorites, Ada, Users, Zoe, Contacts
}

QTEST_MAIN(tst_appdirectorycontext)
#include "tst_appdirectorycontext.moc"
