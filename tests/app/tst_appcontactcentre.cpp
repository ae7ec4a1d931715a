// The contact centre as the composition root builds it: the program's
// services, the directory, its own user and search, the calls layer's
// queue look-up, and ZUVContactCentre.
#include "app/models.h"
#include "app/modules.h"
#include "backend/services.h"
#include "calls/queueentry.h"
#include "contactcentre/queue.h"
#include "contacts/contact.h"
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

class tst_appcontactcentre : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void featureIsBuiltFromTheProgram();
};

void tst_appcontactcentre::featureIsBuiltFromTheProgram()
{
    registryRig rig;
    zuv::services& core = rig.core;
    zuv::directoryFeature& directory = *rig.registry.directory();
    zuv::contactCentreFeature& feature = *rig.registry.contactCentre();

    QCOMPARE(feature.rest(), core.restAPIManager());
    QCOMPARE(feature.directory(), directory.contactsModel());
    auto account = QSharedPointer<zuvPref::user>::create();
    account->setId("ada@example.com");
    core.settings()->usersShared()->append(account);
    core.settings()->selectUserShared("ada@example.com");
    QCOMPARE(feature.sharedPreferences(), account.data());
    // Without the main window nothing is shown or opened, and nothing fails.
    feature.showNotification("queue_801", "default", 7000, {});
    feature.navigateTo("queueDetails", {});
    QVERIFY(!feature.isWindowActive());

    auto own = QSharedPointer<zuv::contact>::create();
    own->setId("7_user");
    directory.contactsModel()->directory().append(own);
    QVERIFY(directory.setOwnUserById("7_user"));
    QCOMPARE(feature.ownUser(), own.data());

    // The directory's search filters the visible queues; the calls layer finds
    // queues by id.
    auto sales = QSharedPointer<zuv::queue>::create(feature);
    sales->parseFromJSON({{"id", "801"}, {"name", "Sales"}, {"pbx_queue_number", "100"}});
    auto support = QSharedPointer<zuv::queue>::create(feature);
    support->parseFromJSON({{"id", "802"}, {"name", "Support"}});
    feature.queues()->insert(0, {sales, support});
    directory.setSearchText("support");
    QCOMPARE(feature.searchText(), QString("support"));
    QCOMPARE(feature.visibleQueues()->count(), 1);
    const QSharedPointer<zuv::queueEntry> entry = rig.registry.callsFeature()->queueById("801");
    QVERIFY(entry);
    QCOMPARE(entry->number(), QString("100"));
    QVERIFY(!rig.registry.callsFeature()->queueById("803"));

    // Every engine's ZUVContactCentre is the registry's feature.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport zuv.contactcentre\nQtObject { property QtObject entry: ZUVContactCentre }",
                      QUrl("qrc:/tests/entry.qml"));
    std::unique_ptr<QObject> made(component.create());
    QVERIFY2(made, qPrintable(component.errorString()));
    QCOMPARE(made->property("entry").value<QObject*>(), &feature);
}

QTEST_MAIN(tst_appcontactcentre)
#include "tst_appcontactcentre.moc"
