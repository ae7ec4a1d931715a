// A headset button to the call's state in the program: the headsets manager
// as the application wires it runs the real bridge of a family (EPOS, Jabra,
// Yealink on their stand-in kits, Poly on hidlink with a headset simheadset
// simulates), on the SIP facade with the fake engine; each sample writes a mute press to
// the kit's control and ends when the facade reports the call muted (or
// unmuted), through kit thread, bridge, socket, supervisor, manager and SIP
// thread. The baseline, interleaved with it: one bare local-socket round trip
// between this thread and an echo on a thread of its own.
// Run by hand: build-release/bench/bench_headset [presses]
#include "benchfigures.h"
#include "sip/sip.h"
#include "tests/bridges/kitcontrolclient.h"
#include "tests/sip/headsetrig.h"
#include "tests/support/fakesipfacade.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <QTimer>

using namespace zuv;

namespace {

constexpr int sampleTimeoutMs = 10000;
const QByteArray pressMute = R"({"op":"press","id":1,"button":"mute","value":true})" "\n";

// Writes back whatever it reads, on the thread it lives on.
class echoServer : public QObject
{
public:
    explicit echoServer(const QString& name)
    {
        connect(&m_server, &QLocalServer::newConnection, this, [this] {
            QLocalSocket* peer = m_server.nextPendingConnection();
            connect(peer, &QLocalSocket::readyRead, peer, [peer] {
                peer->write(peer->readAll());
                peer->flush();
            });
        });
        m_server.listen(name);
    }

private:
    // A child, so that it moves with its owner.
    QLocalServer m_server{this};
};

// Runs the event loop until done() holds; false when it did not in time.
template <typename Done>
bool spin(QEventLoop& loop, Done done)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(sampleTimeoutMs);
    while (!done() && deadline.isActive())
        loop.exec();
    return done();
}

// The program: the call muted or unmuted by a headset press, in ms.
class headsetPath
{
public:
    headsetPath(fakeSipFacade& fake, kitControlClient& kit)
        : m_kit(kit)
    {
        for (auto changed : {&sip::microphoneMuted, &sip::microphoneUnmuted})
            QObject::connect(fake.facade(), changed, &m_loop, [this] {
                m_elapsedNs = m_timer.nsecsElapsed();
                m_loop.quit();
            });
    }

    // Negative when the call did not change in time.
    double sample()
    {
        m_elapsedNs = -1;
        m_timer.start();
        m_kit.write(pressMute);
        const bool changed = spin(m_loop, [this] { return m_elapsedNs >= 0; });
        // The control's answer, read once the sample is taken.
        m_kit.readLine();
        return changed ? double(m_elapsedNs) / 1e6 : -1;
    }

private:
    kitControlClient& m_kit;
    QEventLoop m_loop;
    QElapsedTimer m_timer;
    qint64 m_elapsedNs = -1;
};

// The baseline: one line to the echo and back, in ms.
class socketRoundTrip
{
public:
    explicit socketRoundTrip(const QString& name)
    {
        m_socket.connectToServer(name);
        m_socket.waitForConnected(sampleTimeoutMs);
        QObject::connect(&m_socket, &QLocalSocket::readyRead, &m_loop, [this] {
            m_received += m_socket.readAll();
            if (m_received.size() >= pressMute.size()) {
                m_elapsedNs = m_timer.nsecsElapsed();
                m_loop.quit();
            }
        });
    }

    bool connected() const { return m_socket.state() == QLocalSocket::ConnectedState; }

    double sample()
    {
        m_received.clear();
        m_elapsedNs = -1;
        m_timer.start();
        m_socket.write(pressMute);
        m_socket.flush();
        return spin(m_loop, [this] { return m_elapsedNs >= 0; }) ? double(m_elapsedNs) / 1e6 : -1;
    }

private:
    QLocalSocket m_socket;
    QEventLoop m_loop;
    QElapsedTimer m_timer;
    QByteArray m_received;
    qint64 m_elapsedNs = -1;
};

// The facade's one call, ringing, selected by the program as its call strip
// does (the bridges that keep the program's calls act on the selected one),
// then answered and talking on the fake engine.
bool startCall(fakeSipFacade& fake, headsetRig& rig, selectedCallDouble& call)
{
    int slot = -1;
    fake.onSipThread([&] { slot = fake.engine()->incomingCall(QStringLiteral("Bob"), QStringLiteral("sip:200@sip.example.org")); });
    const int callId = slot + 100;
    if (slot < 0 || !rig.waitForLog(QStringLiteral("Set call incoming: %1").arg(callId)))
        return false;
    // Listed nowhere, so the program's mute is not sent back to the headset:
    // each press alone toggles it.
    call.setSipCallId(callId);
    rig.selection.call = &call;
    rig.manager->selectedCallChanged();
    fake.facade()->answer(callId);
    fake.onSipThread([&] {
        fake.engine()->setCallState(slot, engine::callState::confirmed, 200);
        fake.engine()->setMediaState(slot, engine::mediaStatus::active);
    });
    fake.settle();
    return rig.waitForLog(QStringLiteral("Set call local answer: %1").arg(callId));
}

struct family
{
    HeadsetType::Enum type;
    const char* program;
    // Where its headset's control is: <runtime>/zuv-kit-<vendor>.
    const char* vendor;
    // Simulated for hidlink by simheadset rather than on a stand-in kit.
    bool simulated = false;
};

// simheadset with one Poly headset, plugged in from the start, for hidlink
// in the bridge to find; its control where a stand-in kit's would be.
class simulatedHeadset
{
public:
    ~simulatedHeadset()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(sampleTimeoutMs))
            m_process.kill();
        m_process.waitForFinished(sampleTimeoutMs);
        qunsetenv("ZUV_HIDLINK_SIMULATOR");
    }

    bool start(const QString& runtime, const QString& control)
    {
        const QString folder = runtime + QStringLiteral("/sim");
        qputenv("ZUV_HIDLINK_SIMULATOR", QFile::encodeName(folder));
        m_process.start(QStringLiteral(ZUV_BENCH_SIMHEADSET),
                        {QStringLiteral("--headsets"), QStringLiteral("1"), QStringLiteral("--control"), control, folder});
        return m_process.waitForStarted(sampleTimeoutMs);
    }

private:
    QProcess m_process;
};

// The figure of one family against the round trip; the samples lost.
int benchFamily(const family& bench, const QString& runtime, socketRoundTrip& roundTrip, int presses, QTextStream& out)
{
    fakeSipFacade fake;
    if (!fake.start()) {
        out << "the SIP facade did not start\n";
        return presses;
    }
    fake.facade()->createAccount(QStringLiteral("sip.example.org"), QStringLiteral("alice"), QStringLiteral("secret"),
                                 QString(), QStringLiteral("udp"), 5060);
    const QString name = headsetDisplayName(bench.type);
    const QString control = runtime + QStringLiteral("/zuv-kit-") + QLatin1String(bench.vendor);
    simulatedHeadset simulator;
    if (bench.simulated && !simulator.start(runtime, control)) {
        out << "simheadset did not start\n";
        return presses;
    }
    // Selected while the manager lives.
    selectedCallDouble call;
    headsetRig rig(fake.facade(), {{bench.type, QString::fromLatin1(bench.program)}});
    rig.choose(bench.type);
    rig.signIn();
    kitControlClient kit;
    if (!rig.connectProgram(bench.type) || !kit.connectTo(control)) {
        out << "the " << name << " bridge or its headset's control did not come up\n";
        return presses;
    }
    if (!bench.simulated) {
        kit.write(R"({"op":"attach","id":1,"name":"Bench Headset"})" "\n");
        kit.readLine();
    }
    if (!rig.waitForLog(QStringLiteral("headset connected: ") + name) || !startCall(fake, rig, call)) {
        out << "the " << name << " headset or the call did not come up\n";
        return presses;
    }

    headsetPath headsetPress(fake, kit);
    benchFigure figure(name + QStringLiteral(": mute press to the call's mute in the program"), QStringLiteral("ms"));
    int lost = 0;
    // A few presses first, so that neither side pays its first-use costs in the figures.
    for (int warm = 0; warm < 10; ++warm) {
        headsetPress.sample();
        roundTrip.sample();
    }
    const auto keep = [&](double ms, void (benchFigure::*add)(double)) {
        if (ms < 0)
            ++lost;
        else
            (figure.*add)(ms);
    };
    interleave(
        presses, [&] { keep(headsetPress.sample(), &benchFigure::addProgram); },
        [&] { keep(roundTrip.sample(), &benchFigure::addBaseline); });
    figure.print(out, 3);
    out << name << ": median " << QString::number(figure.programMedian(), 'f', 3)
        << " ms against the goal of 20 ms; " << lost << " samples lost\n";
    return lost;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const int presses = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;

    // Sockets in a short private folder, as in the user's runtime folder.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));

    QThread echoThread;
    const QString echoName = runtime.filePath(QStringLiteral("echo"));
    auto* echo = new echoServer(echoName);
    echo->moveToThread(&echoThread);
    QObject::connect(&echoThread, &QThread::finished, echo, &QObject::deleteLater);
    echoThread.start();
    socketRoundTrip roundTrip(echoName);

    static const family families[] = {{HeadsetType::Epos, ZUV_BENCH_HSBRIDGE1, "epos"},
                                      {HeadsetType::Jabra, ZUV_BENCH_HSBRIDGE2, "jabra"},
                                      {HeadsetType::Yealink, ZUV_BENCH_HSBRIDGE3, "yealink"},
                                      {HeadsetType::Poly, ZUV_BENCH_HSBRIDGE4, "poly", true}};
    int lost = 0;
    for (const family& each : families)
        lost += benchFamily(each, runtime.path(), roundTrip, presses, out);

    echoThread.quit();
    echoThread.wait();
    return lost == 0 ? 0 : 1;
}
