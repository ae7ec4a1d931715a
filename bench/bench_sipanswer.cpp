// How fast the engine answers an incoming INVITE, measured on the wire: sipp
// places sequential calls through kamailio to the registered engine and, in
// the interleaved rounds between, the same number to the baselines: a bare
// liblinphone core (bench_sipanswer_core, the goal's baseline) and baresip
// (auto-answer). kamailio times each answer from the relayed INVITE leaving
// to the 180 and the 200 arriving; every call is a sample.
// Run by hand: build/bench/bench_sipanswer [pairs of rounds] [calls per round]
#include "benchfigures.h"
#include "sip/engine/account.h"
#include "sip/engine/call.h"
#include "sip/engine/linphoneendpoint.h"
#include "tests/sip/engineconfig.h"
#include "tests/support/baresipprocess.h"
#include "tests/support/peerprocess.h"
#include "tests/support/sippeers.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <memory>
#include <vector>

using namespace zuv::engine;

namespace {

const QString enginePassword = QStringLiteral("bench secret");

class answeringCall : public call
{
public:
    using call::call;
};

// Answers every call at once, as baresip's auto-answer does.
class answeringAccount : public account
{
public:
    using account::account;

    void onRegState(const regStateInfo& info) override { registered = info.code == 200 && info.expiration > 0; }
    void onIncomingCall(const incomingCallParam& param) override
    {
        std::erase_if(calls, [](const std::unique_ptr<answeringCall>& c) { return !c->isActive(); });
        calls.push_back(std::make_unique<answeringCall>(*this, param.callId));
        calls.back()->answer(callOpParam{180, {}, false});
        // Answered on the next turn of the event loop, as baresip's
        // auto-answer does: the 180 leaves first.
        answeringCall* incoming = calls.back().get();
        QTimer::singleShot(0, &context, [incoming] { incoming->answer(callOpParam{200, {}, false}); });
    }

    bool registered = false;
    std::vector<std::unique_ptr<answeringCall>> calls;
    QObject context;
};

// The answer times kamailio measured in one round: status and ms.
using answerSamples = std::vector<std::pair<int, double>>;

// One round: calls sequential calls to user.
answerSamples runRound(sipPeers& peers, const QString& user, int calls, QTextStream& out)
{
    const qsizetype before = peers.proxy().answerTimes().size();
    sippProcess* caller = peers.callTo(QStringLiteral("uac-hangup"), user, sipTransport::udp, [calls](sippProcess& sipp) {
        sipp.setKey(QStringLiteral("caller_name"), QStringLiteral("Bench"));
        sipp.setKey(QStringLiteral("caller_number"), QStringLiteral("1000"));
        sipp.setKey(QStringLiteral("guid"), QStringLiteral("bench-guid"));
        sipp.setKey(QStringLiteral("channel"), QStringLiteral("bench-channel"));
        sipp.setPauseMs(50);
        sipp.setCalls(calls);
        sipp.setExtraArguments({QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-r"), QStringLiteral("5")});
    });
    if (!caller) {
        out << "the caller did not start: " << peers.errorString() << Qt::endl;
        return {};
    }
    if (!caller->waitForFinished(calls * 2000 + 10000) || !caller->succeeded())
        out << "the caller failed: " << caller->report().left(2000) << Qt::endl;
    caller->deleteLater();
    answerSamples samples;
    const auto answers = peers.proxy().answerTimes();
    for (qsizetype i = before; i < answers.size(); ++i)
        samples.emplace_back(answers[i].status, double(answers[i].us) / 1000.0);
    return samples;
}

// The engine's figures against one baseline.
struct answerFigures
{
    benchFigure ringing;
    benchFigure answered;

    explicit answerFigures(const QString& baseline)
        : ringing(QStringLiteral("INVITE to 180 against ") + baseline, QStringLiteral("ms"))
        , answered(QStringLiteral("INVITE to 200 against ") + baseline, QStringLiteral("ms"))
    {
    }

    benchFigure* of(int status) { return status == 180 ? &ringing : status == 200 ? &answered : nullptr; }

    // Each sample to the figure of its status, on one side (addProgram or addBaseline).
    void add(const answerSamples& samples, void (benchFigure::*side)(double))
    {
        for (const auto& [status, ms] : samples)
            if (benchFigure* figure = of(status))
                (figure->*side)(ms);
    }
};

// The bare core as a process of its own, registered as user; false when it did not register.
bool startBareCore(peerProcess& core, const QString& folder, const QString& user, const QString& password,
                   const QString& registrar, QTextStream& out)
{
    core.keepOutput();
    core.start(QStringLiteral(ZUV_SIPANSWER_CORE), {folder, registrar, user, password});
    if (core.waitForOutput("registered\n", 15000))
        return true;
    out << "the bare liblinphone core did not register: " << core.output() << Qt::endl;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 10;
    const int calls = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 10;
    QTextStream out(stdout);

    sipPeers peers;
    peers.proxy().setUser(QStringLiteral("alice"), enginePassword);
    if (!peers.start()) {
        out << "kamailio did not start: " << peers.errorString() << Qt::endl;
        return 1;
    }
    linphoneEndpoint engine;
    engine.libInit(engineConfigIn(home.path(), QStringLiteral("bench")));
    for (const auto& [codec, priority] : {std::pair{"G722", 255}, {"opus", 254}, {"PCMA/8000", 253}, {"PCMU/8000", 252}})
        engine.setCodecPriority(QString::fromLatin1(codec), priority);
    engine.libStart();
    engine.transportCreate(transportType::udp, transportConfig{49152, 1000, {}});
    answeringAccount alice(engine);
    accountConfig settings;
    settings.idUri = QStringLiteral("sip:alice@127.0.0.1");
    settings.registrarUri = QStringLiteral("sip:%1;transport=udp").arg(peers.proxy().address(sipTransport::udp));
    settings.authCreds = {authCredential{QStringLiteral("digest"), QStringLiteral("*"), QStringLiteral("alice"), enginePassword}};
    settings.rtpPort = 55000;
    settings.rtpPortRange = 1000;
    alice.create(settings);
    for (int i = 0; i < 500 && !alice.registered; ++i) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!alice.registered) {
        out << "the engine did not register" << Qt::endl;
        return 1;
    }
    peerProcess bareCore;
    if (!startBareCore(bareCore, home.filePath(QStringLiteral("core")), QStringLiteral("core"),
                       peers.proxy().harnessPassword(), peers.proxy().address(sipTransport::udp), out))
        return 1;
    baresipProcess baresip;
    if (!baresip.start(QStringLiteral("baseline"), peers.proxy().harnessPassword(),
                       peers.proxy().address(sipTransport::udp))) {
        out << "baresip did not start: " << baresip.errorString() << Qt::endl;
        return 1;
    }

    answerFigures againstCore(QStringLiteral("a bare liblinphone core"));
    answerFigures againstBaresip(QStringLiteral("baresip"));
    interleave(
        pairs,
        [&] {
            const answerSamples samples = runRound(peers, QStringLiteral("alice"), calls, out);
            againstCore.add(samples, &benchFigure::addProgram);
            againstBaresip.add(samples, &benchFigure::addProgram);
        },
        [&] {
            againstCore.add(runRound(peers, QStringLiteral("core"), calls, out), &benchFigure::addBaseline);
            againstBaresip.add(runRound(peers, QStringLiteral("baseline"), calls, out), &benchFigure::addBaseline);
        });
    out << "INVITE to answer on the wire at kamailio, engine (program) against a bare liblinphone core and "
           "against baresip (baselines); "
        << pairs << " interleaved pairs of rounds of " << calls << " sequential calls" << Qt::endl;
    againstCore.ringing.print(out);
    againstBaresip.ringing.print(out);
    againstCore.answered.print(out);
    againstBaresip.answered.print(out);
    return 0;
}
