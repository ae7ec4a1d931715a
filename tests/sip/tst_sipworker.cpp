// The SIP worker's own logic against the fake engine: registration state,
// account set-up and changes, program call ids, call states, INVITE headers.
#include "sip/calltones.h"
#include "sip/sipworker.h"
#include "tests/support/endpointhandover.h"
#include "tests/support/fakeendpoint.h"
#include "tests/support/manualclock.h"

#include "sip/engine/engineerror.h"

#include <QSignalSpy>
#include <QTest>

using namespace zuv;
using engine::callState;

namespace {

// Each request becomes one line of text in call order, so a test can compare the whole sequence
// and notice a missing, extra or misplaced tone. No sound is made.
class recordingTones : public callTones
{
public:
    void playRinging(int speaker, int microphone) override { record("ringing", speaker, microphone); }
    void playBusy(int speaker, int microphone) override { record("busy", speaker, microphone); }
    void playDisconnect(int speaker, int microphone) override { record("disconnect", speaker, microphone); }
    // The two ways to stop leave different words, "stop" here and "stopped" for stop(), so that
    // shutsDown can tell which was called first.
    void stopAll() override { played.append(QStringLiteral("stop")); }
    void stop() override { played.append(QStringLiteral("stopped")); }

    // The tests read this after driving the worker. It is never emptied; each test gets a fresh
    // list because startWorker makes a new object.
    QStringList played;

private:
    // The numbers follow the name, so record("busy", -2, -1) appends "busy -2 -1". The expected
    // lists in followsTheCallStates_data are written in this form.
    void record(const char* name, int speaker, int microphone)
    {
        played.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(name)).arg(speaker).arg(microphone));
    }
};

// One state report for the fake engine to make. A data row holds a list of them and the test plays
// them in order through setCallState.
struct callStep
{
    callState state;
    int code;
    // Handed to setCallState as its last argument. It is 0 in the rows except on the hang-up of a
    // call that was confirmed before, such as 4000 or 1.
    qint64 connectMs;
};

const QString host = QStringLiteral("sip.example.org");

} // namespace

// The data tables carry these types as QVariant columns, which needs them known to Qt's meta-type
// system. The macro has to stand outside any namespace, hence its place after the unnamed one.
Q_DECLARE_METATYPE(callStep)
Q_DECLARE_METATYPE(zuv::engine::srtpUse)

class tst_sipworker : public QObject
{
    Q_OBJECT

private:
    // Borrowed: the worker gets the engine itself through handOver. The pointer is good only as
    // long as m_worker lives, so cleanup clears both together.
    fakeEndpoint* m_engine = nullptr;
    // Shared with the worker, so the test can read what was played while the worker uses the same
    // object.
    std::shared_ptr<recordingTones> m_tones;
    // The worker is given this clock's address. Members are destroyed in reverse order, so the
    // clock must stay declared before m_worker to outlive it. It is not made anew for each test,
    // so tests move it by steps with advance and do not count on a starting time.
    manualClock m_clock;
    std::unique_ptr<sipWorker> m_worker;

    // Builds a worker around a fake engine and runs init, but makes no account. The requests of
    // the start stay recorded, which startsTheEngine relies on; other tests clear them when they
    // need an empty list.
    void startWorker()
    {
        auto engine = std::make_unique<fakeEndpoint>();
        // Taken before the move below, as the unique_ptr is empty afterwards. The object stays at
        // the same address.
        m_engine = engine.get();
        m_tones = std::make_shared<recordingTones>();
        engine::endpointConfig folders;
        folders.dataFolder = QStringLiteral("/data");
        m_worker =
            std::make_unique<sipWorker>(handOver(std::move(engine)), folders, engine::tlsSettings{}, m_tones, &m_clock);
        m_worker->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("main"));
    }

    // Most call tests begin here. The requests of the start and of the account set-up are cleared
    // at the end, so operations() then shows just what the test itself caused.
    void startWithAccount(const QString& transport = QStringLiteral("udp"))
    {
        startWorker();
        m_worker->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(), transport, 5060);
        QVERIFY(m_engine->accountConfig().has_value());
        m_engine->clearRequests();
    }

    // The operation names in the order they were asked for. Comparing the whole list also proves
    // that nothing else was requested, and an empty list that the engine was left alone.
    QStringList operations() const
    {
        QStringList names;
        for (const auto& r : m_engine->requests())
            names.append(r.operation);
        return names;
    }

private Q_SLOTS:
    // Qt Test runs this after every test function and every data row, also after a failed one, so
    // no worker or engine is carried over into the next.
    void cleanup()
    {
        m_worker.reset();
        m_engine = nullptr;
    }

    void startsTheEngine()
    {
        startWorker();
        QCOMPARE(operations().first(), QStringLiteral("libInit"));
        // The device list is made once the engine runs.
        QCOMPARE(operations().mid(operations().size() - 2), (QStringList{"libStart", "audDevRefresh"}));
        // Only the start is compared. It is built from the four arguments of init in their order;
        // what follows the slash is left open.
        QVERIFY(m_engine->config().userAgent.startsWith(QLatin1String("Zuv 2.2.4 test main/")));
        QCOMPARE(m_engine->config().dataFolder, QStringLiteral("/data"));
        // A higher number is preferred, so the order is G722, opus, PCMA, PCMU. The whole map is
        // compared, so a further codec given a priority would fail here too.
        QCOMPARE(m_engine->codecPriorities(), (QMap<QString, int>{{QStringLiteral("G722"), 255},
                                                                  {QStringLiteral("opus"), 254},
                                                                  {QStringLiteral("PCMA/8000"), 253},
                                                                  {QStringLiteral("PCMU/8000"), 252}}));
    }

    // A failed codec only warns; a failed start reports Init and no initialized.
    void startFailures()
    {
        auto engine = std::make_unique<fakeEndpoint>();
        // A reference taken before the move stays valid, because handing over the unique_ptr does
        // not move the object it points to.
        fakeEndpoint& fake = *engine;
        sipWorker worker(handOver(std::move(engine)), {});
        QSignalSpy initialized(&worker, &sipWorker::initialized);
        QSignalSpy errors(&worker, &sipWorker::error);
        // Both failures have to be set before init, which is where the codecs are set and the
        // library is started.
        fake.failNext(QStringLiteral("setCodecPriority"), engine::error(1, QStringLiteral("codec"), QString()));
        fake.failNext(QStringLiteral("libStart"), engine::error(7, QStringLiteral("start"), QStringLiteral("no")));
        worker.init(QStringLiteral("Zuv"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("m"));
        // Three of the four priorities were set: the loop went on after the failing one instead of
        // giving up.
        QCOMPARE(fake.codecPriorities().size(), 3);
        QCOMPARE(initialized.size(), 0);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().value(0).value<SipError::Enum>(), SipError::Init);
        // The code is 7, from libStart, and not 1 from the codec. With the count of one error
        // above, this shows that the codec failure was not reported through the signal.
        QCOMPARE(errors.first().value(1).toInt(), 7);

        // Without a running engine an account is refused, not crashed on.
        worker.createAccount(host, QStringLiteral("a"), QStringLiteral("p"), QString(), QStringLiteral("udp"), 5060);
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errors.last().value(0).value<SipError::Enum>(), SipError::Account);
    }

    // An endpoint that cannot be made (the engine module does not load, or
    // makes none) is an Init failure; every request after it is refused or
    // ignored, and the worker still shuts down.
    void endpointNotMade_data()
    {
        // With throws the factory raises the engine error, otherwise it returns null. The reason
        // is the text expected as the fourth value of the error signal: the exception's own text
        // in the first row, the worker's own words in the second.
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("reason");
        QTest::newRow("factory throws") << true << "libx.so not loaded: no such file";
        QTest::newRow("factory makes none") << false << "no SIP endpoint was made";
    }

    void endpointNotMade()
    {
        QFETCH(bool, throws);
        QFETCH(QString, reason);
        // Counts the factory's calls. It is captured by reference, so it has to be declared before
        // the worker that keeps the lambda.
        int made = 0;
        sipWorker worker(
            [&made, throws]() -> std::unique_ptr<engine::endpoint> {
                ++made;
                if (throws)
                    throw engine::error(0, QStringLiteral("Engine module"),
                                        QStringLiteral("libx.so not loaded: no such file"));
                return nullptr;
            },
            {}, {}, nullptr);
        QSignalSpy initialized(&worker, &sipWorker::initialized);
        QSignalSpy errors(&worker, &sipWorker::error);
        QSignalSpy finished(&worker, &sipWorker::finished);
        worker.init(QStringLiteral("Zuv"), QStringLiteral("1"), QStringLiteral("b"), QStringLiteral("m"));
        QCOMPARE(made, 1);
        QCOMPARE(initialized.size(), 0);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().value(0).value<SipError::Enum>(), SipError::Init);
        QCOMPARE(errors.first().value(3).toString(), reason);

        worker.createAccount(host, QStringLiteral("a"), QStringLiteral("p"), QString(), QStringLiteral("udp"), 5060);
        worker.makeCall(QStringLiteral("200"));
        worker.refreshAudioDevices();
        // These three requests each report an error of their own kind, in the order they are made
        // above. With the Init failure that makes 1 + 3 = 4 errors, and the loop starts at index 1
        // to skip the first.
        const QList<SipError::Enum> refused{SipError::Account, SipError::MakeCall, SipError::AudioDevices};
        QCOMPARE(errors.size(), 1 + refused.size());
        for (qsizetype i = 0; i < refused.size(); ++i)
            QCOMPARE(errors.at(1 + i).value(0).value<SipError::Enum>(), refused.at(i));
        // These four are ignored without an error, so the count below must still be 4. There is no
        // call 100 and no engine to ask.
        worker.answer(100);
        worker.muteMicrophone(100);
        worker.setDefaultSpeaker(1);
        worker.setMicrophoneTesterEnabled(true);
        QCOMPARE(errors.size(), 1 + refused.size());
        // The finished signal has to come even though nothing was ever started, or whoever waits
        // for the worker's end would wait on.
        worker.shutdown();
        QCOMPARE(finished.size(), 1);
        QVERIFY(worker.callIds().isEmpty());
    }

    // Case is ignored in both words: "TLS" makes a "tls" transport, "Prefer" means optional and
    // "YES" mandatory. An empty srtp word counts as "no".
    void configuresTheAccount_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("srtp");
        QTest::addColumn<QString>("transportMade");
        QTest::addColumn<engine::srtpUse>("srtpUse");
        QTest::newRow("udp, no srtp") << "udp" << "no" << "udp" << engine::srtpUse::disabled;
        QTest::newRow("TLS in capitals, Prefer") << "TLS" << "Prefer" << "tls" << engine::srtpUse::optional;
        QTest::newRow("tcp, yes") << "tcp" << "YES" << "tcp" << engine::srtpUse::mandatory;
        QTest::newRow("empty srtp") << "udp" << "" << "udp" << engine::srtpUse::disabled;
    }

    void configuresTheAccount()
    {
        QFETCH(QString, transport);
        QFETCH(QString, srtp);
        QFETCH(QString, transportMade);
        QFETCH(engine::srtpUse, srtpUse);
        startWorker();
        QSignalSpy created(m_worker.get(), &sipWorker::accountCreated);
        m_worker->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), srtp, transport, 5061);
        QCOMPARE(created.size(), 1);
        QCOMPARE(m_engine->requests(QStringLiteral("transportCreate")).size(), 1);
        QCOMPARE(m_engine->requests(QStringLiteral("transportCreate")).first().argument, transportMade);
        const auto& ports = m_engine->transports().first().second;
        // The first port may be anything in a window of 1000, so a range is checked and not one
        // value. From the highest start, 50151, a range of 1000 reaches about 51151, well below
        // the RTP ports that begin at 55000.
        QVERIFY(ports.port >= 49152 && ports.port <= 50151);
        QCOMPARE(ports.portRange, 1000);
        QVERIFY(ports.tls.verifyServer && ports.tls.verifyHostName);

        // Copied out of the optional. Dereferencing it relies on the account having been made,
        // which the accountCreated count above has checked.
        const engine::accountConfig config = *m_engine->accountConfig();
        QCOMPARE(config.idUri, QStringLiteral("sip:alice@sip.example.org"));
        // The transport goes into the URI as the caller wrote it: "TLS" gives ";transport=TLS",
        // although the transport made is "tls". The row "transport written otherwise" of
        // changesTheAccount depends on this.
        QCOMPARE(config.registrarUri, QStringLiteral("sip:sip.example.org:5061;transport=") + transport);
        QCOMPARE(config.timeoutSec, 300);
        QCOMPARE(config.retryIntervalSec, 120);
        QCOMPARE(config.firstRetryIntervalSec, 10);
        QCOMPARE(config.randomRetryIntervalSec, 20);
        QCOMPARE(config.authCreds.size(), 1);
        QCOMPARE(config.authCreds.first().username, QStringLiteral("alice"));
        QCOMPARE(config.authCreds.first().password, QStringLiteral("secret"));
        QCOMPARE(config.udpKaIntervalSec, 15);
        // Again a window of 1000 starts. Even from 55999 a range of 1000 stays below the highest
        // port number, 65535.
        QVERIFY(config.rtpPort >= 55000 && config.rtpPort <= 55999);
        QCOMPARE(config.rtpPortRange, 1000);
        QCOMPARE(config.rtpDscp, 46);
        QCOMPARE(config.srtp, srtpUse);
        QVERIFY(!config.ipv6);
    }

    // createAccount makes an account the first time and changes it afterwards. The name has to be
    // refused on both ways.
    void refusesAnUnknownTransport_data()
    {
        QTest::addColumn<bool>("accountFirst");
        QTest::newRow("first account") << false;
        QTest::newRow("account exists") << true;
    }

    void refusesAnUnknownTransport()
    {
        QFETCH(bool, accountFirst);
        if (accountFirst)
            startWithAccount();
        else
            startWorker();
        // Needed for the row without an account, where the requests of the engine's start are
        // still recorded and would make the last check fail.
        m_engine->clearRequests();
        QSignalSpy errors(m_worker.get(), &sipWorker::error);
        // An unknown name, an empty one, and a known one with a trailing blank. Case is forgiven,
        // as configuresTheAccount shows, but blanks are not trimmed.
        for (const QString& name : {QStringLiteral("sctp"), QString(), QStringLiteral("UDP ")}) {
            // The password differs from the first account's, so with a valid transport this would
            // be a real change that hangs up all calls. An empty list of operations at the end
            // proves that the name is checked before any call or account is touched.
            m_worker->createAccount(host, QStringLiteral("alice"), QStringLiteral("other"), QString(), name, 5060);
            QCOMPARE(errors.last(), (QList<QVariant>{QVariant::fromValue(SipError::Account), 0,
                                                     QStringLiteral("Invalid transport"), QString(), QString()}));
        }
        QCOMPARE(errors.size(), 3);
        QVERIFY2(operations().isEmpty(), qPrintable(operations().join(QLatin1Char(' '))));
    }

    // A second createAccount with the same user and host. What it does depends on whether a value
    // differs from the first time, when the password was "secret" and the transport "udp".
    void changesTheAccount_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("modified");
        QTest::newRow("same values: the network changed")
            << "secret" << "udp" << QStringList{QStringLiteral("handleIpChange")} << 0;
        // The calls are hung up before the account is modified, here and in the rows below; the
        // lists compare the order too.
        QTest::newRow("new password") << "new" << "udp"
                                      << QStringList{QStringLiteral("hangupAllCalls"), QStringLiteral("accountModify")}
                                      << 1;
        // "UDP" is not the same text as "udp", so this counts as a change. The transport of that
        // kind exists already, so none is created.
        QTest::newRow("transport written otherwise") << "secret" << "UDP"
                                                     << QStringList{QStringLiteral("hangupAllCalls"),
                                                                    QStringLiteral("accountModify")}
                                                     << 1;
        // The new kind of transport is made, so the account can register over it.
        QTest::newRow("new transport") << "secret" << "tls"
                                       << QStringList{QStringLiteral("hangupAllCalls"), QStringLiteral("transportCreate"),
                                                      QStringLiteral("accountModify")}
                                       << 1;
    }

    void changesTheAccount()
    {
        QFETCH(QString, password);
        QFETCH(QString, transport);
        QFETCH(QStringList, expected);
        QFETCH(int, modified);
        startWithAccount();
        QSignalSpy created(m_worker.get(), &sipWorker::accountCreated);
        QSignalSpy modifiedSpy(m_worker.get(), &sipWorker::accountModified);
        m_worker->createAccount(host, QStringLiteral("alice"), password, QString(), transport, 5060);
        QCOMPARE(operations(), expected);
        QCOMPARE(modifiedSpy.size(), modified);
        // accountCreated belongs to the first account alone; a change is told by accountModified,
        // and the same values again by neither.
        QCOMPARE(created.size(), 0);
        if (modified)
            QVERIFY(m_engine->accountConfig()->registrarUri.endsWith(QLatin1String(";transport=") + transport));
    }

    // A report "0 200 300" is passed to regState as its three numbers: engine status, SIP code and
    // expiry. "start 1" and "start 0" call regStarted with true and false. The states are the
    // values signalled, so a report that changes nothing adds no entry.
    void reportsTheRegistrationState_data()
    {
        QTest::addColumn<QStringList>("reports");
        QTest::addColumn<QList<int>>("states");
        QTest::newRow("401 then 200") << QStringList{"0 401 0", "0 200 300"} << QList<int>{1};
        // Success needs a status of 0, a 2xx code and an expiry above 0 together. This row lacks
        // the expiry and the next one has a failed status, so neither registers.
        QTest::newRow("200 without expiry") << QStringList{"0 200 0"} << QList<int>{};
        QTest::newRow("transport failure") << QStringList{"70001 0 300"} << QList<int>{};
        QTest::newRow("registered twice") << QStringList{"0 200 300", "0 202 300"} << QList<int>{1};
        // Starting to unregister ends the registered state at once, without waiting for the
        // answer. A renewal, in the next row, keeps it while the request is under way.
        QTest::newRow("unregistration starts") << QStringList{"0 200 300", "start 0"} << QList<int>{1, 0};
        QTest::newRow("renewal starts") << QStringList{"0 200 300", "start 1"} << QList<int>{1};
        QTest::newRow("refused later") << QStringList{"0 200 300", "0 403 0"} << QList<int>{1, 0};
    }

    void reportsTheRegistrationState()
    {
        QFETCH(QStringList, reports);
        QFETCH(QList<int>, states);
        startWithAccount();
        QSignalSpy changes(m_worker.get(), &sipWorker::registrationStateChanged);
        for (const QString& report : reports) {
            const QStringList f = report.split(QLatin1Char(' '));
            if (f[0] == QLatin1String("start"))
                m_engine->regStarted(f[1] == QLatin1String("1"));
            else
                m_engine->regState(f[0].toInt(), f[1].toInt(), f[2].toUInt());
            // Run after each report and not once at the end, so that anything queued by one report
            // is delivered before the next is made.
            QCoreApplication::processEvents();
        }
        QList<int> seen;
        for (const auto& change : changes)
            seen.append(change.first().value<SipRegistrationState::Enum>());
        QCOMPARE(seen, states);
    }

    // Program ids are slot + 100 and go out in the INVITE; a fifth call
    // is not placed; an ended call's id comes back.
    void placesCallsWithProgramIds()
    {
        startWithAccount();
        QSignalSpy initialized(m_worker.get(), &sipWorker::callInitialized);
        for (const QString& number : {QStringLiteral("200"), QStringLiteral("+46701"), QStringLiteral("*21#"),
                                      QStringLiteral("0")})
            m_worker->makeCall(number);
        // The four slots are taken, so this fifth number must reach neither the engine nor
        // callInitialized; both counts below stay at 4.
        m_worker->makeCall(QStringLiteral("5"));
        const auto dialled = m_engine->requests(QStringLiteral("makeCall"));
        QCOMPARE(dialled.size(), 4);
        QCOMPARE(dialled[1].argument, QStringLiteral("sip:+46701@sip.example.org:5060;transport=udp"));
        // The "#" would start a fragment in a URI, so it is escaped as %23, while "*" and "+" may
        // stand as they are. The signal checked next still carries the number as it was dialled.
        QCOMPARE(dialled[2].argument, QStringLiteral("sip:*21%23@sip.example.org:5060;transport=udp"));
        QCOMPARE(initialized[2].value(2), QStringLiteral("*21#"));
        QStringList headers;
        // value(0) gives an empty pair when a request has no header, so a missing one shows up as
        // a failed comparison and not as a crash.
        for (const auto& r : dialled)
            headers.append(QString::fromLatin1(r.param.headers.value(0).first + ": " + r.param.headers.value(0).second));
        QCOMPARE(headers, (QStringList{"X-PJSIP-CallId: 100", "X-PJSIP-CallId: 101", "X-PJSIP-CallId: 102",
                                       "X-PJSIP-CallId: 103"}));
        QCOMPARE(initialized.size(), 4);
        QCOMPARE(initialized[1], (QList<QVariant>{101, 0, QStringLiteral("+46701")}));
        QCOMPARE(m_worker->callIds(), (QList<int>{100, 101, 102, 103}));

        // Slot 1 is the call with id 101. Once it is gone the next call takes the free slot, so
        // the new id is 1 + 100 = 101 again, and not 104.
        m_engine->setCallState(1, callState::disconnected, 486);
        QCoreApplication::processEvents();
        QCOMPARE(m_worker->callIds(), (QList<int>{100, 102, 103}));
        m_worker->makeCall(QStringLiteral("7"));
        QCOMPARE(initialized.last().first().toInt(), 101);
    }

    // The number is put into sip:number@host. A "@", ";" or "?" in it would turn the rest into
    // another host, a parameter or a header, so such input is refused and not escaped.
    void refusesUndialableNumbers_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank inside") << "12 34";
        QTest::newRow("URI") << "bob@evil.example.org";
        QTest::newRow("parameter") << "200;transport=tcp";
        QTest::newRow("header") << "200?X-Spoof=1";
        // The library's address parsing would stall the SIP thread.
        QTest::newRow("65 digits") << QString(65, u'7');
        QTest::newRow("10,000 digits") << QString(10000, u'7');
    }

    void refusesUndialableNumbers()
    {
        QFETCH(QString, number);
        startWithAccount();
        QSignalSpy errors(m_worker.get(), &sipWorker::error);
        m_worker->makeCall(number);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().value<SipError::Enum>(), SipError::MakeCall);
        // The refusal comes before the engine is asked and before an id is taken, so nothing has
        // to be undone.
        QVERIFY(operations().isEmpty());
        QVERIFY(m_worker->callIds().isEmpty());
    }

    void dropsACallTheEngineRefused()
    {
        startWithAccount();
        QSignalSpy initialized(m_worker.get(), &sipWorker::callInitialized);
        QSignalSpy errors(m_worker.get(), &sipWorker::error);
        m_engine->failNext(QStringLiteral("makeCall"), engine::error(171039, QStringLiteral("make"), QStringLiteral("bad")));
        m_worker->makeCall(QStringLiteral("200"));
        QCOMPARE(errors.size(), 1);
        // The code and both texts of the engine's error are passed on unchanged, with MakeCall put
        // in front as the kind.
        QCOMPARE(errors.first(), (QList<QVariant>{QVariant::fromValue(SipError::MakeCall), 171039,
                                                  QStringLiteral("make"), QStringLiteral("bad"), QString()}));
        // callInitialized is sent only once the engine has accepted the call, so listeners never
        // hear of an id that is taken back.
        QCOMPARE(initialized.size(), 0);
        QVERIFY(m_worker->callIds().isEmpty());
    }

    // The tones column lists what recordingTones must hold at the end. The answered column holds
    // the last value of each callAnswered, true for a placed call. An empty hangup list means that
    // the call must still be there.
    void followsTheCallStates_data()
    {
        QTest::addColumn<bool>("outgoing");
        QTest::addColumn<QList<callStep>>("steps");
        QTest::addColumn<QStringList>("tones");
        QTest::addColumn<QList<bool>>("answered");
        QTest::addColumn<QList<bool>>("hangup"); // isOutgoing, isRejected

        using S = callState;
        // Step by step: 180 starts the ringing tone, 183 stops it, and 200 stops again. The
        // hang-up stops once more and then plays the disconnect tone. The call had been confirmed,
        // so it does not count as rejected.
        QTest::newRow("placed: 180, 183, 200, hung up")
            << true
            << QList<callStep>{{S::early, 180, 0}, {S::early, 183, 0}, {S::confirmed, 200, 0},
                               {S::disconnected, 200, 4000}}
            << QStringList{"ringing -2 -1", "stop", "stop", "stop", "disconnect -2 -1"} << QList<bool>{true}
            << QList<bool>{true, false};
        // A placed call that ends with 486 gets the busy tone, after the ringing was stopped. The
        // row below ends with 603, which stops the tones but plays none.
        QTest::newRow("placed: busy") << true << QList<callStep>{{S::early, 180, 0}, {S::disconnected, 486, 0}}
                                      << QStringList{"ringing -2 -1", "stop", "busy -2 -1"} << QList<bool>{}
                                      << QList<bool>{true, true};
        QTest::newRow("placed: declined") << true << QList<callStep>{{S::disconnected, 603, 0}}
                                          << QStringList{"stop"} << QList<bool>{} << QList<bool>{true, true};
        // The 180 of a received call plays nothing here: the ringing tone is for the caller's side
        // only. A call that ends unanswered counts as rejected, even when the caller gave up.
        QTest::newRow("received: caller cancels") << false
                                                  << QList<callStep>{{S::early, 180, 0}, {S::disconnected, 487, 0}}
                                                  << QStringList{"stop"} << QList<bool>{} << QList<bool>{false, true};
        QTest::newRow("received: busy is no tone here") << false << QList<callStep>{{S::disconnected, 486, 0}}
                                                        << QStringList{"stop"} << QList<bool>{}
                                                        << QList<bool>{false, true};
        QTest::newRow("received: answered, far end hangs up")
            << false << QList<callStep>{{S::confirmed, 200, 0}, {S::disconnected, 200, 1}}
            << QStringList{"stop", "stop", "disconnect -2 -1"} << QList<bool>{false} << QList<bool>{false, false};
        QTest::newRow("still going") << true << QList<callStep>{{S::early, 100, 0}, {S::connecting, 200, 0}}
                                     << QStringList{} << QList<bool>{} << QList<bool>{};
    }

    // The call is always in slot 0, so its id is 100. All the reports are made first and the event
    // loop is run afterwards.
    void followsTheCallStates()
    {
        QFETCH(bool, outgoing);
        QFETCH(QList<callStep>, steps);
        QFETCH(QStringList, tones);
        QFETCH(QList<bool>, answered);
        QFETCH(QList<bool>, hangup);
        startWithAccount();
        QSignalSpy answeredSpy(m_worker.get(), &sipWorker::callAnswered);
        QSignalSpy hangupSpy(m_worker.get(), &sipWorker::callHangup);
        if (outgoing)
            m_worker->makeCall(QStringLiteral("200"));
        else
            QCOMPARE(m_engine->incomingCall(QStringLiteral("Ann"), QStringLiteral("sip:300@h")), 0);
        for (const callStep& step : steps)
            m_engine->setCallState(0, step.state, step.code, step.connectMs);
        QCoreApplication::processEvents();

        QCOMPARE(m_tones->played, tones);
        QList<bool> answers;
        for (const auto& a : answeredSpy) {
            QCOMPARE(a.first().toInt(), 100);
            answers.append(a.last().toBool());
        }
        QCOMPARE(answers, answered);
        if (hangup.isEmpty()) {
            QCOMPARE(hangupSpy.size(), 0);
            QCOMPARE(m_worker->callIds(), QList<int>{100});
        } else {
            QCOMPARE(hangupSpy.size(), 1);
            QCOMPARE(hangupSpy.first(), (QList<QVariant>{100, hangup[0], hangup[1]}));
            QVERIFY(m_worker->callIds().isEmpty());
        }
    }

    // A received call still ringing a minute later is refused with 480; one
    // that was answered or ended within the minute is left alone.
    void unansweredCallIsRefusedAfterTheRingTime_data()
    {
        // With answeredHere the test calls answer() itself, while the reported steps come from the
        // engine. Either has to be enough to stop the refusal, except for early media, which is
        // not an answer.
        QTest::addColumn<bool>("answeredHere");
        QTest::addColumn<QList<callStep>>("reported");
        QTest::addColumn<bool>("refused");
        using S = callState;
        QTest::newRow("nobody answers") << false << QList<callStep>{} << true;
        QTest::newRow("early media") << false << QList<callStep>{{S::early, 183, 0}} << true;
        // The answer went out; the engine has not reported the call connected yet.
        QTest::newRow("answered here") << true << QList<callStep>{} << false;
        QTest::newRow("being answered") << false << QList<callStep>{{S::connecting, 200, 0}} << false;
        QTest::newRow("answered") << false << QList<callStep>{{S::confirmed, 200, 0}} << false;
        QTest::newRow("caller cancels") << false << QList<callStep>{{S::disconnected, 487, 0}} << false;
    }

    void unansweredCallIsRefusedAfterTheRingTime()
    {
        QFETCH(bool, answeredHere);
        QFETCH(QList<callStep>, reported);
        QFETCH(bool, refused);
        startWithAccount();
        QCOMPARE(m_engine->incomingCall(QStringLiteral("Ann"), QStringLiteral("sip:300@h")), 0);
        m_clock.advance(30000);
        if (answeredHere)
            m_worker->answer(100);
        for (const callStep& step : reported)
            m_engine->setCallState(0, step.state, step.code, step.connectMs);
        QCoreApplication::processEvents();
        // 30000 + 29999 = 59999 ms after the call came in, one short of the ring time, so nothing
        // may be hung up yet. The single step below reaches 60000 and pins the limit exactly.
        m_clock.advance(29999);
        QVERIFY(m_engine->requests(QStringLiteral("hangup")).isEmpty());
        m_clock.advance(1);
        const auto hangups = m_engine->requests(QStringLiteral("hangup"));
        QCOMPARE(hangups.size(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(hangups.first().param.statusCode, 480);
    }

    // INVITEs that nobody cancels cannot hold every slot for long: once the
    // ring time is over they are refused, and a real caller rings again.
    void ringingCallsFreeTheirSlots()
    {
        startWithAccount();
        // The fake returns the slot of a call that was taken. With slots 0 to 3 filled, the next
        // caller gets -1.
        for (int slot = 0; slot < 4; ++slot)
            QCOMPARE(m_engine->incomingCall(QStringLiteral("Spoof"), QStringLiteral("sip:666@h")), slot);
        QCOMPARE(m_engine->incomingCall(QStringLiteral("Real"), QStringLiteral("sip:200@h")), -1);
        m_clock.advance(60000);
        QList<int> refused;
        for (const auto& r : m_engine->requests(QStringLiteral("hangup"))) {
            QCOMPARE(r.param.statusCode, 480);
            refused.append(r.slot);
        }
        QCOMPARE(refused, (QList<int>{0, 1, 2, 3}));
        // The engine ends each refused call as the library does.
        for (int slot : refused)
            m_engine->endCall(slot, SipCallEnd::Local, 480);
        QCoreApplication::processEvents();
        QVERIFY(m_worker->callIds().isEmpty());
        // Any slot will do here, so only a refusal, -1, fails the check.
        QVERIFY(m_engine->incomingCall(QStringLiteral("Real"), QStringLiteral("sip:200@h")) >= 0);
    }

    void readsTheIncomingInvite_data()
    {
        QTest::addColumn<QString>("fromName");
        QTest::addColumn<QString>("fromUri");
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("guidRead");

        // Exactly the longest value that is taken. One "g" more makes 8193 bytes, and then the
        // value is left out as a whole and not cut.
        const QString longest(8192, QLatin1Char('g'));
        // The number is the user part without its parameters: "+4655512;isub=7" gives "+4655512".
        QTest::newRow("name, number with a parameter")
            << "Ann Caller" << "sip:+4655512;isub=7@127.0.0.1;transport=udp" << "g-1" << "Ann Caller" << "+4655512"
            << "g-1";
        QTest::newRow("tel URI, no name") << "" << "tel:+4655512;phone-context=example.org" << "g" << ""
                                          << "+4655512" << "g";
        QTest::newRow("sips in capitals") << "B" << "SIPS:200@h" << "" << "B" << "200" << "";
        // A scheme that carries no phone number leaves the number empty, but the call is still
        // announced with its name and guid.
        QTest::newRow("other scheme") << "C" << "mailto:c@h" << "g" << "C" << "" << "g";
        QTest::newRow("8192 bytes taken") << "" << "sip:1@h" << longest << "" << "1" << longest;
        QTest::newRow("8193 bytes left out") << QString(8193, QLatin1Char('n')) << "sip:1@h" << longest + "g" << ""
                                             << "1" << "";
        // Bytes, not characters: 4097 two-byte characters are 8194 bytes.
        QTest::newRow("8194 bytes in UTF-8") << "" << "sip:1@h" << QString(4097, QChar(0xe5)) << "" << "1" << "";
    }

    // The guid header is sent as "x-guid" in small letters and must still be found, as SIP header
    // names ignore case. Too long a name or guid drops that value only; the call and its other
    // values come through.
    void readsTheIncomingInvite()
    {
        QFETCH(QString, fromName);
        QFETCH(QString, fromUri);
        QFETCH(QString, guid);
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, guidRead);
        startWithAccount();
        QSignalSpy incoming(m_worker.get(), &sipWorker::callIncoming);
        // The Call-ID names the call where the platform lists it without X-GUID.
        const int slot = m_engine->incomingCall(
            fromName, fromUri,
            {{"x-guid", guid}, {"X-ChannelID", QStringLiteral("ch-9")}, {"Call-ID", QStringLiteral("a84b4c76e66710@h")}});
        QCOMPARE(slot, 0);
        // Rung at once, before anyone heard of the call.
        QCOMPARE(operations(), QStringList{QStringLiteral("answer")});
        QCOMPARE(m_engine->requests().first().param.statusCode, 180);
        QCOMPARE(incoming.size(), 1);
        // In order: id, a 0, the guid, the channel id, the name, the number and the Call-ID.
        QCOMPARE(incoming.first(), (QList<QVariant>{100, 0, guidRead, QStringLiteral("ch-9"), name, number,
                                                    QStringLiteral("a84b4c76e66710@h")}));
        QCOMPARE(m_worker->callIds(), QList<int>{100});
    }

    void controlsCalls()
    {
        startWithAccount();
        m_worker->makeCall(QStringLiteral("200"));
        // Slot 1, thus id 101; the placed call above has slot 0 and id 100. The test needs one of
        // each direction.
        QCOMPARE(m_engine->incomingCall(QStringLiteral("Ann"), QStringLiteral("sip:300@h")), 1);
        // Drops the makeCall and the 180 that was sent for the received call, which would
        // otherwise head the list compared below.
        m_engine->clearRequests();

        m_worker->answer(100); // placed, not received: nothing goes out
        m_worker->hold(101);   // still ringing: nothing
        m_worker->answer(101);
        // Ids start at 100, so 99 names no call. It has to be ignored and must not be turned into
        // a slot of -1.
        m_worker->hangup(99);
        m_worker->dtmf(99, QStringLiteral("1"));
        // Hold works only on a connected call. Answering alone is not enough; the engine has to
        // report it as confirmed.
        m_engine->setCallState(1, callState::confirmed, 200);
        m_worker->hold(101);
        m_worker->hold(101); // held already
        m_worker->unhold(101);
        m_worker->dtmf(101, QStringLiteral("1#"));
        m_worker->transfer(101, QStringLiteral("300"));
        m_worker->hangup(100);

        QStringList done;
        for (const auto& r : m_engine->requests())
            done.append(QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(r.operation)
                            .arg(r.slot)
                            .arg(r.argument)
                            .arg(r.param.statusCode)
                            .arg(r.param.unhold ? QLatin1String("true") : QLatin1String("false")));
        // The two blanks in a row come from an empty argument. Unholding goes out as a reinvite
        // with the unhold flag set, and a plain hangup carries the status code 0.
        QCOMPARE(done, (QStringList{"answer 1  200 false", "setHold 1  0 false", "reinvite 1  0 true",
                                    "dialDtmf 1 1# 0 false", "xfer 1 300 0 false", "hangup 0  0 false"}));
    }

    void holdRefusedKeepsTheCallResumable()
    {
        startWithAccount();
        m_worker->makeCall(QStringLiteral("200"));
        // Without this the call would still be ringing and hold would send nothing, as
        // controlsCalls shows.
        m_engine->setCallState(0, callState::confirmed, 200);
        m_engine->clearRequests();
        // Refused: still not held, so the second hold is tried.
        m_engine->failNext(QStringLiteral("setHold"), engine::error(engine::error::invalidOperation,
                                                                    QStringLiteral("hold"), QStringLiteral("busy")));
        m_worker->hold(100);
        m_worker->hold(100);
        m_worker->unhold(100);
        QCOMPARE(operations(), (QStringList{QStringLiteral("setHold"), QStringLiteral("reinvite")}));
    }

    void shutsDown()
    {
        startWithAccount();
        m_worker->makeCall(QStringLiteral("200"));
        QSignalSpy finished(m_worker.get(), &sipWorker::finished);
        m_engine->clearRequests();
        m_worker->shutdown();
        QCOMPARE(finished.size(), 1);
        // "stopped" is stop() and "stop" is stopAll(), so both are called on the way down, in this
        // order.
        QCOMPARE(m_tones->played, (QStringList{QStringLiteral("stopped"), QStringLiteral("stop")}));
        // The ids are gone although the test reported no end for the call, so the shutdown does
        // not depend on such a report.
        QVERIFY(m_worker->callIds().isEmpty());
        // The calls are hung up while the library still runs, and destroying it must be the last
        // request of all.
        QCOMPARE(operations().first(), QStringLiteral("hangupAllCalls"));
        QCOMPARE(operations().last(), QStringLiteral("libDestroy"));
    }
};

// Makes a QCoreApplication without any GUI, which is enough for processEvents. The moc file has to
// be included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(tst_sipworker)
#include "tst_sipworker.moc"
