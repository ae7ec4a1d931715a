// Headsets end to end: the headsets manager as the application wires it
// starts the real bridge program of a family, whose stand-in kit a headset
// is attached to and pressed through the kit's control socket (Poly: a
// headset simheadset simulates for hidlink, driven the same way). sipp calls
// alice through kamailio, the softphone runs on liblinphone, and the call
// rings on the headset, whose buttons answer, mute and end it in the
// program; a Yealink headset's keypad dials. The bridge ends when the
// program that supervises it dies.
#include "tests/bridges/kitcontrolclient.h"
#include "tests/hidlink/simheadset/simheadsetprogram.h"
#include "tests/sip/headsetpeers.h"
#include "tests/sip/headsetrig.h"
#include "tests/support/fakesipfacade.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>

#include <csignal>
#include <cstdio>

using namespace zuv;
using namespace peerFixture;

namespace {

// Set in the environment of a child run of this test that only owns a
// headsets manager with the EPOS bridge, so that the test can kill it.
const char* const ownerRole = "ZUV_TEST_HEADSET_OWNER";
const QString headsetName = QStringLiteral("Test Headset");

// Where the stand-in kit of vendor serves its control, as the bridge
// started with this environment finds it.
QString kitControlPath(const QString& vendor)
{
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/zuv-kit-") + vendor;
}

QByteArray order(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject press(const char* button)
{
    return {{QStringLiteral("op"), QStringLiteral("press")}, {QStringLiteral("button"), QLatin1String(button)},
            {QStringLiteral("value"), true}};
}

// The headset a case drives, through a control that takes the stand-in
// kits' orders: a stand-in kit's own, reached once its bridge started the kit
// for its client; or simheadset's, whose simulated Poly headset hidlink finds
// in the folder ZUV_HIDLINK_SIMULATOR names.
class testHeadset
{
public:
    // vendor: the name the stand-in kit serves its control under; empty for
    // the simulated headset.
    explicit testHeadset(QString vendor)
        : m_vendor(std::move(vendor))
    {
    }

    ~testHeadset()
    {
        if (simulated())
            qunsetenv("ZUV_HIDLINK_SIMULATOR");
    }

    // Before the bridge starts: the simulated headset is plugged in already.
    bool prepare()
    {
        if (!simulated())
            return true;
        if (!m_simulator.start(1))
            return false;
        qputenv("ZUV_HIDLINK_SIMULATOR", QFile::encodeName(m_simulator.folder()));
        return true;
    }

    // Once the bridge has its client: plugged into the kit.
    bool plugIn()
    {
        return simulated()
            || (m_kit.connectTo(kitControlPath(m_vendor), scaledMs(headsetRig::waitMs))
                && ok({{QStringLiteral("op"), QStringLiteral("attach")}, {QStringLiteral("id"), 1},
                       {QStringLiteral("name"), headsetName}}));
    }

    bool ok(const QJsonObject& command)
    {
        const QJsonObject answer = simulated() ? m_simulator.ask(command) : m_kit.ask(order(command));
        if (!answer.value(QStringLiteral("ok")).toBool())
            qWarning() << "the headset's control refused" << command << "with" << answer;
        return answer.value(QStringLiteral("ok")).toBool();
    }

    // Waits until the headset shows what its bridge set.
    bool waitForShown(const char* what, bool value)
    {
        return QTest::qWaitFor([&] { return shown().value(QLatin1String(what)).toBool() == value; },
                               scaledMs(headsetRig::waitMs));
    }

private:
    bool simulated() const { return m_vendor.isEmpty(); }
    QJsonObject shown() { return simulated() ? m_simulator.state(1) : m_kit.devices().first().toObject(); }

    const QString m_vendor;
    kitControlClient m_kit;
    simHeadsetProgram m_simulator;
};

// A process that is gone, or dead and waiting to be reaped.
bool ended(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// The children of a process, from every one of its threads.
QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks.filePath(task) + QStringLiteral("/children"));
        if (!list.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& child : list.readAll().simplified().split(' ')) {
            if (!child.isEmpty())
                children.append(child.toLongLong());
        }
    }
    return children;
}

// The child's part: the manager on the fake engine, the EPOS bridge
// connected; "ready" on its output, then it runs until it is killed.
int runOwner()
{
    fakeSipFacade fake;
    if (!fake.start())
        return 2;
    headsetRig rig(fake.facade(), {{HeadsetType::Epos, QStringLiteral(ZUV_TEST_HSBRIDGE1)}});
    rig.choose(HeadsetType::Epos);
    rig.signIn();
    if (!rig.connectProgram(HeadsetType::Epos))
        return 3;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return QCoreApplication::exec();
}

} // namespace

class tst_headsetsend2end : public QObject
{
    Q_OBJECT

private:
    // Short, so that socket paths stay within the system's limit.
    QTemporaryDir m_runtime;

    // The user chose the family of type and signed in, its bridge is
    // connected and the headset plugged in.
    [[nodiscard]] static bool plugIn(headsetRig& rig, HeadsetType::Enum type, testHeadset& headset)
    {
        rig.choose(type);
        rig.signIn();
        return rig.connectProgram(type) && headset.plugIn()
            && rig.waitForLog(QStringLiteral("headset connected: ") + headsetDisplayName(type));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    // Each family: its type, its bridge program and the name its stand-in
    // kit serves its control under (none: the simulated Poly headset).
    void headsetTakesACall_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("vendor");
        QTest::newRow("EPOS") << int(HeadsetType::Epos) << QStringLiteral(ZUV_TEST_HSBRIDGE1) << QStringLiteral("epos");
        QTest::newRow("Jabra") << int(HeadsetType::Jabra) << QStringLiteral(ZUV_TEST_HSBRIDGE2) << QStringLiteral("jabra");
        QTest::newRow("Yealink") << int(HeadsetType::Yealink) << QStringLiteral(ZUV_TEST_HSBRIDGE3) << QStringLiteral("yealink");
        QTest::newRow("Poly") << int(HeadsetType::Poly) << QStringLiteral(ZUV_TEST_HSBRIDGE4) << QString();
    }

    void headsetTakesACall()
    {
        QFETCH(int, family);
        QFETCH(QString, program);
        QFETCH(QString, vendor);
        const auto type = HeadsetType::Enum(family);
        testHeadset headset(vendor);
        QVERIFY(headset.prepare());
        headsetPeers peers;
        QVERIFY(peers.start());
        headsetRig rig(peers.softphone.get(), {{type, program}});
        rig.audio()->setPlayJabraRingTone(true);

        QSignalSpy connectedChanged(rig.manager.get(), &headsetsManager::isHeadsetConnectedChanged);
        QVERIFY(plugIn(rig, type, headset));
        QVERIFY(rig.manager->isHeadsetConnected());

        QSignalSpy incoming(peers.softphone.get(), &sip::callIncoming);
        QSignalSpy answered(peers.softphone.get(), &sip::callAnswered);
        QSignalSpy muted(peers.softphone.get(), &sip::microphoneMuted);
        QSignalSpy hungUp(peers.softphone.get(), &sip::callHangup);
        sippProcess* caller = peers.callAlice();
        QVERIFY2(caller, qPrintable(peers.peers->errorString()));
        QVERIFY(incoming.wait(scaledMs(peerTimeoutMs)));
        const int callId = incoming.first().first().toInt();
        // Once the bridge knows of the call, the program lists and selects
        // it, as its call strip does.
        QVERIFY(rig.waitForLog(QStringLiteral("Set call incoming: %1").arg(callId)));
        auto call = QSharedPointer<selectedCallDouble>::create();
        call->setSipCallId(callId);
        rig.calls.append(call);
        rig.selection.call = call.data();
        rig.manager->selectedCallChanged();

        // It rings on the headset, whose answer button answers it in the program.
        QVERIFY(headset.waitForShown("ringer", true));
        QVERIFY(headset.ok(press("answer")));
        QVERIFY(answered.wait(scaledMs(peerTimeoutMs)));
        QCOMPARE(answered.first(), (QVariantList{callId, false}));
        QVERIFY(headset.waitForShown("hook", true));
        QVERIFY(headset.waitForShown("ringer", false));

        // Its mute button mutes the call in the program.
        QVERIFY(headset.ok(press("mute")));
        QVERIFY(muted.wait(scaledMs(peerTimeoutMs)));
        QCOMPARE(muted.first().first().toInt(), callId);
        QVERIFY(headset.waitForShown("mute", true));

        // Its hang-up button ends the call: the far end gets its BYE.
        QVERIFY(headset.ok(press("hangup")));
        QVERIFY(hungUp.wait(scaledMs(peerTimeoutMs)));
        QCOMPARE(hungUp.first(), (QVariantList{callId, false, false}));
        QVERIFY2(caller->waitForFinished() && caller->succeeded(), qPrintable(caller->report()));
        QVERIFY(headset.waitForShown("hook", false));

        // Unplugged: the program hears of it.
        QVERIFY(headset.ok({{QStringLiteral("op"), QStringLiteral("detach")}, {QStringLiteral("id"), 1}}));
        QVERIFY(rig.waitForLog(QStringLiteral("headset removed: ") + headsetDisplayName(type)));
        QVERIFY(!rig.manager->isHeadsetConnected());
        QVERIFY(!connectedChanged.isEmpty());
    }

    // Keys typed on a Yealink headset, then its hook lifted: the program
    // dials them.
    void keypadDials()
    {
        headsetPeers peers;
        QVERIFY(peers.start());
        headsetRig rig(peers.softphone.get(), {{HeadsetType::Yealink, QStringLiteral(ZUV_TEST_HSBRIDGE3)}});
        testHeadset headset(QStringLiteral("yealink"));
        QVERIFY(plugIn(rig, HeadsetType::Yealink, headset));
        QSignalSpy dialled(peers.softphone.get(), &sip::callInitialized);
        const QString number = QStringLiteral("*5551234#");
        for (const QChar key : number)
            QVERIFY(headset.ok({{QStringLiteral("op"), QStringLiteral("key")}, {QStringLiteral("key"), QString(key)}}));
        QVERIFY(headset.ok(press("answer")));
        QVERIFY(dialled.wait(scaledMs(peerTimeoutMs)));
        QCOMPARE(dialled.first().last().toString(), number);
    }

    // The program is killed, with no chance to stop its bridge: the bridge
    // ends all the same.
    void bridgeEndsWithTheProgram()
    {
        // A log of its own: the child's waits read only its own records.
        QTemporaryDir ownerData;
        QVERIFY(ownerData.isValid());
        QProcess owner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ownerRole), QStringLiteral("1"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), ownerData.path());
        owner.setProcessEnvironment(environment);
        owner.setProgram(QCoreApplication::applicationFilePath());
        owner.start();
        QVERIFY(owner.waitForStarted(scaledMs(headsetRig::waitMs)));
        QByteArray said;
        QVERIFY(QTest::qWaitFor(
            [&] {
                said += owner.readAllStandardOutput();
                return said.contains("ready\n") || owner.state() == QProcess::NotRunning;
            },
            scaledMs(60000)));
        QVERIFY2(owner.state() == QProcess::Running, owner.readAllStandardError().constData());

        kitControlClient kit;
        QVERIFY(kit.connectTo(kitControlPath(QStringLiteral("epos")), scaledMs(headsetRig::waitMs)));
        const QList<qint64> bridges = childrenOf(owner.processId());
        QCOMPARE(bridges.size(), 1);
        QVERIFY(!ended(bridges.first()));
        // A bridge left behind by a failure here goes with the test.
        const auto reap = qScopeGuard([&] {
            if (!ended(bridges.first()))
                ::kill(pid_t(bridges.first()), SIGKILL);
        });

        ::kill(pid_t(owner.processId()), SIGKILL);
        QVERIFY(owner.waitForFinished(scaledMs(headsetRig::waitMs)));
        QVERIFY(kit.closedByPeer());
        QVERIFY(QTest::qWaitFor([&] { return ended(bridges.first()); }, scaledMs(headsetRig::waitMs)));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(ownerRole))
        return runOwner();
    tst_headsetsend2end test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_headsetsend2end.moc"
