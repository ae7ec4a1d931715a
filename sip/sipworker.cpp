/*
 * Runs a SIP endpoint with one account and its calls, and turns what they report into Qt signals.
 * init makes and starts the endpoint and creates the account object; only then can createAccount
 * register and makeCall dial, and shutdown takes calls, account and library down again in that
 * order. Outgoing and incoming calls both pass through newCall, which copies the audio defaults
 * into them and lists them in m_calls until their queued end report removes them. Requests name a
 * call by its program id and do nothing when no listed call has it. Engine errors while starting,
 * registering, dialling or listing devices become the error signal.
 */
#include "sip/sipworker.h"

#include "base/logger.h"
#include "base/utility.h"
#include "sip/account.h"
#include "sip/call.h"
#include "sip/calltones.h"
#include "sip/engine/endpoint.h"
#include "sip/engine/engineerror.h"
#include "sip/microphonetester.h"
#include "sip/sipaudiomutex.h"

#include <QJsonObject>
#include <QMetaEnum>
#include <QSysInfo>
#include <QThread>

#include <random>

namespace zuv {

using engine::callOpParam;

namespace {

// Longer header values are not taken: the platform's never are.
constexpr qsizetype maxHeaderBytes = 8192;
// How long an incoming call may ring. The platform gives none; without a
// limit an INVITE that nobody cancels would hold its slot for ever.
constexpr int ringTimeMs = 60000;

// Both ends can be drawn: randomPort(55000, 55999) may return 55000 as well as 55999.
int randomPort(int low, int high)
{
    // One generator per thread, seeded on that thread's first call, so no lock is needed around
    // its changing state.
    static thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(low, high)(generator);
}

// Returns the value unchanged or a null string; nothing is ever cut short. The limit counts UTF-8
// bytes, not characters: 5000 letters of two bytes each make 10000 bytes and are refused, although
// 5000 is below 8192.
QString limited(const QString& value)
{
    const qsizetype bytes = value.toUtf8().size();
    return bytes >= 1 && bytes <= maxHeaderBytes ? value : QString();
}

// The caller's number from the From URI: the user part of a sip(s) URI or
// the number of a tel URI, without parameters.
QString numberOf(const QString& uri)
{
    // Two traces: "sip:100@host;transport=udp" has its colon at 3, leaves "100@host;transport=udp"
    // and is cut at the "@" to "100"; "tel:+49301;ext=5" skips the "@" step and is cut at the ";"
    // to "+49301".
    const qsizetype colon = uri.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    const QString scheme = uri.left(colon).toLower();
    QString rest = uri.mid(colon + 1);
    if (scheme == QLatin1String("sip") || scheme == QLatin1String("sips")) {
        // A sip URI without "@" names only a host, so there is no number to show and the result is
        // empty.
        const qsizetype at = rest.indexOf(QLatin1Char('@'));
        if (at < 0)
            return QString();
        rest.truncate(at);
    } else if (scheme != QLatin1String("tel")) {
        return QString();
    }
    // Parameters can also stand inside the user part: "100;x=1@host" is "100;x=1" at this point
    // and becomes "100".
    return limited(rest.section(QLatin1Char(';'), 0, 0));
}

// Matches lower case only, so the caller lowers the name first. On false, type is left unset and
// must not be read.
bool transportTypeOf(const QString& name, engine::transportType& type)
{
    if (name == QLatin1String("udp"))
        type = engine::transportType::udp;
    else if (name == QLatin1String("tcp"))
        type = engine::transportType::tcp;
    else if (name == QLatin1String("tls"))
        type = engine::transportType::tls;
    else
        return false;
    return true;
}

// Case does not matter here. Anything but "yes" and "prefer", an empty string included, turns SRTP
// off.
engine::srtpUse srtpUseOf(const QString& srtp)
{
    const QString use = srtp.toLower();
    if (use == QLatin1String("yes"))
        return engine::srtpUse::mandatory;
    if (use == QLatin1String("prefer"))
        return engine::srtpUse::optional;
    return engine::srtpUse::disabled;
}

// The kept device with the given channels that the system uses by default,
// else the first kept one with such channels; -1 when none has them.
int defaultAmong(const QList<engine::audioDevInfo>& kept, int systemDefault, int engine::audioDevInfo::*channels)
{
    // Example for inputs: device 2 has no input channel, 5 has one, 7 has two. With system default
    // 7 the loop notes 5 and then returns 7; with system default 9 it runs to the end and returns
    // 5.
    int first = -1;
    for (const auto& device : kept) {
        if (device.*channels <= 0)
            continue;
        if (device.id == systemDefault)
            return device.id;
        if (first < 0)
            first = device.id;
    }
    return first;
}

// The devices the user may choose, in the engine's order: unnamed ones and
// the virtual devices of Teams are left out.
QJsonArray deviceList(const std::vector<engine::audioDevInfo>& devices, int defaultCapture, int defaultPlayback)
{
    QList<engine::audioDevInfo> kept;
    for (const auto& device : devices) {
        if (!device.name.isEmpty() && !device.name.contains(QLatin1String("teams"), Qt::CaseInsensitive))
            kept.append(device);
    }
    // Chosen from the kept devices, not from all: if the system's default was filtered out above,
    // the first kept device with suitable channels is marked instead. Input and output are picked
    // separately and may be the same device.
    const int input = defaultAmong(kept, defaultCapture, &engine::audioDevInfo::inputCount);
    const int output = defaultAmong(kept, defaultPlayback, &engine::audioDevInfo::outputCount);
    QJsonArray list;
    for (const auto& device : kept) {
        list.append(QJsonObject{{QStringLiteral("id"), device.id},
                                {QStringLiteral("name"), device.name},
                                {QStringLiteral("isInput"), device.inputCount > 0},
                                {QStringLiteral("isOutput"), device.outputCount > 0},
                                {QStringLiteral("isDefaultInput"), device.id == input},
                                {QStringLiteral("isDefaultOutput"), device.id == output}});
    }
    return list;
}

} // namespace

// Only stores its arguments; the endpoint itself is not made before init. The time source is a
// plain pointer that newCall dereferences, so it must be set and stay alive as long as calls are
// made.
sipWorker::sipWorker(engine::endpointFactory endpoints, const engine::endpointConfig& folders,
                     const engine::tlsSettings& tls, std::shared_ptr<callTones> tones, timeSource* time)
    : m_endpoints(std::move(endpoints))
    , m_folders(folders)
    , m_tls(tls)
    // Without a tone player the calls stay silent.
    , m_tones(tones ? std::move(tones) : std::make_shared<callTones>())
    , m_time(time)
{
}

// Calls and the account go before their endpoint.
sipWorker::~sipWorker()
{
    m_calls.clear();
    m_account.reset();
}

QList<int> sipWorker::callIds() const
{
    QList<int> ids;
    for (const auto& c : m_calls)
        ids.append(c->programId());
    return ids;
}

// Each step relies on the one before: libInit, codec priorities, libStart, then the account
// object, and the device list last. If the engine fails to start, the method returns without an
// account object, without a device list and without the initialized signal.
void sipWorker::init(const QString& branding, const QString& appVersion, const QString& versionBuild,
                     const QString& versionBranch)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_defaults = callAudioSetup{};
    try {
        engine::endpointConfig config = m_folders;
        // All five values go into a single arg call, which fills the markers in one pass, so a
        // "%1" inside the branding or version text is not expanded again.
        config.userAgent = QStringLiteral("%1 %2 %3 %4/%5")
                               .arg(branding, appVersion, versionBuild, versionBranch, QSysInfo::prettyProductName());
        config.maxCalls = 4;
        madeEndpoint().libInit(config);
        const std::pair<const char*, int> priorities[] = {{"G722", 255}, {"opus", 254}, {"PCMA/8000", 253},
                                                          {"PCMU/8000", 252}};
        // Each codec has its own try block, so one the engine does not accept costs only its own
        // priority and a warning; the others are still set and the start goes on.
        for (const auto& [codec, priority] : priorities) {
            try {
                m_endpoint->setCodecPriority(QString::fromLatin1(codec), priority);
                logDebug(QStringLiteral("Codec %1 priority set to %2").arg(QLatin1String(codec)).arg(priority));
            } catch (const engine::error& e) {
                logWarning(QStringLiteral("Failed to set priority for %1 status = %2")
                               .arg(QLatin1String(codec))
                               .arg(e.status()));
            }
        }
        m_endpoint->libStart();
    } catch (const engine::error& e) {
        reportError(SipError::Init, e);
        return;
    }
    m_account = std::make_unique<worker::account>(*m_endpoint);
    // Inside the engine's report, so the call object exists before the INVITE is answered.
    connect(m_account.get(), &worker::account::incomingCall, this, &sipWorker::incomingCall, Qt::DirectConnection);
    // The two registration reports are queued, unlike the incoming call: they are handled later on
    // this object's thread, outside the account's own signal, which is what the thread assertions
    // in their slots expect.
    connect(m_account.get(), &worker::account::registrationStarted, this, &sipWorker::registrationStarted,
            Qt::QueuedConnection);
    connect(m_account.get(), &worker::account::registrationState, this, &sipWorker::registrationStateReported,
            Qt::QueuedConnection);
    // The tester is a child of this object and outlives shutdown. A later init finds it and must
    // not connect its signals a second time, or each level would be reported twice.
    if (!m_tester) {
        m_tester = new microphoneTester(this);
        connect(m_tester, &microphoneTester::levelChanged, this, &sipWorker::voiceStrengthLevelChanged);
        connect(m_tester, &microphoneTester::error, this, &sipWorker::error);
    }
    // A failure here is reported by its own error signal and does not hold back initialized: the
    // engine runs even if its devices could not be listed.
    refreshAudioDevices();
    Q_EMIT initialized();
}

// Makes the endpoint on first need and returns the same one afterwards, also after a shutdown,
// which destroys the library but keeps this object. A missing factory or an empty result is thrown
// as an engine error, so that init reports it like any other start failure.
engine::endpoint& sipWorker::madeEndpoint()
{
    if (!m_endpoint && m_endpoints)
        m_endpoint = m_endpoints();
    if (!m_endpoint)
        throw engine::error(0, QStringLiteral("Engine module"), QStringLiteral("no SIP endpoint was made"));
    return *m_endpoint;
}

// Used for the first account and for later changes alike; applyAccount decides between them and
// throws, and this is where its errors become the Account error signal.
void sipWorker::createAccount(const QString& host, const QString& username, const QString& password,
                              const QString& srtp, const QString& transport, int port)
{
    Q_ASSERT(QThread::currentThread() == thread());
    try {
        applyAccount(accountParameters{host, username, password, srtp, transport, port});
    } catch (const engine::error& e) {
        reportError(SipError::Account, e);
    }
}

void sipWorker::applyAccount(const accountParameters& parameters)
{
    if (!m_account)
        throw engine::error(0, QStringLiteral("Account"), QStringLiteral("the SIP engine is not running"));
    // Set by transportTypeOf. Both checks come before anything is changed, so a call with an
    // unknown transport leaves the running account, its calls and the stored parameters as they
    // were.
    engine::transportType type;
    const QString transport = parameters.transport.toLower();
    if (!transportTypeOf(transport, type))
        throw engine::error(0, QStringLiteral("Invalid transport"), QString());
    const bool exists = m_account->isValid();
    if (exists) {
        // The same parameters again do not register anew from scratch: they are taken as a sign
        // that the network changed, and the engine handles that. Neither accountCreated nor
        // accountModified is emitted then, and the calls are not hung up here.
        if (parameters == m_stored) {
            m_endpoint->handleIpChange();
            return;
        }
        m_endpoint->hangupAllCalls();
    }
    // A transport per kind, made when an account first needs it, so a
    // changed transport registers over its own kind.
    if (!m_transports.contains(transport)) {
        // The name is remembered only after the creation succeeded. If it throws, the next attempt
        // tries this transport again, and m_stored still holds the old parameters, so that attempt
        // is not mistaken for an unchanged account.
        m_endpoint->transportCreate(type, engine::transportConfig{randomPort(49152, 50151), 1000, m_tls});
        m_transports.insert(transport);
    }
    m_stored = parameters;
    if (exists) {
        m_account->modify(accountConfigFor(parameters));
        Q_EMIT accountModified();
    } else {
        m_account->create(accountConfigFor(parameters));
        Q_EMIT accountCreated();
    }
}

// User 100 on host h, port 5061, transport tls gives the identity "sip:100@h" and the registrar
// "sip:h:5061;transport=tls": port and transport belong to the registrar only.
engine::accountConfig sipWorker::accountConfigFor(const accountParameters& p) const
{
    engine::accountConfig config;
    config.idUri = QStringLiteral("sip:%1@%2").arg(p.username, p.host);
    config.registrarUri = QStringLiteral("sip:%1:%2;transport=%3").arg(p.host).arg(p.port).arg(p.transport);
    config.timeoutSec = 300;
    config.retryIntervalSec = 120;
    config.firstRetryIntervalSec = 10;
    config.randomRetryIntervalSec = 20;
    config.authCreds = {engine::authCredential{QStringLiteral("digest"), QStringLiteral("*"), p.username, p.password}};
    config.udpKaIntervalSec = 15;
    // Drawn anew for each configuration, so modifying an account may also move its media ports.
    config.rtpPort = randomPort(55000, 55999);
    config.rtpPortRange = 1000;
    // DSCP 46 is Expedited Forwarding, the usual marking for voice packets.
    config.rtpDscp = 46;
    config.srtp = srtpUseOf(p.srtp);
    config.ipv6 = false;
    return config;
}

// The order matters: calls are hung up while the account and the library still exist, then the
// call objects go, then the account, and the library last. Errors on the way are only logged, so
// finished is emitted even when the engine fails to close properly.
void sipWorker::shutdown()
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_tones->stop();
    if (m_account) {
        try {
            m_endpoint->hangupAllCalls();
        } catch (const engine::error& e) {
            logWarning(QStringLiteral("shutdown hangup error: %1").arg(e.reason()));
        }
    }
    if (m_tester)
        m_tester->stop();
    m_tones->stopAll();
    m_calls.clear();
    m_account.reset();
    try {
        if (m_endpoint)
            m_endpoint->libDestroy();
    } catch (const engine::error& e) {
        logWarning(QStringLiteral("shutdown error: %1").arg(e.reason()));
    }
    // The transports went with the library. Were their names kept, applyAccount after a new init
    // would skip creating them and register over none. The stored parameters are cleared so that
    // the next account does not count as unchanged.
    m_transports.clear();
    m_stored = accountParameters{};
    Q_EMIT finished();
}

// A renewal leaves the state at Registered, so the user sees no flicker at each refresh. Only a
// fresh registration drops it to Unregistered until its answer arrives.
void sipWorker::registrationStarted(bool renew)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!renew && m_registrationState == SipRegistrationState::Registered)
        setRegistrationState(SipRegistrationState::Unregistered);
}

void sipWorker::registrationStateReported(int status, int code, uint expiration)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // An expiration of 0 is the successful answer to an unregistration, hence the last condition.
    // (0, 200, 300) counts as Registered; (0, 200, 0) and (0, 403, 300) count as Unregistered.
    const bool registered = status == 0 && code >= 200 && code <= 299 && expiration != 0;
    setRegistrationState(registered ? SipRegistrationState::Registered : SipRegistrationState::Unregistered);
}

// Emits on a real change only, so repeated renewals with the same result stay silent for
// listeners.
void sipWorker::setRegistrationState(SipRegistrationState::Enum state)
{
    if (state == m_registrationState)
        return;
    m_registrationState = state;
    Q_EMIT registrationStateChanged(state);
}

// Checks run from cheap to costly before a call object exists. callInitialized is emitted only
// after the engine took the call; a refusal by the engine takes the object off the list again and
// is reported as a MakeCall error.
void sipWorker::makeCall(const QString& number)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_account || !m_account->isValid()) {
        logWarning(QStringLiteral("make call error: no SIP account"));
        Q_EMIT error(SipError::MakeCall, 0, QStringLiteral("make call error"), QStringLiteral("no SIP account"),
                     QString());
        return;
    }
    // The number goes into the request URI: only what a phone can dial, and
    // short, as the library's address parsing slows down with the square of its length.
    if (!utility::isDialableNumber(number)) {
        logWarning(QStringLiteral("make call error: not a dialable number"));
        Q_EMIT error(SipError::MakeCall, 0, QStringLiteral("Invalid number"), QStringLiteral("not a dialable number"),
                     QString());
        return;
    }
    if (m_calls.size() >= m_endpoint->maxCalls()) {
        logWarning(QStringLiteral("maximum active calls exceeded"));
        return;
    }
    // -1 asks for a new slot, while an incoming call passes the id the engine already gave it. A
    // negative id afterwards means none was free; newCall did not list that object, so it dies
    // with this pointer.
    const std::shared_ptr<worker::call> placed = newCall(-1);
    if (placed->getId() < 0) {
        logWarning(QStringLiteral("no free call id available"));
        return;
    }
    const int id = placed->programId();
    // "#" is not allowed as such in a SIP URI's user part.
    const QString user = QString(number).replace(QLatin1Char('#'), QLatin1String("%23"));
    // The "%23" in user looks like a place marker to QString::arg. It survives because the first
    // arg call fills %1 and %2 in one pass, and the next two take the lowest marker left, 3 and
    // then 4. One arg call more would overwrite it. Number "*21#" becomes
    // "sip:*21%23@host:5060;transport=udp".
    const QString destination =
        QStringLiteral("sip:%1@%2:%3;transport=%4").arg(user, m_stored.host).arg(m_stored.port).arg(m_stored.transport);
    try {
        // The extra header carries the program id, the same id that callInitialized reports and
        // later requests use.
        placed->makeCall(destination, callOpParam{0, {{"X-PJSIP-CallId", QByteArray::number(id)}}, false});
    } catch (const engine::error& e) {
        m_calls.removeOne(placed);
        logWarning(QStringLiteral("make call error: %1").arg(e.reason()));
        reportError(SipError::MakeCall, e);
        return;
    }
    Q_EMIT callInitialized(id, accountId(), number);
}

// Runs inside the account's signal, so exceptions are caught here and do not unwind through the
// code that emitted it. The 180 reply and the ring limit come first; by the time callIncoming is
// emitted, the call is listed and can be answered or hung up by its id.
void sipWorker::incomingCall(const engine::incomingCallParam& param)
{
    try {
        const std::shared_ptr<worker::call> received = newCall(param.callId);
        received->answerWith(callOpParam{180, {}, false});
        received->refuseUnansweredAfter(ringTimeMs);
        // Header and caller values come from outside, so each passes the size limit; one that is
        // empty or too long arrives as an empty string, and the call is still reported.
        Q_EMIT callIncoming(received->programId(), accountId(), limited(received->remoteHeader("X-GUID")),
                            limited(received->remoteHeader("X-ChannelID")), limited(param.fromName),
                            numberOf(param.fromUri), limited(received->remoteHeader("Call-ID")));
    } catch (const engine::error& e) {
        logWarning(QStringLiteral("incoming call error: %1").arg(e.reason()));
        reportError(SipError::IncomingCall, e);
    } catch (const std::exception&) {
        logWarning(QStringLiteral("incoming call error: unknown exception"));
    }
}

// Makes the call object, connects its reports and lists it. A call without a slot is returned
// unconnected and unlisted, so callers that ask for a new slot must check getId.
std::shared_ptr<worker::call> sipWorker::newCall(int slot)
{
    // A copy: changing a device or level of this call later does not touch the defaults, and
    // changed defaults reach it only through forEachCall.
    callAudioSetup setup = m_defaults;
    setup.slot = slot;
    auto created = std::make_shared<worker::call>(*m_account, setup, *m_tones, *m_time);
    if (created->getId() < 0)
        return created;
    const int id = created->programId();
    // The slot below captures the plain pointer, and only to compare addresses. A captured
    // shared_ptr would be owned by the call's own connection, and the call would keep itself alive
    // for ever.
    worker::call* object = created.get();
    // Queued: the call reports from inside the engine's callback, and its
    // end drops the object that is still reporting.
    connect(object, &worker::call::answered, this, [this, id](bool isOutgoing) { Q_EMIT callAnswered(id, isOutgoing); },
            Qt::QueuedConnection);
    connect(
        object, &worker::call::ended, this,
        [this, id, object](bool isOutgoing, bool rejected, SipCallEnd::Enum reason, int status,
                           const QString& phrase) {
            // Reported before the removal, so a slot run directly by these signals still finds the
            // call in callIds.
            reportCallEnd(id, isOutgoing, rejected, reason, status, phrase);
            m_calls.removeIf([object](const std::shared_ptr<worker::call>& c) { return c.get() == object; });
        },
        Qt::QueuedConnection);
    m_calls.append(created);
    return created;
}

// The log names the category and the status only: the phrase and the
// parties come from outside.
void sipWorker::reportCallEnd(int callId, bool isOutgoing, bool rejected, SipCallEnd::Enum reason, int status,
                              const QString& phrase)
{
    logger::instance()->info(logger::classModule(this), QStringLiteral("call ended"),
                             QStringLiteral("call %1: %2, SIP status %3")
                                 .arg(callId)
                                 .arg(QLatin1String(QMetaEnum::fromType<SipCallEnd::Enum>().valueToKey(reason)))
                                 .arg(status));
    // Two signals for one end: callEnded says why, callHangup says whether the call was outgoing
    // and whether it was rejected. callEnded comes first.
    Q_EMIT callEnded(callId, reason, status, phrase);
    Q_EMIT callHangup(callId, isOutgoing, rejected);
}

// A linear search is enough for a list held to a few calls. The returned shared_ptr keeps the call
// alive while the caller works on it, even if the list changes meanwhile.
std::shared_ptr<worker::call> sipWorker::findCall(int callId) const
{
    for (const auto& c : m_calls) {
        if (c->programId() == callId)
            return c;
    }
    return nullptr;
}

// An unknown id is ignored without an error: the call may have ended while the request was on its
// way. hangup, hold, unhold, transfer and dtmf below do the same.
void sipWorker::answer(int callId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebug(QStringLiteral("answer - %1").arg(callId));
    if (const auto c = findCall(callId))
        c->answer();
}

void sipWorker::hangup(int callId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebug(QStringLiteral("hangup - %1").arg(callId));
    if (const auto c = findCall(callId))
        c->hangup();
}

void sipWorker::hold(int callId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebug(QStringLiteral("hold - %1").arg(callId));
    if (const auto c = findCall(callId))
        c->setHold(true);
}

void sipWorker::unhold(int callId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebug(QStringLiteral("unhold - %1").arg(callId));
    if (const auto c = findCall(callId))
        c->setHold(false);
}

void sipWorker::transfer(int callId, const QString& number)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebug(QStringLiteral("transfer - %1 %2").arg(callId).arg(number));
    if (const auto c = findCall(callId))
        c->xfer(number);
}

void sipWorker::dtmf(int callId, const QString& digits)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebug(QStringLiteral("dtmf - %1 %2").arg(callId).arg(digits));
    if (const auto c = findCall(callId))
        c->dtmf(digits);
}

void sipWorker::activateCall(int callId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebug(QStringLiteral("activateCall - %1").arg(callId));
    // At most one call is left active, as each other one is told to be inactive. An id that
    // matches no call therefore deactivates them all.
    forEachCall([callId](worker::call& c) { c.setActive(c.programId() == callId); });
}

void sipWorker::refreshAudioDevices()
{
    Q_ASSERT(QThread::currentThread() == thread());
    std::vector<engine::audioDevInfo> devices;
    engine::audioDevInfo capture;
    engine::audioDevInfo playback;
    try {
        if (!m_endpoint)
            throw engine::error(0, QStringLiteral("Audio devices"), QStringLiteral("the SIP engine is not running"));
        // The lock lasts to the end of the try block, also when an engine call throws. Errors and
        // the new list are emitted after it is released, so a slot that needs the audio lock
        // itself does not block on it.
        QMutexLocker audio(&sipAudioMutex());
        m_endpoint->audDevRefresh();
        devices = m_endpoint->audDevEnum();
        capture = m_endpoint->audDevGetInfo(engine::defaultCaptureDevice);
        playback = m_endpoint->audDevGetInfo(engine::defaultPlaybackDevice);
    } catch (const engine::error& e) {
        logWarning(QStringLiteral("refresh audio devices error: %1").arg(e.reason()));
        reportError(SipError::AudioDevices, e);
        return;
    }
    Q_EMIT audioDevicesListRefreshed(deviceList(devices, capture.id, playback.id));
}

// Sets the device for calls still to come through m_defaults and switches the running ones at
// once. The speaker and the two default levels below work the same way.
void sipWorker::setDefaultMicrophone(int deviceId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebug(QStringLiteral("setDefaultMicrophone - %1").arg(deviceId));
    m_defaults.microphoneDevice = deviceId;
    forEachCall([deviceId](worker::call& c) { c.setMicrophoneDevice(deviceId); });
}

void sipWorker::setDefaultSpeaker(int deviceId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebug(QStringLiteral("setDefaultSpeaker - %1").arg(deviceId));
    m_defaults.speakerDevice = deviceId;
    forEachCall([deviceId](worker::call& c) { c.setSpeakerDevice(deviceId); });
}

void sipWorker::setMicrophoneDefaultLevel(float level)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_defaults.microphoneLevel = level;
    forEachCall([level](worker::call& c) { c.setMicrophoneLevel(level); });
}

void sipWorker::setSpeakerDefaultLevel(float level)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_defaults.speakerLevel = level;
    forEachCall([level](worker::call& c) { c.setSpeakerLevel(level); });
}

// Changes this one call and leaves the defaults alone, so the next call starts with the default
// microphone again.
void sipWorker::setMicrophone(int callId, int deviceId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebug(QStringLiteral("setMicrophone - %1 %2").arg(callId).arg(deviceId));
    withCall(callId, [deviceId](worker::call& c) { c.setMicrophoneDevice(deviceId); });
}

void sipWorker::setSpeaker(int callId, int deviceId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebug(QStringLiteral("setSpeaker - %1 %2").arg(callId).arg(deviceId));
    withCall(callId, [deviceId](worker::call& c) { c.setSpeakerDevice(deviceId); });
}

void sipWorker::setMicrophoneLevel(int callId, float level)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // The level is confirmed only if the call was found; an unknown id gives no signal. The mute
    // and unmute methods follow the same rule.
    if (withCall(callId, [level](worker::call& c) { c.setMicrophoneLevel(level); }))
        Q_EMIT microphoneLevelChanged(callId, level);
}

void sipWorker::setSpeakerLevel(int callId, float level)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (withCall(callId, [level](worker::call& c) { c.setSpeakerLevel(level); }))
        Q_EMIT speakerLevelChanged(callId, level);
}

void sipWorker::muteMicrophone(int callId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebugFor("muteMicrophone", callId);
    if (withCall(callId, &worker::call::muteMicrophone))
        Q_EMIT microphoneMuted(callId);
}

void sipWorker::unmuteMicrophone(int callId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebugFor("unmuteMicrophone", callId);
    if (withCall(callId, &worker::call::unmuteMicrophone))
        Q_EMIT microphoneUnmuted(callId);
}

void sipWorker::muteSpeaker(int callId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebugFor("muteSpeaker", callId);
    if (withCall(callId, &worker::call::muteSpeaker))
        Q_EMIT speakerMuted(callId);
}

void sipWorker::unmuteSpeaker(int callId)
{
    Q_ASSERT(QThread::currentThread() == thread());
    logDebugFor("unmuteSpeaker", callId);
    if (withCall(callId, &worker::call::unmuteSpeaker))
        Q_EMIT speakerUnmuted(callId);
}

void sipWorker::setMicrophoneTesterEnabled(bool enable)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!m_tester) {
        logWarning(QStringLiteral("setMicrophoneTesterEnabled ignored - tester not initialized"));
        return;
    }
    // The tester gets the devices that are default at this moment. Changing a default later does
    // not reach a running test; it has to be started again.
    if (enable)
        m_tester->start(m_defaults.microphoneDevice, m_defaults.speakerDevice);
    else
        m_tester->stop();
}

// The tone methods from here on only pass a file or a switch to m_tones, which the constructor
// never leaves null, so they do not need a started engine.
void sipWorker::setRingToneFile(const QString& file)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_tones->setFile(callTones::tone::ring, file);
}

void sipWorker::setRingingToneFile(const QString& file)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_tones->setFile(callTones::tone::ringing, file);
}

void sipWorker::setWaitingToneFile(const QString& file)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_tones->setFile(callTones::tone::waiting, file);
}

void sipWorker::setDisconnectToneFile(const QString& file)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_tones->setFile(callTones::tone::disconnect, file);
}

void sipWorker::setBusyToneFile(const QString& file)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_tones->setFile(callTones::tone::busy, file);
}

void sipWorker::enableRingTone(bool yes)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_tones->setEnabled(callTones::tone::ring, yes);
}

void sipWorker::enableRingingTone(bool yes)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_tones->setEnabled(callTones::tone::ringing, yes);
}

void sipWorker::enableWaitingTone(bool yes)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_tones->setEnabled(callTones::tone::waiting, yes);
}

void sipWorker::enableDisconnectTone(bool yes)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_tones->setEnabled(callTones::tone::disconnect, yes);
}

void sipWorker::enableBusyTone(bool yes)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_tones->setEnabled(callTones::tone::busy, yes);
}

// True means that the call was found, not that the operation had an effect. std::function also
// takes member function pointers, which is how the mute methods pass
// &worker::call::muteMicrophone.
bool sipWorker::withCall(int callId, const std::function<void(worker::call&)>& operation) const
{
    const auto found = findCall(callId);
    if (found)
        operation(*found);
    return found != nullptr;
}

void sipWorker::forEachCall(const std::function<void(worker::call&)>& operation) const
{
    // A copy: an operation may end a call and so change the list.
    const auto calls = m_calls;
    // The copied list holds shared pointers, so a call removed from m_calls during the loop still
    // exists when its turn comes.
    for (const auto& c : calls)
        operation(*c);
}

void sipWorker::logDebugFor(const char* slot, int callId) const
{
    logDebug(QStringLiteral("%1 - %2").arg(QLatin1String(slot)).arg(callId));
}

void sipWorker::reportError(SipError::Enum code, const engine::error& e)
{
    Q_EMIT error(code, e.status(), e.title(), e.reason(), QString());
}

void sipWorker::logDebug(const QString& text) const
{
    logger::instance()->debug(logger::classModule(this), text);
}

void sipWorker::logWarning(const QString& text) const
{
    logger::instance()->warning(logger::classModule(this), text);
}

// -1 stands for no account object, before init and after shutdown.
int sipWorker::accountId() const
{
    return m_account ? m_account->getId() : -1;
}

} // namespace zuv
