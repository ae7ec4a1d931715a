#include "sip/engine/linphoneendpoint.h"

#include "base/logger.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "sip/engine/account.h"
#include "sip/engine/audiomediaport.h"
#include "sip/engine/call.h"
#include "sip/engine/capturemeter.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/extraaudiodevice.h"
#include "sip/engine/linphonedevices.h"
#include "sip/engine/linphoneplayers.h"
#include "sip/engine/siprequestgate.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>
#include <QElapsedTimer>

#include <linphone++/linphone.hh>
#include <linphone/core.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cmath>
#include <map>
#include <set>

namespace zuv::engine {

namespace {

const QString moduleName = QStringLiteral("class zuv::engine::linphoneEndpoint");

// How often the core is driven: quickly while a call or a registration is
// under way, slowly when nothing happens. Data on a SIP socket wakes it at once.
constexpr int busyTickMs = 2;
constexpr int idleTickMs = 20;
// After the last SIP event the loop stays quick for a moment: answers
// usually follow within it.
constexpr qint64 busyAfterEventMs = 200;
// Datagrams the gate looks at per turn before the library reads the next one.
constexpr int screenedPerTurn = 256;
// A refusal of a kind is logged the first time and then every this many times.
constexpr int refusalsPerLog = 100;

const char* systemTrustStore = "/etc/ssl/certs/ca-certificates.crt";

// The library's phrase for a call it ended itself because no RTP arrived.
const char* mediaLostPhrase = "Media lost";

std::string utf8(const QString& text)
{
    return text.toStdString();
}

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// Codec names as the endpoint's callers write them ("PCMA/8000", "opus").
QString codecName(const std::shared_ptr<linphone::PayloadType>& payload)
{
    return text(payload->getMimeType()) + QLatin1Char('/') + QString::number(payload->getClockRate());
}

bool codecMatches(const std::shared_ptr<linphone::PayloadType>& payload, const QString& codecId)
{
    const QString name = codecName(payload);
    if (codecId.contains(QLatin1Char('/')))
        return name.compare(codecId, Qt::CaseInsensitive) == 0;
    return text(payload->getMimeType()).compare(codecId, Qt::CaseInsensitive) == 0;
}

bool isTransitional(linphone::Call::State state)
{
    using S = linphone::Call::State;
    switch (state) {
    case S::StreamsRunning:
    case S::Paused:
    case S::PausedByRemote:
    case S::Released:
        return false;
    default:
        return true;
    }
}

// The local and the remote port of a socket; 0 where there is none.
struct socketPorts
{
    bool inet = false;
    bool datagram = false;
    int local = 0;
    int remote = 0;
};

int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    return 0;
}

socketPorts portsOf(int fd)
{
    socketPorts ports;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return ports;
    if (address.ss_family != AF_INET && address.ss_family != AF_INET6)
        return ports;
    ports.inet = true;
    ports.local = portOf(address);
    int type = 0;
    socklen_t typeLength = sizeof type;
    ports.datagram = getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeLength) == 0 && type == SOCK_DGRAM;
    length = sizeof address;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        ports.remote = portOf(address);
    return ports;
}

} // namespace

struct linphoneEndpoint::state : public linphone::CoreListener, public linphone::LoggingServiceListener
{
    struct accountEntry
    {
        std::shared_ptr<linphone::Account> library;
        // A failed registration is tried again: first after firstRetry,
        // then every retry seconds, each with up to randomRetry more.
        std::unique_ptr<timer> retry;
        int firstRetrySec = 0;
        int retrySec = 0;
        int randomRetrySec = 0;
        bool failedBefore = false;
    };

    struct slotCall
    {
        std::shared_ptr<linphone::Call> library;
        callInfo info;
        QElapsedTimer connected;
        // The call's devices (library ids; empty until its streams first
        // ran) and the gains of what is sent and heard.
        std::string inputDevice;
        std::string outputDevice;
        // Whether the program ever moved the call off the library's default.
        bool inputChosen = false;
        bool outputChosen = false;
        float txLevel = 1.0f;
        float rxLevel = 1.0f;
        // Keys not sent yet: the library takes no new keys while it is
        // still sending earlier ones.
        std::string pendingDtmf;
        // The program asked for the end (hang-up, refusal, shutdown).
        bool endedHere = false;
    };

    explicit state(linphoneEndpoint& owner, timeSource* source)
        : ep(owner)
        , time(source ? source : timeSource::system())
    {
    }

    ~state() override = default;

    // The slot of a library call; -1 when it has none.
    int slotOf(const std::shared_ptr<linphone::Call>& library) const
    {
        for (const auto& [slot, entry] : calls) {
            if (entry.library == library)
                return slot;
        }
        return -1;
    }

    account* accountOf(const std::shared_ptr<linphone::Account>& library) const
    {
        for (const auto& [object, entry] : accounts) {
            if (entry.library == library)
                return object;
        }
        return nullptr;
    }

    slotCall& entry(int slot, const char* operation)
    {
        const auto found = calls.find(slot);
        if (found == calls.end() || !found->second.library)
            throw error(0, QString::fromLatin1(operation), QStringLiteral("no such call"));
        return found->second;
    }

    // The library's warnings and errors go to the program's log.
    void onLogMessageWritten(const std::shared_ptr<linphone::LoggingService>&, const std::string& domain,
                             linphone::LogLevel level, const std::string& message) override
    {
        const QString description = text(domain) + QStringLiteral(": ") + text(message);
        if (level == linphone::LogLevel::Error || level == linphone::LogLevel::Fatal)
            logger::instance()->error(moduleName, description);
        else if (level == linphone::LogLevel::Warning)
            logger::instance()->warning(moduleName, description);
    }

    void onGlobalStateChanged(const std::shared_ptr<linphone::Core>&, linphone::GlobalState globalState,
                              const std::string& message) override
    {
        logger::instance()->debug(moduleName, QStringLiteral("core state %1").arg(static_cast<int>(globalState)),
                                  text(message));
    }

    void onAccountRegistrationStateChanged(const std::shared_ptr<linphone::Core>&,
                                           const std::shared_ptr<linphone::Account>& library,
                                           linphone::RegistrationState registration, const std::string& message) override
    {
        account* object = accountOf(library);
        if (!object)
            return;
        noteActivity();
        using R = linphone::RegistrationState;
        switch (registration) {
        case R::Progress:
            ep.reportRegStarted(*object, library->getParams()->registerEnabled());
            break;
        case R::Ok:
            stopRetry(*object);
            ep.reportRegState(*object, regStateInfo{0, 200, static_cast<unsigned>(library->getParams()->getExpires()),
                                                    text(message)});
            break;
        case R::Cleared:
            stopRetry(*object);
            ep.reportRegState(*object, regStateInfo{0, 200, 0, text(message)});
            break;
        case R::Failed: {
            const auto info = library->getErrorInfo();
            const int code = info ? info->getProtocolCode() : 0;
            scheduleRetry(*object);
            ep.reportRegState(*object, regStateInfo{0, code, 0, info ? text(info->getPhrase()) : text(message)});
            break;
        }
        case R::None:
            break;
        }
    }

    void onCallStateChanged(const std::shared_ptr<linphone::Core>&, const std::shared_ptr<linphone::Call>& library,
                            linphone::Call::State callStateNow, const std::string&) override
    {
        noteActivity();
        using S = linphone::Call::State;
        if (callStateNow == S::IncomingReceived) {
            incoming(library);
            return;
        }
        int slot = slotOf(library);
        if (slot < 0 && pendingSlot >= 0 && callStateNow == S::OutgoingInit) {
            // Reported from inside the invite, before it returned the call.
            slot = pendingSlot;
            calls[slot].library = library;
        }
        if (slot < 0)
            return;
        slotCall& call = calls[slot];
        callInfo& info = call.info;
        switch (callStateNow) {
        case S::OutgoingInit:
        case S::OutgoingProgress:
            info.state = callState::calling;
            break;
        case S::OutgoingRinging:
            report(slot, callState::early, 180);
            break;
        case S::OutgoingEarlyMedia:
        case S::IncomingEarlyMedia:
            report(slot, callState::early, 183);
            break;
        case S::Connected:
            call.connected.start();
            report(slot, callState::confirmed, 200);
            break;
        case S::StreamsRunning:
            noteDevices(call);
            // New streams start at the library's levels: the call's own are applied again.
            applyLevels(call);
            reportMedia(slot, mediaStatus::active);
            break;
        case S::Paused:
            reportMedia(slot, mediaStatus::localHold);
            break;
        case S::PausedByRemote:
            reportMedia(slot, mediaStatus::remoteHold);
            break;
        case S::End:
        case S::Error:
            ended(slot);
            break;
        default:
            break;
        }
    }

    void scheduleRetry(account& object)
    {
        accountEntry& entry = accounts[&object];
        if (!entry.library->getParams()->registerEnabled())
            return;
        if (!entry.retry) {
            entry.retry = time->createTimer();
            entry.retry->setSingleShot(true);
            auto library = entry.library;
            QObject::connect(entry.retry.get(), &timer::timeout, entry.retry.get(), [library] {
                library->refreshRegister();
            });
        }
        const int base = entry.failedBefore ? entry.retrySec : entry.firstRetrySec;
        const int spread = entry.randomRetrySec > 0 ? QRandomGenerator::global()->bounded(entry.randomRetrySec + 1) : 0;
        entry.failedBefore = true;
        if (base + spread > 0)
            entry.retry->start((base + spread) * 1000);
    }

    void stopRetry(account& object)
    {
        accountEntry& entry = accounts[&object];
        entry.failedBefore = false;
        if (entry.retry)
            entry.retry->stop();
    }

    void incoming(const std::shared_ptr<linphone::Call>& library)
    {
        account* object = accounts.empty() ? nullptr : accounts.begin()->first;
        const int slot = object ? ep.takeIncomingSlot() : -1;
        if (slot < 0) {
            // Every slot is taken (or no account listens): busy, as the library does.
            library->decline(linphone::Reason::Busy);
            return;
        }
        library->notifyRinging();
        const auto from = library->getRemoteAddress();
        slotCall& call = calls[slot];
        call = slotCall{};
        call.library = library;
        call.info.id = slot;
        call.info.state = callState::incoming;
        call.info.role = callRole::callee;
        call.info.remoteUri = from ? text(from->asStringUriOnly()) : QString();
        ep.reportIncomingCall(*object, slot, from ? text(from->getDisplayName()) : QString(), call.info.remoteUri);
    }

    void report(int slot, callState newState, int code)
    {
        callInfo& info = calls[slot].info;
        info.state = newState;
        info.lastStatusCode = code;
        ep.reportCallState(slot);
    }

    void reportMedia(int slot, mediaStatus media)
    {
        calls[slot].info.media = media;
        ep.reportCallMediaState(slot);
    }

    void ended(int slot)
    {
        slotCall& call = calls[slot];
        if (call.info.state == callState::disconnected)
            return;
        const auto errorInfo = call.library->getErrorInfo();
        const int code = errorInfo ? errorInfo->getProtocolCode() : 0;
        call.info.lastStatusCode = code > 0 ? code : (call.connected.isValid() ? 200 : 0);
        call.info.lastReason = errorInfo ? text(errorInfo->getPhrase()) : QString();
        call.info.endReason = endReasonOf(call, errorInfo);
        call.info.connectDurationMs = call.connected.isValid() ? qMax<qint64>(1, call.connected.elapsed()) : 0;
        call.info.media = mediaStatus::none;
        call.info.state = callState::disconnected;
        ep.reportCallState(slot);
        calls.erase(slot);
    }

    // Only the library's error information tells the far end's end from the
    // network's or the media's.
    static SipCallEnd::Enum endReasonOf(const slotCall& call, const std::shared_ptr<const linphone::ErrorInfo>& info)
    {
        if (call.endedHere)
            return SipCallEnd::Local;
        const int code = info ? info->getProtocolCode() : 0;
        const auto reason = info ? info->getReason() : linphone::Reason::None;
        if (info && info->getPhrase() == mediaLostPhrase)
            return SipCallEnd::NoMedia;
        // The library's transport errors, and a 408: no answer came in time.
        if (reason == linphone::Reason::IOError || code == 408)
            return SipCallEnd::Network;
        if (call.connected.isValid())
            return SipCallEnd::RemoteHangup;
        // An unanswered incoming call's status is our own answer to the
        // CANCEL; a CANCEL whose reason is a 200 says another device took it.
        if (call.info.role == callRole::callee)
            return code == 200 ? SipCallEnd::Local : SipCallEnd::RemoteCancel;
        return code >= 300 ? SipCallEnd::Refused : SipCallEnd::Network;
    }

    // A level of 0 mutes: nothing is sent (heard) at all. Other levels are
    // the volume of the call's own capture (playback) stream in the sound
    // server, which leaves the device and the other calls alone. PulseAudio
    // scales a stream's volume by its cube: the cube root makes the level a
    // factor of the samples, as the engine's callers mean it.
    static void applyLevels(slotCall& call)
    {
        auto& library = call.library;
        library->setMicrophoneMuted(call.txLevel <= 0.0f);
        library->setSpeakerMuted(call.rxLevel <= 0.0f);
        if (library->getState() != linphone::Call::State::StreamsRunning)
            return;
        if (call.txLevel > 0.0f)
            library->setMicrophoneVolumeGain(std::cbrt(call.txLevel));
        if (call.rxLevel > 0.0f)
            library->setSpeakerVolumeGain(std::cbrt(call.rxLevel));
    }

    // The devices the call's streams run on, unless the engine's user chose others already.
    static void noteDevices(slotCall& call)
    {
        if (call.outputDevice.empty())
            if (const auto output = call.library->getOutputAudioDevice())
                call.outputDevice = output->getId();
        if (call.inputDevice.empty())
            if (const auto input = call.library->getInputAudioDevice())
                call.inputDevice = input->getId();
    }

    // The device one side of the call is to use; none when it stays. Asked
    // for the default and never moved off it, a call keeps the device its
    // streams run on: the library took its own default, which our list can
    // name differently, and a needless new offer upsets strict far ends.
    std::shared_ptr<linphone::AudioDevice> wantedDevice(const slotCall& call, int deviceId, bool forCapture) const
    {
        const bool chosen = forCapture ? call.inputChosen : call.outputChosen;
        const std::string& running = forCapture ? call.inputDevice : call.outputDevice;
        if (isDefaultDevice(deviceId) && !chosen && !running.empty())
            return nullptr;
        return forCapture ? devices.capture(deviceId) : devices.playback(deviceId);
    }

    // Puts one side of the call on the device; true when it moved.
    static bool useDevice(slotCall& call, const std::shared_ptr<linphone::AudioDevice>& device, int deviceId,
                          bool forCapture)
    {
        std::string& running = forCapture ? call.inputDevice : call.outputDevice;
        bool& chosen = forCapture ? call.inputChosen : call.outputChosen;
        if (forCapture)
            call.library->setInputAudioDevice(device);
        else
            call.library->setOutputAudioDevice(device);
        const bool moved = running != device->getId();
        running = device->getId();
        chosen = chosen || !isDefaultDevice(deviceId);
        return moved;
    }

    static bool isDefaultDevice(int deviceId)
    {
        return deviceId == defaultCaptureDevice || deviceId == defaultPlaybackDevice;
    }

    // Hands the call's waiting keys to the library, which refuses them while
    // an earlier sequence is still playing: they wait for a later tick.
    static void sendPendingDtmf(slotCall& call)
    {
        if (call.pendingDtmf.empty() || !call.library)
            return;
        if (call.library->sendDtmfs(call.pendingDtmf) == 0)
            call.pendingDtmf.clear();
    }

    // A new offer, on the SIP thread's next turn: called from inside the
    // library's report of the running streams, the offer would go out before
    // the ACK of the answer they run on, and a strict far end ends the call.
    void restartStreams(const std::shared_ptr<linphone::Call>& library)
    {
        QMetaObject::invokeMethod(
            tick.get(),
            [this, library] {
                if (!core || library->getState() != linphone::Call::State::StreamsRunning)
                    return;
                noteActivity();
                if (library->update(core->createCallParams(library)) != 0)
                    logger::instance()->warning(moduleName, QStringLiteral("the call's streams cannot be restarted"));
            },
            Qt::QueuedConnection);
    }

    // The call's media as it is, reported on the SIP thread's next turn, as
    // the library reports the media of an offer.
    void reportMediaAgain(const std::shared_ptr<linphone::Call>& library)
    {
        QMetaObject::invokeMethod(
            tick.get(),
            [this, library] {
                const int slot = slotOf(library);
                if (slot < 0)
                    return;
                const auto now = library->getState();
                if (now == linphone::Call::State::StreamsRunning)
                    reportMedia(slot, mediaStatus::active);
                else if (now == linphone::Call::State::PausedByRemote)
                    reportMedia(slot, mediaStatus::remoteHold);
            },
            Qt::QueuedConnection);
    }

    void noteActivity()
    {
        sinceActivity.start();
    }

    bool busy() const
    {
        if (sinceActivity.isValid() && sinceActivity.elapsed() < busyAfterEventMs)
            return true;
        for (const auto& [slot, call] : calls) {
            if (call.library && (isTransitional(call.library->getState()) || !call.pendingDtmf.empty()))
                return true;
        }
        for (const auto& [object, entry] : accounts) {
            const auto registration = entry.library->getState();
            if (registration == linphone::RegistrationState::Progress)
                return true;
        }
        return false;
    }

    void iterate()
    {
        if (!core)
            return;
        screenDatagrams();
        core->iterate();
        for (auto& [slot, call] : calls)
            sendPendingDtmf(call);
        if (tick) {
            const int period = busy() ? busyTickMs : idleTickMs;
            if (tick->interval() != period)
                tick->start(period);
        }
    }

    // The gate sees each datagram on the SIP sockets before the library reads
    // it; what it refuses it answers itself and takes off the socket. The
    // library reads one datagram per socket and turn.
    void screenDatagrams()
    {
        for (int fd : datagramSockets) {
            for (int i = 0; i < screenedPerTurn; ++i) {
                const ssize_t size = recv(fd, datagram.data(), datagram.size(), MSG_PEEK | MSG_DONTWAIT);
                if (size < 0)
                    break;
                const sipRequestGate::verdict verdict =
                    gate.screen(QByteArray(datagram.data(), size), ep.hasFreeSlot());
                if (verdict.pass)
                    break;
                sockaddr_storage source{};
                socklen_t length = sizeof source;
                recvfrom(fd, datagram.data(), datagram.size(), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&source),
                         &length);
                if (!verdict.answer.isEmpty()
                    && sendto(fd, verdict.answer.constData(), static_cast<size_t>(verdict.answer.size()), MSG_DONTWAIT,
                              reinterpret_cast<sockaddr*>(&source), length) < 0)
                    logger::instance()->warning(moduleName, QStringLiteral("a refusal could not be sent"));
                noteRefusal(verdict);
            }
        }
    }

    void noteRefusal(const sipRequestGate::verdict& verdict)
    {
        if (verdict.status == 0)
            return;
        const QString kind = QString::fromLatin1(verdict.method) + QLatin1Char(' ') + QString::number(verdict.status);
        const int count = ++refusals[kind];
        if (count == 1 || count % refusalsPerLog == 0)
            logger::instance()->warning(moduleName,
                                        QStringLiteral("refused a request: %1 (%2 so far)").arg(kind).arg(count));
    }

    // Watches the SIP sockets so that a message is handled when it arrives,
    // not at the next tick: the sockets bound to the SIP ports that have no
    // peer (the UDP socket and the listening ones). They live as long as
    // their transport; connections come and go, and a closed descriptor may
    // soon stand for something else, so those wait for the tick.
    void rescanSockets()
    {
        if (!core)
            return;
        std::set<int> localPorts;
        const auto used = core->getTransportsUsed();
        for (int port : {used->getUdpPort(), used->getTcpPort(), used->getTlsPort()}) {
            if (port > 0)
                localPorts.insert(port);
        }
        std::set<int> wanted;
        datagramSockets.clear();
        if (DIR* folder = opendir("/proc/self/fd")) {
            while (dirent* item = readdir(folder)) {
                bool ok = false;
                const int fd = QByteArray(item->d_name).toInt(&ok);
                if (!ok || fd == dirfd(folder))
                    continue;
                const socketPorts ports = portsOf(fd);
                if (ports.inet && ports.remote == 0 && localPorts.count(ports.local)) {
                    wanted.insert(fd);
                    if (ports.datagram)
                        datagramSockets.insert(fd);
                }
            }
            closedir(folder);
        }
        for (auto it = notifiers.begin(); it != notifiers.end();) {
            if (!wanted.count(it->first))
                it = notifiers.erase(it);
            else
                ++it;
        }
        for (int fd : wanted) {
            if (notifiers.count(fd))
                continue;
            auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            // The library may finish handling a message only at a later
            // iteration: stay quick for a moment after data arrived.
            QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] {
                noteActivity();
                iterate();
            });
            notifiers.emplace(fd, std::move(notifier));
        }
    }

    linphoneEndpoint& ep;
    timeSource* time;
    std::shared_ptr<linphone::Core> core;
    std::shared_ptr<linphone::CoreListener> handle;
    std::shared_ptr<linphone::LoggingServiceListener> logHandle;
    // The loop that drives the library in real time.
    std::unique_ptr<QTimer> tick;
    std::map<int, std::unique_ptr<QSocketNotifier>> notifiers;
    // The watched sockets that carry datagrams.
    std::set<int> datagramSockets;
    sipRequestGate gate;
    std::vector<char> datagram = std::vector<char>(65536);
    QMap<QString, int> refusals;
    std::map<account*, accountEntry> accounts;
    std::map<int, slotCall> calls;
    QMap<QString, int> codecPriorities;
    linphoneDevices devices;
    // Where queued work of the players runs: the SIP thread.
    std::unique_ptr<QObject> context;
    std::unique_ptr<linphonePlayers> players;
    std::map<audioMediaPort*, std::unique_ptr<captureMeter>> meters;
    QElapsedTimer sinceActivity;
    int pendingSlot = -1;
    int nextAccountId = 0;
};

namespace {

void check(linphone::Status status, const QString& title, const QString& reason)
{
    if (status != 0)
        throw error(status, title, reason);
}

std::shared_ptr<linphone::Address> address(const QString& uri, const QString& title)
{
    auto result = linphone::Factory::get()->createAddress(utf8(uri));
    if (!result)
        throw error(0, title, QStringLiteral("not a SIP address: ") + uri);
    return result;
}

} // namespace

linphoneEndpoint::linphoneEndpoint(timeSource* time)
    : d(std::make_unique<state>(*this, time))
{
}

linphoneEndpoint::~linphoneEndpoint()
{
    libDestroy();
}

void linphoneEndpoint::libInit(const endpointConfig& config)
{
    if (d->core)
        throw error(0, QStringLiteral("init"), QStringLiteral("the library runs already"));
    for (const QString& folder : {config.dataFolder, config.pluginFolder}) {
        if (folder.isEmpty() || !QDir().mkpath(folder))
            throw error(0, QStringLiteral("init"), QStringLiteral("cannot create the folder ") + folder);
    }
    // Before anything of the library runs: until a listener exists, its
    // records go to standard output instead of the log.
    d->logHandle = std::shared_ptr<linphone::LoggingServiceListener>(d.get(), [](linphone::LoggingServiceListener*) {});
    auto logging = linphone::LoggingService::get();
    logging->setLogLevel(linphone::LogLevel::Warning);
    // Its errors ("no suitable sound card" at every start) are context for
    // the program's crash reports, not reports of their own.
    logger::instance()->reporter().reportAsBreadcrumbs(moduleName);
    logging->addListener(d->logHandle);
    auto factory = linphone::Factory::get();
    factory->setMspluginsDir(utf8(config.pluginFolder));
    // The library puts its file names right after these paths.
    const QString folder = QDir(config.dataFolder).absolutePath() + QLatin1Char('/');
    factory->setDataDir(utf8(folder));
    factory->setConfigDir(utf8(folder));
    // No configuration file: nothing of the account, its password included, is written to disk.
    auto core = factory->createCore("", "", nullptr);
    if (!core) {
        logging->removeListener(d->logHandle);
        throw error(0, QStringLiteral("init"), QStringLiteral("the library could not be created"));
    }
    auto settings = core->getConfig();
    // The program says when the network changes; with only a loopback
    // interface the library's own monitor would believe it is down.
    settings->setInt("sip", "auto_net_state_mon", 0);
    // No database of calls and messages in the data folder, and no call history:
    // the program keeps its own.
    settings->setString("storage", "uri", "null");
    settings->setString("storage", "call_logs_db_uri", "null");

    // "name/version" in the User-Agent header: the text up to its first slash is the name.
    const qsizetype slash = config.userAgent.indexOf(QLatin1Char('/'));
    core->setUserAgent(utf8(slash < 0 ? config.userAgent : config.userAgent.left(slash)),
                       utf8(slash < 0 ? QString() : config.userAgent.mid(slash + 1)));
    core->setMaxCalls(config.maxCalls);
    // Instant messages are not the softphone's: refused before the library's
    // message store, which is not opened, would take them.
    core->disableChat(linphone::Reason::NotImplemented);
    // The Contact is the transport's own address: a registrar that hands out
    // GRUUs would otherwise make it an address only that registrar resolves.
    core->removeSupportedTag("gruu");
    core->enableVideoCapture(false);
    core->enableVideoDisplay(false);
    auto noVideo = factory->createVideoActivationPolicy();
    noVideo->setAutomaticallyInitiate(false);
    noVideo->setAutomaticallyAccept(false);
    core->setVideoActivationPolicy(noVideo);
    // Every call keeps its own audio: a new call does not put the others on hold.
    core->setMediaResourceMode(linphone::MediaResourceMode::SharedMediaResources);
    core->setUseRfc2833ForDtmf(true);
    core->setUseInfoForDtmf(false);
    // Ringing is sent by the engine itself, before anyone hears of the call,
    // so that every INVITE gets its 180 at once, even one answered at once.
    core->enableAutoSendRinging(false);
    // The program plays its own tones and decides itself how long a call may ring.
    core->setRing("");
    core->setRingback("");
    core->setPlayFile("");
    // Nor does the library ring: it would open a sound device for every INVITE,
    // which costs a few milliseconds before the 180 leaves.
    core->enableNativeRinging(true);
    core->setIncTimeout(24 * 3600);
    core->verifyServerCertificates(true);
    core->verifyServerCn(true);
    // The state outlives the core; the library only borrows it.
    d->handle = std::shared_ptr<linphone::CoreListener>(d.get(), [](linphone::CoreListener*) {});
    core->addListener(d->handle);
    d->core = core;
    d->calls.clear();
    d->codecPriorities.clear();
    d->context = std::make_unique<QObject>();
    d->players = std::make_unique<linphonePlayers>(d->context.get(),
                                                   [](audioMediaPlayer& player) { reportPlayerEof(player); });
    setMaxCalls(config.maxCalls);
}

void linphoneEndpoint::setCodecPriority(const QString& codecId, int priority)
{
    if (!d->core)
        throw error(0, QStringLiteral("codec priority"), QStringLiteral("the library is not running"));
    auto payloads = d->core->getAudioPayloadTypes();
    bool found = false;
    for (const auto& payload : payloads) {
        if (codecMatches(payload, codecId)) {
            found = true;
            payload->enable(priority > 0);
        }
    }
    if (!found)
        throw error(0, QStringLiteral("codec priority"), QStringLiteral("no such codec: ") + codecId);
    d->codecPriorities.insert(codecId, priority);
    // Codecs with a priority first, highest first; the others keep their order behind them.
    std::vector<std::shared_ptr<linphone::PayloadType>> ordered(payloads.begin(), payloads.end());
    auto rank = [this](const std::shared_ptr<linphone::PayloadType>& payload) {
        for (auto it = d->codecPriorities.cbegin(); it != d->codecPriorities.cend(); ++it) {
            if (codecMatches(payload, it.key()))
                return it.value();
        }
        return -1;
    };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&rank](const auto& a, const auto& b) { return rank(a) > rank(b); });
    d->core->setAudioPayloadTypes({ordered.begin(), ordered.end()});
}

QStringList linphoneEndpoint::audioCodecOrder() const
{
    QStringList names;
    if (!d->core)
        return names;
    for (const auto& payload : d->core->getAudioPayloadTypes()) {
        if (payload->enabled())
            names.append(codecName(payload));
    }
    return names;
}

void linphoneEndpoint::libStart()
{
    if (!d->core)
        throw error(0, QStringLiteral("start"), QStringLiteral("the library is not initialised"));
    // No SIP port before a transport is created.
    auto none = linphone::Factory::get()->createTransports();
    none->setUdpPort(0);
    none->setTcpPort(0);
    none->setTlsPort(0);
    none->setDtlsPort(0);
    d->core->setTransports(none);
    check(d->core->start(), QStringLiteral("start"), QStringLiteral("the library did not start"));
    d->core->setNetworkReachable(true);
    d->core->iterate();
    if (d->core->getGlobalState() != linphone::GlobalState::On)
        throw error(0, QStringLiteral("start"), QStringLiteral("the library did not reach its running state"));
    d->devices.load(d->core);
    d->tick = std::make_unique<QTimer>();
    d->tick->setTimerType(Qt::PreciseTimer);
    QObject::connect(d->tick.get(), &QTimer::timeout, d->tick.get(), [this] { d->iterate(); });
    d->tick->start(idleTickMs);
}

bool linphoneEndpoint::isRunning() const
{
    return d->core && d->core->getGlobalState() == linphone::GlobalState::On;
}

int linphoneEndpoint::transportCreate(transportType type, const transportConfig& config)
{
    if (!d->core)
        throw error(0, QStringLiteral("transport"), QStringLiteral("the library is not running"));
    if (type == transportType::tls) {
        QByteArray roots;
        QFile system(QString::fromLatin1(systemTrustStore));
        if (system.open(QIODevice::ReadOnly))
            roots = system.readAll() + '\n';
        if (!config.tls.rootCaFile.isEmpty()) {
            QFile own(config.tls.rootCaFile);
            if (!own.open(QIODevice::ReadOnly))
                throw error(0, QStringLiteral("transport"),
                            QStringLiteral("cannot read the CA file ") + config.tls.rootCaFile);
            roots += own.readAll();
        }
        d->core->setRootCaData(roots.toStdString());
        d->core->verifyServerCertificates(config.tls.verifyServer);
        d->core->verifyServerCn(config.tls.verifyHostName);
    }
    const int last = config.port + qMax(0, config.portRange);
    for (int port = config.port; port <= last; ++port) {
        auto transports = d->core->getTransports();
        switch (type) {
        case transportType::udp:
            transports->setUdpPort(port);
            break;
        case transportType::tcp:
            transports->setTcpPort(port);
            break;
        case transportType::tls:
            transports->setTlsPort(port);
            break;
        }
        d->core->setTransports(transports);
        if (transportPort(type) > 0) {
            d->rescanSockets();
            return static_cast<int>(type);
        }
    }
    throw error(0, QStringLiteral("transport"),
                QStringLiteral("no free port from %1 to %2").arg(config.port).arg(last));
}

int linphoneEndpoint::transportPort(transportType type) const
{
    if (!d->core)
        return 0;
    const auto used = d->core->getTransportsUsed();
    switch (type) {
    case transportType::udp:
        return qMax(0, used->getUdpPort());
    case transportType::tcp:
        return qMax(0, used->getTcpPort());
    case transportType::tls:
        return qMax(0, used->getTlsPort());
    }
    return 0;
}

void linphoneEndpoint::handleIpChange()
{
    if (!d->core)
        throw error(0, QStringLiteral("ip change"), QStringLiteral("the library is not running"));
    d->core->refreshRegisters();
    d->rescanSockets();
}

void linphoneEndpoint::hangupAllCalls()
{
    if (!d->core)
        return;
    for (auto& [slot, call] : d->calls)
        call.endedHere = true;
    d->core->terminateAllCalls();
}

void linphoneEndpoint::libDestroy()
{
    if (!d->core)
        return;
    d->tick.reset();
    d->notifiers.clear();
    d->datagramSockets.clear();
    // Players and meters hold sound cards of the core: they go first.
    d->players.reset();
    d->meters.clear();
    d->devices.clear();
    d->context.reset();
    hangupAllCalls();
    for (auto& [object, entry] : d->accounts)
        d->core->removeAccount(entry.library);
    d->core->clearAllAuthInfo();
    d->core->stop();
    d->core->removeListener(d->handle);
    linphone::LoggingService::get()->removeListener(d->logHandle);
    d->calls.clear();
    d->core.reset();
    setMaxCalls(maxCalls());
}

int linphoneEndpoint::accountCreate(account& acc, const accountConfig& config)
{
    if (!d->core)
        throw error(0, QStringLiteral("account"), QStringLiteral("the library is not running"));
    auto params = d->core->createAccountParams();
    // apply below
    auto library = d->core->createAccount(params);
    d->accounts[&acc].library = library;
    try {
        accountModify(acc, config);
    } catch (const error&) {
        d->accounts.erase(&acc);
        throw;
    }
    if (d->core->addAccount(library) != 0) {
        d->accounts.erase(&acc);
        throw error(0, QStringLiteral("account"), QStringLiteral("the library refused the account"));
    }
    // Outgoing calls take their From from the default account.
    d->core->setDefaultAccount(library);
    return d->nextAccountId++;
}

void linphoneEndpoint::accountModify(account& acc, const accountConfig& config)
{
    const auto found = d->accounts.find(&acc);
    if (found == d->accounts.end())
        throw error(0, QStringLiteral("account"), QStringLiteral("no such account"));
    const QString title = QStringLiteral("account");
    auto identity = address(config.idUri, title);
    auto registrar = address(config.registrarUri, title);
    auto params = found->second.library->getParams()->clone();
    check(params->setIdentityAddress(identity), title, QStringLiteral("invalid identity"));
    check(params->setServerAddress(registrar), title, QStringLiteral("invalid registrar"));
    params->setExpires(config.timeoutSec);
    params->enableRegister(true);

    d->core->clearAllAuthInfo();
    for (const authCredential& credential : config.authCreds) {
        const QString realm = credential.realm == QLatin1String("*") ? QString() : credential.realm;
        d->core->addAuthInfo(linphone::Factory::get()->createAuthInfo(utf8(credential.username), "",
                                                                      utf8(credential.password), "", utf8(realm), ""));
    }

    // Media and keep-alive settings are the core's; the program has one account.
    if (config.rtpPort > 0)
        d->core->setAudioPortRange(config.rtpPort, config.rtpPort + qMax(0, config.rtpPortRange - 1));
    if (config.rtpDscp >= 0)
        d->core->setAudioDscp(config.rtpDscp);
    d->core->getConfig()->setInt("sip", "keepalive_period", config.udpKaIntervalSec * 1000);
    d->core->enableKeepAlive(config.udpKaIntervalSec > 0);
    d->core->enableIpv6(config.ipv6);
    const auto encryption =
        config.srtp == srtpUse::disabled ? linphone::MediaEncryption::None : linphone::MediaEncryption::SRTP;
    check(d->core->setMediaEncryption(encryption), title, QStringLiteral("SRTP is not available"));
    d->core->setMediaEncryptionMandatory(config.srtp == srtpUse::mandatory);

    found->second.firstRetrySec = config.firstRetryIntervalSec;
    found->second.retrySec = config.retryIntervalSec;
    found->second.randomRetrySec = config.randomRetryIntervalSec;
    check(found->second.library->setParams(params), title, QStringLiteral("the library refused the settings"));
}

void linphoneEndpoint::accountRemove(account& acc)
{
    const auto found = d->accounts.find(&acc);
    if (found == d->accounts.end())
        return;
    if (d->core)
        d->core->removeAccount(found->second.library);
    d->accounts.erase(found);
}

void linphoneEndpoint::callMake(int slot, const QString& destination, const callOpParam& param)
{
    const QString title = QStringLiteral("make call");
    if (!d->core)
        throw error(0, title, QStringLiteral("the library is not running"));
    auto target = address(destination, title);
    auto params = d->core->createCallParams(nullptr);
    params->enableVideo(false);
    for (const auto& [name, value] : param.headers)
        params->addCustomHeader(name.toStdString(), value.toStdString());
    state::slotCall& entry = d->calls[slot];
    entry = state::slotCall{};
    entry.info.id = slot;
    entry.info.state = callState::calling;
    entry.info.role = callRole::caller;
    entry.info.remoteUri = destination;
    d->pendingSlot = slot;
    auto library = d->core->inviteAddressWithParams(target, params);
    d->pendingSlot = -1;
    if (!library) {
        d->calls.erase(slot);
        throw error(0, title, QStringLiteral("the library refused the call to ") + destination);
    }
    entry.library = library;
    d->noteActivity();
}

void linphoneEndpoint::callAnswer(int slot, const callOpParam& param)
{
    const QString title = QStringLiteral("answer");
    state::slotCall& entry = d->entry(slot, "answer");
    const int code = param.statusCode;
    d->noteActivity();
    if (code >= 300)
        entry.endedHere = true;
    if (code == 180) {
        // The engine rang as the INVITE came in; the call's owner hears of it now.
        if (entry.info.state == callState::incoming)
            d->report(slot, callState::early, 180);
        return;
    }
    if (code == 183) {
        check(entry.library->acceptEarlyMedia(), title, QStringLiteral("early media refused"));
        return;
    }
    if (code >= 200 && code < 300) {
        check(entry.library->acceptWithParams(d->core->createCallParams(entry.library)), title,
              QStringLiteral("the call cannot be accepted"));
        return;
    }
    if (code >= 300 && code < 700) {
        auto reason = linphone::Factory::get()->createErrorInfo();
        reason->setProtocol("SIP");
        reason->setProtocolCode(code);
        reason->setReason(code == 486 ? linphone::Reason::Busy : linphone::Reason::Declined);
        if (entry.library->declineWithErrorInfo(reason) != 0)
            throw error(0, title, QStringLiteral("the call cannot be refused"));
        return;
    }
    throw error(0, title, QStringLiteral("invalid status code %1").arg(code));
}

void linphoneEndpoint::callHangup(int slot, const callOpParam& param)
{
    state::slotCall& entry = d->entry(slot, "hangup");
    d->noteActivity();
    const auto libraryState = entry.library->getState();
    if (libraryState == linphone::Call::State::IncomingReceived
        || libraryState == linphone::Call::State::IncomingEarlyMedia) {
        // An unanswered incoming call is refused: 603 unless the caller names a code.
        callOpParam refusal = param;
        if (refusal.statusCode < 300)
            refusal.statusCode = 603;
        callAnswer(slot, refusal);
        return;
    }
    entry.endedHere = true;
    check(entry.library->terminate(), QStringLiteral("hangup"), QStringLiteral("the call cannot be ended"));
}

void linphoneEndpoint::callSetHold(int slot)
{
    state::slotCall& entry = d->entry(slot, "hold");
    d->noteActivity();
    if (entry.library->getState() != linphone::Call::State::StreamsRunning)
        throw error(error::invalidOperation, QStringLiteral("hold"),
                    QStringLiteral("another INVITE transaction is in progress"));
    check(entry.library->pause(), QStringLiteral("hold"), QStringLiteral("the call cannot be held"));
}

void linphoneEndpoint::callReinvite(int slot, const callOpParam& param)
{
    state::slotCall& entry = d->entry(slot, "reinvite");
    d->noteActivity();
    const auto libraryState = entry.library->getState();
    if (param.unhold && libraryState == linphone::Call::State::Paused) {
        check(entry.library->resume(), QStringLiteral("reinvite"), QStringLiteral("the call cannot be resumed"));
        return;
    }
    if (libraryState != linphone::Call::State::StreamsRunning && libraryState != linphone::Call::State::PausedByRemote)
        throw error(error::invalidOperation, QStringLiteral("reinvite"),
                    QStringLiteral("another INVITE transaction is in progress"));
    if (!param.unhold) {
        // Without a new offer: the call's streams run on its devices already,
        // and a device that really changes restarts them itself
        // (callSetSoundDevice). An offer here would renegotiate at every
        // activation and device choice, answering included, and a far end
        // that takes no re-INVITE ends the call.
        d->reportMediaAgain(entry.library);
        return;
    }
    check(entry.library->update(d->core->createCallParams(entry.library)), QStringLiteral("reinvite"),
          QStringLiteral("the offer cannot be sent"));
}

void linphoneEndpoint::callXfer(int slot, const QString& destination)
{
    state::slotCall& entry = d->entry(slot, "transfer");
    auto target = d->core->interpretUrl(utf8(destination));
    if (!target)
        throw error(0, QStringLiteral("transfer"), QStringLiteral("not a destination: ") + destination);
    d->noteActivity();
    check(entry.library->transferTo(target), QStringLiteral("transfer"), QStringLiteral("the transfer was refused"));
}

void linphoneEndpoint::callDialDtmf(int slot, const QString& digits)
{
    state::slotCall& entry = d->entry(slot, "dtmf");
    entry.pendingDtmf += utf8(digits);
    state::sendPendingDtmf(entry);
}

callInfo linphoneEndpoint::callGetInfo(int slot) const
{
    const auto found = d->calls.find(slot);
    if (found == d->calls.end())
        throw error(0, QStringLiteral("call info"), QStringLiteral("no such call"));
    callInfo info = found->second.info;
    if (info.state != callState::disconnected && found->second.connected.isValid())
        info.connectDurationMs = qMax<qint64>(1, found->second.connected.elapsed());
    return info;
}

QString linphoneEndpoint::callRemoteHeader(int slot, const QByteArray& name) const
{
    const state::slotCall& entry = d->entry(slot, "header");
    const auto remote = entry.library->getRemoteParams();
    return remote ? text(remote->getCustomHeader(name.toStdString())) : QString();
}


void linphoneEndpoint::audDevRefresh()
{
    if (!d->core)
        throw error(0, QStringLiteral("audio devices"), QStringLiteral("the library is not running"));
    d->core->reloadSoundDevices();
    // A call whose device went away goes on on the default one: the sound
    // server moves its streams there, and the library starts its next streams there.
    d->devices.load(d->core);
}

std::vector<audioDevInfo> linphoneEndpoint::audDevEnum() const
{
    return d->devices.list();
}

audioDevInfo linphoneEndpoint::audDevGetInfo(int deviceId) const
{
    return d->devices.info(deviceId);
}

void linphoneEndpoint::callSetSoundDevice(int slot, int playbackDevice, int captureDevice)
{
    state::slotCall& entry = d->entry(slot, "sound device");
    const auto output = d->wantedDevice(entry, playbackDevice, false);
    const auto input = d->wantedDevice(entry, captureDevice, true);
    const bool outputMoved = output && state::useDevice(entry, output, playbackDevice, false);
    const bool inputMoved = input && state::useDevice(entry, input, captureDevice, true);
    const bool changed = outputMoved || inputMoved;
    state::applyLevels(entry);
    // The library's PulseAudio cards cannot move a running stream; streams
    // take the call's devices when they start, which a new offer makes them do.
    if (changed && entry.library->getState() == linphone::Call::State::StreamsRunning)
        d->restartStreams(entry.library);
}

void linphoneEndpoint::callAdjustTxLevel(int slot, float level)
{
    state::slotCall& entry = d->entry(slot, "tx level");
    entry.txLevel = qMax(0.0f, level);
    state::applyLevels(entry);
}

void linphoneEndpoint::callAdjustRxLevel(int slot, float level)
{
    state::slotCall& entry = d->entry(slot, "rx level");
    entry.rxLevel = qMax(0.0f, level);
    state::applyLevels(entry);
}

void linphoneEndpoint::soundDeviceOpen(const extraAudioDevice& device)
{
    if (!d->core)
        throw error(0, QStringLiteral("open sound device"), QStringLiteral("the library is not running"));
    d->devices.playback(device.playbackDevice());
    d->devices.capture(device.captureDevice());
}

void linphoneEndpoint::playerCreate(audioMediaPlayer& player, const QString& file, bool loop)
{
    if (!d->core)
        throw error(0, QStringLiteral("player"), QStringLiteral("the library is not running"));
    d->players->create(d->core, player, file, loop, d->devices.playback(defaultPlaybackDevice)->getId());
}

void linphoneEndpoint::playerStart(audioMediaPlayer& player, const extraAudioDevice& device)
{
    if (!d->core)
        throw error(0, QStringLiteral("player"), QStringLiteral("the library is not running"));
    d->players->start(player, d->devices.playback(device.playbackDevice())->getId());
}

void linphoneEndpoint::playerStop(audioMediaPlayer& player)
{
    if (d->players)
        d->players->stop(player);
}

void linphoneEndpoint::playerRelease(audioMediaPlayer& player) noexcept
{
    if (d->players)
        d->players->release(player);
}

void linphoneEndpoint::portConnect(audioMediaPort& port, const extraAudioDevice& device)
{
    if (!d->core)
        throw error(0, QStringLiteral("capture meter"), QStringLiteral("the library is not running"));
    const std::string card = d->devices.capture(device.captureDevice())->getId();
    d->meters.erase(&port);
    d->meters[&port] = std::make_unique<captureMeter>(
        linphone_core_get_ms_factory(d->core->cPtr()), card, port,
        [](audioMediaPort& target, const qint16* samples, int count) { reportFrame(target, samples, count); });
}

void linphoneEndpoint::portRelease(audioMediaPort& port) noexcept
{
    d->meters.erase(&port);
}

} // namespace zuv::engine
