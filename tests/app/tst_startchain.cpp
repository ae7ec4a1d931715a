// What starts after a sign-in: the periodic save follows the login status,
// the three stages run in order against the platform stand-in (the
// registry's own directory load first, on a company of two entries), with
// recording managers in the places of those still to come, and the loading
// waits only for what the chain holds.
#include "app/models.h"
#include "app/modules.h"
#include "backend/services.h"
#include "contacts/contacts.h"
#include "contacts/contactsmodel.h"
#include "sip/sip.h"
#include "tests/backend/tst_signinrig.h"
#include "tests/support/endpointhandover.h"
#include "tests/support/fakeendpoint.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using zuv::AuthStatus;
using stage = zuv::startChain::stage;

namespace {

// A manager that notes when it starts; the test says when its data has come.
class recordingManager : public QObject
{
    Q_OBJECT

public:
    recordingManager(const QString& managerName, QStringList* startLog)
        : m_name(managerName)
        , m_log(startLog)
    {
    }

public Q_SLOTS:
    void init() { m_log->append(m_name); }

Q_SIGNALS:
    void loaded();

private:
    QString m_name;
    QStringList* m_log;
};

// An awaited stage that a case does not check.
constexpr int unchecked = -3;

} // namespace

class tst_startchain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void stagesRunInOrderOnEverySuccess();
    void failedDirectoryLoadEndsItsStage();
    void otherStatusOnlyStopsSaving();
    void softphoneStartsWithTheSignIn();
    void loadingWaitsForWhatTheChainHolds_data();
    void loadingWaitsForWhatTheChainHolds();

private:
    fakePlatformProcess m_platform;
};

// The services, the hub and the registry as the application builds them,
// on a clock of the test's own; a case adds recording managers to the chain.
struct chainRig
{
    manualClock time;
    zuv::services core{&time};
    zuv::models hub;
    zuv::sip facade{handOver(std::make_unique<fakeEndpoint>()), {}};
    zuv::modules registry{core, hub, facade};
    zuv::startChain& chain = registry.chain();
    QStringList started;
    recordingManager omnigroups{QStringLiteral("omnigroups"), &started};
    recordingManager calls{QStringLiteral("calls"), &started};
    recordingManager callFlowControl{QStringLiteral("callFlowControl"), &started};
    recordingManager sms{QStringLiteral("sms"), &started};
    // The save switch at each status, in order.
    QList<QPair<AuthStatus::Enum, bool>> saving;

    chainRig()
    {
        zuv::auth* login = registry.auth();
        QObject::connect(login, &zuv::auth::statusChanged, login,
                         [this, login] { saving.append({login->status(), core.settings()->autoSave()}); });
        core.start();
    }

    // Waits for the end of the directory load the sign-in started.
    bool directoryLoaded(QSignalSpy& loads, int count = 1)
    {
        return QTest::qWaitFor([&] { return loads.size() >= count; }, scaledMs(10000)) && loads.size() == count;
    }

    void addManagers()
    {
        chain.add(stage::directoryLoaded, &omnigroups);
        chain.add(stage::directoryLoaded, &calls);
        chain.add(stage::permissionsApplied, &callFlowControl);
        chain.add(stage::permissionsApplied, &sms);
    }

    bool signIn(const QString& password = signin::demoPassword)
    {
        registry.auth()->login(signin::demoUser, password);
        return QTest::qWaitFor([&] { return saving.size() >= 2; }, scaledMs(10000));
    }
};

void tst_startchain::initTestCase()
{
    QVERIFY(signin::startPlatform(m_platform));
}

// The sign-in's directory: the own user 4711 and a colleague.
void tst_startchain::init()
{
    QVERIFY(signin::freshStart(m_platform));
    const QJsonObject own{{"id", "4711"}, {"name", "Ada"}, {"extension", "101"}};
    const QJsonArray users{own, QJsonObject{{"id", "4712"}, {"name", "Bea"}, {"extension", "102"}}};
    QVERIFY(m_platform.setReply("GET", "/combifetch", {{"json", QJsonObject{{"user", own}, {"users", users}}}}));
    QVERIFY(m_platform.setReply("GET", "/user/contacts", {{"json", QJsonObject{{"contacts", QJsonArray()}}}}));
}

void tst_startchain::stagesRunInOrderOnEverySuccess()
{
    chainRig subject;
    subject.addManagers();
    QSignalSpy loads(subject.registry.directory()->contactsManager(), &zuv::contacts::initialized);
    const QStringList afterDirectory{"omnigroups", "calls"};
    const QStringList afterPermissions{"omnigroups", "calls", "callFlowControl", "sms"};
    const QString aclPath = QStringLiteral("/v1/user/4711/acl/permission");

    QVERIFY(subject.signIn());
    QCOMPARE(subject.saving, (QList<QPair<AuthStatus::Enum, bool>>{{AuthStatus::None, false}, {AuthStatus::Success, true}}));
    QCOMPARE(subject.started, QStringList());

    // The directory load ends its stage; the permissions request goes out
    // first, with the own user's id; the managers that need the permissions
    // wait for its reply.
    QVERIFY(subject.directoryLoaded(loads));
    QCOMPARE(subject.started, afterDirectory);
    QCOMPARE(subject.registry.directory()->ownUserBaseId(), QStringLiteral("4711"));
    QTRY_COMPARE(subject.started, afterPermissions);
    QCOMPARE(m_platform.requestsTo("GET", aclPath).size(), 1);
    zuv::permissions* acl = subject.core.permissions();
    QVERIFY(acl->smsEditorPermitted());
    QCOMPARE(acl->soundFilesPermission(), 7);
    QCOMPARE(acl->departmentPermission(QStringLiteral("12")), 6);

    // A second Success runs the whole chain again.
    subject.saving.clear();
    subject.started.clear();
    QVERIFY(subject.signIn());
    QCOMPARE(subject.saving, (QList<QPair<AuthStatus::Enum, bool>>{{AuthStatus::None, false}, {AuthStatus::Success, true}}));
    QVERIFY(subject.directoryLoaded(loads, 2));
    QTRY_COMPARE(subject.started, afterPermissions);
    QCOMPARE(m_platform.requestsTo("GET", aclPath).size(), 2);
}

// A failed directory load ends its stage as a load does: the managers after
// it start, and the loading is over.
void tst_startchain::failedDirectoryLoadEndsItsStage()
{
    QVERIFY(m_platform.setFailure("GET", "/user/contacts", 500));
    chainRig subject;
    subject.addManagers();
    QSignalSpy failed(subject.registry.directory()->contactsManager(), &zuv::contacts::loadFailed);

    QVERIFY(subject.signIn());
    QVERIFY(subject.chain.loading());
    QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty(); }, scaledMs(10000)));
    QCOMPARE(subject.started, (QStringList{"omnigroups", "calls"}));
    QTRY_COMPARE(subject.started, (QStringList{"omnigroups", "calls", "callFlowControl", "sms"}));
    QTRY_VERIFY(!subject.chain.loading());
    QVERIFY(m_platform.clearFailures());
}

// The directory load of the first sign-in ends only after the second,
// failed one: it starts nothing either.
void tst_startchain::otherStatusOnlyStopsSaving()
{
    QVERIFY(m_platform.setFailure("GET", "/user/contacts", 0, 3000));
    chainRig subject;
    QSignalSpy loads(subject.registry.directory()->contactsManager(), &zuv::contacts::initialized);
    subject.addManagers();
    QVERIFY(subject.signIn());
    subject.saving.clear();
    subject.started.clear();

    QVERIFY(subject.signIn(QStringLiteral("wrong password")));
    QCOMPARE(subject.saving,
             (QList<QPair<AuthStatus::Enum, bool>>{{AuthStatus::None, false}, {AuthStatus::CredentialsError, false}}));
    QVERIFY(subject.directoryLoaded(loads));
    QTest::qWait(0);
    QCOMPARE(subject.started, QStringList());
    QVERIFY(m_platform.clearFailures());
}

// The sign-in screen runs no softphone engine (nor loads its library); the
// sign-in starts it before the calls manager hands it the provisioned
// account, and a second sign-in in the same process keeps the one engine.
void tst_startchain::softphoneStartsWithTheSignIn()
{
    const QJsonObject provisioning{{"pbx_account_id", "101"}, {"hostname", "127.0.0.1"}, {"port", 5060},
                                   {"transport", "udp"},      {"srtp", "no"},            {"username", "101"},
                                   {"password", "secret"}};
    QVERIFY(m_platform.setReply(QStringLiteral("GET"), QStringLiteral("/user/provisioning"), {{"json", provisioning}}));
    chainRig subject;
    QSignalSpy initialized(&subject.facade, &zuv::sip::initialized);
    QSignalSpy created(&subject.facade, &zuv::sip::accountCreated);
    QList<zuv::SipError::Enum> errors;
    // The fake engine has no sound devices, which is told as a microphone error.
    QObject::connect(&subject.facade, &zuv::sip::error, &subject.facade, [&errors](zuv::SipError::Enum code) {
        if (code != zuv::SipError::Microphone)
            errors.append(code);
    });
    QTest::qWait(0);
    QVERIFY(!subject.facade.isStarted());

    QVERIFY(subject.signIn());
    QVERIFY(subject.facade.isStarted());
    // An account asked for before the engine's start would be refused.
    QTRY_COMPARE(created.size(), 1);
    QCOMPARE(initialized.size(), 1);
    QCOMPARE(errors, QList<zuv::SipError::Enum>());

    subject.saving.clear();
    QVERIFY(subject.signIn());
    QTest::qWait(0);
    QCOMPARE(initialized.size(), 1);
    QCOMPARE(errors, QList<zuv::SipError::Enum>());
}

void tst_startchain::loadingWaitsForWhatTheChainHolds_data()
{
    QTest::addColumn<bool>("managers");
    QTest::addColumn<bool>("reportingManager");
    // The stage awaited after the sign-in, after the directory load and
    // after the reporting manager's data (-1: none; unchecked: the registry's
    // queues may or may not have loaded by then).
    QTest::addColumn<QList<int>>("awaited");

    // The registry as the program builds it: the directory load, then the
    // queues' load; nothing needs the permissions.
    QTest::newRow("as built") << false << false << QList<int>{0, unchecked, unchecked};
    // The permissions reply starts managers: it is waited for.
    QTest::newRow("managers") << true << false << QList<int>{0, 1, 1};
    QTest::newRow("a manager with its data") << false << true << QList<int>{0, 1, unchecked};
}

void tst_startchain::loadingWaitsForWhatTheChainHolds()
{
    QFETCH(bool, managers);
    QFETCH(bool, reportingManager);
    QFETCH(QList<int>, awaited);
    chainRig subject;
    QSignalSpy loads(subject.registry.directory()->contactsManager(), &zuv::contacts::initialized);
    if (managers)
        subject.addManagers();
    recordingManager queues(QStringLiteral("queues"), &subject.started);
    if (reportingManager)
        subject.chain.add(stage::directoryLoaded, &queues, &recordingManager::loaded);
    auto awaitedNow = [&] {
        const int stageAwaited = subject.chain.awaitedStage();
        return subject.chain.loading() == (stageAwaited >= 0) ? stageAwaited : -2;
    };
    QVERIFY(!subject.chain.loading());

    QVERIFY(subject.signIn());
    QCOMPARE(awaitedNow(), awaited.at(0));
    QVERIFY(subject.directoryLoaded(loads));
    if (awaited.at(1) != unchecked)
        QCOMPARE(awaitedNow(), awaited.at(1));
    if (reportingManager)
        Q_EMIT queues.loaded();
    if (awaited.at(2) != unchecked)
        QCOMPARE(awaitedNow(), awaited.at(2));
    // What the permissions reply starts ends the loading in every case.
    QTRY_COMPARE(awaitedNow(), -1);

    // A failed sign-in ends it too; the next Success waits again.
    subject.saving.clear();
    QVERIFY(subject.signIn(QStringLiteral("wrong password")));
    QCOMPARE(awaitedNow(), -1);
    subject.saving.clear();
    QVERIFY(subject.signIn());
    QCOMPARE(awaitedNow(), awaited.at(0));
}

QTEST_MAIN(tst_startchain)
#include "tst_startchain.moc"
