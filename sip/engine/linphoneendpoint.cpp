#include "sip/engine/linphoneendpoint.h"
#include "sip/engine/linphonestrings.h"

#include "base/logger.h"
#include "base/repeatfilter.h"
#include "base/timesource.h"
#include "sip/engine/account.h"
#include "sip/engine/audiomediaport.h"
#include "sip/engine/capturemeter.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/extraaudiodevice.h"
#include "sip/engine/linphoneaccounts.h"
#include "sip/engine/linphonecalls.h"
#include "sip/engine/linphonedevices.h"
#include "sip/engine/linphoneplayers.h"
#include "sip/engine/linphonereadhooks.h"
#include "sip/engine/linphonesocketwatch.h"
#include "sip/engine/linphonetransports.h"
#include "sip/engine/sipreadscreen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <linphone++/linphone.hh>
#include <linphone/core.h>

#include <map>

namespace zuv::engine {

namespace {

const QString moduleName = QStringLiteral("class zuv::engine::linphoneEndpoint");

// How often the core is driven: quickly while a call or a registration is
// under way, slowly while a call is up, and at rest when there is no call
// and nothing happened for a while. Data on a SIP socket and every request
// of the program wake it at once.
constexpr int busyTickMs = 2;
constexpr int idleTickMs = 20;
// At rest the library waits only for its own timers (registration
// refreshes, keep-alives, a repeat of a request that got no answer yet):
// none of them suffers from firing this much late.
constexpr int restTickMs = 200;
// After the last SIP event the loop stays quick for a moment: answers
// usually follow within it.
constexpr qint64 busyAfterEventMs = 200;
// The library repeats a record for every packet of a stream it cannot send
// (dozens a second for the call's life): its records are rationed on a
// clock this many times slower than the log's own, so a repeated one passes
// as often a minute as the log lets others pass a second.
constexpr qint64 libraryRationSlowdown = 60;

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

} // namespace

// The core and the loop that drives it; the accounts, the calls, the SIP
// sockets and the transports are classes of their own.
struct linphoneEndpoint::state : public linphone::CoreListener,
                                 public linphone::LoggingServiceListener,
                                 public linphoneAccounts::reports,
                                 public linphoneCalls::reports
{
    explicit state(linphoneEndpoint& owner, timeSource* source)
        : ep(owner)
        , time(source ? source : timeSource::system())
    {
    }

    ~state() override = default;

    // Everything runs on the thread that initialised the library; before
    // that (and after its end) any thread may ask.
    bool onHomeThread() const { return !context || QThread::currentThread() == context->thread(); }

    // The library's warnings and errors go to the program's log.
    void onLogMessageWritten(const std::shared_ptr<linphone::LoggingService>&, const std::string& domain,
                             linphone::LogLevel level, const std::string& message) override
    {
        const bool error = level == linphone::LogLevel::Error || level == linphone::LogLevel::Fatal;
        if (!error && level != linphone::LogLevel::Warning)
            return;
        const QString description = text(domain) + QStringLiteral(": ") + text(message);
        QList<repeatFilter::summary> due;
        const bool passes = libraryRepeats.pass({error ? 1 : 0, moduleName, description, {}},
                                                sinceCreated.elapsed() / libraryRationSlowdown, &due);
        for (const repeatFilter::summary& summary : std::as_const(due))
            writeLibraryRecord(summary.repeated.level == 1, summary.repeated.description,
                               QStringLiteral("repeated %1 more times").arg(summary.repeats));
        if (passes)
            writeLibraryRecord(error, description, {});
    }

    static void writeLibraryRecord(bool error, const QString& description, const QString& data)
    {
        if (error)
            logger::instance()->error(moduleName, description, data);
        else
            logger::instance()->warning(moduleName, description, data);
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
        accounts.registrationChanged(library, registration, message);
        // A refresh under way keeps the servers trusted; any other change
        // leaves only those of the accounts registered now.
        if (registration != linphone::RegistrationState::Progress)
            screen.trust(accounts.registeredServers());
        // A registration over TCP or TLS has its connection now: incoming
        // requests come on it.
        if (registration == linphone::RegistrationState::Ok)
            rescanSockets();
    }

    void onCallStateChanged(const std::shared_ptr<linphone::Core>&, const std::shared_ptr<linphone::Call>& library,
                            linphone::Call::State callStateNow, const std::string&) override
    {
        noteActivity();
        calls.stateChanged(library, callStateNow);
    }

    void reportRegStarted(account& acc, bool renew) override { ep.reportRegStarted(acc, renew); }
    void reportRegState(account& acc, const regStateInfo& info) override { ep.reportRegState(acc, info); }

    // An incoming call goes to the one account.
    int takeIncomingSlot() override { return accounts.first() ? ep.takeIncomingSlot() : -1; }

    void reportIncomingCall(int slot, const QString& fromName, const QString& fromUri) override
    {
        ep.reportIncomingCall(*accounts.first(), slot, fromName, fromUri);
    }

    void reportCallState(int slot) override { ep.reportCallState(slot); }
    void reportCallMediaState(int slot) override { ep.reportCallMediaState(slot); }
    // Something happened, or the program asked for something the library
    // does at its next iteration: the loop is quick from now on.
    void noteActivity() override
    {
        sinceActivity.start();
        drive(busyTickMs);
    }

    bool busy() const
    {
        if (sinceActivity.isValid() && sinceActivity.elapsed() < busyAfterEventMs)
            return true;
        return calls.busy() || accounts.registering();
    }

    int tickPeriod() const
    {
        if (busy())
            return busyTickMs;
        return core->getCallsNb() > 0 ? idleTickMs : restTickMs;
    }

    void drive(int period)
    {
        if (tick && !tickHeld && tick->interval() != period)
            tick->start(period);
    }

    void iterate()
    {
        if (!core)
            return;
        core->iterate();
        // Outside the library's reads, where the screen refused them.
        for (const QByteArray& callId : screen.takeEndedCalls())
            endCall(callId);
        calls.sendPendingDtmf();
        drive(tickPeriod());
    }

    // The call got an answer with media it must not use: it ends, and the
    // user sees it end.
    void endCall(const QByteArray& callId)
    {
        if (const auto call = core ? core->getCallByCallid(callId.toStdString()) : nullptr)
            call->terminate();
    }

    // The sockets of the transports and the ports of the servers as they are now.
    void rescanSockets()
    {
        if (!core)
            return;
        const std::set<int> localPorts = transports->localPorts();
        const std::set<int> serverPorts = accounts.serverPorts();
        screen.watch(localPorts, serverPorts);
        sockets.watch(localPorts, serverPorts);
    }

    linphoneEndpoint& ep;
    timeSource* time;
    std::shared_ptr<linphone::Core> core;
    std::shared_ptr<linphone::CoreListener> handle;
    std::shared_ptr<linphone::LoggingServiceListener> logHandle;
    // The loop that drives the library in real time.
    std::unique_ptr<QTimer> tick;
    bool tickHeld = false;
    std::unique_ptr<linphoneTransports> transports;
    linphoneAccounts accounts{*this, *time};
    QMap<QString, int> codecPriorities;
    linphoneDevices devices;
    linphoneCalls calls{*this, devices};
    // The library may finish handling a message only at a later iteration:
    // data on a socket keeps the loop quick for a moment.
    linphoneSocketWatch sockets{[this] {
        noteActivity();
        iterate();
    }};
    // Every byte the library reads from its SIP sockets passes it first.
    sipReadScreen screen{[this] { return ep.hasFreeSlot(); }};
    // Where queued work of the players and the calls runs: the SIP thread.
    std::unique_ptr<QObject> context;
    std::unique_ptr<linphonePlayers> players;
    std::map<audioMediaPort*, std::unique_ptr<captureMeter>> meters;
    QElapsedTimer sinceActivity;
    // The library logs from its media threads too.
    repeatFilter libraryRepeats;
    const QElapsedTimer sinceCreated = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
};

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
    Q_ASSERT(d->onHomeThread());
    if (d->core)
        throw error(0, QStringLiteral("init"), QStringLiteral("the library runs already"));
    // Never unscreened: without the screen in the library's reads no SIP runs.
    if (!linphoneReadHooks::inForce()) {
        const QString reason = QStringLiteral("the SIP screen is not in the library's reads: the softphone does not "
                                              "start");
        logger::instance()->error(moduleName, reason);
        throw error(0, QStringLiteral("init"), reason);
    }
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
    // Read as the core starts: the Contact's +sip.instance of every registration.
    if (!config.instanceId.isEmpty())
        settings->setString("misc", "uuid", utf8(config.instanceId));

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
    linphoneReadHooks::install(&d->screen);
    d->codecPriorities.clear();
    d->context = std::make_unique<QObject>();
    d->transports = std::make_unique<linphoneTransports>(core);
    d->accounts.attach(core);
    d->calls.attach(core, d->context.get());
    d->players = std::make_unique<linphonePlayers>(d->context.get(),
                                                   [](audioMediaPlayer& player) { reportPlayerEof(player); });
    setMaxCalls(config.maxCalls);
}

void linphoneEndpoint::setCodecPriority(const QString& codecId, int priority)
{
    Q_ASSERT(d->onHomeThread());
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
    Q_ASSERT(d->onHomeThread());
    if (!d->core)
        throw error(0, QStringLiteral("start"), QStringLiteral("the library is not initialised"));
    // No SIP port before a transport is created.
    d->transports->closeAll();
    error::check(d->core->start(), QStringLiteral("start"), QStringLiteral("the library did not start"));
    d->core->setNetworkReachable(true);
    d->core->iterate();
    if (d->core->getGlobalState() != linphone::GlobalState::On)
        throw error(0, QStringLiteral("start"), QStringLiteral("the library did not reach its running state"));
    d->devices.load(d->core);
    d->tick = std::make_unique<QTimer>();
    d->tick->setTimerType(Qt::PreciseTimer);
    QObject::connect(d->tick.get(), &QTimer::timeout, d->tick.get(), [this] { d->iterate(); });
    if (!d->tickHeld)
        d->tick->start(idleTickMs);
}

void linphoneEndpoint::holdTick(bool held)
{
    Q_ASSERT(d->onHomeThread());
    d->tickHeld = held;
    if (!d->tick)
        return;
    if (held)
        d->tick->stop();
    else
        d->tick->start(idleTickMs);
}

int linphoneEndpoint::tickPeriod() const
{
    return d->tick && d->tick->isActive() ? d->tick->interval() : 0;
}

bool linphoneEndpoint::isRunning() const
{
    return d->core && d->core->getGlobalState() == linphone::GlobalState::On;
}

const sipReadScreen::tally& linphoneEndpoint::screenCounts() const
{
    return d->screen.counts();
}

int linphoneEndpoint::transportCreate(transportType type, const transportConfig& config)
{
    Q_ASSERT(d->onHomeThread());
    if (!d->core)
        throw error(0, QStringLiteral("transport"), QStringLiteral("the library is not running"));
    d->transports->create(type, config);
    d->rescanSockets();
    return static_cast<int>(type);
}

int linphoneEndpoint::transportPort(transportType type) const
{
    return d->core ? d->transports->port(type) : 0;
}

void linphoneEndpoint::handleIpChange()
{
    Q_ASSERT(d->onHomeThread());
    if (!d->core)
        throw error(0, QStringLiteral("ip change"), QStringLiteral("the library is not running"));
    d->core->refreshRegisters();
    d->noteActivity();
    d->rescanSockets();
}

void linphoneEndpoint::hangupAllCalls()
{
    Q_ASSERT(d->onHomeThread());
    if (d->core)
        d->calls.hangupAll();
}

void linphoneEndpoint::libDestroy()
{
    Q_ASSERT(d->onHomeThread());
    if (!d->core)
        return;
    d->tick.reset();
    d->sockets.clear();
    // Players and meters hold sound cards of the core: they go first.
    d->players.reset();
    d->meters.clear();
    d->devices.clear();
    d->context.reset();
    hangupAllCalls();
    d->accounts.detach();
    d->core->clearAllAuthInfo();
    d->core->stop();
    d->core->removeListener(d->handle);
    linphone::LoggingService::get()->removeListener(d->logHandle);
    d->calls.detach();
    d->transports.reset();
    d->core.reset();
    linphoneReadHooks::install(nullptr);
    d->screen.clear();
    setMaxCalls(maxCalls());
}

int linphoneEndpoint::accountCreate(account& acc, const accountConfig& config)
{
    Q_ASSERT(d->onHomeThread());
    const int id = d->accounts.create(acc, config);
    // Registers at the library's next iteration.
    d->noteActivity();
    // Its server's connection is a SIP socket from its first read on.
    d->rescanSockets();
    return id;
}

void linphoneEndpoint::accountModify(account& acc, const accountConfig& config)
{
    Q_ASSERT(d->onHomeThread());
    d->accounts.modify(acc, config);
    d->noteActivity();
    d->rescanSockets();
}

void linphoneEndpoint::accountRemove(account& acc)
{
    Q_ASSERT(d->onHomeThread());
    d->accounts.remove(acc);
    d->noteActivity();
    d->screen.trust(d->accounts.registeredServers());
}

void linphoneEndpoint::callMake(int slot, const QString& destination, const callOpParam& param)
{
    Q_ASSERT(d->onHomeThread());
    d->calls.make(slot, destination, param);
}

void linphoneEndpoint::callAnswer(int slot, const callOpParam& param)
{
    Q_ASSERT(d->onHomeThread());
    d->calls.answer(slot, param);
}

void linphoneEndpoint::callHangup(int slot, const callOpParam& param)
{
    Q_ASSERT(d->onHomeThread());
    d->calls.hangup(slot, param);
}

void linphoneEndpoint::callSetHold(int slot)
{
    Q_ASSERT(d->onHomeThread());
    d->calls.setHold(slot);
}

void linphoneEndpoint::callReinvite(int slot, const callOpParam& param)
{
    Q_ASSERT(d->onHomeThread());
    d->calls.reinvite(slot, param);
}

void linphoneEndpoint::callXfer(int slot, const QString& destination)
{
    Q_ASSERT(d->onHomeThread());
    d->calls.transfer(slot, destination);
}

void linphoneEndpoint::callDialDtmf(int slot, const QString& digits)
{
    Q_ASSERT(d->onHomeThread());
    d->calls.dialDtmf(slot, digits);
}

callInfo linphoneEndpoint::callGetInfo(int slot) const
{
    Q_ASSERT(d->onHomeThread());
    return d->calls.info(slot);
}

QString linphoneEndpoint::callRemoteHeader(int slot, const QByteArray& name) const
{
    Q_ASSERT(d->onHomeThread());
    return d->calls.remoteHeader(slot, name);
}

void linphoneEndpoint::callSetSoundDevice(int slot, int playbackDevice, int captureDevice)
{
    Q_ASSERT(d->onHomeThread());
    d->calls.setSoundDevice(slot, playbackDevice, captureDevice);
}

void linphoneEndpoint::callAdjustTxLevel(int slot, float level)
{
    Q_ASSERT(d->onHomeThread());
    d->calls.adjustTxLevel(slot, level);
}

void linphoneEndpoint::callAdjustRxLevel(int slot, float level)
{
    Q_ASSERT(d->onHomeThread());
    d->calls.adjustRxLevel(slot, level);
}

void linphoneEndpoint::audDevRefresh()
{
    Q_ASSERT(d->onHomeThread());
    if (!d->core)
        throw error(0, QStringLiteral("audio devices"), QStringLiteral("the library is not running"));
    // A call whose device went away goes on on the default one: the sound
    // server moves its streams there, and the library starts its next streams there.
    d->devices.reload(d->core);
}

std::vector<audioDevInfo> linphoneEndpoint::audDevEnum() const
{
    Q_ASSERT(d->onHomeThread());
    return d->devices.list();
}

audioDevInfo linphoneEndpoint::audDevGetInfo(int deviceId) const
{
    Q_ASSERT(d->onHomeThread());
    return d->devices.info(deviceId);
}

void linphoneEndpoint::soundDeviceOpen(const extraAudioDevice& device)
{
    Q_ASSERT(d->onHomeThread());
    if (!d->core)
        throw error(0, QStringLiteral("open sound device"), QStringLiteral("the library is not running"));
    d->devices.playback(device.playbackDevice());
    d->devices.capture(device.captureDevice());
}

void linphoneEndpoint::playerCreate(audioMediaPlayer& player, const QString& file, bool loop)
{
    Q_ASSERT(d->onHomeThread());
    if (!d->core)
        throw error(0, QStringLiteral("player"), QStringLiteral("the library is not running"));
    d->players->create(d->core, player, file, loop, d->devices.playback(defaultPlaybackDevice)->getId());
}

void linphoneEndpoint::playerStart(audioMediaPlayer& player, const extraAudioDevice& device)
{
    Q_ASSERT(d->onHomeThread());
    if (!d->core)
        throw error(0, QStringLiteral("player"), QStringLiteral("the library is not running"));
    d->players->start(player, d->devices.playback(device.playbackDevice())->getId());
}

void linphoneEndpoint::playerStop(audioMediaPlayer& player)
{
    Q_ASSERT(d->onHomeThread());
    if (d->players)
        d->players->stop(player);
}

void linphoneEndpoint::playerRelease(audioMediaPlayer& player) noexcept
{
    Q_ASSERT(d->onHomeThread());
    if (d->players)
        d->players->release(player);
}

void linphoneEndpoint::portConnect(audioMediaPort& port, const extraAudioDevice& device)
{
    Q_ASSERT(d->onHomeThread());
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
    Q_ASSERT(d->onHomeThread());
    d->meters.erase(&port);
}

} // namespace zuv::engine
