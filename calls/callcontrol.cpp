/*
 * Carries out the user's actions on one call, either by asking the softphone engine directly or by
 * sending a REST request for one of the call's channels. Requests pass through sendOperation,
 * which ties replies to the call's lifetime and reports failures through controlFailed. Holding
 * may involve both sides, so a generation counter and two flags keep overlapping requests and late
 * replies from disturbing the shown state. Mute changes on a softphone call go to the engine first
 * and are stored only when its signals come back, which needs followSoftphone to have connected
 * them.
 */
#include "calls/callcontrol.h"

#include "base/channelstatus.h"
#include "base/logger.h"
#include "base/utility.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/restapimanager.h"
#include "calls/call.h"
#include "sip/sip.h"

#include <QNetworkRequest>
#include <QUrl>

namespace zuv {

namespace {

const QString channelSegment = QStringLiteral("channel");

} // namespace

// Both references are kept, not copied, so the call and the context have to outlive this object.
callControl::callControl(zuv::call& owner, const zuv::callsContext& context)
    : m_call(owner)
    , m_context(context)
{
}

// Makes a hold reply still on its way outdated: with the generation raised, its handlers neither
// show the hold nor undo it in the engine. Clearing the flags lets the next setHold through.
void callControl::snapshotMerged()
{
    ++m_holdGeneration;
    m_holdInFlight = false;
    releaseHoldBlock();
}

// A status of 0 also stands for a request that was never sent because its address was invalid.
void callControl::reportFailure(const QString& operation, int httpStatus)
{
    logger::instance()->warning(logger::classModule(&m_call), operation + QStringLiteral(" request failed"),
                                QStringLiteral("http status: ") + QString::number(httpStatus));
    Q_EMIT m_call.controlFailed(operation, httpStatus);
}

// True means only that the request was handed over; the outcome comes later through one of the
// callbacks. On false nothing was sent and neither callback has run. Without a REST manager that
// happens silently, whereas an invalid address is reported.
bool callControl::sendOperation(const QString& operation, QNetworkAccessManager::Operation verb,
                                const QStringList& segments, const QByteArray& body,
                                std::function<void()> onAccepted, std::function<void()> onFailed)
{
    restAPIManager* rest = m_context.rest();
    if (!rest)
        return false;
    // Every id is one encoded segment: an id cannot reach another resource.
    const QUrl url = apiUrl::build(segments);
    if (!url.isValid()) {
        reportFailure(operation, 0);
        return false;
    }
    auto request = std::make_unique<networkRequest>(verb, QNetworkRequest(url), body);
    // The plain pointer is taken before ownership moves to the manager, because the signals have
    // to be connected before the request is sent.
    networkRequest* sent = request.get();
    // The call is the context: a reply after the call is gone is dropped.
    QObject::connect(sent, &networkRequest::finished, &m_call, [onAccepted = std::move(onAccepted)] {
        if (onAccepted)
            onAccepted();
    });
    QObject::connect(sent, &networkRequest::errorOccurred, &m_call,
                     [this, sent, operation, onFailed = std::move(onFailed)](QNetworkReply::NetworkError) {
                         // The caller's undo runs before the report, so whoever listens to
                         // controlFailed finds the state already restored.
                         if (onFailed)
                             onFailed();
                         reportFailure(operation, sent->httpStatusCode());
                     });
    rest->send(std::move(request));
    return true;
}

// Builds the path from the channel id and the remaining segments: answering channel 17 gives
// channel, 17, answer. No callbacks are passed, so a failure is reported but nothing is undone.
bool callControl::postOnChannel(const QString& operation, const QString& channelId, const QStringList& rest,
                                const QByteArray& body)
{
    return sendOperation(operation, QNetworkAccessManager::PostOperation, QStringList{channelSegment, channelId} + rest,
                         body);
}

// Chooses among three ways: a SIP leg is answered in the engine, a leg ringing on the user's own
// softphone is remembered for softphoneLegBound, and another leg is answered by request. An empty
// id leaves the choice of leg to the call.
void callControl::answer(const QString& channelId)
{
    const call::channelPointer leg = channelId.isEmpty() ? m_call.channelToAnswer() : m_call.channelById(channelId);
    if (!leg)
        return;
    if (leg->isSipChannel()) {
        if (zuv::sip* engine = m_context.softphone())
            engine->answer(leg->sipCallId());
        return;
    }
    // The platform would list such a leg as answered while the caller still
    // hears it ring: the answer waits for the softphone's call instead.
    if (ringsOnOwnSoftphone(*leg)) {
        m_answerWhenBound = true;
        logger::instance()->info(logger::classModule(&m_call), QStringLiteral("answer waits for the softphone's call"),
                                 QStringLiteral("channel id: ") + leg->id());
        return;
    }
    postOnChannel(QStringLiteral("answer"), leg->id(), {QStringLiteral("answer")});
}

// Completes an answer that answer() had to put off. The exchange clears the wish whatever follows,
// so one request to answer can't pick up a leg that is bound later.
void callControl::softphoneLegBound(int sipCallId)
{
    if (!std::exchange(m_answerWhenBound, false))
        return;
    const call::channelPointer leg = m_call.findChannel({}, sipCallId);
    zuv::sip* engine = m_context.softphone();
    // Not when the call was taken on another device meanwhile.
    if (engine && leg && leg->status() == ChannelStatus::Ring && !m_call.activeChannel())
        engine->answer(sipCallId);
}

// A missing device list or an unknown device counts as not the own softphone, so answer() then
// sends the request at once.
bool callControl::ringsOnOwnSoftphone(const channel& leg) const
{
    const zuv::list* devices = m_context.phoneDevices();
    const auto device = devices ? devices->getById(leg.phoneDeviceId()).objectCast<phoneDevice>() : nullptr;
    return device && device->isOwnSoftphone();
}

// With an id only that leg is hung up; with an empty id each leg of the call is.
void callControl::hangup(const QString& channelId)
{
    // The id is passed beside the leg because the leg may be null: an id the call doesn't know
    // still goes to the platform as a DELETE. A SIP leg is ended in the engine only.
    const auto hangUpLeg = [this](const QString& id, const call::channelPointer& leg) {
        if (leg && leg->isSipChannel()) {
            if (zuv::sip* engine = m_context.softphone())
                engine->hangup(leg->sipCallId());
            return;
        }
        sendOperation(QStringLiteral("hangup"), QNetworkAccessManager::DeleteOperation, {channelSegment, id});
    };
    if (!channelId.isEmpty()) {
        hangUpLeg(channelId, m_call.channelById(channelId));
        return;
    }
    // A copy, as hanging up may change the legs.
    const QList<QSharedPointer<listItem>> legs = m_call.legs().items();
    for (const QSharedPointer<listItem>& item : legs) {
        if (const call::channelPointer leg = item.objectCast<channel>())
            hangUpLeg(leg->id(), leg);
    }
}

// Held is shown only once the platform accepted the request (or, for a
// softphone call it does not know, once the engine was asked); a refusal
// leaves the call as it was and undoes the engine's part.
void callControl::setHold(bool value)
{
    // Two flags are needed: m_holdBlocked is raised only for a hold, while m_holdInFlight also
    // covers an unhold waiting for its reply.
    if (value == m_call.hold() || m_holdBlocked || m_holdInFlight)
        return;
    const QString module = logger::classModule(&m_call);
    zuv::sip* engine = m_context.softphone();
    // Without an engine the id is -1, which turns softphoneHold into a no-op and so keeps the null
    // engine from being used.
    const int softphoneId = engine ? m_call.sipCallId() : -1;
    // A call not yet answered has no active leg, so its ringing leg is held instead.
    const call::channelPointer leg = m_call.m_activeChannel ? m_call.m_activeChannel : m_call.ringingChannel();
    const QString channelId = leg ? leg->id() : QString();
    if (channelId.isEmpty())
        logger::instance()->warning(module, QStringLiteral("active channel has empty id"));
    const bool toPlatform = !channelId.isEmpty() && m_context.rest();
    // Neither side can be asked, so leave before any flag or the generation changes.
    if (!toPlatform && softphoneId == -1)
        return;

    // Serves both for the request itself and, with the opposite value, for undoing it after a
    // refusal.
    const auto softphoneHold = [this, engine, softphoneId](bool held) {
        if (softphoneId == -1)
            return;
        const QString data = QStringLiteral("sip call id: ") + QString::number(softphoneId);
        const QString description =
            held ? QStringLiteral("handling hold sip call") : QStringLiteral("handling unhold sip call");
        logger::instance()->info(logger::classModule(&m_call), description, data);
        held ? engine->hold(softphoneId) : engine->unhold(softphoneId);
    };
    m_holdBlocked = value;
    if (value)
        Q_EMIT m_call.holdBlockedChanged();
    softphoneHold(value);
    // Marks this request as the latest. If it gets generation 4 and a merged snapshot raises the
    // counter to 5, the late reply compares 4 with 5 and is ignored.
    const int generation = ++m_holdGeneration;
    if (!toPlatform) {
        // Only the softphone holds it: no platform answer to wait for.
        m_call.showHold(value);
        releaseHoldBlock();
        return;
    }
    logger::instance()->info(module, QStringLiteral("requesting hold/unhold call"),
                             QStringLiteral("channel id: ") + channelId);
    m_holdInFlight = true;
    // Shared by both reply handlers: false tells them the request is outdated, and only a current
    // one may clear the in-flight flag.
    const auto settled = [this, generation] {
        if (generation != m_holdGeneration)
            return false;
        m_holdInFlight = false;
        return true;
    };
    // Hold and unhold use the same path and differ only in the verb: POST holds, DELETE resumes.
    sendOperation(
        QStringLiteral("hold"),
        value ? QNetworkAccessManager::PostOperation : QNetworkAccessManager::DeleteOperation,
        {channelSegment, channelId, QStringLiteral("hold")}, QByteArray(),
        [this, settled, value] {
            // The block isn't released in this handler; snapshotMerged does that once the call's
            // new state has been merged.
            if (settled())
                m_call.showHold(value);
        },
        [this, settled, softphoneHold, value] {
            if (!settled())
                return;
            // The shown hold was never changed, so only the engine has to be turned back: a
            // refused hold is followed by an unhold.
            softphoneHold(!value);
            releaseHoldBlock();
        });
}

// Signals only a real change, so it may be called after an unhold too, where no block was raised.
void callControl::releaseHoldBlock()
{
    if (!m_holdBlocked)
        return;
    m_holdBlocked = false;
    Q_EMIT m_call.holdBlockedChanged();
}

// The target is the opposite of the shown hold, which changes only on acceptance. A second toggle
// during a pending hold therefore asks for the same value again and is dropped by setHold.
void callControl::toggleHold()
{
    if (!m_call.activeChannel() && !m_call.ringingChannel()) {
        logger::instance()->warning(logger::classModule(&m_call), QStringLiteral("there is no active channel"));
        return;
    }
    setHold(!m_call.hold());
}

// Common precondition of both transfers: an active leg with an id, in status Up, and a number to
// transfer to. An empty result means that one of these failed and was logged, and the caller has
// to stop.
QString callControl::transferChannelId(const QString& number) const
{
    const QString module = logger::classModule(&m_call);
    const zuv::channel* active = m_call.activeChannel();
    // Has to come before the status check, which dereferences the active leg.
    if (m_call.activeChannelId().isEmpty()) {
        logger::instance()->warning(module, QStringLiteral("missing channel id for transfer"));
        return {};
    }
    if (active->status() != ChannelStatus::Up) {
        logger::instance()->warning(module, QStringLiteral("channel status must be 'Up' to make a transfer"));
        return {};
    }
    if (number.isEmpty()) {
        logger::instance()->warning(module, QStringLiteral("missing number for transfer"));
        return {};
    }
    return active->id();
}

// The id is settled before the hold is lifted, so a transfer that can't start leaves a held call
// held. The transfer request doesn't wait for the reply to the unhold.
void callControl::startBlindTransfer(const QString& number)
{
    const QString channelId = transferChannelId(number);
    if (channelId.isEmpty())
        return;
    const QString module = logger::classModule(&m_call);
    logger::instance()->info(module, QStringLiteral("blind transfer function called"),
                             QStringLiteral("number: ") + number);
    // A held call is resumed first.
    setHold(false);
    logger::instance()->info(module, QStringLiteral("blind transfer request"),
                             QStringLiteral("active channel id:") + channelId);
    postOnChannel(QStringLiteral("blindTransfer"), channelId, {QStringLiteral("transfer")},
                  "exten=" + utility::sanitizePhoneNumber(number, true, false));
}

// Runs the same checks as the blind transfer but opens an "atxfer" on the channel, which
// acceptTransfer or cancelTransfer later finishes.
void callControl::startAttendantTransfer(const QString& number)
{
    const QString channelId = transferChannelId(number);
    if (channelId.isEmpty())
        return;
    setHold(false);
    postOnChannel(QStringLiteral("attendedTransfer"), channelId, {QStringLiteral("atxfer")},
                  "exten=" + utility::sanitizePhoneNumber(number, true, false));
}

// Posts to "transfer" beneath the channel's "atxfer", while cancelTransfer deletes the "atxfer"
// itself.
void callControl::acceptTransfer()
{
    if (m_call.activeChannel())
        postOnChannel(QStringLiteral("acceptTransfer"), m_call.activeChannelId(),
                      {QStringLiteral("atxfer"), QStringLiteral("transfer")});
}

void callControl::cancelTransfer()
{
    if (m_call.activeChannel())
        sendOperation(QStringLiteral("cancelTransfer"), QNetworkAccessManager::DeleteOperation,
                      {channelSegment, m_call.activeChannelId(), QStringLiteral("atxfer")});
}

// The user id travels as the last path segment, not as a form value: channel 17 and user 5 give
// channel, 17, waiton, 5.
void callControl::waitOnUser(const QString& userId)
{
    if (m_call.activeChannel())
        postOnChannel(QStringLiteral("waitOnUser"), m_call.activeChannelId(), {QStringLiteral("waiton"), userId});
}

// Tests the id and not the leg, because a softphone leg the platform hasn't listed yet is active
// but has no id to record under.
void callControl::startRecording()
{
    if (!m_call.activeChannelId().isEmpty())
        postOnChannel(QStringLiteral("startRecording"), m_call.activeChannelId(), {QStringLiteral("record")});
}

// A recording is addressed by its own id, so stopping it needs no active leg. Without a recording
// id nothing is sent.
void callControl::stopRecording()
{
    const QString recordingId = m_call.recordingId();
    if (!recordingId.isEmpty())
        sendOperation(QStringLiteral("stopRecording"), QNetworkAccessManager::PostOperation,
                      {QStringLiteral("recording"), QStringLiteral("live"), recordingId, QStringLiteral("stop")});
}

// Without an active leg the key is dropped. A leg with a channel id gets it by request, even if it
// is a softphone leg.
void callControl::playDtmf(const QString& key)
{
    const zuv::channel* active = m_call.activeChannel();
    if (!active)
        return;
    // A softphone leg the platform has not listed yet has no id to send the
    // key for: the key goes out in the call itself.
    if (m_call.activeChannelId().isEmpty() && active->sipCallId() != -1) {
        if (zuv::sip* engine = m_context.softphone())
            engine->dtmf(active->sipCallId(), key);
        return;
    }
    postOnChannel(QStringLiteral("dtmf"), m_call.activeChannelId(), {QStringLiteral("dtmf")},
                  "digit=" + utility::escape(key));
}

// The selected call's leg and this call's leg, each needed (a path with an
// empty id would name another resource) and not the same one.
std::optional<std::pair<QString, QString>> callControl::ownAndSelectedChannelIds() const
{
    const auto* selected = qobject_cast<const zuv::call*>(m_context.selectedCall());
    const QString other = selected ? selected->activeChannelId() : QString();
    const QString own = m_call.activeChannelId();
    // Equal ids mean that this call is itself the selected one. With no call selected, the other
    // id is empty and there is no pair either.
    if (other == own || other.isEmpty() || own.isEmpty())
        return std::nullopt;
    return std::pair{own, other};
}

// Posted on the selected call's leg and naming this call's leg last: own 17 and selected 23 give
// channel, 23, join, 17.
void callControl::joinWithSelectedCall()
{
    if (const auto ids = ownAndSelectedChannelIds())
        postOnChannel(QStringLiteral("join"), ids->second, {QStringLiteral("join"), ids->first});
}

// Addressed the other way round from the join: own 17 and selected 23 give channel, 17, merge, 23.
void callControl::mergeWithSelectedCall()
{
    if (const auto ids = ownAndSelectedChannelIds())
        postOnChannel(QStringLiteral("merge"), ids->first, {QStringLiteral("merge"), ids->second});
}

void callControl::moveToDevice(const QString& deviceId)
{
    if (!m_call.activeChannel())
        return;
    // Its leg on the target device may now be answered; a refused move
    // rings nowhere else.
    const bool wasMoved = m_call.m_movedToDevice;
    // Set before sending, since the target device may ring before the reply arrives. A refusal
    // restores the earlier value and not plain false, so a call already moved once stays marked.
    m_call.setMovedToDevice(true);
    // Escaped like every form value: the platform reads the same id back.
    sendOperation(QStringLiteral("moveToDevice"), QNetworkAccessManager::PostOperation,
                  {channelSegment, m_call.activeChannelId(), QStringLiteral("move-to"), QStringLiteral("account")},
                  "pbx_account_id=" + utility::escape(deviceId), {},
                  [this, wasMoved] { m_call.setMovedToDevice(wasMoved); });
}

// Null also when the call isn't a SIP call, so the audio setters need only this one test before
// using the call's SIP id.
zuv::sip* callControl::softphone() const
{
    return m_call.isSipCall() ? m_context.softphone() : nullptr;
}

// The engine takes device ids as numbers, so the text is converted. For a call without a softphone
// part the choice is ignored.
void callControl::setMicrophone(const QString& deviceId)
{
    if (zuv::sip* engine = softphone())
        engine->setMicrophone(m_call.sipCallId(), deviceId.toInt());
}

void callControl::setSpeakers(const QString& deviceId)
{
    if (zuv::sip* engine = softphone())
        engine->setSpeaker(m_call.sipCallId(), deviceId.toInt());
}

// Hands applyMute the flag by reference together with the matching pair of engine methods, so
// microphone and speakers share one logic.
void callControl::setMicrophoneMuted(bool muted)
{
    applyMute(m_call.m_microphoneMuted, muted, &sip::muteMicrophone, &sip::unmuteMicrophone);
}

void callControl::setSpeakersMuted(bool muted)
{
    applyMute(m_call.m_speakersMuted, muted, &sip::muteSpeaker, &sip::unmuteSpeaker);
}

// The engine's mute (not a level of 0), which its media updates keep and
// which headsets share; the state changes when the engine reports it.
void callControl::applyMute(bool& state, bool muted, void (sip::*mute)(int), void (sip::*unmute)(int))
{
    if (state == muted)
        return;
    // The flag is left alone here; takeReportedMute sets it when the engine's signal arrives.
    if (zuv::sip* engine = softphone()) {
        (engine->*(muted ? mute : unmute))(m_call.sipCallId());
        return;
    }
    // No engine will report back for this call, so the flag is set and announced at once.
    state = muted;
    Q_EMIT m_call.dataChanged();
}

// Needs the engine to exist already, as nothing is connected otherwise. The call is the context
// object, so the connections end with it.
void callControl::followSoftphone()
{
    zuv::sip* engine = m_context.softphone();
    if (!engine)
        return;
    QObject::connect(engine, &sip::microphoneMuted, &m_call,
                     [this](int id) { takeReportedMute(id, m_call.m_microphoneMuted, true); });
    QObject::connect(engine, &sip::microphoneUnmuted, &m_call,
                     [this](int id) { takeReportedMute(id, m_call.m_microphoneMuted, false); });
    QObject::connect(engine, &sip::speakerMuted, &m_call,
                     [this](int id) { takeReportedMute(id, m_call.m_speakersMuted, true); });
    QObject::connect(engine, &sip::speakerUnmuted, &m_call,
                     [this](int id) { takeReportedMute(id, m_call.m_speakersMuted, false); });
}

// The engine's signals concern any of its calls, so other ids are filtered out. A report that
// matches the present state is dropped to avoid a needless dataChanged.
void callControl::takeReportedMute(int callId, bool& state, bool muted)
{
    if (callId != m_call.sipCallId() || state == muted)
        return;
    state = muted;
    Q_EMIT m_call.dataChanged();
}

} // namespace zuv
