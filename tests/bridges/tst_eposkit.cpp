// The stand-in EPOS kit through its own interfaces, as a bridge uses it: it
// reports from a thread of its own, never the caller's, and nothing once
// its call control has stopped; the headsets stay while it is stopped.
#include "bridges/sdk/epos/eposcallcontrol.h"
#include "tests/bridges/kitcontrolclient.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <mutex>
#include <thread>

using namespace dsea::callcontrol::sdk;

namespace {

// Keeps what the kit reported and the threads it reported on.
class recordingListener : public ILogger, public ICallControlListener
{
public:
    // Returns a copy made under the lock, so the test thread can compare it while the kit's thread
    // goes on appending.
    QStringList heard() const
    {
        const std::lock_guard lock(m_mutex);
        return m_heard;
    }

    // True once at least one report came in on the given thread. It is false as well when nothing
    // has been reported, so ask after waiting for a report.
    bool heardOn(std::thread::id thread) const
    {
        const std::lock_guard lock(m_mutex);
        return m_threads.contains(thread);
    }

    // Log text is dropped on purpose of the exact comparisons: a stray log line in the list would
    // fail them.
    void log(const std::string& /*message*/) override {}
    void onLoginStatusChanged(int status) override { hear(QStringLiteral("login %1").arg(status)); }
    void onDeviceAvailable(const Device& device) override { hear("available", device.name); }
    void onDeviceUnavailable(const Device& device) override { hear("unavailable", device.name); }
    void onDeviceConnected(const Device& device) override { hear("connected", device.name); }
    void onDeviceDisconnected(const Device& device) override { hear("disconnected", device.name); }
    void onCallAccepted(const std::string& callId) override { hear("accepted", callId); }
    void onCallHeld(const std::string& callId) override { hear("held", callId); }
    void onCallResumed(const std::string& callId) override { hear("resumed", callId); }
    void onCallEnded(const std::string& callId) override { hear("ended", callId); }
    void onCallRejected(const std::string& callId) override { hear("rejected", callId); }
    void onMuteChanged(bool muted) override { hear("mute", muted ? "true" : "false"); }
    void onOffHook(const std::string& text) override { hear("offhook", text); }
    void onRedial(const std::string& text) override { hear("redial", text); }

private:
    // Joins the two with one space and passes the line to the overload below, so "connected" and
    // "EPOS Test" are kept as "connected EPOS Test".
    void hear(const char* what, const std::string& detail) { hear(QLatin1String(what) + ' ' + QString::fromStdString(detail)); }
    void hear(const QString& line)
    {
        // Both lists grow under the same lock, which keeps entry n of one belonging to entry n of
        // the other.
        const std::lock_guard lock(m_mutex);
        m_heard.append(line);
        m_threads.append(std::this_thread::get_id());
    }

    // Mutable because the const readers lock it too.
    mutable std::mutex m_mutex;
    QStringList m_heard;
    QList<std::thread::id> m_threads;
};

} // namespace

class tst_eposkit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test functions run in the order declared here. The first compares the whole list of reports,
    // so it needs a kit with no headset attached yet; the second looks for single lines and
    // tolerates headsets left from before.
    void initTestCase();
    void reportsFromItsOwnThread();
    void stoppedKitReportsNothing();
    void noListenerNoInstance();

private:
    // Usable once initTestCase() has made the folder; before that the pointer is null.
    QString controlPath() const { return m_folder->filePath(QStringLiteral("control")); }

    std::unique_ptr<QTemporaryDir> m_folder;
    const ApplicationInfo m_application{"Ostrand", "Kestovar", "2.2.4"};
};

void tst_eposkit::initTestCase()
{
    // QTemporaryDir replaces the trailing XXXXXX with characters that make the name unique, and
    // removes the folder when the test object is destroyed.
    m_folder = std::make_unique<QTemporaryDir>(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                                               + QStringLiteral("/eposkit-XXXXXX"));
    QVERIFY(m_folder->isValid());
    // Set before a call control is created, and to the same path that the control clients connect
    // to.
    qputenv("ZUV_KIT_CONTROL", QFile::encodeName(controlPath()));
}

void tst_eposkit::reportsFromItsOwnThread()
{
    // Declared before the instance, so it is destroyed after it: the kit is given plain pointers
    // to the listener. The one object serves as logger and as listener.
    recordingListener listener;
    const std::unique_ptr<ICallControlInstance> instance(
        CreateCallControlInstance(m_application, &listener, &listener, nullptr));
    QVERIFY(instance);
    const std::shared_ptr<ICallControl> control = instance->getCallControl();
    control->start();
    kitControlClient kit;
    QVERIFY(kit.connectTo(controlPath()));

    QCOMPARE(kit.ask(R"({"op":"attach","id":1,"name":"EPOS Test"})").value(QStringLiteral("ok")).toBool(), true);
    // The call has to ring before the button is pressed, as the kit refuses "answer" without a
    // ringing call.
    control->incomingCall("7");
    QCOMPARE(kit.ask(R"({"op":"press","id":1,"button":"answer"})").value(QStringLiteral("ok")).toBool(), true);
    // The reports arrive from another thread, hence the polling. Comparing the whole list also
    // checks their order and that nothing came in between.
    QTRY_COMPARE(listener.heard(), (QStringList{QStringLiteral("login 1"), QStringLiteral("available EPOS Test"),
                                                QStringLiteral("connected EPOS Test"), QStringLiteral("accepted 7")}));
    // Meaningful because the wait above has already seen four reports; with none recorded it would
    // pass without showing anything.
    QVERIFY(!listener.heardOn(std::this_thread::get_id()));
    control->stop();
}

void tst_eposkit::stoppedKitReportsNothing()
{
    recordingListener first;
    const std::unique_ptr<ICallControlInstance> instance(CreateCallControlInstance(m_application, &first, &first, nullptr));
    const std::shared_ptr<ICallControl> control = instance->getCallControl();
    control->start();
    {
        kitControlClient kit;
        QVERIFY(kit.connectTo(controlPath()));
        QCOMPARE(kit.ask(R"({"op":"attach","id":2,"name":"EPOS Two"})").value(QStringLiteral("ok")).toBool(), true);
    }
    // Waits for the attach to be fully reported, so that no late line of it can be mistaken for a
    // report after the stop.
    QTRY_VERIFY(first.heard().contains(QStringLiteral("connected EPOS Two")));
    control->stop();
    // Read after stop() has returned: lines reported while stopping belong to the baseline, and a
    // later one makes the last comparison fail.
    const QStringList heardBeforeStop = first.heard();

    // A new call control hears of the headset that stayed; the old listener
    // hears nothing more.
    recordingListener second;
    const std::unique_ptr<ICallControlInstance> next(CreateCallControlInstance(m_application, &second, &second, nullptr));
    next->getCallControl()->start();
    kitControlClient kit;
    QVERIFY(kit.connectTo(controlPath()));
    // Headset 2 is not attached again here, so an accepted press shows that the kit kept it across
    // the stop.
    QCOMPARE(kit.ask(R"({"op":"press","id":2,"button":"mute"})").value(QStringLiteral("ok")).toBool(), true);
    QTRY_VERIFY(second.heard().contains(QStringLiteral("mute true")));
    // No waiting needed: the headset's connection is expected ahead of its mute report, which has
    // been seen.
    QVERIFY(second.heard().contains(QStringLiteral("connected EPOS Two")));
    next->getCallControl()->stop();
    // Compared last, after the second call control has started, reported and stopped, which gives
    // the old listener every chance to hear something.
    QCOMPARE(first.heard(), heardBeforeStop);
}

void tst_eposkit::noListenerNoInstance()
{
    // Without a logger and a listener the factory returns null, so callers must check the result
    // before using it.
    QCOMPARE(CreateCallControlInstance(m_application, nullptr, nullptr, nullptr), nullptr);
}

QTEST_GUILESS_MAIN(tst_eposkit)

#include "tst_eposkit.moc"
