// How fast the engine answers an incoming INVITE, measured on the wire: a
// sipp caller places sequential calls through kamailio to the registered
// engine, then the same number to baresip (auto-answer) as the baseline.
// kamailio times each answer from the relayed INVITE leaving to the 180 and
// the 200 arriving; printed are p50 and p95 of both and ours over baresip's.
// Run by hand: build/bench/bench_sipanswer [calls]
#include "sip/engine/account.h"
#include "sip/engine/call.h"
#include "sip/engine/linphoneendpoint.h"
#include "tests/sip/engineconfig.h"
#include "tests/support/baresipprocess.h"
#include "tests/support/sippeers.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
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

struct figures
{
    double p50 = 0;
    double p95 = 0;
};

figures percentiles(QList<qint64> us)
{
    if (us.isEmpty())
        return {};
    std::sort(us.begin(), us.end());
    auto at = [&us](double q) { return us[std::min<qsizetype>(us.size() - 1, qsizetype(q * double(us.size())))] / 1000.0; };
    return {at(0.50), at(0.95)};
}

// Places calls to user and returns kamailio's answer times of that run, by status.
QMap<int, QList<qint64>> run(sipPeers& peers, const QString& user, int calls, QTextStream& out)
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
    QMap<int, QList<qint64>> times;
    if (!caller) {
        out << "the caller did not start: " << peers.errorString() << Qt::endl;
        return times;
    }
    if (!caller->waitForFinished(calls * 2000) || !caller->succeeded())
        out << "the caller failed: " << caller->report().left(2000) << Qt::endl;
    const auto answers = peers.proxy().answerTimes();
    for (qsizetype i = before; i < answers.size(); ++i)
        times[answers[i].status].append(answers[i].us);
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? QByteArray(argv[1]).toInt() : 100;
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
    baresipProcess baseline;
    if (!baseline.start(QStringLiteral("baseline"), peers.proxy().harnessPassword(),
                        peers.proxy().address(sipTransport::udp))) {
        out << "baresip did not start: " << baseline.errorString() << Qt::endl;
        return 1;
    }

    const auto ours = run(peers, QStringLiteral("alice"), calls, out);
    const auto theirs = run(peers, QStringLiteral("baseline"), calls, out);
    out << "INVITE to answer on the wire, " << calls << " sequential calls (ms)" << Qt::endl;
    for (int status : {180, 200}) {
        const figures a = percentiles(ours.value(status));
        const figures b = percentiles(theirs.value(status));
        out << QStringLiteral("%1: engine p50 %2 p95 %3 (%4 answers) | baresip p50 %5 p95 %6 (%7 answers) | ratio p50 %8 p95 %9")
                   .arg(status)
                   .arg(a.p50, 0, 'f', 2)
                   .arg(a.p95, 0, 'f', 2)
                   .arg(ours.value(status).size())
                   .arg(b.p50, 0, 'f', 2)
                   .arg(b.p95, 0, 'f', 2)
                   .arg(theirs.value(status).size())
                   .arg(b.p50 > 0 ? a.p50 / b.p50 : 0, 0, 'f', 2)
                   .arg(b.p95 > 0 ? a.p95 / b.p95 : 0, 0, 'f', 2)
            << Qt::endl;
    }
    return 0;
}
