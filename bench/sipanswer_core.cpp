// The baseline of bench_sipanswer: a bare liblinphone core that registers at
// the bench's kamailio and answers every call, with nothing of the program
// around it: no screen in its reads, no engine layer, no Qt. The library
// sends the 180 itself as the INVITE comes in; the 200 follows on the loop's
// next turn, as the engine's and baresip's auto-answer do. The loop is the
// fastest a bare core is driven: it sleeps until its SIP socket has data
// (or the library's 20 ms tick is due) and then iterates the core.
// Prints "registered" once the registrar took it; runs until it is ended.
// Usage: bench_sipanswer_core <data folder> <registrar host:port> <user> <password>
#include <linphone++/linphone.hh>
#include <linphone/core.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int tickMs = 20;

// The process's UDP sockets bound to port: where the core's SIP datagrams arrive.
std::vector<pollfd> socketsOn(int port)
{
    std::vector<pollfd> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        const int fd = std::stoi(entry.path().filename().string());
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        int type = 0;
        socklen_t typeLength = sizeof type;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0
            || getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) != 0 || type != SOCK_DGRAM)
            continue;
        const int bound = address.ss_family == AF_INET ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
                          : address.ss_family == AF_INET6
                              ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                              : 0;
        if (bound == port)
            found.push_back(pollfd{fd, POLLIN, 0});
    }
    return found;
}

class answerer : public linphone::CoreListener
{
public:
    void onAccountRegistrationStateChanged(const std::shared_ptr<linphone::Core>&,
                                           const std::shared_ptr<linphone::Account>&,
                                           linphone::RegistrationState state, const std::string& message) override
    {
        if (state == linphone::RegistrationState::Ok)
            std::printf("registered\n");
        else if (state == linphone::RegistrationState::Failed)
            std::printf("registration failed: %s\n", message.c_str());
        std::fflush(stdout);
    }

    void onCallStateChanged(const std::shared_ptr<linphone::Core>&, const std::shared_ptr<linphone::Call>& call,
                            linphone::Call::State state, const std::string&) override
    {
        if (state == linphone::Call::State::IncomingReceived)
            toAccept.push_back(call);
    }

    // Accepts the calls that came in during the last iteration.
    void acceptWaiting()
    {
        for (const auto& call : std::exchange(toAccept, {}))
            call->accept();
    }

private:
    std::vector<std::shared_ptr<linphone::Call>> toAccept;
};

// The codecs in the order the bench gives the engine; the others behind them.
void orderCodecs(const std::shared_ptr<linphone::Core>& core)
{
    const std::vector<std::string> first = {"G722", "opus", "PCMA", "PCMU"};
    auto payloads = core->getAudioPayloadTypes();
    std::vector<std::shared_ptr<linphone::PayloadType>> ordered(payloads.begin(), payloads.end());
    auto rank = [&first](const std::shared_ptr<linphone::PayloadType>& payload) {
        const auto found = std::find(first.begin(), first.end(), payload->getMimeType());
        return found - first.begin();
    };
    std::stable_sort(ordered.begin(), ordered.end(), [&rank](const auto& a, const auto& b) { return rank(a) < rank(b); });
    core->setAudioPayloadTypes({ordered.begin(), ordered.end()});
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <data folder> <registrar host:port> <user> <password>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::string registrar = argv[2];
    const std::string user = argv[3];
    const std::string password = argv[4];
    std::filesystem::create_directories(folder + "plugins");

    linphone::LoggingService::get()->setLogLevel(linphone::LogLevel::Error);
    auto factory = linphone::Factory::get();
    // The same library settings as the engine's, where they touch an incoming
    // call: no video plugins, no database, no ringing of its own.
    factory->setMspluginsDir(folder + "plugins");
    factory->setDataDir(folder);
    factory->setConfigDir(folder);
    auto core = factory->createCore("", "", nullptr);
    auto settings = core->getConfig();
    settings->setInt("sip", "auto_net_state_mon", 0);
    settings->setString("storage", "uri", "null");
    settings->setString("storage", "call_logs_db_uri", "null");
    core->enableVideoCapture(false);
    core->enableVideoDisplay(false);
    core->setRing("");
    core->setRingback("");
    core->enableNativeRinging(true);
    orderCodecs(core);
    auto handler = std::make_shared<answerer>();
    core->addListener(handler);
    auto transports = factory->createTransports();
    transports->setUdpPort(LC_SIP_TRANSPORT_RANDOM);
    transports->setTcpPort(0);
    transports->setTlsPort(0);
    core->setTransports(transports);
    if (core->start() != 0) {
        std::fprintf(stderr, "the core did not start\n");
        return 1;
    }
    core->setNetworkReachable(true);
    core->iterate();

    auto params = core->createAccountParams();
    params->setIdentityAddress(factory->createAddress("sip:" + user + "@127.0.0.1"));
    params->setServerAddress(factory->createAddress("sip:" + registrar + ";transport=udp"));
    params->enableRegister(true);
    core->addAuthInfo(factory->createAuthInfo(user, "", password, "", "", ""));
    auto account = core->createAccount(params);
    core->addAccount(account);
    core->setDefaultAccount(account);

    std::vector<pollfd> sockets = socketsOn(core->getTransportsUsed()->getUdpPort());
    if (sockets.empty()) {
        std::fprintf(stderr, "the core has no SIP socket\n");
        return 1;
    }
    for (;;) {
        poll(sockets.data(), sockets.size(), tickMs);
        core->iterate();
        handler->acceptWaiting();
    }
}
