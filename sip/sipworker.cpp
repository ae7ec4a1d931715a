#include "sip/sipworker.h"

#include "app/base/logger.h"
#include "app/base/utility.h"
#include "sip/account.h"
#include "sip/call.h"
#include "sip/calltones.h"
#include "sip/engine/endpoint.h"
#include "sip/engine/engineerror.h"

#include <QSysInfo>

#include <random>

namespace zuv {

using engine::callOpParam;

namespace {

// Longer header values are not taken: the platform's never are.
constexpr qsizetype maxHeaderBytes = 8192;

int randomPort(int low, int high)
{
    static thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(low, high)(generator);
}

QString limited(const QString& value)
{
    const qsizetype bytes = value.toUtf8().size();
    return bytes >= 1 && bytes <= maxHeaderBytes ? value : QString();
}

// The caller's number from the From URI: the user part of a sip(s) URI or
// the number of a tel URI, without parameters.
QString numberOf(const QString& uri)
{
    const qsizetype colon = uri.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    const QString scheme = uri.left(colon).toLower();
    QString rest = uri.mid(colon + 1);
    if (scheme == QLatin1String("sip") || scheme == QLatin1String("sips")) {
        const qsizetype at = rest.indexOf(QLatin1Char('@'));
        if (at < 0)
            return QString();
        rest.truncate(at);
    } else if (scheme != QLatin1String("tel")) {
        return QString();
    }
    return limited(rest.section(QLatin1Char(';'), 0, 0));
}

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

engine::srtpUse srtpUseOf(const QString& srtp)
{
    const QString use = srtp.toLower();
    if (use == QLatin1String("yes"))
        return engine::srtpUse::mandatory;
    if (use == QLatin1String("prefer"))
        return engine::srtpUse::optional;
    return engine::srtpUse::disabled;
}

} // namespace

sipWorker::sipWorker(std::unique_ptr<engine::endpoint> endpoint, const engine::endpointConfig& folders,
                     const engine::tlsSettings& tls, std::shared_ptr<callTones> tones)
    : m_endpoint(std::move(endpoint))
    , m_folders(folders)
    , m_tls(tls)
    , m_tones(tones ? std::move(tones) : std::make_shared<callTones>())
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

void sipWorker::init(const QString& branding, const QString& appVersion, const QString& versionBuild,
                     const QString& versionBranch)
{
    m_defaults = callAudioSetup{};
    try {
        engine::endpointConfig config = m_folders;
        config.userAgent = QStringLiteral("%1 %2 %3 %4/%5")
                               .arg(branding, appVersion, versionBuild, versionBranch, QSysInfo::prettyProductName());
        config.maxCalls = 4;
        m_endpoint->libInit(config);
        const std::pair<const char*, int> priorities[] = {{"G722", 255}, {"opus", 254}, {"PCMA/8000", 253},
                                                          {"PCMU/8000", 252}};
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
    m_account = std::make_unique<account>(*m_endpoint);
    // Inside the engine's report, so the call object exists before the INVITE is answered.
    connect(m_account.get(), &account::incomingCall, this, &sipWorker::incomingCall, Qt::DirectConnection);
    connect(m_account.get(), &account::registrationStarted, this, &sipWorker::registrationStarted,
            Qt::QueuedConnection);
    connect(m_account.get(), &account::registrationState, this, &sipWorker::registrationStateReported,
            Qt::QueuedConnection);
    Q_EMIT initialized();
}

void sipWorker::createAccount(const QString& host, const QString& username, const QString& password,
                              const QString& srtp, const QString& transport, int port)
{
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
    engine::transportType type;
    const QString transport = parameters.transport.toLower();
    if (!transportTypeOf(transport, type))
        throw engine::error(0, QStringLiteral("Invalid transport"), QString());
    const bool exists = m_account->isValid();
    if (exists) {
        if (parameters == m_stored) {
            m_endpoint->handleIpChange();
            return;
        }
        m_endpoint->hangupAllCalls();
    }
    // A transport per kind, made when an account first needs it, so a
    // changed transport registers over its own kind.
    if (!m_transports.contains(transport)) {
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
    config.rtpPort = randomPort(55000, 55999);
    config.rtpPortRange = 1000;
    config.rtpDscp = 46;
    config.srtp = srtpUseOf(p.srtp);
    config.ipv6 = false;
    return config;
}

void sipWorker::shutdown()
{
    m_tones->stop();
    if (m_account) {
        try {
            m_endpoint->hangupAllCalls();
        } catch (const engine::error& e) {
            logWarning(QStringLiteral("shutdown hangup error: %1").arg(e.reason()));
        }
    }
    m_tones->stopAll();
    m_calls.clear();
    m_account.reset();
    try {
        m_endpoint->libDestroy();
    } catch (const engine::error& e) {
        logWarning(QStringLiteral("shutdown error: %1").arg(e.reason()));
    }
    m_transports.clear();
    m_stored = accountParameters{};
    Q_EMIT finished();
}

void sipWorker::registrationStarted(bool renew)
{
    if (!renew && m_registrationState == SipRegistrationState::Registered)
        setRegistrationState(SipRegistrationState::Unregistered);
}

void sipWorker::registrationStateReported(int status, int code, uint expiration)
{
    const bool registered = status == 0 && code >= 200 && code <= 299 && expiration != 0;
    setRegistrationState(registered ? SipRegistrationState::Registered : SipRegistrationState::Unregistered);
}

void sipWorker::setRegistrationState(SipRegistrationState::Enum state)
{
    if (state == m_registrationState)
        return;
    m_registrationState = state;
    Q_EMIT registrationStateChanged(state);
}

void sipWorker::makeCall(const QString& number)
{
    if (!m_account || !m_account->isValid()) {
        logWarning(QStringLiteral("make call error: no SIP account"));
        Q_EMIT error(SipError::MakeCall, 0, QStringLiteral("make call error"), QStringLiteral("no SIP account"),
                     QString());
        return;
    }
    // The number goes into the request URI: only what a phone can dial.
    if (!utility::isPhoneNumber(number)) {
        logWarning(QStringLiteral("make call error: not a dialable number"));
        Q_EMIT error(SipError::MakeCall, 0, QStringLiteral("Invalid number"), QStringLiteral("not a dialable number"),
                     QString());
        return;
    }
    if (m_calls.size() >= m_endpoint->maxCalls()) {
        logWarning(QStringLiteral("maximum active calls exceeded"));
        return;
    }
    const std::shared_ptr<call> placed = newCall(-1);
    if (placed->getId() < 0) {
        logWarning(QStringLiteral("no free call id available"));
        return;
    }
    const int id = placed->programId();
    // "#" is not allowed as such in a SIP URI's user part.
    const QString user = QString(number).replace(QLatin1Char('#'), QLatin1String("%23"));
    const QString destination =
        QStringLiteral("sip:%1@%2:%3;transport=%4").arg(user, m_stored.host).arg(m_stored.port).arg(m_stored.transport);
    try {
        placed->makeCall(destination, callOpParam{0, {{"X-PJSIP-CallId", QByteArray::number(id)}}, false});
    } catch (const engine::error& e) {
        m_calls.removeOne(placed);
        logWarning(QStringLiteral("make call error: %1").arg(e.reason()));
        reportError(SipError::MakeCall, e);
        return;
    }
    Q_EMIT callInitialized(id, accountId(), number);
}

void sipWorker::incomingCall(const engine::incomingCallParam& param)
{
    try {
        const std::shared_ptr<call> received = newCall(param.callId);
        received->answerWith(callOpParam{180, {}, false});
        Q_EMIT callIncoming(received->programId(), accountId(), limited(received->remoteHeader("X-GUID")),
                            limited(received->remoteHeader("X-ChannelID")), limited(param.fromName),
                            numberOf(param.fromUri));
    } catch (const engine::error& e) {
        logWarning(QStringLiteral("incoming call error: %1").arg(e.reason()));
        reportError(SipError::IncomingCall, e);
    } catch (const std::exception&) {
        logWarning(QStringLiteral("incoming call error: unknown exception"));
    }
}

std::shared_ptr<call> sipWorker::newCall(int slot)
{
    callAudioSetup setup = m_defaults;
    setup.slot = slot;
    auto created = std::make_shared<call>(*m_account, setup, *m_tones);
    if (created->getId() < 0)
        return created;
    const int id = created->programId();
    call* object = created.get();
    // Queued: the call reports from inside the engine's callback, and its
    // end drops the object that is still reporting.
    connect(object, &call::answered, this, [this, id](bool isOutgoing) { Q_EMIT callAnswered(id, isOutgoing); },
            Qt::QueuedConnection);
    connect(
        object, &call::ended, this,
        [this, id, object](bool isOutgoing, bool rejected) {
            Q_EMIT callHangup(id, isOutgoing, rejected);
            m_calls.removeIf([object](const std::shared_ptr<call>& c) { return c.get() == object; });
        },
        Qt::QueuedConnection);
    m_calls.append(created);
    return created;
}

std::shared_ptr<call> sipWorker::findCall(int callId) const
{
    for (const auto& c : m_calls) {
        if (c->programId() == callId)
            return c;
    }
    return nullptr;
}

void sipWorker::answer(int callId)
{
    logDebug(QStringLiteral("answer - %1").arg(callId));
    if (const auto c = findCall(callId))
        c->answer();
}

void sipWorker::hangup(int callId)
{
    logDebug(QStringLiteral("hangup - %1").arg(callId));
    if (const auto c = findCall(callId))
        c->hangup();
}

void sipWorker::hold(int callId)
{
    logDebug(QStringLiteral("hold - %1").arg(callId));
    if (const auto c = findCall(callId))
        c->setHold(true);
}

void sipWorker::unhold(int callId)
{
    logDebug(QStringLiteral("unhold - %1").arg(callId));
    if (const auto c = findCall(callId))
        c->setHold(false);
}

void sipWorker::transfer(int callId, const QString& number)
{
    logDebug(QStringLiteral("transfer - %1 %2").arg(callId).arg(number));
    if (const auto c = findCall(callId))
        c->xfer(number);
}

void sipWorker::dtmf(int callId, const QString& digits)
{
    logDebug(QStringLiteral("dtmf - %1 %2").arg(callId).arg(digits));
    if (const auto c = findCall(callId))
        c->dtmf(digits);
}

void sipWorker::activateCall(int callId)
{
    logDebug(QStringLiteral("activateCall - %1").arg(callId));
    const auto calls = m_calls;
    for (const auto& c : calls)
        c->setActive(c->programId() == callId);
}

void sipWorker::refreshAudioDevices() {}
void sipWorker::setDefaultMicrophone(int) {}
void sipWorker::setDefaultSpeaker(int) {}
void sipWorker::setMicrophone(int, int) {}
void sipWorker::setSpeaker(int, int) {}
void sipWorker::setMicrophoneDefaultLevel(float) {}
void sipWorker::setSpeakerDefaultLevel(float) {}
void sipWorker::setMicrophoneLevel(int, float) {}
void sipWorker::setSpeakerLevel(int, float) {}
void sipWorker::muteMicrophone(int) {}
void sipWorker::unmuteMicrophone(int) {}
void sipWorker::muteSpeaker(int) {}
void sipWorker::unmuteSpeaker(int) {}
void sipWorker::setMicrophoneTesterEnabled(bool) {}
void sipWorker::setRingToneFile(const QString&) {}
void sipWorker::setRingingToneFile(const QString&) {}
void sipWorker::setWaitingToneFile(const QString&) {}
void sipWorker::setDisconnectToneFile(const QString&) {}
void sipWorker::setBusyToneFile(const QString&) {}
void sipWorker::enableRingTone(bool) {}
void sipWorker::enableRingingTone(bool) {}
void sipWorker::enableWaitingTone(bool) {}
void sipWorker::enableDisconnectTone(bool) {}
void sipWorker::enableBusyTone(bool) {}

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

int sipWorker::accountId() const
{
    return m_account ? m_account->getId() : -1;
}

} // namespace zuv
