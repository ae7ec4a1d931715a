// The audio preferences on the SIP facade with the fake engine behind it: the
// device chosen by the saved name, the notices, the QML choices, the engine's
// tones and levels, the selected call, the missing user and the busy light.
#include "base/list.h"
#include "base/listproxy.h"
#include "base/timer.h"
#include "backend/connectionmanager.h"
#include "settings/settings.h"
#include "sip/audiodevice.h"
#include "sip/audiopreferences.h"
#include "sip/busylight.h"
#include "sip/calltones.h"
#include "sip/presenceentry.h"
#include "sip/sip.h"
#include "tests/support/callselectiondouble.h"
#include "tests/support/fakesipfacade.h"
#include "tests/support/logtail.h"
#include "tests/support/manualclock.h"
#include "tests/support/recordingbusylightbackend.h"

#include <QFile>
#include <QMutex>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zuv;
using engine::audioDevInfo;
using engine::callState;

namespace {

using deviceTable = std::vector<audioDevInfo>;

// The tone settings the worker hands on, in order.
class recordingTones : public callTones
{
public:
    // Only the part after the last slash is kept, so "/sounds/bells.wav" is recorded as "file ring
    // bells.wav" and the expected lines do not depend on the folder of the tone files.
    void setFile(tone kind, const QString& file) override
    {
        const QMutexLocker lock(&m_mutex);
        m_lines.append(QStringLiteral("file %1 %2").arg(name(kind), file.section(u'/', -1)));
    }
    void setEnabled(tone kind, bool yes) override
    {
        const QMutexLocker lock(&m_mutex);
        // The bool is written as a number, which gives lines such as "enabled ring 0" and "enabled
        // busy 1".
        m_lines.append(QStringLiteral("enabled %1 %2").arg(name(kind)).arg(yes));
    }
    // Hands out a copy taken under the lock, so a test can compare it while the worker may still
    // be adding lines.
    QStringList lines() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_lines;
    }

private:
    // Looks the name up by the numeric value of the tone, so the order of this list has to match
    // the enum in callTones: the value 2 gives "waiting". A new tone needs its entry here, or at()
    // is asked for an index past the end.
    static QString name(tone kind)
    {
        static const QStringList names = {QStringLiteral("ring"), QStringLiteral("ringing"), QStringLiteral("waiting"),
                                          QStringLiteral("disconnect"), QStringLiteral("busy")};
        return names.at(static_cast<int>(kind));
    }
    // Guards m_lines; mutable because lines() is const and still has to lock it.
    mutable QMutex m_mutex;
    QStringList m_lines;
};

// The own user's directory entry: only its presence matters here.
class ownUserDouble : public presenceEntry
{
    Q_OBJECT

public:
    bool parseFromJSON(const QJsonObject&) override { return true; }
    bool update(QSharedPointer<listItem>) override { return true; }
    ContactStatus::Enum status() const override { return m_status; }
    // The value is stored before the signal goes out, so a slot called directly already reads the
    // new status. The signal also goes out when the value stays the same.
    void setStatus(ContactStatus::Enum value)
    {
        m_status = value;
        Q_EMIT dataChanged();
    }

private:
    ContactStatus::Enum m_status = ContactStatus::Idle;
};

// Makes a filter that accepts the rows whose device has the named property set. The list is
// captured by reference and the flag as a bare pointer, so both must outlive the proxy that uses
// the filter; a string literal does for the flag.
std::function<bool(int)> flagFilter(const zuv::list& devices, const char* flag)
{
    return [&devices, flag](int row) { return devices.getAt(row)->property(flag).toBool(); };
}

const QString login = QStringLiteral("ann@example.test");

} // namespace

// Lets QTest hold a whole device table in one data column. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(deviceTable)

class tst_audiopreferences : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_systemConfig;
    std::shared_ptr<recordingTones> m_tones;
    std::unique_ptr<fakeSipFacade> m_fake;
    manualClock m_clock;
    std::unique_ptr<settings> m_store;
    std::unique_ptr<connectionManager> m_connection;
    // Feeds both proxies below. It is declared before them, and so destroyed after them, because
    // their filters keep a reference to it.
    zuv::list m_audioDevices;
    zuv::list m_qtRingAudioDevices;
    listProxy m_inputs;
    listProxy m_outputs;
    callSelectionDouble m_selection;
    recordingBusylightBackend::record m_lamps;
    std::unique_ptr<busylight> m_busylight;
    std::unique_ptr<audioPreferences> m_prefs;
    std::unique_ptr<QSignalSpy> m_notices;

    // The engine with these devices; its start is not awaited.
    void makeFacade(const deviceTable& devices, int defaultCapture, int defaultPlayback)
    {
        auto engine = std::make_unique<fakeEndpoint>();
        // The table is set before the engine is moved into the facade; from then on the tests
        // touch the engine only through onSipThread.
        engine->setAudioDevices(devices, defaultCapture, defaultPlayback);
        m_tones = std::make_shared<recordingTones>();
        engine::endpointConfig folders;
        folders.dataFolder = QStringLiteral("/data");
        m_fake = std::make_unique<fakeSipFacade>(std::move(engine), folders, m_tones);
    }

    // Returns false instead of using QVERIFY, which would leave only this helper and let the test
    // run on.
    [[nodiscard]] bool startEngine()
    {
        if (!m_fake->start())
            return false;
        m_fake->settle();
        return true;
    }

    // A store whose local and shared records belong to login, or where no
    // record is selected.
    void makeStore(bool selected)
    {
        // The store comes first, since the connection manager is handed a raw pointer to it.
        m_store = std::make_unique<settings>();
        if (selected) {
            m_store->init(login, QString(), false);
        } else {
            // init() has removed both settings files, so there is no record under this name and
            // the store is left without a selected user.
            m_store->selectUserLocal(QStringLiteral("nobody"));
            m_store->selectUserShared(QStringLiteral("nobody"));
        }
        m_connection = std::make_unique<connectionManager>(nullptr, nullptr, nullptr, m_store.get(), nullptr, &m_clock);
    }

    // Needs makeFacade() and makeStore() before it, as the preferences take raw pointers to what
    // they made. The tests call it before the engine starts, so the spy on the notices is already
    // listening when the first device list arrives.
    void makePreferences()
    {
        m_prefs = std::make_unique<audioPreferences>(
            m_fake->facade(), m_connection.get(), m_store.get(),
            audioPreferences::deviceLists{&m_audioDevices, &m_inputs, &m_outputs, &m_qtRingAudioDevices},
            m_selection, &m_clock);
        m_prefs->setBusylight(m_busylight.get());
        m_notices = std::make_unique<QSignalSpy>(m_prefs.get(), &audioPreferences::notificationRequested);
    }

    // Preferences of a signed-in user on a started engine with these devices.
    [[nodiscard]] bool start(const deviceTable& devices, int defaultCapture, int defaultPlayback,
                             const QString& savedInput = QString(), const QString& savedOutput = QString())
    {
        makeFacade(devices, defaultCapture, defaultPlayback);
        makeStore(true);
        // The saved names are written before the preferences exist and the engine starts last, so
        // its first device list is matched against them. Left empty, they name no device and the
        // engine's defaults are taken.
        audio()->setInputDeviceName(savedInput);
        audio()->setOutputDeviceName(savedOutput);
        m_connection->setConnected(true);
        makePreferences();
        if (!startEngine())
            return false;
        m_fake->settle();
        return true;
    }

    // Needs a selected user, as makeStore(true) leaves behind; there is no check for null.
    zuvPref::audio* audio() const { return m_store->selectedUserLocal()->audio(); }

    // The engine's default devices as the microphone tester opens them: "speaker microphone".
    QString engineDefaults()
    {
        // Switching the tester on makes the engine open its sound device, and the fake records
        // that request. An output of 2 and an input of 1 read back as "2 1".
        m_fake->facade()->setMicrophoneTesterEnabled(true);
        m_fake->facade()->setMicrophoneTesterEnabled(false);
        QString opened;
        // last() needs at least one such request. The result is returned right after this line, so
        // it relies on onSipThread coming back only once the lambda has run.
        m_fake->onSipThread([&] { opened = m_fake->engine()->requests(QStringLiteral("soundDeviceOpen")).last().argument; });
        return opened;
    }

    // The engine lists these devices now, and the preferences hear of it.
    void changeDevices(const deviceTable& devices, int defaultCapture, int defaultPlayback)
    {
        // The preferences hear of the new table through refreshAudioDevices(), so the table has to
        // be in place before that call.
        m_fake->onSipThread([&] { m_fake->engine()->setAudioDevices(devices, defaultCapture, defaultPlayback); });
        m_fake->facade()->refreshAudioDevices();
        m_fake->settle();
    }

    // An account, and an incoming call in conversation.
    void startCall()
    {
        m_fake->facade()->createAccount(QStringLiteral("sip.example.org"), QStringLiteral("ann"), QStringLiteral("secret"),
                             QString(), QStringLiteral("udp"), 5060);
        int slot = -1;
        m_fake->onSipThread([&] { slot = m_fake->engine()->incomingCall(QStringLiteral("Bob"), QStringLiteral("sip:200@sip.example.org")); });
        // The facade is given the slot raised by 100, while the engine's own functions go on using
        // the bare slot: a call in slot 0 is answered as 100.
        m_fake->facade()->answer(slot + 100);
        m_fake->onSipThread([&] {
            m_fake->engine()->setCallState(slot, callState::confirmed, 200);
            m_fake->engine()->setMediaState(slot, engine::mediaStatus::active);
            // Drops the requests made while setting up the call, so that levelRequests() later
            // shows only what came after it.
            m_fake->engine()->clearRequests();
        });
    }

    // "txLevel x" and "rxLevel y" requests since the last clear.
    QStringList levelRequests()
    {
        // Settles first, then reads and clears in one visit to the engine's thread, so the next
        // call reports only newer requests.
        m_fake->settle();
        QStringList lines;
        m_fake->onSipThread([&] {
            for (const QString& line : m_fake->engine()->requestLines()) {
                if (line.startsWith(QLatin1String("txLevel")) || line.startsWith(QLatin1String("rxLevel")))
                    lines.append(line);
            }
            m_fake->engine()->clearRequests();
        });
        return lines;
    }

    static QJsonObject noticeData(const QString& header, const QString& name)
    {
        return {{"itemId", ""},      {"headerText", header}, {"subHeaderText", name},
                {"iconName", "info.svg"}, {"buttonName", ""}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // No credential store answers here, whatever the machine runs.
        qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName("unix:path=" + m_systemConfig.path() + "/no-bus"));
        QVERIFY(m_systemConfig.isValid());
        // QSettings objects that already exist keep their path, so this is set before the first
        // store is made. The folder is new and empty, which keeps the machine's system-wide
        // settings out of the tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemConfig.path());
        m_inputs.setSourceModel(&m_audioDevices);
        m_outputs.setSourceModel(&m_audioDevices);
        m_inputs.setFilterFunction(flagFilter(m_audioDevices, "isInput"));
        m_outputs.setFilterFunction(flagFilter(m_audioDevices, "isOutput"));
    }

    void init()
    {
        // Saved names and switches would otherwise carry over from one test to the next. A file
        // that is not there only makes remove() return false, which is fine here.
        QFile::remove(settings::localFilePath());
        QFile::remove(settings::sharedFilePath());
        // Reset before the new busylight is made, because its backend counts openings and collects
        // reports in this same record.
        m_lamps = {};
        m_lamps.attached = 1;
        m_busylight = std::make_unique<busylight>(std::make_unique<recordingBusylightBackend>(m_lamps));
    }

    void cleanup()
    {
        // Users go before what they use: the preferences were given raw pointers to the facade,
        // the connection manager, the store and the busylight, and the connection manager one to
        // the store.
        m_notices.reset();
        m_prefs.reset();
        m_fake.reset();
        m_connection.reset();
        m_store.reset();
        m_busylight.reset();
        // QTest runs all test functions on one object, so the lists would keep their devices for
        // the next test.
        m_audioDevices.clear();
        m_qtRingAudioDevices.clear();
    }

    void savedNameChoosesDevice_data()
    {
        QTest::addColumn<deviceTable>("devices");
        QTest::addColumn<int>("defaultCapture");
        QTest::addColumn<int>("defaultPlayback");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("output");
        const deviceTable usual = {{0, "Built-in", 1, 2}, {1, "Headset", 1, 2}, {2, "Dock", 0, 2}};
        // Headset and Dock sit at 1 and 2 while both defaults are 0, so a default taken in place
        // of a saved device would show.
        QTest::newRow("saved names present") << usual << 0 << 0 << 1 << 2;
        QTest::newRow("saved names absent: defaults") << deviceTable{{0, "Built-in", 1, 2}, {1, "Speakers", 0, 2}}
                                                      << 0 << 1 << 0 << 1;
        // Input and output end on different values here, -1 and -2, though both defaults are given
        // as -1.
        QTest::newRow("no device at all") << deviceTable{} << -1 << -1 << -1 << -2;
        QTest::newRow("two with the saved name: the first")
            << deviceTable{{0, "Built-in", 1, 2}, {1, "Headset", 1, 0}, {2, "Headset", 1, 0}, {3, "Dock", 0, 2},
                           {4, "Dock", 0, 2}}
            << 0 << 0 << 1 << 3;
    }

    // At start-up the saved device is taken by its name, the engine gets it,
    // and nothing is announced.
    void savedNameChoosesDevice()
    {
        QFETCH(deviceTable, devices);
        QFETCH(int, defaultCapture);
        QFETCH(int, defaultPlayback);
        QFETCH(int, input);
        QFETCH(int, output);
        QVERIFY(start(devices, defaultCapture, defaultPlayback, QStringLiteral("Headset"), QStringLiteral("Dock")));

        QCOMPARE(m_audioDevices.count(), int(devices.size()));
        QCOMPARE(m_prefs->selectedInputDeviceId(), input);
        QCOMPARE(m_prefs->selectedOutputDeviceId(), output);
        // Asks the engine as well as the preferences: the first row must give "2 1", the row
        // without devices "-2 -1".
        QCOMPARE(engineDefaults(), QStringLiteral("%1 %2").arg(output).arg(input));
        QCOMPARE(m_notices->count(), 0);
        // The choice leaves the saved names alone.
        QCOMPARE(audio()->inputDeviceName(), QStringLiteral("Headset"));
    }

    // Not at start-up, but at the next change: the default that replaces a
    // missing device is announced once, with its name.
    void changedDeviceIsAnnouncedAfterTheFirstList()
    {
        QVERIFY(start({{0, "Built-in", 1, 2}, {1, "Headset", 1, 2}}, 1, 1, QStringLiteral("Headset"),
                      QStringLiteral("Headset")));
        QCOMPARE(m_prefs->selectedInputDeviceId(), 1);

        // Headset is gone, so input and output both fall back to device 0, each with its own
        // notice. The id of a notice ends in the new device number, as in "deviceInput_0".
        changeDevices({{0, "Built-in", 1, 2}}, 0, 0);
        QCOMPARE(m_prefs->selectedInputDeviceId(), 0);
        QCOMPARE(m_notices->count(), 2);
        QCOMPARE(m_notices->at(0), QVariantList({"deviceInput_0", "default", 7000,
                                                 noticeData("Input device changed (default)", "Built-in")}));
        QCOMPARE(m_notices->at(1), QVariantList({"deviceOutput_0", "default", 7000,
                                                 noticeData("Output device changed (default)", "Built-in")}));

        // The same list again changes nothing, nor does a device that moves
        // to another index; the saved one coming back is chosen again by its name.
        changeDevices({{0, "Built-in", 1, 2}}, 0, 0);
        QCOMPARE(m_notices->count(), 2);
        // Built-in moves from 0 to 1, so the selected id changes while the number of notices stays
        // at 2.
        changeDevices({{0, "USB", 1, 0}, {1, "Built-in", 1, 2}}, 1, 1);
        QCOMPARE(m_prefs->selectedInputDeviceId(), 1);
        QCOMPARE(m_notices->count(), 2);
        // The engine's default is 0, yet the saved Headset at 2 wins, and the header says
        // "(saved)" instead of "(default)". One notice each for input and output brings the count
        // from 2 to 4.
        changeDevices({{0, "Built-in", 1, 2}, {1, "USB", 1, 0}, {2, "Headset", 1, 2}}, 0, 0);
        QCOMPARE(m_prefs->selectedInputDeviceId(), 2);
        QCOMPARE(m_prefs->selectedOutputDeviceId(), 2);
        QCOMPARE(engineDefaults(), QStringLiteral("2 2"));
        QCOMPARE(m_notices->count(), 4);
        QCOMPARE(m_notices->at(2), QVariantList({"deviceInput_2", "default", 7000,
                                                 noticeData("Input device changed (saved)", "Headset")}));
    }

    // The engine numbers devices by position: the same microphone under a
    // new index is no change.
    void renumberedDeviceIsNotAnnounced()
    {
        QVERIFY(start({{0, "Built-in", 1, 2}}, 0, 0));
        changeDevices({{0, "USB", 0, 2}, {1, "Built-in", 1, 2}}, 1, 1);
        QCOMPARE(m_prefs->selectedInputDeviceId(), 1);
        QCOMPARE(m_notices->count(), 0);
    }

    // With the switch off nothing is announced; switched on, the next change
    // still counts as the first.
    void noticeSwitch()
    {
        makeStore(true);
        // start() makes its own store, so its steps are spelled out here: the switch has to be off
        // before the preferences see the first list.
        m_store->selectedUserShared()->notifications()->setAudioDevicesChanges(false);
        makeFacade({{0, "Built-in", 1, 2}}, 0, 0);
        m_connection->setConnected(true);
        makePreferences();
        QVERIFY(startEngine());
        changeDevices({{0, "Built-in", 1, 2}, {1, "Headset", 1, 2}}, 1, 1);
        QCOMPARE(m_prefs->selectedInputDeviceId(), 1);
        QCOMPARE(m_notices->count(), 0);

        m_store->selectedUserShared()->notifications()->setAudioDevicesChanges(true);
        // The input goes from Headset back to Built-in with the switch on, still without a notice,
        // because the lists that came while it was off did not count as the first. The change
        // after this one gives two.
        changeDevices({{0, "Built-in", 1, 2}}, 0, 0);
        QCOMPARE(m_prefs->selectedInputDeviceId(), 0);
        QCOMPARE(m_notices->count(), 0);
        changeDevices({{0, "Built-in", 1, 2}, {1, "Headset", 1, 2}}, 1, 1);
        QCOMPARE(m_notices->count(), 2);
    }

    // The page's choices: stored by name (input, output) or id (ring), unknown
    // ids and an engine not yet started change nothing.
    void qmlSetters()
    {
        makeFacade({{0, "Built-in", 1, 2}, {1, "Headset", 1, 2}}, 0, 0);
        makeStore(true);
        m_connection->setConnected(true);
        makePreferences();
        auto early = QSharedPointer<audioDevice>::create();
        // This device has the very id chosen below, so the choice is dropped because the engine is
        // not running and not because the id is unknown.
        early->parseFromJSON({{"id", 1}, {"name", "Headset"}, {"isInput", true}, {"isOutput", true}});
        m_audioDevices.append(early);
        m_prefs->qmlSetDefaultInputAudioDevice(QStringLiteral("1"));
        m_prefs->qmlSetDefaultOutputAudioDevice(QStringLiteral("1"));
        QCOMPARE(audio()->inputDeviceName(), QString());
        QCOMPARE(audio()->outputDeviceName(), QString());

        QVERIFY(startEngine());
        // Made after the start, so that a selection from the engine's first device list is not
        // counted.
        QSignalSpy inputChanged(m_prefs.get(), &audioPreferences::selectedInputDeviceIdChanged);
        m_prefs->qmlSetDefaultInputAudioDevice(QStringLiteral("7"));
        m_prefs->qmlSetDefaultOutputAudioDevice(QStringLiteral("7"));
        QCOMPARE(inputChanged.count(), 0);
        QCOMPARE(audio()->inputDeviceName(), QString());

        // The spy watches the input alone, so the two choices count once. What is saved is the
        // name found for id 1, "Headset".
        m_prefs->qmlSetDefaultInputAudioDevice(QStringLiteral("1"));
        m_prefs->qmlSetDefaultOutputAudioDevice(QStringLiteral("1"));
        QCOMPARE(inputChanged.count(), 1);
        QCOMPARE(audio()->inputDeviceName(), QStringLiteral("Headset"));
        QCOMPARE(audio()->outputDeviceName(), QStringLiteral("Headset"));
        QCOMPARE(m_prefs->selectedInputDeviceId(), 1);
        QCOMPARE(m_prefs->selectedOutputDeviceId(), 1);
        QCOMPARE(engineDefaults(), QStringLiteral("1 1"));

        // The ring device is saved as the number 1, whereas the Qt ring device below keeps its id
        // as text.
        m_prefs->qmlSetDefaultRingAudioDevice(QStringLiteral("1"));
        QCOMPARE(audio()->ringDeviceId(), 1);
        QCOMPARE(m_prefs->selectedRingDeviceId(), 1);
        m_prefs->qmlSetDefaultQtRingAudioDevice(QStringLiteral("sink-b"));
        QCOMPARE(audio()->qtRingDeviceId(), QStringLiteral("sink-b"));
        QCOMPARE(m_prefs->selectedQtRingDeviceId(), QStringLiteral("sink-b"));
    }

    // Tones, tone files and levels reach the engine once the user is
    // connected, in order, and follow later changes of the preferences.
    void engineFollowsThePreferences()
    {
        makeFacade({{0, "Built-in", 1, 2}}, 0, 0);
        makeStore(true);
        // These values are set while the user is not connected, so the checks below can tell that
        // connecting is what carries them to the engine.
        audio()->setPlayWaitingTone(false);
        audio()->setMicrophoneLevel(0.75);
        audio()->setSpeakerLevel(0.5);
        audio()->setRingToneSoundLevel(0.25);
        audio()->setRingToneFile(QStringLiteral("/sounds/bells.wav"));
        makePreferences();
        QVERIFY(startEngine());
        startCall();
        QVERIFY(m_tones->lines().isEmpty());

        m_connection->setConnected(true);
        m_fake->settle();
        // All five switches come before the five files. "enabled waiting 0" and "file ring
        // bells.wav" stem from the values set above.
        QCOMPARE(m_tones->lines(), QStringList({"enabled busy 1", "enabled ring 0", "enabled ringing 1",
                                                "enabled waiting 0", "enabled disconnect 1",
                                                "file waiting callWaitingTone.wav",
                                                "file disconnect callDisconnectTone.wav", "file ring bells.wav",
                                                "file ringing callOutgoingTone.wav", "file busy callBusyTone.wav"}));
        // The microphone level goes out as txLevel and the speaker level as rxLevel; both need the
        // call in conversation that startCall() left.
        QCOMPARE(levelRequests(), QStringList({"txLevel 0.75", "rxLevel 0.5"}));
        QCOMPARE(m_prefs->ringTonePreviewVolume(), 0.25f);

        audio()->setMicrophoneLevel(0.5);
        audio()->setSpeakerLevel(1.0);
        QCOMPARE(levelRequests(), QStringList({"txLevel 0.5", "rxLevel 1"}));
        audio()->setRingToneSoundLevel(0.5);
        QCOMPARE(m_prefs->ringTonePreviewVolume(), 0.5f);
        audio()->setPlayWaitingTone(true);
        audio()->setPlayDisconnectTone(false);
        audio()->setRingToneFile(QStringLiteral("/sounds/chime.wav"));
        m_fake->settle();
        // mid(10) skips the ten lines of the first connection, which leaves one line for each of
        // the three changes.
        QCOMPARE(m_tones->lines().mid(10), QStringList({"enabled waiting 1", "enabled disconnect 0",
                                                        "file ring chime.wav"}));
        // Connecting again applies nothing twice.
        m_connection->setConnected(false);
        m_connection->setConnected(true);
        m_fake->settle();
        // Ten lines from the first connection and three from the changes; reconnecting has added
        // none.
        QCOMPARE(m_tones->lines().size(), 13);
    }

    // The selected call gets the device whenever it is set, changed or not.
    void selectedCallGetsTheDevice()
    {
        QVERIFY(start({{0, "Built-in", 1, 2}}, 0, 0));
        auto call = QSharedPointer<selectedCallDouble>::create();
        m_selection.call = call.data();
        QSignalSpy inputChanged(m_prefs.get(), &audioPreferences::selectedInputDeviceIdChanged);
        // Device 0 is already selected, so the call is told again but no signal is sent. The step
        // from 0 to 3 gives the one signal, although no listed device has the id 3.
        m_prefs->setSelectedInputDeviceId(0);
        m_prefs->setSelectedOutputDeviceId(0);
        m_prefs->setSelectedInputDeviceId(3);
        QCOMPARE(call->devices, QStringList({"microphone 0", "speakers 0", "microphone 3"}));
        QCOMPARE(inputChanged.count(), 1);
    }

    // Without a selected user every step says so in the log and changes
    // nothing; the device lists come once a user is selected.
    void withoutLocalUser()
    {
        // Made before the preferences, so that it also catches what they log while they are built
        // and the engine starts.
        logTail log;
        makeFacade({{0, "Built-in", 1, 2}}, 0, 0);
        makeStore(false);
        m_connection->setConnected(true);
        makePreferences();
        QVERIFY(startEngine());
        m_prefs->qmlSetDefaultInputAudioDevice(QStringLiteral("0"));
        m_prefs->qmlSetDefaultOutputAudioDevice(QStringLiteral("0"));
        m_prefs->qmlSetDefaultRingAudioDevice(QStringLiteral("0"));
        m_prefs->qmlSetDefaultQtRingAudioDevice(QStringLiteral("x"));
        m_prefs->qmlPlayRingTone();
        for (const char* text : {"connectAudioDeviceSignals: no local user", "qmlSetDefaultInputAudioDevice: no local user",
                                 "qmlSetDefaultOutputAudioDevice: no local user", "qmlSetDefaultRingAudioDevice: no local user",
                                 "qmlSetDefaultQtRingAudioDevice: no local user", "qmlPlayRingTone: no local user"}) {
            // In the log the byte 0x1f and a space stand between the class and the message, so
            // this checks who wrote the line as well as its text.
            QVERIFY2(log.text().contains(QByteArray("class zuv::audioPreferences\x1f ") + text), text);
        }
        QCOMPARE(m_audioDevices.count(), 0);
        QVERIFY(m_tones->lines().isEmpty());

        // The first sign-in on this machine.
        m_store->init(login, QString(), false);
        m_fake->settle();
        // Selecting the user makes up for what was left out before: the engine's one device
        // appears, and ten tone lines arrive as on a first connection.
        QCOMPARE(m_audioDevices.count(), 1);
        QCOMPARE(m_tones->lines().size(), 10);
    }

    // The lamp follows the own presence while the preference is on; a call
    // on hold keeps it busy.
    void busylightFollowsPresence()
    {
        QVERIFY(start({{0, "Built-in", 1, 2}}, 0, 0));
        auto own = QSharedPointer<ownUserDouble>::create();
        m_prefs->ownUserChanged(own.data());
        // The preference is still off at this point, so a busy user neither opens the lamps nor
        // changes the state.
        own->setStatus(ContactStatus::Busy);
        QCOMPARE(m_lamps.openings, 0);
        QCOMPARE(m_busylight->state(), busylight::Off);

        audio()->setUseBusylight(true);
        QCOMPARE(m_lamps.openings, 1);
        // Ringing stands before Hold so that the return to Busy is a real change.
        const QList<QPair<ContactStatus::Enum, busylight::State>> steps = {
            {ContactStatus::Idle, busylight::Idle},       {ContactStatus::InUse, busylight::Busy},
            {ContactStatus::Ringing, busylight::Ringing}, {ContactStatus::Hold, busylight::Busy},
            {ContactStatus::InUseAndRinging, busylight::Busy}, {ContactStatus::Unavailable, busylight::Off}};
        for (const auto& [status, state] : steps) {
            own->setStatus(status);
            QCOMPARE(m_busylight->state(), state);
        }

        audio()->setUseBusylight(false);
        // A copy, so that the comparison below notices any report added later.
        const auto reports = m_lamps.reports;
        own->setStatus(ContactStatus::Ringing);
        QCOMPARE(m_lamps.reports, reports);

        // A later own user replaces the earlier one.
        audio()->setUseBusylight(true);
        // Switching the preference on again looks for the lamps a second time.
        QCOMPARE(m_lamps.openings, 2);
        auto next = QSharedPointer<ownUserDouble>::create();
        m_prefs->ownUserChanged(next.data());
        own->setStatus(ContactStatus::Ringing);
        // The earlier user's Ringing no longer counts. The new one is Idle from the start, yet the
        // lamp stays Off until that user reports a change.
        QCOMPARE(m_busylight->state(), busylight::Off);
        next->setStatus(ContactStatus::InUse);
        QCOMPARE(m_busylight->state(), busylight::Busy);
    }

    // The preference already on when the settings are applied finds the lamps.
    void busylightOnAtStart()
    {
        makeFacade({{0, "Built-in", 1, 2}}, 0, 0);
        makeStore(true);
        audio()->setUseBusylight(true);
        m_connection->setConnected(true);
        makePreferences();
        QCOMPARE(m_lamps.openings, 0);
        QVERIFY(startEngine());
        // The lamps are looked for when the engine has started, not when the preferences are
        // built.
        QCOMPARE(m_lamps.openings, 1);
        QCOMPARE(m_busylight->deviceCount(), 1);
    }
};

QTEST_MAIN(tst_audiopreferences)
#include "tst_audiopreferences.moc"
