#include "sip/engine/linphonecalls.h"
#include "sip/engine/linphonestrings.h"

#include "base/logger.h"
#include "sip/engine/endpointconfig.h"
#include "sip/engine/engineerror.h"
#include "sip/engine/linphonedevices.h"

#include <linphone++/linphone.hh>

#include <cmath>

namespace zuv::engine {

namespace {

const QString callsModule = QStringLiteral("class zuv::engine::linphoneEndpoint");

// The library's phrase for a call it ended itself because no RTP arrived.
const char* mediaLostPhrase = "Media lost";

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

} // namespace

linphoneCalls::linphoneCalls(reports& owner, const linphoneDevices& devices)
    : m_owner(owner)
    , m_devices(devices)
{
}

linphoneCalls::~linphoneCalls() = default;

void linphoneCalls::attach(std::shared_ptr<linphone::Core> core, QObject* context)
{
    m_core = std::move(core);
    m_context = context;
    m_calls.clear();
}

void linphoneCalls::detach()
{
    m_calls.clear();
    m_core.reset();
    m_context = nullptr;
}

int linphoneCalls::slotOf(const std::shared_ptr<linphone::Call>& library) const
{
    for (const auto& [slot, call] : m_calls) {
        if (call.library == library)
            return slot;
    }
    return -1;
}

linphoneCalls::slotCall& linphoneCalls::entry(int slot, const char* operation)
{
    return const_cast<slotCall&>(std::as_const(*this).entry(slot, operation));
}

const linphoneCalls::slotCall& linphoneCalls::entry(int slot, const char* operation) const
{
    const auto found = m_calls.find(slot);
    if (found == m_calls.end() || !found->second.library)
        throw error(0, QString::fromLatin1(operation), QStringLiteral("no such call"));
    return found->second;
}

void linphoneCalls::stateChanged(const std::shared_ptr<linphone::Call>& library, linphone::Call::State now)
{
    using S = linphone::Call::State;
    if (now == S::IncomingReceived) {
        incoming(library);
        return;
    }
    int slot = slotOf(library);
    if (slot < 0 && m_pendingSlot >= 0 && now == S::OutgoingInit) {
        // Reported from inside the invite, before it returned the call.
        slot = m_pendingSlot;
        m_calls[slot].library = library;
    }
    if (slot < 0)
        return;
    slotCall& call = m_calls[slot];
    if (offerLostDialog(call, now)) {
        onNextTurn([this, library] {
            if (slotOf(library) >= 0)
                library->terminate();
        });
        return;
    }
    switch (now) {
    case S::Pausing:
    case S::Resuming:
    case S::Updating:
        call.offering = true;
        break;
    case S::OutgoingInit:
    case S::OutgoingProgress:
        call.info.state = callState::calling;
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

void linphoneCalls::incoming(const std::shared_ptr<linphone::Call>& library)
{
    const int slot = m_owner.takeIncomingSlot();
    if (slot < 0) {
        // Every slot is taken (or no account listens): busy, as the library does.
        library->decline(linphone::Reason::Busy);
        return;
    }
    library->notifyRinging();
    const auto from = library->getRemoteAddress();
    slotCall& call = m_calls[slot];
    call = slotCall{};
    call.library = library;
    call.info.id = slot;
    call.info.state = callState::incoming;
    call.info.role = callRole::callee;
    call.info.remoteUri = from ? text(from->asStringUriOnly()) : QString();
    m_owner.reportIncomingCall(slot, from ? text(from->getDisplayName()) : QString(), call.info.remoteUri);
}

void linphoneCalls::report(int slot, callState newState, int code)
{
    callInfo& info = m_calls[slot].info;
    info.state = newState;
    info.lastStatusCode = code;
    m_owner.reportCallState(slot);
}

void linphoneCalls::reportMedia(int slot, mediaStatus media)
{
    m_calls[slot].info.media = media;
    m_owner.reportCallMediaState(slot);
}

// The library takes a failed answer to our offer back to the call's
// earlier state and keeps the call. A 408 or 481 (or no answer at all,
// which the library reports as a 408) says the far end lost the dialog:
// RFC 3261 12.2.1.2 ends it, and the call with it.
bool linphoneCalls::offerLostDialog(slotCall& call, linphone::Call::State now)
{
    if (!call.offering || isTransitional(now))
        return false;
    call.offering = false;
    const auto errorInfo = call.library->getErrorInfo();
    const int code = errorInfo ? errorInfo->getProtocolCode() : 0;
    if (code != 408 && code != 481)
        return false;
    call.lostCode = code;
    call.lostPhrase = text(errorInfo->getPhrase());
    logger::instance()->warning(
        callsModule, QStringLiteral("the far end lost the call's dialog (%1 %2): ending it").arg(code).arg(call.lostPhrase));
    m_owner.noteActivity();
    return true;
}

void linphoneCalls::onNextTurn(std::function<void()> work)
{
    if (m_context)
        QMetaObject::invokeMethod(m_context.data(), std::move(work), Qt::QueuedConnection);
}

void linphoneCalls::ended(int slot)
{
    slotCall& call = m_calls[slot];
    if (call.info.state == callState::disconnected)
        return;
    const auto errorInfo = call.library->getErrorInfo();
    const int code = call.lostCode > 0 ? call.lostCode : (errorInfo ? errorInfo->getProtocolCode() : 0);
    call.info.lastStatusCode = code > 0 ? code : (call.connected.isValid() ? 200 : 0);
    call.info.lastReason = call.lostCode > 0 ? call.lostPhrase
                                             : (errorInfo ? text(errorInfo->getPhrase()) : QString());
    call.info.endReason = endReasonOf(call, errorInfo);
    call.info.connectDurationMs = call.connected.isValid() ? qMax<qint64>(1, call.connected.elapsed()) : 0;
    call.info.media = mediaStatus::none;
    call.info.state = callState::disconnected;
    m_owner.reportCallState(slot);
    m_calls.erase(slot);
}

// Only the library's error information tells the far end's end from the
// network's or the media's.
SipCallEnd::Enum linphoneCalls::endReasonOf(const slotCall& call, const std::shared_ptr<const linphone::ErrorInfo>& info)
{
    if (call.lostCode > 0)
        return SipCallEnd::Network;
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
void linphoneCalls::applyLevels(slotCall& call)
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
void linphoneCalls::noteDevices(slotCall& call)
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
std::shared_ptr<linphone::AudioDevice> linphoneCalls::wantedDevice(const slotCall& call, int deviceId,
                                                                   bool forCapture) const
{
    const bool chosen = forCapture ? call.inputChosen : call.outputChosen;
    const std::string& running = forCapture ? call.inputDevice : call.outputDevice;
    if (isDefaultDevice(deviceId) && !chosen && !running.empty())
        return nullptr;
    return forCapture ? m_devices.capture(deviceId) : m_devices.playback(deviceId);
}

// Puts one side of the call on the device; true when it moved.
bool linphoneCalls::useDevice(slotCall& call, const std::shared_ptr<linphone::AudioDevice>& device, int deviceId,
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

bool linphoneCalls::isDefaultDevice(int deviceId)
{
    return deviceId == defaultCaptureDevice || deviceId == defaultPlaybackDevice;
}

// Hands the call's waiting keys to the library, which refuses them while
// an earlier sequence is still playing: they wait for a later tick.
void linphoneCalls::sendPendingDtmf(slotCall& call)
{
    if (call.pendingDtmf.empty() || !call.library)
        return;
    if (call.library->sendDtmfs(call.pendingDtmf) == 0)
        call.pendingDtmf.clear();
}

void linphoneCalls::sendPendingDtmf()
{
    for (auto& [slot, call] : m_calls)
        sendPendingDtmf(call);
}

bool linphoneCalls::busy() const
{
    for (const auto& [slot, call] : m_calls) {
        if (call.library && (isTransitional(call.library->getState()) || !call.pendingDtmf.empty()))
            return true;
    }
    return false;
}

// A new offer, on the SIP thread's next turn: called from inside the
// library's report of the running streams, the offer would go out before
// the ACK of the answer they run on, and a strict far end ends the call.
void linphoneCalls::restartStreams(const std::shared_ptr<linphone::Call>& library)
{
    onNextTurn([this, library] {
        if (!m_core || library->getState() != linphone::Call::State::StreamsRunning)
            return;
        m_owner.noteActivity();
        if (library->update(m_core->createCallParams(library)) != 0)
            logger::instance()->warning(callsModule, QStringLiteral("the call's streams cannot be restarted"));
    });
}

// The call's media as it is, reported on the SIP thread's next turn, as
// the library reports the media of an offer.
void linphoneCalls::reportMediaAgain(const std::shared_ptr<linphone::Call>& library)
{
    onNextTurn([this, library] {
        const int slot = slotOf(library);
        if (slot < 0)
            return;
        const auto now = library->getState();
        if (now == linphone::Call::State::StreamsRunning)
            reportMedia(slot, mediaStatus::active);
        else if (now == linphone::Call::State::PausedByRemote)
            reportMedia(slot, mediaStatus::remoteHold);
    });
}

void linphoneCalls::hangupAll()
{
    for (auto& [slot, call] : m_calls)
        call.endedHere = true;
    m_core->terminateAllCalls();
}

void linphoneCalls::make(int slot, const QString& destination, const callOpParam& param)
{
    const QString title = QStringLiteral("make call");
    if (!m_core)
        throw error(0, title, QStringLiteral("the library is not running"));
    auto target = linphone::Factory::get()->createAddress(destination.toStdString());
    if (!target)
        throw error(0, title, QStringLiteral("not a SIP address: ") + destination);
    auto params = m_core->createCallParams(nullptr);
    params->enableVideo(false);
    for (const auto& [name, value] : param.headers)
        params->addCustomHeader(name.toStdString(), value.toStdString());
    slotCall& call = m_calls[slot];
    call = slotCall{};
    call.info.id = slot;
    call.info.state = callState::calling;
    call.info.role = callRole::caller;
    call.info.remoteUri = destination;
    m_pendingSlot = slot;
    auto library = m_core->inviteAddressWithParams(target, params);
    m_pendingSlot = -1;
    if (!library) {
        m_calls.erase(slot);
        throw error(0, title, QStringLiteral("the library refused the call to ") + destination);
    }
    call.library = library;
    m_owner.noteActivity();
}

void linphoneCalls::answer(int slot, const callOpParam& param)
{
    const QString title = QStringLiteral("answer");
    slotCall& call = entry(slot, "answer");
    const int code = param.statusCode;
    m_owner.noteActivity();
    if (code >= 300)
        call.endedHere = true;
    if (code == 180) {
        // The engine rang as the INVITE came in; the call's owner hears of it now.
        if (call.info.state == callState::incoming)
            report(slot, callState::early, 180);
        return;
    }
    if (code == 183) {
        error::check(call.library->acceptEarlyMedia(), title, QStringLiteral("early media refused"));
        return;
    }
    if (code >= 200 && code < 300) {
        error::check(call.library->acceptWithParams(m_core->createCallParams(call.library)), title,
              QStringLiteral("the call cannot be accepted"));
        return;
    }
    if (code >= 300 && code < 700) {
        refuse(call, code);
        return;
    }
    throw error(0, title, QStringLiteral("invalid status code %1").arg(code));
}

void linphoneCalls::refuse(slotCall& call, int code)
{
    auto reason = linphone::Factory::get()->createErrorInfo();
    reason->setProtocol("SIP");
    reason->setProtocolCode(code);
    reason->setReason(code == 486 ? linphone::Reason::Busy : linphone::Reason::Declined);
    if (call.library->declineWithErrorInfo(reason) != 0)
        throw error(0, QStringLiteral("answer"), QStringLiteral("the call cannot be refused"));
}

void linphoneCalls::hangup(int slot, const callOpParam& param)
{
    slotCall& call = entry(slot, "hangup");
    m_owner.noteActivity();
    const auto libraryState = call.library->getState();
    if (libraryState == linphone::Call::State::IncomingReceived
        || libraryState == linphone::Call::State::IncomingEarlyMedia) {
        // An unanswered incoming call is refused: 603 unless the caller names a code.
        callOpParam refusal = param;
        if (refusal.statusCode < 300)
            refusal.statusCode = 603;
        answer(slot, refusal);
        return;
    }
    call.endedHere = true;
    error::check(call.library->terminate(), QStringLiteral("hangup"), QStringLiteral("the call cannot be ended"));
}

void linphoneCalls::setHold(int slot)
{
    slotCall& call = entry(slot, "hold");
    m_owner.noteActivity();
    if (call.library->getState() != linphone::Call::State::StreamsRunning)
        throw error(error::invalidOperation, QStringLiteral("hold"),
                    QStringLiteral("another INVITE transaction is in progress"));
    error::check(call.library->pause(), QStringLiteral("hold"), QStringLiteral("the call cannot be held"));
}

void linphoneCalls::reinvite(int slot, const callOpParam& param)
{
    slotCall& call = entry(slot, "reinvite");
    m_owner.noteActivity();
    const auto libraryState = call.library->getState();
    if (param.unhold && libraryState == linphone::Call::State::Paused) {
        error::check(call.library->resume(), QStringLiteral("reinvite"), QStringLiteral("the call cannot be resumed"));
        return;
    }
    if (libraryState != linphone::Call::State::StreamsRunning && libraryState != linphone::Call::State::PausedByRemote)
        throw error(error::invalidOperation, QStringLiteral("reinvite"),
                    QStringLiteral("another INVITE transaction is in progress"));
    if (!param.unhold) {
        // Without a new offer: the call's streams run on its devices already,
        // and a device that really changes restarts them itself
        // (setSoundDevice). An offer here would renegotiate at every
        // activation and device choice, answering included, and a far end
        // that takes no re-INVITE ends the call.
        reportMediaAgain(call.library);
        return;
    }
    error::check(call.library->update(m_core->createCallParams(call.library)), QStringLiteral("reinvite"),
          QStringLiteral("the offer cannot be sent"));
}

void linphoneCalls::transfer(int slot, const QString& destination)
{
    slotCall& call = entry(slot, "transfer");
    auto target = m_core->interpretUrl(destination.toStdString());
    if (!target)
        throw error(0, QStringLiteral("transfer"), QStringLiteral("not a destination: ") + destination);
    m_owner.noteActivity();
    error::check(call.library->transferTo(target), QStringLiteral("transfer"), QStringLiteral("the transfer was refused"));
}

void linphoneCalls::dialDtmf(int slot, const QString& digits)
{
    slotCall& call = entry(slot, "dtmf");
    call.pendingDtmf += digits.toStdString();
    sendPendingDtmf(call);
}

callInfo linphoneCalls::info(int slot) const
{
    const auto found = m_calls.find(slot);
    if (found == m_calls.end())
        throw error(0, QStringLiteral("call info"), QStringLiteral("no such call"));
    callInfo info = found->second.info;
    if (info.state != callState::disconnected && found->second.connected.isValid())
        info.connectDurationMs = qMax<qint64>(1, found->second.connected.elapsed());
    return info;
}

QString linphoneCalls::remoteHeader(int slot, const QByteArray& name) const
{
    const slotCall& call = entry(slot, "header");
    const auto remote = call.library->getRemoteParams();
    return remote ? text(remote->getCustomHeader(name.toStdString())) : QString();
}

void linphoneCalls::setSoundDevice(int slot, int playbackDevice, int captureDevice)
{
    slotCall& call = entry(slot, "sound device");
    const auto output = wantedDevice(call, playbackDevice, false);
    const auto input = wantedDevice(call, captureDevice, true);
    const bool outputMoved = output && useDevice(call, output, playbackDevice, false);
    const bool inputMoved = input && useDevice(call, input, captureDevice, true);
    applyLevels(call);
    // The library's PulseAudio cards cannot move a running stream; streams
    // take the call's devices when they start, which a new offer makes them do.
    if ((outputMoved || inputMoved) && call.library->getState() == linphone::Call::State::StreamsRunning)
        restartStreams(call.library);
}

void linphoneCalls::adjustTxLevel(int slot, float level)
{
    slotCall& call = entry(slot, "tx level");
    call.txLevel = qMax(0.0f, level);
    applyLevels(call);
}

void linphoneCalls::adjustRxLevel(int slot, float level)
{
    slotCall& call = entry(slot, "rx level");
    call.rxLevel = qMax(0.0f, level);
    applyLevels(call);
}

} // namespace zuv::engine
