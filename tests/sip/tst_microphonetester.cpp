// The microphone tester against the fake engine: the level of the frames
// (delivered on a thread of their own, as the engine's media thread does),
// starting, stopping, failures; and the worker's switch for it.
#include "sip/microphonetester.h"
#include "sip/sipworker.h"
#include "sip/wavplayer.h"
#include "tests/support/endpointhandover.h"
#include "tests/support/fakeendpoint.h"

#include "sip/engine/engineerror.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <thread>

using namespace zuv;

using frames = QList<QList<qint16>>;
// Lets a test table carry a list of frames as one column.
Q_DECLARE_METATYPE(frames)

class tst_microphonetester : public QObject
{
    Q_OBJECT

private:
    // Made anew for each test. The tester is never handed this object, so it has to exist before a
    // tester is started.
    std::unique_ptr<fakeEndpoint> m_engine;

    // Sends the frames from a second thread and returns when the tester's reports have reached the
    // test's thread. The join keeps the borrowed list alive for as long as the thread reads it.
    void deliverOnMediaThread(const frames& sent)
    {
        std::thread media([this, &sent] {
            for (const auto& frame : sent)
                m_engine->frame(frame);
        });
        media.join();
        // Runs whatever the media thread queued for this thread, so a caller can read its signal
        // spy straight away.
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        m_engine = std::make_unique<fakeEndpoint>();
        // Device 1 is the default for capture and device 0 for playback.
        m_engine->setAudioDevices({{0, "Speakers", 0, 2}, {0, "Mic", 1, 0}}, 1, 0);
    }

    void cleanup() { m_engine.reset(); }

    void measuresTheLevel_data()
    {
        QTest::addColumn<frames>("sent");
        QTest::addColumn<QList<float>>("levels");
        QTest::newRow("the first sound is the loudest yet") << frames{{100, -100}} << QList<float>{1.0f};
        QTest::newRow("a constant signal reports once") << frames{{100, -100}, {-100, 100}, {100, -100}}
                                                        << QList<float>{1.0f};
        // With no sound yet there is no loudest value to divide by, so nothing is reported.
        QTest::newRow("silence never reports") << frames{{0, 0}, {0, 0}} << QList<float>{};
        QTest::newRow("an empty frame is skipped") << frames{{}, {50}} << QList<float>{1.0f};
        // Each level is the mean of the absolute samples divided by the greatest mean so far. The
        // means 200, 100, 400 and 0 give 200/200, 100/200, 400/400 and 0/400.
        QTest::newRow("relative to the loudest so far")
            << frames{{200, -200}, {100, -100}, {400, 400}, {0, 0}} << QList<float>{1.0f, 0.5f, 1.0f, 0.0f};
        // The mean of 3 and 4 is cut to 3 before the division, so the level is 3/10 and not 0.35.
        QTest::newRow("integer mean") << frames{{10, 10}, {3, 4}} << QList<float>{1.0f, 0.3f};
        // The absolute value of -32768 does not fit into a qint16, so the sum must be made in a
        // wider type; 16384/32768 then gives 0.5.
        QTest::newRow("full scale") << frames{{-32768, -32768}, {16384, -16384}} << QList<float>{1.0f, 0.5f};
    }

    void measuresTheLevel()
    {
        QFETCH(frames, sent);
        QFETCH(QList<float>, levels);
        microphoneTester tester;
        QSignalSpy spy(&tester, &microphoneTester::levelChanged);
        // The microphone comes first here, while the engine's requests name the speaker first:
        // start(1, 0) shows up as "soundDeviceOpen 0 1".
        tester.start(1, 0);
        deliverOnMediaThread(sent);
        QList<float> seen;
        for (const auto& s : spy)
            seen.append(s.first().toFloat());
        QCOMPARE(seen, levels);
    }

    // Start twice keeps the first port; stop without start does nothing;
    // a new start begins a new scale.
    void startsAndStops()
    {
        microphoneTester tester;
        QSignalSpy spy(&tester, &microphoneTester::levelChanged);
        tester.stop();
        QCOMPARE(m_engine->requestLines(), QStringList{});
        tester.start(1, 0);
        // Other device numbers than in the first start, so a second opening would be visible in
        // the requests.
        tester.start(-1, -2);
        QCOMPARE(m_engine->requestLines(), (QStringList{"soundDeviceOpen 0 1", "portConnect micTester 0 1"}));
        deliverOnMediaThread({{1000}});
        tester.stop();
        QCOMPARE(m_engine->requestLines().last(), QStringLiteral("portRelease micTester"));
        // After the release no port takes the frame any more, hence the 0.
        QCOMPARE(m_engine->frame({500}), 0);
        tester.start(1, 0);
        deliverOnMediaThread({{500}});
        QCOMPARE(spy.size(), 2);
        // On the old scale 500 after 1000 would be 0.5; the 1.0 shows that the loudest value was
        // forgotten.
        QCOMPARE(spy.last().first().toFloat(), 1.0f);
    }

    // A start that failed half-way reports the error and blocks further
    // starts until stop, which makes the tester startable again.
    void restartsAfterAFailedStart_data()
    {
        // The name of the request that fails: opening the device, or connecting the port once the
        // device is open.
        QTest::addColumn<QString>("failing");
        QTest::newRow("device") << "soundDeviceOpen";
        QTest::newRow("port") << "portConnect";
    }

    void restartsAfterAFailedStart()
    {
        QFETCH(QString, failing);
        microphoneTester tester;
        QSignalSpy errors(&tester, &microphoneTester::error);
        // Only the next such request fails, so the start after stop() goes through without
        // changing the test's setup.
        m_engine->failNext(failing, engine::error(420002, QStringLiteral("tester"), QStringLiteral("busy device")));
        tester.start(1, 0);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first(), (QList<QVariant>{QVariant::fromValue(SipError::Microphone), 420002,
                                                  QStringLiteral("tester"), QStringLiteral("busy device"), QString()}));
        // A failed start still counts as running, and that is what keeps the next start from
        // sending requests.
        QVERIFY(tester.isRunning());
        m_engine->clearRequests();
        tester.start(1, 0);
        QCOMPARE(m_engine->requestLines(), QStringList{});

        tester.stop();
        QVERIFY(!tester.isRunning());
        tester.start(1, 0);
        QCOMPARE(m_engine->requestLines(), (QStringList{"soundDeviceOpen 0 1", "portConnect micTester 0 1"}));
        // Still the one error from the first start: neither the ignored start nor the successful
        // one reports anything.
        QCOMPARE(errors.size(), 1);
    }

    // The worker starts it on its default devices once it runs, relays the
    // level and stops it at shutdown.
    void theWorkersSwitch()
    {
        auto engine = std::make_unique<fakeEndpoint>();
        // Taken before the engine is moved into the worker, and valid only as long as the worker
        // keeps it.
        fakeEndpoint& fake = *engine;
        fake.setAudioDevices({{0, "Speakers", 0, 2}, {0, "Mic", 1, 0}}, 1, 0);
        sipWorker worker(handOver(std::move(engine)), {}, {}, std::make_shared<wavPlayer>());
        QSignalSpy levels(&worker, &sipWorker::voiceStrengthLevelChanged);
        // Has to be set up before the call that warns. It also makes the warning compulsory: the
        // test fails if the message does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "setMicrophoneTesterEnabled ignored - tester not initialized")));
        worker.setMicrophoneTesterEnabled(true);
        QCOMPARE(fake.requests().size(), 0);

        worker.init(QStringLiteral("Zuv"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("m"));
        worker.setDefaultMicrophone(1);
        worker.setDefaultSpeaker(0);
        // Starting the worker and choosing devices may send requests of their own; from here on
        // only those of the tester count.
        fake.clearRequests();
        worker.setMicrophoneTesterEnabled(true);
        QCOMPARE(fake.requests(QStringLiteral("portConnect")).size(), 1);
        QCOMPARE(fake.requests(QStringLiteral("portConnect")).first().argument, QStringLiteral("micTester 0 1"));
        // Sent from the test's own thread, so the level is there without running the event loop.
        fake.frame({300});
        QCOMPARE(levels.size(), 1);
        worker.shutdown();
        // Shutting down must release the port although nobody switched the tester off.
        QCOMPARE(fake.requests(QStringLiteral("portRelease")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_microphonetester)
#include "tst_microphonetester.moc"
