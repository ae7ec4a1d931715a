// What the directory's items reach through the composition root: the REST
// layer of the services and the model hub's own lists.
#include "app/models.h"
#include "app/modules.h"
#include "backend/services.h"
#include "sip/sip.h"
#include "tests/support/endpointhandover.h"
#include "tests/support/fakeendpoint.h"
#include "tests/support/manualclock.h"

#include <QStandardPaths>
#include <QTest>

class tst_appdirectorycontext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void servicesAndListsAreTheHubs();
};

void tst_appdirectorycontext::servicesAndListsAreTheHubs()
{
    manualClock time;
    zuv::services core{&time};
    zuv::models hub{core.restAPIManager()};
    zuv::sip facade{handOver(std::make_unique<fakeEndpoint>()), {}};
    zuv::modules registry{core, hub, facade};
    const zuv::directoryContext& context = registry.directoryContext();

    QCOMPARE(context.rest(), core.restAPIManager());
    QCOMPARE(context.profiles(), hub.profiles());
    QCOMPARE(context.colors(), hub.colors());
    QCOMPARE(context.icons(), hub.icons());
    QVERIFY(context.time());
    // Without the main window nothing is shown, and nothing fails.
    context.showNotification("idleContact7_user", "default", 7000, {});
}

QTEST_MAIN(tst_appdirectorycontext)
#include "tst_appdirectorycontext.moc"
