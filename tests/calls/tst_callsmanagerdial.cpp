// The calls manager's softphone and dialling side: provisioning, the SIP
// facade's call reports (the fake engine behind the real facade), dialling
// from the softphone or a desk phone, pending actions, phone devices and
// caller IDs, against the platform stand-in and a manual clock.
#include "base/pendingcmdlaction.h"
#include "base/utility.h"
#include "calls/call.h"
#include "calls/callsfeature.h"
#include "calls/channel.h"
#include "settings/autom.h"
#include "settings/user.h"
#include "sip/sip.h"
#include "tests/calls/callrecords.h"
#include "tests/calls/platformsession.h"
#include "tests/calls/directoryentry.h"
#include "tests/messaging/featureshelldouble.h"
#include "tests/support/fakesipfacade.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zuv;

namespace {

using callPointer = QSharedPointer<zuv::call>;
using itemPointer = QSharedPointer<listItem>;

// The provisioning reply started() gives by default. Its "pbx_account_id" equals the id of the SIP
// entry in devices below, which ties the engine's account to that phone device; changing one
// without the other breaks every test that expects soft-1 to dial through the engine. The rows of
// provisioning_data() are copies of this object with one field changed, so a new field here
// reaches them too.
const QJsonObject softphoneAccount{{"pbx_account_id", "soft-1"}, {"hostname", "sip.example.org"}, {"port", 5060},
                               {"transport", "udp"}, {"srtp", "no"}, {"username", "alice"},
                               {"password", "s3cr3t-pass"}};

// The name repeats the id, so a test can tell devices apart by id alone. The type is compared with
// case: phoneDeviceChoice_data() has a row where "sip" does not count as a softphone while "SIP"
// does.
QJsonObject device(const QString& id, const QString& type)
{
    return {{"id", id}, {"device_type", type}, {"name", id}};
}

// The softphone comes last on purpose for the selection tests: when soft-1 is chosen at the start,
// it was chosen by its type and not for being the first row.
const QJsonArray devices{device("desk-1", "PHONE"), device("desk-2", "PHONE"), device("soft-1", "SIP")};

} // namespace

class tst_callsmanagerdial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void dialling_data();
    void dialling();
    void defaultNumber();
    void pendingActions();
    void pendingCallWithProvisioningRefused_data();
    void pendingCallWithProvisioningRefused();
    void tooLongNumbers_data();
    void tooLongNumbers();
    void provisioning_data();
    void provisioning();
    void failedStartUpRequestsRetried();
    void softphoneCallReports();
    void directSipCallIsOneCall_data();
    void directSipCallIsOneCall();
    void phoneDeviceChoice_data();
    void phoneDeviceChoice();
    void callerIdChoice_data();
    void callerIdChoice();
    void endOfCallRunsOnce();
    void platformEndsTheSoftphoneLeg_data();
    void platformEndsTheSoftphoneLeg();
    void answerBeforeTheInvite_data();
    void answerBeforeTheInvite();

private:
    QStringList engineRequests(const QString& operation);
    // "slot status" of each request of that operation made of the engine.
    QStringList engineCalls(const QString& operation);
    // An INVITE from the platform reaches the engine; the engine's call slot.
    int ring(const QString& name, const QString& from, const QString& guid, const QString& channelId);
    // Start-up replies as given, then init, until every reply was handled.
    bool started(const QJsonArray& accounts = devices, const QJsonObject& provisioned = softphoneAccount,
                 const QJsonArray& numbers = {});
    bool replyWith(const QString& path, const QJsonValue& json);
    // Everything asked of the engine and the stand-in has been answered, and
    // what came back has been handled.
    void settle();
    // Returns requests of any method, not just POST, each as "method path body". A request without
    // a body therefore ends in a blank, as in "DELETE /v1/channel/ch-1 ", and expected values have
    // to include it.
    QStringList posts(const QString& prefix);
    // An id the list does not have, such as the empty one in the "no device selected" row, leaves
    // no device selected. Call it after started(), which rebuilds the list the id is looked up in.
    void selectDevice(const QString& id);

    QTemporaryDir m_runtime;
    platformSession m_session;
    fakePlatformProcess& m_platform = m_session.platform;
    manualClock m_time;
    // Made anew for each test. The feature is given a pointer to its facade, so this must exist
    // before the feature is built and must outlive it.
    std::unique_ptr<fakeSipFacade> m_fake;

    // Handed to the feature by pointer and shared with it: the tests append actions, and the
    // manager removes those it has run.
    zuv::list m_pending;
    // How often the selected phone device changed.
    int m_deviceChanges = 0;
    // The signed-in user's entry. init() gives it the id "7_user", and the caller ID events count
    // as meant for this user when they carry the bare 7.
    QSharedPointer<entryDouble> m_own;
    QSharedPointer<entryDouble> m_contact;
    std::unique_ptr<zuvPref::user> m_shared;
    std::unique_ptr<zuvPref::user> m_local;
    // Key and model of each assistantProvisioned signal, one after the other, so one signal adds
    // two strings and a second signal would show as four.
    QStringList m_assistant;
    int m_raised = 0;
    featureShellDouble m_shell;
    callsDirectoryDouble m_directory;
    zuv::featureServices m_services;
    // Holds raw pointers to the fake, the directory, the pending list and the services above. It
    // is declared last so that it would also be destroyed first.
    std::unique_ptr<zuv::callsFeature> m_feature;

    zuv::calls* manager() { return m_feature->callsManager(); }
    zuv::list& phoneDevices() { return *m_feature->phoneDevices(); }
    zuv::list& callerIds() { return *m_feature->outgoingNumbers(); }
    zuv::list& callList() { return *m_feature->calls(); }
    // The header texts of the notifications shown.
    QStringList notices() const;
};

void tst_callsmanagerdial::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    // Set before the session and the facade start, so that whatever reads the variable afterwards
    // gets the temporary directory and not the one of the user running the tests. encodeName() is
    // used because qputenv() takes bytes in the file system's encoding.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY(m_session.start(&m_time));

    // The services keep plain pointers; the session stays the owner of both objects and lives for
    // the whole run.
    m_services.rest = m_session.rest.get();
    m_services.events = m_session.events.get();
    m_services.time = &m_time;
    // The preferences and directory entries are reached through functions that read the member at
    // each call. init() can thus replace the objects for every test without wiring the services
    // again.
    m_services.sharedPreferences = [this] { return m_shared.get(); };
    m_services.localPreferences = [this] { return m_local.get(); };
    m_services.shell = &m_shell;
    m_directory.own = [this] { return m_own.data(); };
    m_directory.selected = [this] { return m_contact.data(); };
}

// A platform without calls, empty lists and selections, a new facade and manager.
void tst_callsmanagerdial::init()
{
    // The platform is emptied before the new manager exists, so that no call or failure set by the
    // last test reaches it. The requests are cleared at the very end, after all that could have
    // made some.
    QVERIFY(m_session.endAllCalls());
    QVERIFY(m_platform.clearFailures());
    m_fake = std::make_unique<fakeSipFacade>();
    QVERIFY(m_fake->start());
    // A test may leave actions behind, as pendingActions() leaves its "login", and the next
    // manager would find them in the shared list.
    m_pending.clear();
    m_deviceChanges = 0;
    m_own = entryDouble::person("7_user", "Ada", "Lovelace", "107");
    m_contact.reset();
    // New preferences forget the remembered phone device. With none remembered, started() with the
    // default devices ends with soft-1 selected, and tests that want another device have to select
    // it.
    m_shared = std::make_unique<zuvPref::user>();
    m_local = std::make_unique<zuvPref::user>();
    m_assistant.clear();
    m_raised = 0;
    m_shell.shown.clear();
    m_shell.windowActive = true;
    m_feature = std::make_unique<zuv::callsFeature>(
        m_services, zuv::callsContext::neighbours{m_fake->facade(), &m_directory, nullptr, &m_pending});
    // The senders belong to the new feature, so these connections go with it in cleanup().
    // Connecting again for each test therefore does not count a signal twice.
    connect(m_feature.get(), &zuv::callsContext::selectedPhoneDeviceChanged, this, [this] { ++m_deviceChanges; });
    connect(manager(), &zuv::calls::windowRaiseRequested, this, [this] { ++m_raised; });
    connect(manager(), &zuv::calls::assistantProvisioned, this,
            [this](const QString& key, const QString& model) { m_assistant << key << model; });
    QVERIFY(m_platform.clearRequests());
}

void tst_callsmanagerdial::cleanup()
{
    // The feature goes before the facade it points to; the other way round its teardown would meet
    // a facade that is already gone.
    m_feature.reset();
    m_fake.reset();
}

QStringList tst_callsmanagerdial::notices() const
{
    QStringList headers;
    for (const featureShellDouble::notification& shown : m_shell.shown)
        headers << shown.data.value("headerText").toString();
    return headers;
}

void tst_callsmanagerdial::cleanupTestCase()
{
    // cleanup() has already dropped the last feature by now, so nothing built on m_services still
    // uses the pointer to these events.
    m_session.events.reset();
}

QStringList tst_callsmanagerdial::engineRequests(const QString& operation)
{
    // The engine's record is read on the SIP thread, where the engine is used, rather than from
    // the test's thread. The lambda fills a local by reference, so this relies on onSipThread()
    // returning only after the lambda has run; the same holds for engineCalls() and ring().
    QStringList made;
    m_fake->onSipThread([&] {
        for (const auto& r : m_fake->engine()->requests(operation))
            made.append(r.argument);
    });
    return made;
}

QStringList tst_callsmanagerdial::engineCalls(const QString& operation)
{
    QStringList made;
    m_fake->onSipThread([&] {
        // The status tells apart requests of the same kind: a ringing and then answered call in
        // slot 0 gives "0 180" and "0 200", and a hang-up without a status gives "0 0".
        for (const auto& r : m_fake->engine()->requests(operation))
            made.append(QStringLiteral("%1 %2").arg(r.slot).arg(r.param.statusCode));
    });
    return made;
}

int tst_callsmanagerdial::ring(const QString& name, const QString& from, const QString& guid,
                               const QString& channelId)
{
    // The two headers carry the platform's ids of the call and the leg. Empty strings for both
    // make a call the platform knows nothing of. The slot returned is the engine's number; the
    // manager and the facade use the slot plus 100, so slot 2 is call id 102 in findChannel() or
    // sipCallId().
    int slot = -1;
    m_fake->onSipThread([&] { slot = m_fake->engine()->incomingCall(name, from, {{"X-GUID", guid}, {"X-ChannelID", channelId}}); });
    return slot;
}

bool tst_callsmanagerdial::replyWith(const QString& path, const QJsonValue& json)
{
    return m_platform.setReply("GET", path, {{"json", json}});
}

bool tst_callsmanagerdial::started(const QJsonArray& accounts, const QJsonObject& provisioned,
                                   const QJsonArray& numbers)
{
    // All replies are in place before init() asks for them. Clearing the requests comes last, so a
    // test that counts requests after started() sees those of this start only.
    if (!replyWith("/user/accounts", accounts) || !replyWith("/user/cid", numbers)
        || !replyWith("/user/provisioning", provisioned) || !m_platform.clearRequests())
        return false;
    // The replies rebuild the lists; the provisioning ends in an account or a warning.
    phoneDevices().clear();
    // Both lists are emptied so that the wait below cannot be met by the rows of an earlier start:
    // starting twice with three devices would otherwise count three at once, before the second
    // reply came.
    callerIds().clear();
    // A manager that already has its SIP account does not ask for provisioning again, so neither
    // an account nor a warning would follow. The state has to be read before init(), and the log
    // has to be tailed from before it as well, or an early warning would be missed.
    const bool provisioning = !manager()->provisioned();
    const logTail log;
    manager()->init();
    const bool answered = QTest::qWaitFor(
        [&] {
            return phoneDevices().count() == accounts.size() && callerIds().count() == numbers.size()
                && (!provisioning || manager()->provisioned() || log.text().contains("provisioning error"));
        },
        scaledMs(5000));
    // An empty reply gives its list the expected count of 0 from the beginning, so for such rows
    // the wait alone does not show that the reply was handled. Settling covers that, and also
    // requests the replies led to.
    settle();
    return answered;
}

void tst_callsmanagerdial::settle()
{
    if (m_fake)
        m_fake->settle();
    m_platform.calls();
    // Two passes, because handling one event can queue another, and the second pass delivers that
    // one.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QStringList tst_callsmanagerdial::posts(const QString& prefix)
{
    QStringList found;
    for (const QJsonValue& request : m_platform.requests()) {
        const QJsonObject r = request.toObject();
        if (r.value("path").toString().startsWith(prefix))
            found << r.value("method").toString() + " " + r.value("path").toString() + " "
                    + r.value("body").toString();
    }
    return found;
}

void tst_callsmanagerdial::selectDevice(const QString& id)
{
    m_feature->setSelectedPhoneDevice(phoneDevices().getById(id));
}

// A row names the selected device, a device given with the call, and what is expected on each of
// the two ways out: requests to the platform or calls of the engine. Each row fills at most one of
// them, and the test compares both, so a call that also went the other way fails.
void tst_callsmanagerdial::dialling_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QStringList>("posted");
    QTest::addColumn<QStringList>("dialled");

    // A leading + becomes 00 and blanks are dropped, so "+49 30 1234" is dialled as 0049301234.
    // From a sip link only the part before the @ counts, which is why "sip:alice@pbx" leaves no
    // digits and dials nothing.
    const QString deskCall = QStringLiteral("POST /v1/account/desk-1/call exten=");
    QTest::newRow("+ and blanks, desk phone") << "+49 30 1234" << "desk-1" << "" << QStringList{deskCall + "0049301234"}
                                              << QStringList{};
    QTest::newRow("sip link: the user part") << "sip:200@pbx.example.org" << "desk-1" << ""
                                             << QStringList{deskCall + "200"} << QStringList{};
    QTest::newRow("tel link") << "tel:+4930" << "desk-1" << "" << QStringList{deskCall + "004930"} << QStringList{};
    QTest::newRow("# dropped, * kept") << "12#34*5" << "desk-1" << "" << QStringList{deskCall + "1234*5"}
                                       << QStringList{};
    QTest::newRow("softphone: the engine, no request")
        << "+49 200" << "soft-1" << "" << QStringList{}
        << QStringList{"sip:0049200@sip.example.org:5060;transport=udp"};
    QTest::newRow("given device wins") << "200" << "soft-1" << "desk-2"
                                       << QStringList{"POST /v1/account/desk-2/call exten=200"} << QStringList{};
    QTest::newRow("no device selected") << "200" << "" << "" << QStringList{} << QStringList{};
    QTest::newRow("no digits") << "sip:alice@pbx" << "desk-1" << "" << QStringList{} << QStringList{};
}

void tst_callsmanagerdial::dialling()
{
    QFETCH(QString, number);
    QFETCH(QString, selected);
    QFETCH(QString, given);
    QFETCH(QStringList, posted);
    QFETCH(QStringList, dialled);

    QVERIFY(started());
    // started() has already selected the softphone, so even the row without a device needs this
    // call, which takes that choice away.
    selectDevice(selected);
    if (given.isEmpty())
        manager()->call(number);
    else
        manager()->call(number, QVariant::fromValue<QObject*>(phoneDevices().getById(given).data()));
    // The wait ends as soon as the expected requests are there and would not notice one more
    // arriving later. The exact comparison after settle() does, and it is the only check for rows
    // that expect nothing.
    if (!posted.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(posts("/v1/account/"), posted, scaledMs(5000));
    if (!dialled.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(engineRequests("makeCall"), dialled, scaledMs(5000));
    settle();
    QCOMPARE(posts("/v1/account/"), posted);
    QCOMPARE(engineRequests("makeCall"), dialled);
    // The marked-number path raises the window and dials the same way.
    if (given.isEmpty() && !posted.isEmpty()) {
        // Without this the request of the first call would still be in the record and the list
        // would never equal one post again. The rows with a given device are left out because this
        // path takes only a number.
        QVERIFY(m_platform.clearRequests());
        manager()->activateClientAndCall(number);
        QTRY_COMPARE_WITH_TIMEOUT(posts("/v1/account/"), posted, scaledMs(5000));
        QCOMPARE(m_raised, 1);
    }
}

// A colleague's default number is the extension; nothing without a selected entry.
void tst_callsmanagerdial::defaultNumber()
{
    QVERIFY(started());
    selectDevice("desk-1");
    // init() left no entry selected, so this first call must not add a request; the final
    // comparison, which allows exactly two, would show it.
    manager()->callDefaultNumber();
    // A colleague is called on the extension, a contact on its first number;
    // a contact without numbers is not called.
    m_contact = entryDouble::person("8_user", "Bob", "Byte", "108");
    manager()->callDefaultNumber();
    // This entry is built with 109 just as Bob is with 108, yet the expected request has
    // 0046701234567: for a contact the first of its numbers is taken, and the second is not tried.
    m_contact = entryDouble::person("9_contact", "Cara", "Cole", "109");
    m_contact->setNumbers({"+46701234567", "+46709999999"});
    manager()->callDefaultNumber();
    m_contact = entryDouble::person("10_contact", "Dan", "Dahl");
    manager()->callDefaultNumber();
    // The two requests may travel on two connections and arrive in either order.
    const auto sortedPosts = [this] {
        QStringList found = posts("/v1/account/");
        found.sort();
        return found;
    };
    QTRY_COMPARE_WITH_TIMEOUT(sortedPosts(),
                              (QStringList{"POST /v1/account/desk-1/call exten=0046701234567",
                                           "POST /v1/account/desk-1/call exten=108"}),
                              5000);
}

// Started signed out: the actions wait for a phone device, then run from
// the last to the first; a type the manager does not know stays.
void tst_callsmanagerdial::pendingActions()
{
    QVERIFY(m_session.putCall(callWith(QJsonArray{leg("ch-1", 6)}), "g-1"));
    // Running from the last to the first, the hang-up comes first, then 202, then 201, while
    // "login" is passed over. That is why the engine is expected to get 202 before 201 although
    // 201 was queued earlier.
    m_pending.append(QSharedPointer<pendingCmdlAction>::create("call", "201"));
    m_pending.append(QSharedPointer<pendingCmdlAction>::create("login", "ada"));
    m_pending.append(QSharedPointer<pendingCmdlAction>::create("call", "202"));
    m_pending.append(QSharedPointer<pendingCmdlAction>::create("hangup", ""));
    // No softphone by type: nothing is selected at the start.
    QVERIFY(started(QJsonArray{device("desk-1", "PHONE"), device("soft-1", "PHONE")}));
    QCOMPARE(m_feature->selectedPhoneDevice(), nullptr);
    QCOMPARE(m_pending.count(), 4);
    QVERIFY(posts("/v1/channel/").isEmpty());
    QVERIFY(engineRequests("makeCall").isEmpty());

    // Selecting a device is what sets the queue going. This one is listed with the type PHONE and
    // so was not chosen at the start, but its id is that of the provisioned account, and its calls
    // go through the engine.
    selectDevice("soft-1");
    const QString at = QStringLiteral("@sip.example.org:5060;transport=udp");
    QTRY_COMPARE_WITH_TIMEOUT(engineRequests("makeCall"), (QStringList{"sip:202" + at, "sip:201" + at}), scaledMs(5000));
    QTRY_COMPARE_WITH_TIMEOUT(posts("/v1/channel/"), QStringList{"DELETE /v1/channel/ch-1 "}, scaledMs(5000));
    QCOMPARE(m_pending.count(), 1);
    QCOMPARE(m_pending.getAt(0).objectCast<pendingCmdlAction>()->type(), QStringLiteral("login"));
}

// The provisioning is refused at every attempt: a link still dials, from
// the desk phone as from the softphone's device, once the first refusal came.
void tst_callsmanagerdial::pendingCallWithProvisioningRefused_data()
{
    // An empty value means no remembered device, so the start falls back to soft-1. Without an
    // account the engine cannot dial for it, and the call is expected as a platform request for
    // soft-1 instead.
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("posted");

    QTest::newRow("desk phone") << "desk-1" << "POST /v1/account/desk-1/call exten=0046701234567";
    QTest::newRow("softphone's device") << "" << "POST /v1/account/soft-1/call exten=0046701234567";
}

void tst_callsmanagerdial::pendingCallWithProvisioningRefused()
{
    QFETCH(QString, remembered);
    QFETCH(QString, posted);

    m_shared->setSelectedPhoneDeviceId(remembered);
    QVERIFY(replyWith("/user/accounts", devices));
    QVERIFY(replyWith("/user/cid", QJsonArray()));
    QVERIFY(m_platform.setFailure("GET", "/user/provisioning", 403));
    // The link's ";ext=22" is not part of the number dialled: the expected request ends in
    // 0046701234567. The action is queued before init(), as for a program started by a link.
    m_pending.append(
        QSharedPointer<pendingCmdlAction>::create("call", utility::numberFromLink("tel:+46701234567;ext=22")));
    manager()->init();
    QTRY_COMPARE_WITH_TIMEOUT(posts("/v1/account/"), QStringList{posted}, scaledMs(5000));
    QCOMPARE(m_pending.count(), 0);
    QVERIFY(!manager()->provisioned());
    settle();
    // Checked last, after settling: the softphone row must not dial through the engine in addition
    // to the request, or the number would be called twice.
    QVERIFY(engineRequests("makeCall").isEmpty());
}

// A number the SIP library would stall on is not dialled, from the dial
// box as from a marked text: the user is told, the log says so without the
// digits, and the next call goes through.
void tst_callsmanagerdial::tooLongNumbers_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("refused");

    // The limit is 64 characters of the number as dialled, not as typed. A + and 63 digits are 64
    // characters typed, but the + becomes 00, which makes 65, so that row is refused while 64
    // plain digits pass.
    QTest::newRow("64 digits") << QString(64, u'7') << "desk-1" << false;
    QTest::newRow("65 digits") << QString(65, u'7') << "desk-1" << true;
    QTest::newRow("+ and 63 digits, dialled as 65") << "+" + QString(63, u'7') << "desk-1" << true;
    QTest::newRow("10,000 digits, softphone") << QString(10000, u'7') << "soft-1" << true;
}

void tst_callsmanagerdial::tooLongNumbers()
{
    QFETCH(QString, number);
    QFETCH(QString, selected);
    QFETCH(bool, refused);

    QVERIFY(started());
    selectDevice(selected);
    const logTail log;
    // The same number goes in by both paths and then a short one, so a permitted number gives
    // three requests and a refused one gives only the last. The two refused attempts account for
    // the two notices and two log lines expected below.
    manager()->call(number);
    manager()->activateClientAndCall(number);
    manager()->call("200");
    const QString exten = "exten=" + QString::fromLatin1(utility::sanitizePhoneNumber(number));
    const QString at = QStringLiteral("@sip.example.org:5060;transport=udp");
    if (selected == QLatin1String("soft-1"))
        QTRY_COMPARE_WITH_TIMEOUT(engineRequests("makeCall"), QStringList{"sip:200" + at}, scaledMs(5000));
    else if (refused)
        QTRY_COMPARE_WITH_TIMEOUT(posts("/v1/account/"), QStringList{"POST /v1/account/desk-1/call exten=200"}, scaledMs(5000));
    else
        QTRY_COMPARE_WITH_TIMEOUT(posts("/v1/account/").size(), 3, scaledMs(5000));
    settle();
    QCOMPARE(notices(), refused ? QStringList(2, "Number not dialled") : QStringList());
    QCOMPARE(log.text().count("number not dialled: too long"), refused ? 2 : 0);
    // Looking for a run of 20 sevens also finds a shortened copy of the number in the log, which a
    // search for the whole number would miss.
    if (refused)
        QVERIFY(!log.text().contains(QByteArray(20, '7')));
}

void tst_callsmanagerdial::provisioning_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("account");
    QTest::addColumn<QStringList>("assistant");

    // Each variant breaks or changes one thing. The text port is 5070 and not the usual 5060, so
    // the registrar check proves that the text was read and no other port was put in its place.
    QJsonObject noPort = softphoneAccount;
    noPort.remove("port");
    QJsonObject textPort = softphoneAccount;
    textPort.insert("port", "5070");
    QJsonObject badPort = softphoneAccount;
    badPort.insert("port", "sip");
    QJsonObject noUser = softphoneAccount;
    noUser.remove("username");
    // Built on the reply without a port, so no SIP account comes of it, and the assistant key has
    // to be handed on all the same. With no "41" entry in the token a default model name is
    // expected; withModel has one and expects "small".
    QJsonObject withKey = noPort;
    withKey.insert("token", QJsonObject{{"32", "ai-k3y"}});
    QJsonObject withModel = softphoneAccount;
    withModel.insert("token", QJsonObject{{"32", "ai-k3y"}, {"41", "small"}});

    QTest::newRow("complete") << softphoneAccount << true << QStringList{};
    QTest::newRow("port as text") << textPort << true << QStringList{};
    QTest::newRow("no port") << noPort << false << QStringList{};
    QTest::newRow("port not a number") << badPort << false << QStringList{};
    QTest::newRow("no user name") << noUser << false << QStringList{};
    QTest::newRow("assistant key without a SIP account") << withKey << false << QStringList{"ai-k3y", "gpt-5.4-mini"};
    QTest::newRow("assistant key and model") << withModel << true << QStringList{"ai-k3y", "small"};
    QTest::newRow("not an object") << QJsonObject() << false << QStringList{};
}

void tst_callsmanagerdial::provisioning()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, account);
    QFETCH(QStringList, assistant);

    const logTail log;
    QVERIFY(started(devices, reply));
    QCOMPARE(manager()->provisioned(), account);
    QCOMPARE(m_assistant, assistant);
    QCOMPARE(log.text().contains("provisioning error"), !account);
    // Neither the password nor the assistant key may appear in the log, and this holds for the
    // refused replies too, where the warning is written.
    QVERIFY(!log.text().contains("s3cr3t-pass"));
    QVERIFY(!log.text().contains("ai-k3y"));
    if (account) {
        QTRY_COMPARE_WITH_TIMEOUT(engineRequests("accountCreate").size(), 1, scaledMs(5000));
        // Through a variant both forms of the port give the same text: the number 5060 becomes
        // "5060" and the text "5070" stays as it is.
        const QString port = reply.value("port").toVariant().toString();
        QString registrar;
        // Read on the SIP thread once the account request has been recorded, because only then
        // does the engine have a configuration to look at.
        m_fake->onSipThread([&] { registrar = m_fake->engine()->accountConfig()->registrarUri; });
        QVERIFY2(registrar.contains("sip.example.org:" + port), qPrintable(registrar));
    }
    // A later start asks only while no account was made, and never makes a second.
    QVERIFY(started(devices, softphoneAccount));
    // started() cleared the record, so only the second start counts: 0 requests if the first one
    // made the account, 1 if it was refused. Either way there is one account afterwards, made by
    // the first or the second start.
    QCOMPARE(m_platform.requestsTo("GET", "/v1/user/provisioning").size(), account ? 0 : 1);
    QTRY_COMPARE_WITH_TIMEOUT(engineRequests("accountCreate").size(), 1, scaledMs(5000));
    settle();
    QCOMPARE(engineRequests("accountCreate").size(), 1);
}

// The platform is down at start-up: devices, caller IDs and the SIP account
// come once it answers.
void tst_callsmanagerdial::failedStartUpRequestsRetried()
{
    QVERIFY(replyWith("/user/accounts", devices));
    QVERIFY(replyWith("/user/cid", QJsonArray{QJsonObject{{"id", "n-1"}}}));
    QVERIFY(replyWith("/user/provisioning", softphoneAccount));
    // The last argument is how often the request fails. One refusal each means that the first
    // retry already gets the reply set above.
    for (const char* path : {"/user/accounts", "/user/cid", "/user/provisioning"})
        QVERIFY(m_platform.setFailure("GET", path, 503, 0, 1));
    manager()->init();
    QTRY_COMPARE_WITH_TIMEOUT(m_platform.requestsTo("GET", "/v1/user/provisioning").size(), 1, scaledMs(5000));
    // The request is recorded before the client has handled the refusal. The clock may move only
    // after that, since a retry armed later would count its second from the advanced time and not
    // run.
    settle();
    QCOMPARE(phoneDevices().count(), 0);
    QVERIFY(!manager()->provisioned());

    // One second is the first retry delay. All three requests were refused once, so this single
    // step brings the devices, the caller IDs and the account.
    m_time.advance(1000);
    QTRY_VERIFY_WITH_TIMEOUT(manager()->provisioned(), scaledMs(5000));
    QTRY_COMPARE_WITH_TIMEOUT(phoneDevices().count(), 3, scaledMs(5000));
    QTRY_COMPARE_WITH_TIMEOUT(callerIds().count(), 1, scaledMs(5000));
    QTRY_COMPARE_WITH_TIMEOUT(engineRequests("accountCreate").size(), 1, scaledMs(5000));
}

// The engine's reports about its calls against what the platform lists.
void tst_callsmanagerdial::softphoneCallReports()
{
    QVERIFY(started());
    QJsonObject desk = leg("ch-1", 5);
    QVERIFY(m_session.putCall(callWith(QJsonArray{desk, leg("ch-2", 5)}), "g-1"));
    // Kept for the whole test: snapshots and engine reports update this same object, so the checks
    // below see each change through it without looking the call up again.
    const callPointer listed = findCall(callList(), "g-1");

    // The INVITE of a listed call names a leg it has: that leg gets the id.
    const int slot = ring("Bob", "sip:300@h", "g-1", "ch-2");
    QTRY_VERIFY_WITH_TIMEOUT(listed->findChannel({}, slot + 100), scaledMs(5000));
    QCOMPARE(callList().count(), 1);
    QCOMPARE(listed->channels()->count(), 2);
    QCOMPARE(listed->findChannel({}, slot + 100)->id(), QStringLiteral("ch-2"));

    // A listed call's INVITE naming an unknown leg: one more ringing leg, still one row.
    const int second = ring("Bob", "sip:300@h", "g-1", "ch-7");
    QTRY_VERIFY_WITH_TIMEOUT(listed->findChannel({}, second + 100), scaledMs(5000));
    QCOMPARE(callList().count(), 1);
    QCOMPARE(listed->channels()->count(), 3);
    QCOMPARE(listed->findChannel({}, second + 100)->status(), ChannelStatus::Ring);
    QCOMPARE(listed->findChannel({}, second + 100)->phoneDeviceId(), QStringLiteral("soft-1"));

    // An unlisted INVITE: a call of its own, ringing on the softphone.
    QSignalSpy announced(manager(), &calls::newIncomingCall);
    // The window is inactive while the INVITE arrives, as for a user working in another program,
    // and active again once the call is listed, so the later steps run under the usual condition.
    m_shell.windowActive = false;
    const int own = ring("Eve", "sip:400@h", "g-9", "ch-9");
    QTRY_COMPARE_WITH_TIMEOUT(callList().count(), 2, scaledMs(5000));
    m_shell.windowActive = true;
    const callPointer incoming = findCall(callList(), "g-9");
    QVERIFY(incoming);
    QCOMPARE(incoming->direction(), QStringLiteral("IN"));
    QCOMPARE(incoming->firstCallContact()->number(), QStringLiteral("400"));
    QCOMPARE(incoming->findChannel("ch-9", own + 100)->status(), ChannelStatus::Ring);
    QCOMPARE(announced.count(), 1);

    // Answered by the engine: its leg is up and active.
    m_fake->facade()->answer(own + 100);
    m_fake->onSipThread([&] { m_fake->engine()->setCallState(own, engine::callState::confirmed, 200); });
    QTRY_VERIFY_WITH_TIMEOUT(incoming->activeChannel(), scaledMs(5000));
    QCOMPARE(incoming->activeChannel()->status(), ChannelStatus::Up);

    // A hang-up of an id no listed call carries changes nothing; the
    // engine's end of its own call removes it.
    Q_EMIT m_fake->facade()->callHangup(142, false, false);
    // A change that must not come cannot be waited for, so everything is flushed before the count
    // is read. The id 142 would be slot 42, which no call here uses.
    settle();
    QCOMPARE(callList().count(), 2);
    m_fake->onSipThread([&] { m_fake->engine()->setCallState(own, engine::callState::disconnected, 200); });
    QTRY_COMPARE_WITH_TIMEOUT(callList().count(), 1, scaledMs(5000));
    QVERIFY(!findCall(callList(), "g-9"));

    // An outgoing call of the softphone: listed at once, the platform's
    // later record with its program call id merges into it.
    manager()->call("250");
    QTRY_COMPARE_WITH_TIMEOUT(callList().count(), 2, scaledMs(5000));
    // The platform's call keeps row 0 and the new one is added behind it. The row has no platform
    // id yet, so it is taken by position.
    const callPointer placed = callList().getAt(1).objectCast<zuv::call>();
    QCOMPARE(placed->direction(), QStringLiteral("OUT"));
    QCOMPARE(placed->firstCallContact()->number(), QStringLiteral("250"));
    const int placedId = placed->sipCallId();
    QVERIFY(placedId >= 100);
    // Held and resumed while only the softphone knows the call: no platform
    // answer to wait for, so the resume is not blocked.
    m_fake->onSipThread([&] { m_fake->engine()->setCallState(placedId - 100, engine::callState::confirmed, 200); });
    QTRY_VERIFY_WITH_TIMEOUT(placed->activeChannel(), scaledMs(5000));
    // Both toggles show at once in hold(), without waiting for an answer. On the engine the hold
    // is one setHold request and the resume a reinvite.
    placed->toggleHold();
    QVERIFY(placed->hold());
    QVERIFY(!placed->holdBlocked());
    placed->toggleHold();
    QVERIFY(!placed->hold());
    QTRY_COMPARE_WITH_TIMEOUT(engineRequests("setHold").size(), 1, scaledMs(5000));
    QTRY_VERIFY_WITH_TIMEOUT(!engineRequests("reinvite").isEmpty(), scaledMs(5000));
    QJsonObject listedLeg = leg("ch-20", 4, "soft-1");
    // The record has an id and a guid the program has never seen; the program call id is the only
    // thing it shares with the placed call. Without it the snapshot would add a third row.
    listedLeg.insert("pjsip_callid", placedId);
    QVERIFY(m_session.putCall(callWith(QJsonArray{listedLeg}, "OUT"), "g-20"));
    QCOMPARE(callList().count(), 2);
    QCOMPARE(findCall(callList(), "g-20"), placed);
}

// A SIP phone calls the softphone directly: its INVITE carries none of the
// platform's ids, and the platform lists the call with the INVITE's Call-ID.
// Whichever comes first, it is one call; answering it holds nothing, and
// hold and resume act on that call.
void tst_callsmanagerdial::directSipCallIsOneCall_data()
{
    QTest::addColumn<bool>("listedFirst");

    QTest::newRow("INVITE first") << false;
    QTest::newRow("listed first") << true;
}

void tst_callsmanagerdial::directSipCallIsOneCall()
{
    QFETCH(bool, listedFirst);

    QVERIFY(started());
    const QString dialog = QStringLiteral("8f3c1a9e@192.0.2.7");
    // Lists the call under one guid with one leg in the given state. Calling it again, as is done
    // after the answer, updates that call and does not add another.
    const auto listed = [&](int state) {
        QJsonObject softLeg = leg("ch-5", state, "soft-1");
        softLeg.insert("sip_callid", dialog);
        return m_session.putCall(callWith(QJsonArray{softLeg}), "g-5");
    };
    if (listedFirst)
        QVERIFY(listed(ChannelStatus::Ring));
    int slot = -1;
    m_fake->onSipThread([&] {
        slot = m_fake->engine()->incomingCall("Bob", "sip:300@192.0.2.7", {{"Call-ID", dialog}});
    });
    if (!listedFirst) {
        // Waits until the INVITE has its own row before the platform lists the call, otherwise the
        // "INVITE first" row could run in the other order. The row then has to turn into g-5 when
        // the record with the same Call-ID comes.
        QTRY_COMPARE_WITH_TIMEOUT(callList().count(), 1, scaledMs(5000));
        QVERIFY(listed(ChannelStatus::Ring));
    }
    QTRY_VERIFY_WITH_TIMEOUT(findCall(callList(), "g-5") && findCall(callList(), "g-5")->findChannel({}, slot + 100), scaledMs(5000));
    const callPointer joined = findCall(callList(), "g-5");
    settle();
    QCOMPARE(callList().count(), 1);
    // One leg with both identities: the platform's ch-5 and the softphone's slot plus 100. Two
    // legs here would mean that the two descriptions were put side by side instead of merged.
    QCOMPARE(joined->channels()->count(), 1);
    QCOMPARE(joined->findChannel({}, slot + 100)->id(), QStringLiteral("ch-5"));

    // Answered from its row: the engine answers, then the platform lists the leg up.
    joined->answer();
    QTRY_COMPARE_WITH_TIMEOUT(engineRequests("answer").size(), 2, scaledMs(5000)); // 180, then 200
    m_fake->onSipThread([&] { m_fake->engine()->setCallState(slot, engine::callState::confirmed, 200); });
    QTRY_VERIFY_WITH_TIMEOUT(joined->activeChannel(), scaledMs(5000));
    QVERIFY(listed(ChannelStatus::Up));
    settle();
    QCOMPARE(callList().count(), 1);
    QCOMPARE(joined->activeChannel()->sipCallId(), slot + 100);
    // If the platform's leg and the engine's leg were taken for two calls on one device, answering
    // one would put the other on hold. No hold may be shown or asked of the engine.
    QVERIFY(!joined->hold());
    QVERIFY(engineRequests("setHold").isEmpty());
    // Selecting the call may have made its audio the active one already.
    const qsizetype reinvites = engineRequests("reinvite").size();

    joined->toggleHold();
    QTRY_VERIFY_WITH_TIMEOUT(joined->hold(), scaledMs(5000));
    QCOMPARE(engineRequests("setHold").size(), 1);
    joined->toggleHold();
    QTRY_VERIFY_WITH_TIMEOUT(!joined->hold(), scaledMs(5000));
    // Counted from the number taken before the hold, so exactly one further request is allowed for
    // the resume, whatever came earlier.
    QTRY_COMPARE_WITH_TIMEOUT(engineRequests("reinvite").size(), reinvites + 1, scaledMs(5000));
    settle();
    QCOMPARE(engineRequests("setHold").size(), 1);
    QCOMPARE(callList().count(), 1);
}

void tst_callsmanagerdial::phoneDeviceChoice_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QJsonArray>("first");
    // The reply of a second start of the same manager. An empty array means that there is no
    // second start.
    QTest::addColumn<QJsonArray>("then");
    QTest::addColumn<QString>("selected");

    // Without a SIP entry there is nothing to fall back on, so when the selected desk-2 leaves
    // this list the selection has to become empty and not move to desk-1.
    const QJsonArray desks{device("desk-1", "PHONE"), device("desk-2", "PHONE")};
    QTest::newRow("remembered device") << "desk-2" << devices << QJsonArray() << "desk-2";
    QTest::newRow("none remembered: the first softphone") << "" << devices << QJsonArray() << "soft-1";
    QTest::newRow("remembered one gone: the first softphone") << "desk-9" << devices << QJsonArray() << "soft-1";
    QTest::newRow("lower-case sip is no softphone")
        << "" << QJsonArray{device("desk-1", "PHONE"), device("soft-2", "sip")} << QJsonArray() << "";
    QTest::newRow("not an array") << "desk-1" << QJsonArray() << QJsonArray() << "";
    // The selected device is always one of the list.
    QTest::newRow("selected device leaves the list, no softphone")
        << "desk-2" << desks << QJsonArray{device("desk-1", "PHONE")} << "";
    QTest::newRow("selected device leaves the list: the softphone")
        << "desk-2" << desks << QJsonArray{device("desk-1", "PHONE"), device("soft-1", "SIP")} << "soft-1";
}

void tst_callsmanagerdial::phoneDeviceChoice()
{
    QFETCH(QString, remembered);
    QFETCH(QJsonArray, first);
    QFETCH(QJsonArray, then);
    QFETCH(QString, selected);

    // Set before the start, as the remembered id is looked for when the device list arrives.
    m_shared->setSelectedPhoneDeviceId(remembered);
    QVERIFY(started(first));
    if (!then.isEmpty())
        QVERIFY(started(then));
    const zuv::list& listed = phoneDevices();
    const zuv::listItem* chosen = m_feature->selectedPhoneDevice();
    QCOMPARE(chosen ? chosen->id() : QString(), selected);
    // Compares the object and not just the id: after the list was rebuilt, a device kept from the
    // old list would have the right id but would no longer be a row.
    if (chosen)
        QCOMPARE(listed.getById(selected).data(), chosen);
    // The choice is remembered; a start without any choice keeps the old one.
    QCOMPARE(m_shared->selectedPhoneDeviceId(), m_deviceChanges > 0 ? selected : remembered);
}

void tst_callsmanagerdial::callerIdChoice_data()
{
    QTest::addColumn<QString>("nextCall");
    QTest::addColumn<QString>("forced");
    QTest::addColumn<QString>("preselected");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("previousAfter");
    QTest::addColumn<QString>("forcedAfter");

    // A selection already made wins, then the next-call id, then the forced id. An id that is in
    // no row of the list is passed over, so n-9 as next-call id gives way to the forced n-3.
    QTest::newRow("next-call id first") << "n-2" << "n-3" << "" << "" << "" << QJsonObject() << "n-2" << "" << "n-3";
    QTest::newRow("forced id when no next-call id") << "n-9" << "n-3" << "" << "" << "" << QJsonObject() << "n-3" << ""
                                                    << "n-3";
    QTest::newRow("a selection is kept") << "n-2" << "" << "n-1" << "" << "" << QJsonObject() << "n-1" << "" << "";
    QTest::newRow("forced id of no number: none, stored as 0")
        << "" << "" << "n-1" << "" << "userUpdate" << QJsonObject{{"id", "7"}, {"force_callerid_pbx_did_id", "n-9"}}
        << "" << "" << "0";
    // The user id comes as a number here and as text in the other rows; both must match the
    // signed-in user 7.
    QTest::newRow("forced id of a number") << "" << "" << "n-1" << "" << "userUpdate"
                                           << QJsonObject{{"id", 7}, {"force_callerid_pbx_did_id", "n-3"}} << "n-3"
                                           << "" << "n-3";
    QTest::newRow("another user's update") << "" << "" << "n-1" << "" << "userUpdate"
                                           << QJsonObject{{"id", "8"}, {"force_callerid_pbx_did_id", "n-3"}} << "n-1"
                                           << "" << "";
    // The number in use, n-1, is expected as the previous one afterwards, so that it can come
    // back. The event with an empty number id ends the next-call choice: it selects the previous
    // number and clears it, or selects none if there was no previous.
    QTest::newRow("next call set") << "" << "" << "n-1" << "n-1" << "nextCall"
                                   << QJsonObject{{"pbx_user_id", "7"}, {"pbx_did_id", "n-2"}} << "n-2" << "n-1" << "";
    QTest::newRow("next call of no number") << "" << "" << "n-1" << "" << "nextCall"
                                            << QJsonObject{{"pbx_user_id", "7"}, {"pbx_did_id", "n-9"}} << "n-1" << ""
                                            << "";
    QTest::newRow("next call over: the previous again")
        << "" << "" << "n-2" << "n-1" << "nextCall" << QJsonObject{{"pbx_user_id", "7"}, {"pbx_did_id", ""}} << "n-1"
        << "" << "";
    QTest::newRow("next call over without a previous: none")
        << "" << "" << "n-2" << "" << "nextCall" << QJsonObject{{"pbx_user_id", "7"}, {"pbx_did_id", ""}} << "" << ""
        << "";
}

void tst_callsmanagerdial::callerIdChoice()
{
    QFETCH(QString, nextCall);
    QFETCH(QString, forced);
    QFETCH(QString, preselected);
    QFETCH(QString, previous);
    QFETCH(QString, event);
    QFETCH(QJsonObject, payload);
    QFETCH(QString, selected);
    QFETCH(QString, previousAfter);
    QFETCH(QString, forcedAfter);

    // Set before the start, since the ids are read when the list of numbers arrives.
    m_own->setNextCallCallerId(nextCall);
    m_own->setForcedCallerId(forced);
    const QJsonArray numbers{QJsonObject{{"id", "n-1"}}, QJsonObject{{"id", "n-2"}}, QJsonObject{{"id", "n-3"}}};
    // The object is deliberately not a row of the list; it only shares the id with one. The start
    // has to keep that choice although the rows were made anew.
    if (!preselected.isEmpty()) {
        // Chosen earlier, from a list since rebuilt.
        auto earlier = QSharedPointer<entryDouble>::create();
        earlier->setId(preselected);
        m_feature->setSelectedOutgoingNumber(earlier);
    }
    QVERIFY(started(devices, softphoneAccount, numbers));
    // Only possible after started(), because the previous number is taken from the rows it has
    // just built.
    if (!previous.isEmpty())
        m_feature->setPreviousSelectedOutgoingNumber(callerIds().getById(previous));
    // The signal is emitted directly instead of being pushed by the platform, so the results are
    // read right after it without a wait.
    if (event == QLatin1String("userUpdate"))
        Q_EMIT m_session.events->userUpdateEvent(payload);
    else if (event == QLatin1String("nextCall"))
        Q_EMIT m_session.events->calleridNextCallEvent(payload);

    const zuv::listItem* number = m_feature->selectedOutgoingNumber();
    const zuv::listItem* previousNumber = m_feature->previousSelectedOutgoingNumber();
    QCOMPARE(number ? number->id() : QString(), selected);
    QCOMPARE(previousNumber ? previousNumber->id() : QString(), previousAfter);
    // An empty expectation means that the forced id is to stay as the row set it; "0" is the
    // stored form of a forced id that matches no number.
    QCOMPARE(m_own->forcedCallerId(), forcedAfter.isEmpty() ? forced : forcedAfter);
}

// The softphone ends its leg of a call the platform still lists: the row
// goes and comes back with the next snapshot. The hang-up automation and
// the CRM hook run once for the call, not once per row.
void tst_callsmanagerdial::endOfCallRunsOnce()
{
    auto rule = QSharedPointer<zuvPref::autom>::create();
    rule->setActionType(2);
    // The placeholder is replaced by the other side's number, so a run for this call copies "hung
    // up 0701". Each change of the clipboard is recorded, so a second run with the same text would
    // show as a second entry.
    rule->setClipboardContentTemplate("hung up $(REMOTE_NUMBER)");
    rule->setTriggerOnAllPhoneDevices(true);
    rule->setTriggerOnHangupCall(true);
    m_local->automations()->append(rule);
    QStringList copied;
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [&copied] { copied << QGuiApplication::clipboard()->text(); });
    int adopted = 0;
    // Connects to each call as its row appears. When g-1 is listed a second time its row may hold
    // another object, and a signal from that one has to be counted as well.
    connect(&callList(), &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int) {
        const auto item = callList().getAt(first).objectCast<zuv::call>();
        connect(item.data(), &zuv::call::adopted, this, [&adopted] { ++adopted; });
    });
    QVERIFY(started());

    const QJsonObject record = callWith(QJsonArray{leg("ch-1", 6), leg("ch-2", 5, "soft-1")});
    QVERIFY(m_session.putCall(record, "g-1"));
    const int slot = ring("Ada", "sip:0701@h", "g-1", "ch-2");
    QTRY_VERIFY_WITH_TIMEOUT(findCall(callList(), "g-1")->findChannel({}, slot + 100), scaledMs(5000));
    // Only the softphone's side ends here and the platform still has g-1 in its list. The row goes
    // and the automation runs now, which is the one run this call is allowed.
    m_fake->onSipThread([&] { m_fake->engine()->setCallState(slot, engine::callState::disconnected, 486); });
    QTRY_COMPARE_WITH_TIMEOUT(callList().count(), 0, scaledMs(5000));
    QCOMPARE(copied, QStringList{"hung up 0701"});

    // Listed again, then ended by the platform.
    QVERIFY(m_session.putCall(with(record, "did", "0800"), "g-1"));
    QCOMPARE(callList().count(), 1);
    QVERIFY(m_session.pushed([&] { return m_platform.endCall("g-1") >= 0; }));
    QCOMPARE(callList().count(), 0);
    // The platform's end of the relisted call adds nothing: still one copy and one adopted signal
    // for g-1, although its row was removed twice.
    QCOMPARE(copied, QStringList{"hung up 0701"});
    QCOMPARE(adopted, 1);

    // Another call still runs its own.
    QVERIFY(m_session.putCall(record, "g-2"));
    QVERIFY(m_session.pushed([&] { return m_platform.endCall("g-2") >= 0; }));
    QCOMPARE(copied, (QStringList{"hung up 0701", "hung up 0701"}));
    QCOMPARE(adopted, 2);
}

// The platform ends a listed call whose INVITE rings or talks on the
// softphone (its CANCEL matched no INVITE): the engine's call ends too, so
// that it holds no slot and turns no caller away. A softphone call the
// platform never listed goes on.
void tst_callsmanagerdial::platformEndsTheSoftphoneLeg_data()
{
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("byeFirst");
    QTest::newRow("ringing") << false << false;
    QTest::newRow("in conversation") << true << false;
    QTest::newRow("the far end's BYE within the grace") << true << true;
}

void tst_callsmanagerdial::platformEndsTheSoftphoneLeg()
{
    QFETCH(bool, answered);
    QFETCH(bool, byeFirst);
    QVERIFY(started());
    QVERIFY(m_session.putCall(callWith(QJsonArray{leg("ch-2", 5, "soft-1")}), "g-1"));
    const int slot = ring("Ada", "sip:0701@h", "g-1", "ch-2");
    QTRY_VERIFY_WITH_TIMEOUT(findCall(callList(), "g-1")->findChannel({}, slot + 100), scaledMs(5000));
    if (answered) {
        m_fake->facade()->answer(slot + 100);
        m_fake->onSipThread([&] { m_fake->engine()->setCallState(slot, engine::callState::confirmed, 200); });
        QTRY_VERIFY_WITH_TIMEOUT(findCall(callList(), "g-1")->activeChannel(), scaledMs(5000));
    }
    // Empty ids make this a call the platform never listed. It rings beside g-1 and shows that
    // only the leg of the ended call is hung up.
    const int direct = ring("Bo", "sip:0702@h", QString(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(callList().count(), 2, scaledMs(5000));

    QVERIFY(m_session.pushed([&] { return m_platform.endCall("g-1") >= 0; }));
    settle();
    // The far end's BYE has a moment to end it first.
    QVERIFY(engineCalls("hangup").isEmpty());
    if (byeFirst)
        m_fake->onSipThread([&] { m_fake->engine()->setCallState(slot, engine::callState::disconnected, 200); });
    settle();
    // Takes the clock past the grace period. If the BYE came first there must be no hang-up at
    // all; otherwise exactly one, for g-1's slot and with status 0, as in "0 0" for slot 0.
    m_time.advance(3000);
    settle();
    QCOMPARE(engineCalls("hangup"), byeFirst ? QStringList() : QStringList{QStringLiteral("%1 0").arg(slot)});
    QCOMPARE(callList().count(), 1);
    QCOMPARE(callList().getAt(0).objectCast<zuv::call>()->sipCallId(), direct + 100);
}

void tst_callsmanagerdial::answerBeforeTheInvite_data()
{
    QTest::addColumn<QString>("invitedChannel");
    // Both rows use the guid of the listed call. In the second the leg is unknown, so the pending
    // answer has to be found through the call and not through the leg it was pressed for.
    QTest::newRow("the INVITE names the listed leg") << "ch-2";
    QTest::newRow("the INVITE names another leg") << "ch-7";
}

// Answer pressed while the platform lists a call ringing on the softphone
// whose INVITE has not come yet: the platform is not asked to answer it and
// nothing shows the call as talking; the INVITE, once it comes, is answered.
void tst_callsmanagerdial::answerBeforeTheInvite()
{
    QFETCH(QString, invitedChannel);
    QVERIFY(started());
    QVERIFY(m_session.putCall(callWith(QJsonArray{leg("ch-1", 5), leg("ch-2", 5, "soft-1")}), "g-1"));
    const callPointer listed = findCall(callList(), "g-1");
    QVERIFY(listed);
    // The record starts empty just before the answer is pressed, so any channel request found
    // later was caused by it.
    QVERIFY(m_platform.clearRequests());

    listed->answer();
    // Lets time pass between the press and the INVITE: neither the wait itself nor a timer may
    // turn the answer into a platform request or start the talk time.
    m_time.advance(2500);
    settle();
    QCOMPARE(posts("/v1/channel"), QStringList());
    QVERIFY(!listed->activeChannel());
    QCOMPARE(listed->talktime(), 0);

    const int slot = ring("Ada", "sip:0701@h", "g-1", invitedChannel);
    // The ringing reply comes first and the 200 follows without a second press. Comparing the
    // whole list also rules out a second answer to the same INVITE.
    QTRY_COMPARE_WITH_TIMEOUT(engineCalls("answer"),
                              (QStringList{QStringLiteral("%1 180").arg(slot), QStringLiteral("%1 200").arg(slot)}),
                              5000);
    m_fake->onSipThread([&] { m_fake->engine()->setCallState(slot, engine::callState::confirmed, 200); });
    QTRY_VERIFY_WITH_TIMEOUT(listed->activeChannel(), scaledMs(5000));
    QCOMPARE(listed->activeChannel()->sipCallId(), slot + 100);
    // Asked again at the end, since the arrival of the INVITE could have sent the answer to the
    // platform as well as to the engine.
    QCOMPARE(posts("/v1/channel"), QStringList());
}

// The clipboard used in endOfCallRunsOnce() needs a GUI application, which this macro creates when
// the target is built with Qt's GUI module. The moc file is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_callsmanagerdial)
#include "tst_callsmanagerdial.moc"
