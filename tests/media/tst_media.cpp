/*
 * Plays generated sine files through player and tone and checks both the log and the sound that
 * arrives. initTestCase() starts the server before audio devices are queried; init() then restores
 * the same view, setting and installed choice before each test or data row. A test of sound calls
 * listen() first, plays, waits in playedOut() and measures the recordings of the sinks. Tests that
 * look only at states, names or durations skip the recording.
 */
#include "base/listproxy.h"
#include "media/outputdevicechoice.h"
#include "media/player.h"
#include "media/tone.h"
#include "settings/settings.h"
#include "tests/media/outputitem.h"
#include "tests/media/sinewave.h"
#include "tests/media/sinkrecording.h"
#include "tests/media/soundserver.h"
#include "tests/support/logtail.h"

#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using zuv::outputDeviceChoice;
using zuv::player;
using zuv::tone;

namespace {

// Framework order is the order of the server's sinks; the first is the
// default output.
const QList<soundServer::sink> sinks = {
    {"zuvtest", "Built-in Audio"},
    {"zuvusb", "USB Speakers"},
    {"zuvspk", "Speakers (USB Audio)"},
};

constexpr int playTimeoutMs = 15000;

// Builds one log record as the tests expect it: fields parted by \x1f and a space, closed by \x1e.
// Without data the last field is empty but its separator stays. The closing byte makes a search
// match the data to its end, so "Speakers" does not match a record that goes on with " (USB
// Audio)".
QByteArray record(const char* module, const QByteArray& description, const QString& data = QString())
{
    return QByteArray("class zuv::") + module + "\x1f " + description + "\x1f " + data.toUtf8() + "\x1e";
}

// Whether the records are in the text in that order.
bool inOrder(const QByteArray& text, const QByteArrayList& records)
{
    // Moves past each match, so one record cannot serve two entries; other records may lie between
    // them. An empty list is in order.
    qsizetype from = 0;
    for (const QByteArray& wanted : records) {
        from = text.indexOf(wanted, from);
        if (from < 0)
            return false;
        from += wanted.size();
    }
    return true;
}

// Compares the full description and gives a null device when none is equal, which the caller has
// to check.
QAudioDevice outputDescribed(const QString& description)
{
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    for (const QAudioDevice& device : outputs) {
        if (device.description() == description)
            return device;
    }
    return {};
}

} // namespace

// The player and the tone against a real sound server: what they play
// reaches the chosen null sink, read back from its monitor.
class tst_media : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void playerPlaysOnChosenOutput_data();
    void playerPlaysOnChosenOutput();
    void playerWithEmptyViewPlaysNothing();
    void playerReleasesFileAndReplays();
    void hiddenPlayerReadsZeroDuration();
    void seekNeedsFileName();

    void toneFollowsChoiceQuietly();
    void toneOnGivenDeviceSkipsChoice();
    void toneLoadedAtConstructionLoops();


private:
    // Starts reading every sink's monitor.
    bool listen();
    // Waits until the sink played something and has been quiet since.
    bool playedOut(const QString& sink);
    // What each sink played since listen().
    QString heardOn(const QString& sink);
    // Replaces the rows of m_devices, which m_view shows as its source model.
    void useView(const QStringList& names);

    // Declared before the server and the recordings, and so destroyed after them: the parec
    // processes end first, then the daemon, and the folder with its socket and script goes last.
    QTemporaryDir m_folder;
    soundServer m_server;
    std::unique_ptr<zuv::settings> m_store;
    zuv::list m_devices;
    zuv::listProxy m_view;
    std::map<QString, std::unique_ptr<sinkRecording>> m_recordings;
    QString m_second;
    QString m_twoSeconds;
};

void tst_media::initTestCase()
{
    QVERIFY(m_folder.isValid());
    QVERIFY2(m_server.start(m_folder.path(), sinks), qPrintable(m_server.errorString()));
    // And the microphone feed.
    QCOMPARE(QMediaDevices::audioOutputs().size(), sinks.size() + 1);
    m_second = m_folder.filePath("second.wav");
    m_twoSeconds = m_folder.filePath("two seconds.wav");
    QVERIFY(sineWave::write(m_second, 1));
    QVERIFY(sineWave::write(m_twoSeconds, 2));
    m_store = std::make_unique<zuv::settings>();
    m_store->init("alice", "", false);
    m_view.setSourceModel(&m_devices);
}

void tst_media::init()
{
    // Ends the parec processes left from the test before.
    m_recordings.clear();
    // "Speakers" is in the view and begins the description "Speakers (USB Audio)", so tests that
    // keep this setup expect their sound on zuvspk.
    m_store->selectedUserLocal()->audio()->setOutputDeviceName("Speakers");
    useView({"USB Speakers", "Speakers"});
    // Needed each time, since a data row may have installed the choice without a store.
    outputDeviceChoice::install(m_store.get(), &m_view);
}

bool tst_media::listen()
{
    // Fresh recordings, so that sound from an earlier playback is not measured again.
    m_recordings.clear();
    for (const soundServer::sink& sink : sinks) {
        m_recordings[sink.name] = std::make_unique<sinkRecording>(sink.name);
        m_recordings[sink.name]->start();
    }
    // Waiting here runs the event loop, which is what lets the processes deliver their output.
    // Playback must not begin until all monitors are live, or its start would be missing from the
    // recording.
    return QTest::qWaitFor(
        [&] {
            for (const auto& [name, recording] : m_recordings) {
                if (!recording->isLive())
                    return false;
            }
            return true;
        },
        scaledMs(playTimeoutMs));
}

// Needs listen() first, as the recording is looked up and used without a check. Silence before the
// sound does not count as the end, because something audible must have come first. A pause shorter
// than 0.3 s does not end the wait either.
bool tst_media::playedOut(const QString& sink)
{
    return QTest::qWaitFor(
        [&] {
            const sineWave::measure heard = sineWave::measureOf(m_recordings[sink]->samples());
            return heard.audibleSeconds > 0 && heard.silentTailSeconds >= 0.3;
        },
        scaledMs(playTimeoutMs));
}

// Text for failure messages, such as "0.99 s at 440 Hz". Like playedOut(), it needs the recording
// made by listen().
QString tst_media::heardOn(const QString& sink)
{
    const sineWave::measure heard = sineWave::measureOf(m_recordings[sink]->samples());
    return QString("%1 s at %2 Hz").arg(heard.audibleSeconds).arg(heard.hz, 0, 'f', 0);
}

void tst_media::useView(const QStringList& names)
{
    m_devices.clear();
    for (const QString& name : names)
        m_devices.append(outputItem::make(name));
}

// Each row gives the names in the view, the name set for the user, whether a store is installed,
// the sink that must sound and the log records expected in order.
void tst_media::playerPlaysOnChosenOutput_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<bool>("withUser");
    QTest::addColumn<QString>("sink");
    QTest::addColumn<QByteArrayList>("records");

    // "USB Speakers" contains the name and comes first, but only a
    // description that begins with it matches.
    QTest::newRow("equal name, description begins with it")
        << QStringList{"USB Speakers", "Speakers"} << "Speakers" << true << "zuvspk"
        << QByteArrayList{record("player", "searching for output device name", "Speakers"),
                          record("player", "checking output device name", "Built-in Audio"),
                          record("player", "checking output device name", "USB Speakers"),
                          record("player", "checking output device name", "Speakers (USB Audio)"),
                          record("player", "appropriate output device name found")};
    // "Headset" is not in the view, so the search runs with "USB Speakers" from row 0, which is
    // the description of zuvusb.
    QTest::newRow("no equal name takes row 0")
        << QStringList{"USB Speakers", "Speakers"} << "Headset" << true << "zuvusb"
        << QByteArrayList{record("player", "searching for output device name", "USB Speakers"),
                          record("player", "appropriate output device name found")};
    // "Headphones" is in the view, but no sink's description begins with it, so the sound goes to
    // the default output, the first sink.
    QTest::newRow("no description begins with it")
        << QStringList{"Headphones"} << "Headphones" << true << "zuvtest"
        << QByteArrayList{record("player", "checking output device name", "Speakers (USB Audio)"),
                          record("player", "output device name not found, choosing default one", "Built-in Audio")};
    // The setting "USB Speakers" has no effect without a store; row 0, "Speakers", leads to
    // zuvspk.
    QTest::newRow("no local user takes row 0")
        << QStringList{"Speakers", "USB Speakers"} << "USB Speakers" << false << "zuvspk"
        << QByteArrayList{record("player", "play: selected local user is null, using default output device"),
                          record("player", "searching for output device name", "Speakers")};
}

void tst_media::playerPlaysOnChosenOutput()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, wanted);
    QFETCH(bool, withUser);
    QFETCH(QString, sink);
    QFETCH(QByteArrayList, records);
    useView(rows);
    m_store->selectedUserLocal()->audio()->setOutputDeviceName(wanted);
    // A null store stands for the case without a selected local user.
    outputDeviceChoice::install(withUser ? m_store.get() : nullptr, &m_view);
    QVERIFY(listen());
    logTail log;

    player item;
    item.play(m_second);
    // Playing has to be seen first; the check for Stopped could otherwise pass before playback
    // began.
    QTRY_COMPARE(item.state(), player::Playing);
    QTRY_COMPARE_WITH_TIMEOUT(item.state(), player::Stopped, playTimeoutMs);
    // The player can stop before the last samples have come back through the monitor.
    QVERIFY2(playedOut(sink), qPrintable(heardOn(sink)));

    const sineWave::measure heard = sineWave::measureOf(m_recordings[sink]->samples());
    // The file lasts 1 s; the margin allows for windows lost or added at the edges and in transit.
    QVERIFY2(heard.audibleSeconds >= 0.8 && heard.audibleSeconds <= 1.2, qPrintable(heardOn(sink)));
    QVERIFY2(qAbs(heard.hz - sineWave::frequency) < 20, qPrintable(heardOn(sink)));
    // Zero audible windows means that no full 10 ms window on another sink reached the audible
    // peak.
    for (const soundServer::sink& other : sinks) {
        if (other.name != sink)
            QVERIFY2(sineWave::measureOf(m_recordings[other.name]->samples()).audibleSeconds == 0,
                     qPrintable(other.name + " heard " + heardOn(other.name)));
    }
    QVERIFY2(inOrder(log.text(), records), log.text().constData());
}

void tst_media::playerWithEmptyViewPlaysNothing()
{
    useView({});
    logTail log;
    player item;
    item.play(m_second);
    // Gives a queued state change the chance to show before the state is checked.
    QCoreApplication::processEvents();
    QCOMPARE(item.state(), player::Stopped);
    // The choice ends before the name is taken.
    QCOMPARE(item.fileName(), QString());
    QVERIFY2(log.text().contains(record("player", "could not find any selected output device")),
             log.text().constData());
    // The user's setting is still "Speakers" from init(), yet no search for it may start.
    QVERIFY(!log.text().contains(record("player", "searching for output device name", "Speakers")));
}

void tst_media::playerReleasesFileAndReplays()
{
    player item;
    QSignalSpy names(&item, &player::fileNameChanged);
    item.play(m_second);
    // Durations read in whole seconds. Seeing 1 shows that the file was loaded, so the Stopped
    // awaited next is the end of playback and not the initial state.
    QTRY_COMPARE(item.duration(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(item.state(), player::Stopped, playTimeoutMs);
    // The source is cleared, the name kept.
    QCOMPARE(item.duration(), 0);
    QCOMPARE(item.progress(), 0.0);
    QCOMPARE(item.fileName(), m_second);
    QCOMPARE(names.count(), 1);

    // Listening starts only after the first playback, so what is heard below can come only from
    // the replay.
    QVERIFY(listen());
    item.play();
    QTRY_COMPARE(item.state(), player::Playing);
    QVERIFY2(playedOut("zuvspk"), qPrintable(heardOn("zuvspk")));
    // Replaying uses the kept name, so no further change is signalled.
    QCOMPARE(names.count(), 1);
}

void tst_media::hiddenPlayerReadsZeroDuration()
{
    player item;
    QSignalSpy durations(&item, &player::durationChanged);
    item.play(m_twoSeconds);
    QTRY_COMPARE(item.duration(), 2);
    // Loading may signal more than once, so the checks count from here.
    const int before = durations.count();
    item.setVisible(false);
    QCOMPARE(item.duration(), 0);
    QCOMPARE(durations.count(), before + 1);
    // Hiding changes the duration that is read, not the playback.
    QCOMPARE(item.state(), player::Playing);
    item.setVisible(true);
    QCOMPARE(item.duration(), 2);
    QCOMPARE(durations.count(), before + 2);
    item.stop();
    QTRY_COMPARE(item.state(), player::Stopped);
}

void tst_media::seekNeedsFileName()
{
    player item;
    item.play(m_twoSeconds);
    QTRY_COMPARE(item.duration(), 2);
    item.pause();
    QTRY_COMPARE(item.state(), player::Paused);
    const double paused = item.progress();
    // Keeps the paused position clear of 0.75, the target of the seeks below; otherwise an ignored
    // seek could not be told from one that worked.
    QVERIFY(paused < 0.7);

    // Clears only the name. The progress must stay exactly where it was paused, which shows that
    // the seek was ignored.
    item.setFileName(QString());
    item.seek(1500);
    QCoreApplication::processEvents();
    QCOMPARE(item.progress(), paused);

    item.setFileName(m_twoSeconds);
    item.seek(1500);
    // 1500 ms of 2000 ms is 0.75, reached while still paused.
    QTRY_COMPARE(item.progress(), 0.75);
    item.resume();
    QTRY_COMPARE(item.state(), player::Playing);
    QTRY_COMPARE_WITH_TIMEOUT(item.state(), player::Stopped, playTimeoutMs);
}

void tst_media::toneFollowsChoiceQuietly()
{
    QVERIFY(listen());
    logTail log;
    tone effect;
    QSignalSpy playing(&effect, &tone::playingChanged);
    // The tone is given a URL as text, where the player is given a plain path.
    effect.play(QUrl::fromLocalFile(m_second).toString());
    QVERIFY2(playedOut("zuvspk"), qPrintable(heardOn("zuvspk")));
    const sineWave::measure heard = sineWave::measureOf(m_recordings["zuvspk"]->samples());
    // The lower bound is looser than the player's 0.8 s.
    QVERIFY2(heard.audibleSeconds >= 0.6 && heard.audibleSeconds <= 1.2, qPrintable(heardOn("zuvspk")));
    QVERIFY2(qAbs(heard.hz - sineWave::frequency) < 20, qPrintable(heardOn("zuvspk")));
    QCOMPARE(sineWave::measureOf(m_recordings["zuvusb"]->samples()).audibleSeconds, 0.0);
    // Two changes: playing begins and playing ends.
    QTRY_COMPARE(playing.count(), 2);

    const QByteArray text = log.text();
    QVERIFY2(text.contains(record("tone", "appropriate output device name found")), text.constData());
    // Quiet means that the tone logs the outcome of the choice but not the steps of the search,
    // which the player does log.
    QVERIFY(!text.contains("class zuv::tone\x1f searching"));
    QVERIFY(!text.contains("class zuv::tone\x1f checking"));
}

void tst_media::toneOnGivenDeviceSkipsChoice()
{
    // With an empty view the choice finds no device, as the player test above shows, so sound on
    // zuvusb can come only from the device passed in.
    useView({});
    const QAudioDevice usb = outputDescribed("USB Speakers");
    QVERIFY(!usb.isNull());
    QVERIFY(listen());
    logTail log;
    tone effect;
    effect.play(QUrl::fromLocalFile(m_second).toString(), usb);
    QVERIFY2(playedOut("zuvusb"), qPrintable(heardOn("zuvusb")));
    QCOMPARE(sineWave::measureOf(m_recordings["zuvspk"]->samples()).audibleSeconds, 0.0);
    // The record of a failed choice would show that the choice had been consulted after all.
    QVERIFY2(!log.text().contains("could not find any selected output device"), log.text().constData());
}

void tst_media::toneLoadedAtConstructionLoops()
{
    QVERIFY(listen());
    tone effect(QUrl::fromLocalFile(m_second).toString());
    effect.setLoopCount(2);
    effect.play();
    // The wait for 0.3 s of quiet also bridges a short gap between the two passes.
    QVERIFY2(playedOut("zuvspk"), qPrintable(heardOn("zuvspk")));
    const sineWave::measure heard = sineWave::measureOf(m_recordings["zuvspk"]->samples());
    // Two passes of a 1 s file give about 2 s; the lower bound of 1.5 s rules out a single pass.
    QVERIFY2(heard.audibleSeconds >= 1.5 && heard.audibleSeconds <= 2.2, qPrintable(heardOn("zuvspk")));
}

// The test class is defined in this source file, so its moc output has to be included after it.
QTEST_MAIN(tst_media)
#include "tst_media.moc"
