/*
 * Points the process at a sound server socket that does not exist, then drives a player, a
 * recorder and a tone as if sound worked. Qt Test runs initTestCase() first, and if its checks
 * fail the other cases are not run, so they can rely on there being no devices. They share one
 * temporary folder, where the media paths are only names: the test itself creates no files.
 */
#include "media/player.h"
#include "media/recorder.h"
#include "media/tone.h"
#include "tests/support/logtail.h"

#include <QDir>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using zuv::player;
using zuv::recorder;
using zuv::tone;

// The media items where no sound server answers: inert, quiet but for one
// record of each refused playback, and never a crash.
class tst_medianodevice : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void playerIsInert();
    void recorderIsInert();
    void toneRefusesOnce();

private:
    QTemporaryDir m_folder;
};

void tst_medianodevice::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // A server that is not there: nothing is found, nothing is started.
    qputenv("PULSE_SERVER", QByteArray("unix:") + m_folder.filePath("none").toUtf8());
    // These queries come after the variable is set, because a connection made earlier would have
    // used the machine's real server.
    QVERIFY(QMediaDevices::audioOutputs().isEmpty());
    QVERIFY(QMediaDevices::audioInputs().isEmpty());
}

void tst_medianodevice::playerIsInert()
{
    logTail log;
    player item;
    QSignalSpy states(&item, &player::stateChanged);
    item.play(m_folder.filePath("voicemail.wav"));
    item.resume();
    item.pause();
    item.seek(500);
    item.stop();
    // Delivers queued signals first, so a late state change would still be counted below.
    QCoreApplication::processEvents();

    QCOMPARE(item.state(), player::Unknown);
    QCOMPARE(item.duration(), 0);
    QCOMPARE(item.progress(), 0.0);
    QCOMPARE(states.count(), 0);
    // Five calls were made on the item, yet one record is expected: resume(), pause(), seek() and
    // stop() must not add their own.
    QCOMPARE(log.text().count("class zuv::player\x1f no audio output device available, skipping playback\x1f \x1e"), 1);
    QVERIFY2(!log.text().contains("could not find any selected output device"), log.text().constData());
}

void tst_medianodevice::recorderIsInert()
{
    recorder item;
    QSignalSpy states(&item, &recorder::recorderStateChanged);
    item.start(m_folder.filePath("message.mp3"));
    QCoreApplication::processEvents();
    QCOMPARE(item.state(), recorder::Unknown);
    QCOMPARE(item.duration(), 0);
    item.stop();
    QCOMPARE(states.count(), 0);
    // A refused start must not leave even an empty message.mp3 behind.
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files), QStringList());
}

void tst_medianodevice::toneRefusesOnce()
{
    const QByteArray refused = "class zuv::tone\x1f no audio output device available, skipping tone\x1f \x1e";
    const QString url = QUrl::fromLocalFile(m_folder.filePath("ring.wav")).toString();
    logTail log;
    tone effect;
    QSignalSpy playing(&effect, &tone::playingChanged);
    effect.play(url);
    QCoreApplication::processEvents();
    QCOMPARE(log.text().count(refused), 1);
    // Refused before any choice of device.
    QVERIFY2(!log.text().contains("could not find any selected output device"), log.text().constData());
    QCOMPARE(playing.count(), 0);

    // Loading at construction refuses the same way.
    logTail loading;
    tone loaded(url);
    // Expects 1, not 2: the second logTail must not count the refusal from play() above.
    QCOMPARE(loading.text().count(refused), 1);
}

QTEST_MAIN(tst_medianodevice)
#include "tst_medianodevice.moc"
