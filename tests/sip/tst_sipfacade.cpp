// The SIP facade with the fake engine behind its worker, on the facade's own
// SIP thread: requests reach the worker there, the worker's signals come
// back on the GUI thread, the microphone mute guard, the registration state,
// errors, and the end of the engine.
#include "sip/sip.h"
#include "tests/support/fakeendpoint.h"

#include <QCoreApplication>
#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <functional>

using namespace zuv;
using engine::callState;

namespace {

// The names of the facade's signals as they are emitted, and the threads
// they are emitted on.
class emissionLog : public QObject
{
    Q_OBJECT

public:
    explicit emissionLog(sip& facade)
    {
        const QMetaMethod note = staticMetaObject.method(staticMetaObject.indexOfSlot("note()"));
        const QMetaObject& meta = sip::staticMetaObject;
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            if (meta.method(i).methodType() == QMetaMethod::Signal)
                connect(&facade, meta.method(i), this, note, Qt::DirectConnection);
        }
    }

    QStringList names;
    QSet<QThread*> threads;

private Q_SLOTS:
    void note()
    {
        names.append(QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name()));
        threads.insert(QThread::currentThread());
    }
};

// A request made of the facade for the live call.
using request = std::function<void(sip&, int callId)>;

const QString host = QStringLiteral("sip.example.org");
const QString caller = QStringLiteral("sip:200@sip.example.org");

} // namespace

Q_DECLARE_METATYPE(request)

class tst_sipfacade : public QObject
{
    Q_OBJECT

private:
    // Owned by the worker, and gone with it when the SIP thread ends: read
    // only on the SIP thread.
    fakeEndpoint* m_engine = nullptr;
    std::unique_ptr<sip> m_sip;
    std::unique_ptr<emissionLog> m_log;
    QThread* m_sipThread = nullptr;
    // Lives on the SIP thread; runs the test's work there.
    QObject* m_probe = nullptr;

    void makeFacade()
    {
        auto engine = std::make_unique<fakeEndpoint>();
        m_engine = engine.get();
        engine::endpointConfig folders;
        folders.dataFolder = QStringLiteral("/data");
        m_sip = std::make_unique<sip>(std::move(engine), folders);
        m_log = std::make_unique<emissionLog>(*m_sip);
    }

    void init()
    {
        m_sip->init(QStringLiteral("Zuv"), QStringLiteral("2.2.4"), QStringLiteral("test"), QStringLiteral("main"));
    }

    // A facade whose engine reported itself started, with the probe on its SIP thread.
    [[nodiscard]] bool start()
    {
        makeFacade();
        QSignalSpy initialized(m_sip.get(), &sip::initialized);
        init();
        if (!initialized.wait())
            return false;
        // The worker's report of the start came after the engine's start: no race.
        m_sipThread = m_engine->requests(QStringLiteral("libInit")).first().thread;
        m_probe = new QObject;
        m_probe->moveToThread(m_sipThread);
        connect(m_sipThread, &QThread::finished, m_probe, &QObject::deleteLater);
        return true;
    }

    // Runs work on the SIP thread after every request made before, and waits for it.
    template <typename Work>
    void onSipThread(Work work)
    {
        QMetaObject::invokeMethod(m_probe, work, Qt::BlockingQueuedConnection);
    }

    // Everything requested so far has run, and the facade has emitted what
    // the worker reported on the way.
    void settle()
    {
        onSipThread([] {});
        QCoreApplication::processEvents();
    }

    // An account, and an incoming call answered and in conversation; its program id.
    int startCall()
    {
        m_sip->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(),
                             QStringLiteral("udp"), 5060);
        int slot = -1;
        onSipThread([&] { slot = m_engine->incomingCall(QStringLiteral("Bob"), caller); });
        m_sip->answer(slot + 100);
        onSipThread([&] {
            m_engine->setCallState(slot, callState::confirmed, 200);
            m_engine->setMediaState(slot, engine::mediaStatus::active);
            m_engine->clearRequests();
        });
        settle();
        m_log->names.clear();
        return slot + 100;
    }

    QList<fakeEndpoint::request> requests()
    {
        QList<fakeEndpoint::request> made;
        onSipThread([&] { made = m_engine->requests(); });
        return made;
    }

    QStringList operations()
    {
        QStringList names;
        for (const auto& r : requests())
            names.append(r.operation);
        return names;
    }

private Q_SLOTS:
    void cleanup()
    {
        // Ends the engine without an aboutToQuit: the destructor must not wait forever.
        m_log.reset();
        m_sip.reset();
        m_engine = nullptr;
        m_sipThread = nullptr;
        m_probe = nullptr;
    }

    void requestsRunOnTheSipThread_data()
    {
        QTest::addColumn<request>("ask");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("argument");
        const auto row = [](const char* name, request ask, const char* operation, const char* argument = "") {
            QTest::newRow(name) << ask << QString::fromLatin1(operation) << QString::fromLatin1(argument);
        };
        row("createAccount, same again", [](sip& s, int) {
            s.createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(), QStringLiteral("udp"),
                            5060);
        }, "handleIpChange");
        row("makeCall", [](sip& s, int) { s.makeCall(QStringLiteral("201")); }, "makeCall", "sip:201@sip.example.org");
        row("hangup", [](sip& s, int id) { s.hangup(id); }, "hangup");
        row("hold", [](sip& s, int id) { s.hold(id); }, "setHold");
        row("unhold", [](sip& s, int id) { s.hold(id); s.unhold(id); }, "reinvite");
        row("transfer", [](sip& s, int id) { s.transfer(id, QStringLiteral("300")); }, "xfer", "300");
        row("dtmf", [](sip& s, int id) { s.dtmf(id, QStringLiteral("12#")); }, "dialDtmf", "12#");
    }

    // Each request reaches the worker slot of its name, with its arguments,
    // on the SIP thread; nothing of it runs on the caller's thread.
    void requestsRunOnTheSipThread()
    {
        QFETCH(request, ask);
        QFETCH(QString, operation);
        QFETCH(QString, argument);
        QVERIFY(start());
        const int callId = startCall();
        ask(*m_sip, callId);
        settle();
        const auto made = requests();
        QVERIFY2(!made.isEmpty(), "nothing reached the engine");
        for (const auto& r : made)
            QVERIFY2(r.thread == m_sipThread, qPrintable(r.operation));
        const auto named = std::find_if(made.begin(), made.end(), [&](const auto& r) { return r.operation == operation; });
        QVERIFY2(named != made.end(), qPrintable(operations().join(u' ')));
        if (!argument.isEmpty())
            QVERIFY2(named->argument.contains(argument), qPrintable(named->argument));
    }

    void answerReachesTheIncomingCall()
    {
        QVERIFY(start());
        m_sip->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(), QStringLiteral("udp"),
                             5060);
        int slot = -1;
        onSipThread([&] {
            slot = m_engine->incomingCall(QStringLiteral("Bob"), caller);
            m_engine->clearRequests();
        });
        m_sip->answer(slot + 100);
        const auto made = requests();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first().operation, QStringLiteral("answer"));
        QCOMPARE(made.first().param.statusCode, 200);
        QVERIFY(made.first().thread == m_sipThread);
    }

    // A tour of the engine's reports: each arrives from the facade, on the GUI thread.
    void signalsArriveOnTheGuiThread()
    {
        QVERIFY(start());
        QSignalSpy incoming(m_sip.get(), &sip::callIncoming);
        QSignalSpy errors(m_sip.get(), &sip::error);
        m_sip->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(),
                             QStringLiteral("udp"), 5060);
        onSipThread([&] {
            m_engine->regState(0, 200, 300);
            m_engine->incomingCall(QStringLiteral("Bob"), caller,
                                   {{"X-GUID", QStringLiteral("g1")}, {"X-ChannelID", QStringLiteral("c1")}});
        });
        m_sip->answer(100);
        onSipThread([&] { m_engine->setCallState(0, callState::confirmed, 200); });
        m_sip->makeCall(QStringLiteral("201"));
        onSipThread([&] { m_engine->setCallState(1, callState::disconnected, 486); });
        m_sip->makeCall(QStringLiteral("not a number"));
        settle();

        const QStringList expected = {QStringLiteral("initialized"),     QStringLiteral("accountCreated"),
                                      QStringLiteral("registrationStateChanged"), QStringLiteral("callIncoming"),
                                      QStringLiteral("callAnswered"),    QStringLiteral("callInitialized"),
                                      QStringLiteral("callHangup"),      QStringLiteral("error")};
        for (const QString& name : expected)
            QVERIFY2(m_log->names.contains(name), qPrintable(name + QStringLiteral(" missing from ") + m_log->names.join(u' ')));
        QCOMPARE(m_log->threads, QSet<QThread*>{QThread::currentThread()});
        QCOMPARE(incoming.first().mid(0, 4), (QVariantList{100, 0, QStringLiteral("g1"), QStringLiteral("c1")}));
        QCOMPARE(errors.first().first().value<SipError::Enum>(), SipError::MakeCall);
    }

    // The worker reports every change; the facade's property follows, and
    // signals only when the state really changed.
    void registrationState()
    {
        QVERIFY(start());
        QSignalSpy changed(m_sip.get(), &sip::registrationStateChanged);
        m_sip->createAccount(host, QStringLiteral("alice"), QStringLiteral("secret"), QString(),
                             QStringLiteral("udp"), 5060);
        onSipThread([&] {
            m_engine->regState(0, 200, 300);
            m_engine->regState(0, 200, 300);
        });
        settle();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m_sip->registrationState(), SipRegistrationState::Registered);
        QCOMPARE(m_sip->property("registrationState").value<SipRegistrationState::Enum>(),
                 SipRegistrationState::Registered);

        onSipThread([&] { m_engine->regState(0, 401, 0); });
        settle();
        QCOMPARE(changed.size(), 2);
        QCOMPARE(m_sip->registrationState(), SipRegistrationState::Unregistered);
    }

    void errorsArriveWithTheirCodes_data()
    {
        QTest::addColumn<request>("ask");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<SipError::Enum>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unknown transport")
            << request([](sip& s, int) {
                   s.createAccount(host, QStringLiteral("a"), QStringLiteral("p"), QString(), QStringLiteral("sctp"), 5060);
               })
            << QString() << SipError::Account << 0 << QStringLiteral("Invalid transport") << QString();
        QTest::newRow("account refused")
            << request([](sip& s, int) {
                   s.createAccount(QStringLiteral("other.example.org"), QStringLiteral("a"), QStringLiteral("p"),
                                   QString(), QStringLiteral("udp"), 5060);
               })
            << QStringLiteral("accountModify") << SipError::Account << 171039 << QStringLiteral("account")
            << QStringLiteral("refused");
        QTest::newRow("call refused")
            << request([](sip& s, int) { s.makeCall(QStringLiteral("201")); }) << QStringLiteral("makeCall")
            << SipError::MakeCall << 171039 << QStringLiteral("make call") << QStringLiteral("refused");
    }

    // The code tells the failing area; status, title and reason are the
    // engine's, and the data text is always empty.
    void errorsArriveWithTheirCodes()
    {
        QFETCH(request, ask);
        QFETCH(QString, failing);
        QFETCH(SipError::Enum, code);
        QFETCH(int, status);
        QFETCH(QString, title);
        QFETCH(QString, reason);
        QVERIFY(start());
        const int callId = startCall();
        QSignalSpy errors(m_sip.get(), &sip::error);
        if (!failing.isEmpty())
            onSipThread([&] { m_engine->failNext(failing, engine::error(status, title, reason)); });
        ask(*m_sip, callId);
        settle();
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().at(0).value<SipError::Enum>(), code);
        QCOMPARE(errors.first().at(1).toInt(), status);
        QCOMPARE(errors.first().at(2).toString(), title);
        QCOMPARE(errors.first().at(3).toString(), reason);
        QCOMPARE(errors.first().at(4).toString(), QString());
    }

    void aFailedStartIsReported()
    {
        makeFacade();
        QSignalSpy errors(m_sip.get(), &sip::error);
        m_engine->failNext(QStringLiteral("libStart"), engine::error(7, QStringLiteral("start"), QStringLiteral("no")));
        init();
        QVERIFY(errors.wait());
        QCOMPARE(errors.first().at(0).value<SipError::Enum>(), SipError::Init);
        QVERIFY(!m_sip->isInitialized());
    }

    // A second init would move a worker that is no longer the GUI thread's
    // and start the engine twice.
    void initTwiceIsRefused()
    {
        QVERIFY(start());
        init();
        settle();
        QCOMPARE(operations().count(QStringLiteral("libInit")), 1);
        QCOMPARE(m_log->names.count(QStringLiteral("initialized")), 1);
        QVERIFY(m_sip->isInitialized());
    }

    // The application's end runs the worker's shutdown on the SIP thread,
    // whose end ends the thread; later requests go nowhere.
    void aboutToQuitEndsTheEngine()
    {
        QVERIFY(start());
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        QTRY_VERIFY(m_sipThread->isFinished());
        m_sip->makeCall(QStringLiteral("201"));
        init();
        QCoreApplication::processEvents();
        QCOMPARE(m_log->names, QStringList{QStringLiteral("initialized")});
    }
};

QTEST_GUILESS_MAIN(tst_sipfacade)
#include "tst_sipfacade.moc"
