// What the contact centre reaches through the composition root: the services,
// the model hub's queue lists and selection; the registry's managers; the
// queue item as ZUVQueue in QML.
#include "app/models.h"
#include "app/modules.h"
#include "backend/services.h"
#include "calls/queueentry.h"
#include "contactcentre/queue.h"
#include "contacts/directoryfeature.h"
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

class tst_appcontactcentrecontext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void servicesAndListsAreTheHubs();
    void queueTypeInQml();
};

void tst_appcontactcentrecontext::servicesAndListsAreTheHubs()
{
    registryRig rig;
    zuv::services& core = rig.core;
    zuv::models& hub = rig.hub;
    const zuv::contactCentreContext& context = rig.registry.contactCentreContext();

    QCOMPARE(context.rest(), core.restAPIManager());
    QVERIFY(context.time());
    QCOMPARE(context.directory(), rig.registry.directory()->contactsModel());
    QCOMPARE(context.queues(), hub.queues());
    QCOMPARE(context.visibleQueues(), hub.visibleQueues());
    QCOMPARE(context.queuesCallers(), hub.queuesCallers());
    QCOMPARE(context.allQueuesHistory(), hub.allQueuesHistory());
    QCOMPARE(context.allQueuesWebchatsHistory(), hub.allQueuesWebchatsHistory());
    QCOMPARE(context.omnigroups(), hub.omnigroups());
    auto account = QSharedPointer<zuvPref::user>::create();
    account->setId("ada@example.com");
    core.settings()->usersShared()->append(account);
    core.settings()->selectUserShared("ada@example.com");
    QCOMPARE(context.sharedPreferences(), account.data());
    // Without the main window nothing is shown or opened, and nothing fails.
    context.showNotification("queue_801", "default", 7000, {});
    context.removeNotification("queue_801");
    context.navigateTo("queueDetails", {});

    // The registry's queues keep the hub's visible queues; the calls layer
    // finds them by id.
    auto shown = QSharedPointer<zuv::queue>::create(context);
    shown->parseFromJSON({{"id", "801"}, {"name", "Sales"}, {"pbx_queue_number", "100"}});
    auto hidden = QSharedPointer<zuv::queue>::create(context);
    hidden->parseFromJSON({{"id", "802"}, {"name", "Support"}});
    hidden->applyIsHidden(true);
    hub.queues()->insert(0, {shown, hidden});
    QCOMPARE(hub.visibleQueues()->count(), 1);
    rig.registry.directory()->setSearchText("support");
    QCOMPARE(context.searchText(), QString("support"));
    QCOMPARE(hub.visibleQueues()->qmlGetIdByIndex(0), QString("802"));
    const QSharedPointer<zuv::queueEntry> entry = rig.registry.callsContext().queueById("801");
    QVERIFY(entry);
    QCOMPARE(entry->number(), QString("100"));

    context.setSelectedQueue(shown);
    QCOMPARE(hub.selectedQueue(), shown.data());
    QCOMPARE(context.selectedQueue(), shown.data());

    QCOMPARE(rig.registry.property("queues").value<zuv::queues*>(), rig.registry.queues());
    QCOMPARE(rig.registry.property("allCallers").value<zuv::allCallers*>(), rig.registry.allCallers());
    QCOMPARE(rig.registry.property("omnigroups").value<zuv::omnigroups*>(), rig.registry.omnigroups());
}

// The queue views name the agent orders through the type's module; the type
// cannot be made in QML.
void tst_appcontactcentrecontext::queueTypeInQml()
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport com.queue 1.0\n"
                      "QtObject { property int order: ZUVQueue.Name; property int none: ZUVQueue.Undefined }",
                      QUrl("qrc:/tests/queue.qml"));
    std::unique_ptr<QObject> made(component.create());
    QVERIFY2(made, qPrintable(component.errorString()));
    QCOMPARE(made->property("order").toInt(), int(zuv::queue::Name));
    QCOMPARE(made->property("none").toInt(), int(zuv::queue::Undefined));

    QQmlComponent creating(&engine);
    creating.setData("import QtQml\nimport com.queue 1.0\nZUVQueue {}", QUrl("qrc:/tests/newqueue.qml"));
    QVERIFY(creating.isError());
    QVERIFY2(creating.errorString().contains("Cannot create type ZUVQueue in QML"),
             qPrintable(creating.errorString()));
}

QTEST_MAIN(tst_appcontactcentrecontext)
#include "tst_appcontactcentrecontext.moc"
