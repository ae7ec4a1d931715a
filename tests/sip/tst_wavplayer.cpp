// The tone player against the fake engine: what plays on which device, the
// switches, the end of a tone played once, replacing and stopping tones.
#include "sip/wavplayer.h"
#include "tests/support/fakeendpoint.h"

#include "sip/engine/engineerror.h"

#include <QCoreApplication>
#include <QTest>

using namespace zuv;
using tone = callTones::tone;

// Makes the enum usable as a column type for addColumn and QFETCH; the macro has to stand at
// global scope, outside the class.
Q_DECLARE_METATYPE(callTones::tone)

class tst_wavplayer : public QObject
{
    Q_OBJECT

private:
    // Declared before m_player, so that even without cleanup() the player is destroyed first.
    std::unique_ptr<fakeEndpoint> m_engine;
    std::unique_ptr<wavPlayer> m_player;

    // Counting from zero, 1 and 3 are Headphones and Headset mic in the list that init() sets up,
    // so a tone sent to the first devices instead would show in the request lines.
    void play(tone kind)
    {
        switch (kind) {
        case tone::ringing:
            m_player->playRinging(1, 3);
            break;
        case tone::busy:
            m_player->playBusy(1, 3);
            break;
        // Any kind other than ringing and busy lands here, so a new tone value needs its own case
        // or it plays as disconnect.
        default:
            m_player->playDisconnect(1, 3);
            break;
        }
    }

private Q_SLOTS:
    void init()
    {
        // QtTest runs this before each test function and each data row, so every row starts with
        // an empty request log and a player with all three files set.
        m_engine = std::make_unique<fakeEndpoint>();
        m_engine->setAudioDevices({{0, "Speakers", 0, 2}, {0, "Headphones", 0, 2}, {0, "Mic", 1, 0},
                                   {0, "Headset mic", 1, 0}},
                                  2, 0);
        m_player = std::make_unique<wavPlayer>();
        m_player->setFile(tone::ringing, QStringLiteral("ringing.wav"));
        m_player->setFile(tone::busy, QStringLiteral("busy.wav"));
        m_player->setFile(tone::disconnect, QStringLiteral("disconnect.wav"));
    }

    void cleanup()
    {
        // The reverse of init(): whatever the player's destructor may ask of the engine still
        // finds it alive.
        m_player.reset();
        m_engine.reset();
    }

    // The setting column names what is changed before playing, and an empty one keeps what init()
    // set. The expected column is the complete request log in order, so an empty list means that
    // not even the device was opened.
    void playsOnTheCallsDevices_data()
    {
        QTest::addColumn<tone>("kind");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("ring-back, looped") << tone::ringing << ""
                                           << QStringList{"soundDeviceOpen 1 3", "playerCreate ringing.wav loop",
                                                          "playerStart ringing.wav 1 3"};
        QTest::newRow("busy, once") << tone::busy << ""
                                    << QStringList{"soundDeviceOpen 1 3", "playerCreate busy.wav once",
                                                   "playerStart busy.wav 1 3"};
        QTest::newRow("disconnect, once") << tone::disconnect << ""
                                          << QStringList{"soundDeviceOpen 1 3", "playerCreate disconnect.wav once",
                                                         "playerStart disconnect.wav 1 3"};
        QTest::newRow("switched off") << tone::busy << "off" << QStringList{};
        QTest::newRow("no file") << tone::disconnect << "empty" << QStringList{};
        QTest::newRow("after the engine stopped") << tone::disconnect << "stopped" << QStringList{};
    }

    void playsOnTheCallsDevices()
    {
        QFETCH(tone, kind);
        QFETCH(QString, setting);
        QFETCH(QStringList, expected);
        if (setting == QLatin1String("off"))
            m_player->setEnabled(kind, false);
        else if (setting == QLatin1String("empty"))
            m_player->setFile(kind, QString());
        else if (setting == QLatin1String("stopped"))
            m_player->stop();
        play(kind);
        // Compares the log since init(), so the switch, file or stop call made above must not
        // cause a request either.
        QCOMPARE(m_engine->requestLines(), expected);
    }

    // A tone played once stops at its end; the looped ring-back does not.
    void endOfFile_data()
    {
        QTest::addColumn<tone>("kind");
        QTest::addColumn<QStringList>("alive");
        QTest::newRow("busy stops") << tone::busy << QStringList{};
        QTest::newRow("disconnect stops") << tone::disconnect << QStringList{};
        QTest::newRow("ring-back plays on") << tone::ringing << QStringList{"ringing.wav"};
    }

    void endOfFile()
    {
        QFETCH(tone, kind);
        QFETCH(QStringList, alive);
        play(kind);
        // first() needs a non-empty list; play() has just put exactly one player there.
        QVERIFY(m_engine->playerEof(m_engine->livePlayers().first()));
        // Lets a queued reaction to the end run. Without this the ring-back row would pass even if
        // its end did stop it.
        QCoreApplication::processEvents();
        QCOMPARE(m_engine->livePlayers(), alive);
        QCOMPARE(m_engine->requests(QStringLiteral("playerStop")).size(), alive.isEmpty() ? 1 : 0);
    }

    // The end of a busy tone reported just before a new busy tone started
    // must not stop the new one.
    void anOlderEndDoesNotStopANewerTone()
    {
        m_player->playBusy(1, 3);
        QVERIFY(m_engine->playerEof(QStringLiteral("busy.wav")));
        // Starts before events are processed, so the report of the first tone's end is still
        // waiting when the second tone is already playing.
        m_player->playBusy(0, 2);
        QCoreApplication::processEvents();
        QCOMPARE(m_engine->livePlayers(), QStringList{"busy.wav"});
        // Both tones use the same file name, so the live list can't tell them apart. Devices 0 and
        // 2 identify the newer one, and its start being the last request shows that no stop
        // followed it.
        QCOMPARE(m_engine->requestLines().last(), QStringLiteral("playerStart busy.wav 0 2"));
    }

    // Playing again replaces the tone; stopAll stops every playing tone.
    void replacesAndStops()
    {
        m_player->playRinging(1, 3);
        m_player->playRinging(0, 2);
        m_player->playBusy(1, 3);
        // Ringing was started twice but is listed once, while busy, another kind, plays beside it.
        QCOMPARE(m_engine->livePlayers(), (QStringList{"ringing.wav", "busy.wav"}));
        m_engine->clearRequests();
        m_player->stopAll();
        QCOMPARE(m_engine->livePlayers(), QStringList{});
        QCOMPARE(m_engine->requestLines(), (QStringList{"playerStop ringing.wav", "playerRelease ringing.wav",
                                                        "playerStop busy.wav", "playerRelease busy.wav"}));
        // The log isn't cleared in between, so a size still at 4 means the second call asked for
        // nothing.
        m_player->stopAll();
        QCOMPARE(m_engine->requestLines().size(), 4);
    }

    // A failing step leaves nothing playing and nothing to stop.
    void failuresLeaveNothingBehind_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("device") << "soundDeviceOpen";
        QTest::newRow("file") << "playerCreate";
        QTest::newRow("start") << "playerStart";
    }

    void failuresLeaveNothingBehind()
    {
        QFETCH(QString, failing);
        // Fails only the next request of that name; the second playBusy() below goes through the
        // same step and succeeds.
        m_engine->failNext(failing, engine::error(171002, QStringLiteral("tone"), QStringLiteral("broken")));
        m_player->playBusy(1, 3);
        QCOMPARE(m_engine->livePlayers(), QStringList{});
        // Drops the requests of the failed attempt, so the next comparison sees only what
        // stopAll() asks for.
        m_engine->clearRequests();
        m_player->stopAll();
        QCOMPARE(m_engine->requestLines(), QStringList{});
        m_player->playBusy(1, 3);
        QCOMPARE(m_engine->livePlayers(), QStringList{"busy.wav"});
    }

    // A refused stop still lets the tone go.
    void aFailedStopReleasesTheTone()
    {
        m_player->playRinging(1, 3);
        // The error hits the stop request alone, so the tone can leave the live list only if the
        // player goes on to release it.
        m_engine->failNext(QStringLiteral("playerStop"), engine::error(171003, QStringLiteral("stop"), QString()));
        m_player->stopAll();
        QCOMPARE(m_engine->livePlayers(), QStringList{});
    }
};

QTEST_GUILESS_MAIN(tst_wavplayer)
#include "tst_wavplayer.moc"
