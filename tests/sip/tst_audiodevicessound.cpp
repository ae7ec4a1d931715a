// The audio preferences with a real sound server: the softphone's engine on
// liblinphone and the system's outputs both list a PulseAudio of the test's
// own. Devices that come and go are refreshed once after they settle, a saved
// device is found again by its name, and the ring preview is heard on the
// chosen output.
#include "base/list.h"
#include "base/listproxy.h"
#include "backend/connectionmanager.h"
#include "settings/settings.h"
#include "sip/audiopreferences.h"
#include "sip/engine/linphoneendpoint.h"
#include "sip/sip.h"
#include "sip/wavplayer.h"
#include "tests/sip/audiolistening.h"
#include "tests/sip/engineconfig.h"
#include "tests/support/callselectiondouble.h"
#include "tests/support/endpointhandover.h"
#include "tests/support/manualclock.h"
#include "tests/support/pulseaudioprocess.h"
#include "tests/support/pulserecorder.h"

#include <QFile>
#include <QMediaDevices>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zuv;
using namespace audioListening;

namespace {

const QString login = QStringLiteral("ann@example.test");
const QString dockSink = QStringLiteral("dock");
const QString dockName = QStringLiteral("Dock");

std::function<bool(int)> flagFilter(const zuv::list& devices, const char* flag)
{
    return [&devices, flag](int row) { return devices.getAt(row)->property(flag).toBool(); };
}

// The list's item ids of the devices with that name.
QStringList idsNamed(const zuv::list& devices, const QString& name)
{
    QStringList ids;
    for (int row = 0; row < devices.count(); ++row) {
        if (devices.getAt(row)->property("name").toString() == name)
            ids.append(devices.getAt(row)->id());
    }
    return ids;
}

QString toneFile(const char* name)
{
    return qEnvironmentVariable("ZUV_TEST_SOURCE_DIR") + QStringLiteral("/assets/tones/") + QLatin1String(name);
}

} // namespace

class tst_audiodevicessound : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    pulseAudioProcess m_pulse;
    manualClock m_clock;
    manualClock m_connectionClock;
    std::unique_ptr<settings> m_store;
    std::unique_ptr<connectionManager> m_connection;
    std::unique_ptr<sip> m_sip;
    zuv::list m_audioDevices;
    zuv::list m_qtRingAudioDevices;
    listProxy m_inputs;
    listProxy m_outputs;
    callSelectionDouble m_noCall;
    std::unique_ptr<audioPreferences> m_prefs;
    std::unique_ptr<QSignalSpy> m_notices;
    std::unique_ptr<QSignalSpy> m_engineLists;

    // The preferences of a signed-in user, once the engine has listed its devices.
    [[nodiscard]] bool start(const QString& savedOutput)
    {
        m_store = std::make_unique<settings>();
        m_store->init(login, QString(), false);
        m_store->selectedUserLocal()->audio()->setOutputDeviceName(savedOutput);
        m_connection = std::make_unique<connectionManager>(nullptr, nullptr, nullptr, m_store.get(), nullptr,
                                                           &m_connectionClock);
        m_connection->setConnected(true);
        m_sip = std::make_unique<sip>(
            handOver(std::make_unique<engine::linphoneEndpoint>()),
            engineConfigIn(m_root.filePath(QString::fromLatin1(QTest::currentTestFunction())), QStringLiteral("Zuv")),
            engine::tlsSettings{}, std::make_shared<wavPlayer>());
        m_prefs = std::make_unique<audioPreferences>(
            m_sip.get(), m_connection.get(), m_store.get(),
            audioPreferences::deviceLists{&m_audioDevices, &m_inputs, &m_outputs, &m_qtRingAudioDevices},
            m_noCall, &m_clock);
        m_notices = std::make_unique<QSignalSpy>(m_prefs.get(), &audioPreferences::notificationRequested);
        m_sip->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("test"));
        m_engineLists = std::make_unique<QSignalSpy>(m_sip.get(), &sip::audioDevicesListRefreshed);
        return QTest::qWaitFor([this] { return m_sip->isInitialized() && engineListed(QStringLiteral("Headset")); },
                               scaledMs(peerFixture::peerTimeoutMs));
    }

    bool engineListed(const QString& name) const { return !idsNamed(m_audioDevices, name).isEmpty(); }

    // Waits until the system's outputs include the sink's description, or no longer do.
    bool systemLists(const QString& description, bool listed)
    {
        return QTest::qWaitFor(
            [&] {
                const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
                const bool found = std::any_of(outputs.begin(), outputs.end(), [&](const QAudioDevice& d) {
                    return d.description() == description;
                });
                return found == listed;
            },
            scaledMs(peerFixture::peerTimeoutMs));
    }

    // The engine's next device list, after every request made so far.
    bool nextEngineList()
    {
        const int before = int(m_engineLists->count());
        m_sip->refreshAudioDevices();
        return QTest::qWaitFor([&] { return m_engineLists->count() > before; }, scaledMs(peerFixture::peerTimeoutMs));
    }

    // The preferences notice the system's change within a quarter second
    // and refresh half a second later: the engine's list arrives then, not before.
    bool refreshAfterSettling()
    {
        const int before = int(m_engineLists->count());
        m_clock.advance(250);
        m_clock.advance(499);
        QCoreApplication::processEvents();
        if (m_engineLists->count() != before)
            return false;
        m_clock.advance(1);
        return QTest::qWaitFor([&] { return m_engineLists->count() > before; }, scaledMs(peerFixture::peerTimeoutMs));
    }

    QStringList noticeIds() const
    {
        QStringList ids;
        for (const QList<QVariant>& notice : *m_notices)
            ids.append(notice.at(0).toString());
        return ids;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + m_root.path() + "/no-bus"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_root.path());
        QVERIFY2(m_pulse.start(), qPrintable(m_pulse.errorString()));
        qputenv("PULSE_SERVER", m_pulse.serverAddress().toUtf8());
        QVERIFY2(m_pulse.addSink(QStringLiteral("headset"), QStringLiteral("Headset")), qPrintable(m_pulse.errorString()));
        QVERIFY2(m_pulse.addSink(QStringLiteral("speakers"), QStringLiteral("Speakers")),
                 qPrintable(m_pulse.errorString()));
        m_inputs.setSourceModel(&m_audioDevices);
        m_outputs.setSourceModel(&m_audioDevices);
        m_inputs.setFilterFunction(flagFilter(m_audioDevices, "isInput"));
        m_outputs.setFilterFunction(flagFilter(m_audioDevices, "isOutput"));
        // The system's device list must be the test's server, not the machine's.
        QVERIFY2(systemLists(QStringLiteral("Speakers"), true), "the system's outputs do not show the test's server");
    }

    void init() { QFile::remove(settings::localFilePath()); }

    void cleanup()
    {
        m_prefs.reset();
        m_notices.reset();
        m_engineLists.reset();
        m_sip.reset();
        m_connection.reset();
        m_store.reset();
        m_pulse.removeSink(dockSink);
        m_audioDevices.clear();
        m_qtRingAudioDevices.clear();
    }

    // A sink plugged in and out again: one refresh, 500 ms after the last change.
    void aBurstOfChangesRefreshesOnce()
    {
        QVERIFY(start(QString()));
        QVERIFY(nextEngineList());
        const int listsAtStart = int(m_engineLists->count());
        QVERIFY(m_pulse.addSink(dockSink, dockName));
        QVERIFY(systemLists(dockName, true));
        m_clock.advance(250);
        QVERIFY(m_pulse.removeSink(dockSink));
        QVERIFY(systemLists(dockName, false));
        // The removal starts the wait again.
        QVERIFY(refreshAfterSettling());
        QCOMPARE(m_engineLists->count(), listsAtStart + 1);
        m_clock.advance(2000);
        QVERIFY(nextEngineList());
        QCOMPARE(m_engineLists->count(), listsAtStart + 2);
        QCOMPARE(m_notices->count(), 0);
    }

    // The saved speaker, missing at start, is taken when it comes, given up
    // for the default when it goes and taken again by its name. Its return
    // is announced only once another device was announced in its place.
    void savedDeviceIsFoundAgainByName()
    {
        QVERIFY(start(dockName));
        const QString headset = idsNamed(m_audioDevices, QStringLiteral("Headset")).constFirst();
        QCOMPARE(QString::number(m_prefs->selectedOutputDeviceId()), headset);

        for (int round = 0; round < 2; ++round) {
            QVERIFY(m_pulse.addSink(dockSink, dockName));
            QVERIFY(systemLists(dockName, true));
            QVERIFY(refreshAfterSettling());
            QTRY_VERIFY(engineListed(dockName));
            const QString dock = idsNamed(m_audioDevices, dockName).constFirst();
            QCOMPARE(QString::number(m_prefs->selectedOutputDeviceId()), dock);
            QCOMPARE(noticeIds(), round == 0 ? QStringList() : QStringList({QStringLiteral("deviceOutput_") + dock}));
            if (round > 0) {
                const QVariantMap shown = m_notices->constLast().at(3).toJsonObject().toVariantMap();
                QCOMPARE(shown.value("headerText").toString(), QStringLiteral("Output device changed (saved)"));
                QCOMPARE(shown.value("subHeaderText").toString(), dockName);
            }
            m_notices->clear();

            QVERIFY(m_pulse.removeSink(dockSink));
            QVERIFY(systemLists(dockName, false));
            QVERIFY(refreshAfterSettling());
            QTRY_VERIFY(!engineListed(dockName));
            QCOMPARE(QString::number(m_prefs->selectedOutputDeviceId()), headset);
            QCOMPARE(noticeIds(), QStringList({QStringLiteral("deviceOutput_") + headset}));
            m_notices->clear();
        }
    }

    // The preview is heard on the ring output the user chose, not on the default.
    void ringPreviewPlaysOnTheChosenOutput()
    {
        QVERIFY(start(QString()));
        QTRY_VERIFY(!idsNamed(m_qtRingAudioDevices, QStringLiteral("Speakers")).isEmpty());
        m_prefs->qmlSetDefaultQtRingAudioDevice(idsNamed(m_qtRingAudioDevices, QStringLiteral("Speakers")).constFirst());
        pulseRecorder speakers;
        pulseRecorder headset;
        QVERIFY(speakers.start(m_pulse.serverAddress(), QStringLiteral("speakers.monitor")));
        QVERIFY(headset.start(m_pulse.serverAddress(), QStringLiteral("headset.monitor")));
        QVERIFY(heardEnough(speakers));

        m_prefs->qmlPlayRingTone(toneFile("callIncomingTone.wav"));
        QVERIFY(becomesLouderThan(speakers, audible));
        QTRY_VERIFY(m_prefs->isRingTonePlaying());
        QVERIFY(heardEnough(headset));
        QVERIFY2(headset.meanLevel() < silent, qPrintable(QString::number(headset.meanLevel())));
        m_prefs->qmlStopRingTone();
        QVERIFY(becomesSilent(speakers));
    }
};

QTEST_MAIN(tst_audiodevicessound)
#include "tst_audiodevicessound.moc"
