// The calls feature as the composition root builds it: the directory and
// the queues by class, the ring output the user chose and the window; and
// what the softphone's helpers reach of the selected call.
#include "app/models.h"
#include "app/modules.h"
#include "backend/services.h"
#include "calls/call.h"
#include "calls/channel.h"
#include "contacts/contact.h"
#include "contacts/directoryfeature.h"
#include "sip/audiopreferences.h"
#include "sip/callselection.h"
#include "sip/sip.h"
#include "tests/app/listtestitem.h"
#include "tests/calls/directoryentry.h"
#include "tests/support/endpointhandover.h"
#include "tests/support/fakeendpoint.h"
#include "tests/support/manualclock.h"

#include <QStandardPaths>
#include <QTest>

class tst_appcallsdirectory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void entriesAndQueuesOfTheirClassOnly();
    void ringOutputIsTheUsersChoice();
    void noticesThroughTheFeaturesWindow();
    void selectedCallOfItsClassOnly();
};

namespace {

// The services, the hub and the registry as the application builds them.
struct rig
{
    manualClock time;
    zuv::services core{&time};
    zuv::models hub;
    zuv::sip facade{handOver(std::make_unique<fakeEndpoint>()), {}};
    zuv::modules registry{core, hub, facade};
    const zuv::callsContext& context = *registry.callsFeature();
};

} // namespace

void tst_appcallsdirectory::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// An item of another class in the directory or the queues would read as an
// entry without name or numbers; it is no entry at all.
void tst_appcallsdirectory::entriesAndQueuesOfTheirClassOnly()
{
    rig subject;
    const auto ada = entryDouble::person("7_user", "Ada", "Lovelace", "107");
    subject.registry.directory()->contactsModel()->directory().insert(0, {ada, plainItem::make("8_user")});
    const auto sales = queueDouble::make("q1", 30);
    subject.registry.contactCentre()->queues()->insert(0, {sales, plainItem::make("q2")});

    QVERIFY(subject.context.contactById("7_user") == ada);
    QVERIFY(!subject.context.contactById("8_user"));
    QVERIFY(!subject.context.contactById("9_user"));
    // By number through the grid's index: a directory entry of the program.
    auto grace = QSharedPointer<zuv::contact>::create(subject.registry.directory()->itemContext());
    grace->setId("10_user");
    grace->parseFromJSON({{"id", "10"}, {"name", "Grace"}, {"extension", "110"}});
    subject.registry.directory()->contactsModel()->directory().append(grace);
    QVERIFY(subject.context.contactByNumber("110") == grace);
    QVERIFY(!subject.context.contactByNumber("111"));
    QVERIFY(subject.context.queueById("q1") == sales);
    QVERIFY(!subject.context.queueById("q2"));

    zuv::directoryFeature* directory = subject.registry.directory();
    directory->writeSelectedContact(ada.data());
    QVERIFY(subject.context.selectedContact() == ada.data());
    directory->writeSelectedContact(directory->contactsModel()->directory().getById("8_user").data());
    QVERIFY(!subject.context.selectedContact());
}

void tst_appcallsdirectory::ringOutputIsTheUsersChoice()
{
    rig subject;
    QCOMPARE(subject.context.ringDeviceId(), QString());
    subject.registry.preferences()->audioPreferencesManager()->setSelectedQtRingDeviceId("alsa_output.usb-headset");
    QCOMPARE(subject.context.ringDeviceId(), "alsa_output.usb-headset");
}

// The calls' notices and the window's focus are the features' window part;
// before the window is set nothing is shown and it is inactive.
void tst_appcallsdirectory::noticesThroughTheFeaturesWindow()
{
    rig subject;
    QVERIFY(!subject.context.isWindowActive());
    subject.context.showNotification("n1", "default", 1000, {});
    subject.context.removeNotification("n1");
}

// The headsets activate the SIP call of the selected call; an item of
// another class is no call.
void tst_appcallsdirectory::selectedCallOfItsClassOnly()
{
    rig subject;
    const zuv::callSelection& selection = subject.registry.callSelection();
    auto sipCall = QSharedPointer<zuv::call>::create(&subject.context);
    auto leg = QSharedPointer<zuv::channel>::create();
    leg->setSipCallId(100);
    sipCall->channels()->append(leg);
    // The feature selects the first row.
    zuv::callsFeature& feature = *subject.registry.callsFeature();
    const auto other = plainItem::make("other");
    feature.calls()->insert(0, {other, sipCall});
    QCOMPARE(feature.selectedCall(), other.data());
    QCOMPARE(selection.item(), nullptr);
    QCOMPARE(selection.sipCallId(), -1);

    feature.setSelectedCall(sipCall);
    QCOMPARE(selection.item(), sipCall.data());
    QCOMPARE(selection.sipCallId(), 100);
}

QTEST_GUILESS_MAIN(tst_appcallsdirectory)
#include "tst_appcallsdirectory.moc"
