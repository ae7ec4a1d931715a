#include "calls/call.h"

#include "base/channelstatus.h"
#include "base/logger.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "base/utility.h"
#include "media/tone.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/permissions.h"
#include "backend/restapimanager.h"
#include "calls/callendnotice.h"
#include "calls/callhistory.h"
#include "calls/calltravel.h"
#include "calls/jsonrecord.h"
#include "calls/transcriptionmessage.h"
#include "settings/audio.h"
#include "settings/notifications.h"
#include "settings/user.h"
#include "sip/sip.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMediaDevices>
#include <QNetworkRequest>
#include <QSoundEffect>
#include <QUrl>

namespace zuv {

namespace {

const QString incomingDirection = QStringLiteral("IN");

} // namespace

call::call(const zuv::callsContext* context)
    : m_context(context ? context : &callsContext::none())
{
    m_ringChannels.setSourceModel(&m_channels);
    m_ringChannels.setFilterFunction([this](int row) { return acceptsRingChannel(row); });
    setUpBehaviour();
}

// ---------------------------------------------------------------------------
// Record and merge

bool call::parseFromJSON(const QJsonObject& json)
{
    const jsonRecord record(json, this);
    record.readDateTime("added", m_added);
    record.readText("did", m_did);
    record.readText("diversion", m_diversion);
    record.readText("direction", m_direction);
    record.readInt("duration", m_duration);
    record.readInt("talktime", m_talktime);
    QString transcriptId;
    if (record.readText("transcript_id", transcriptId))
        takeTranscriptionId(transcriptId);

    // Only an object means held: null or another value is no hold record.
    m_hold = record.value("hold").isObject();
    const jsonRecord holdRecord(record.object("hold"), this);
    holdRecord.readInt("duration", m_holdDuration);

    const jsonRecord recording(record.object("recording"), this);
    recording.readText("id", m_recordingId);
    recording.readInt("duration", m_recordingDuration);

    const jsonRecord transfer(record.object("atxfer"), this);
    transfer.readText("id", m_atxferId);

    if (record.has("local"))
        parseChannels(record);
    if (record.has("remote"))
        parseCallContacts(record);

    m_ringChannels.invalidate();
    recordApplied();
    Q_EMIT dataChanged();
    return true;
}

// The last channel in conversation becomes the active one; a record without
// one leaves it as it was.
void call::parseChannels(const jsonRecord& record)
{
    for (const QJsonValue& value : record.array("local")) {
        if (!value.isObject()) {
            record.reportUnreadable("local");
            continue;
        }
        auto leg = QSharedPointer<channel>::create(m_context);
        leg->parseFromJSON(value.toObject());
        m_channels.append(leg);
        if (leg->status() == ChannelStatus::Up)
            m_activeChannel = leg;
    }
}

void call::parseCallContacts(const jsonRecord& record)
{
    for (const QJsonValue& value : record.array("remote")) {
        if (!value.isObject()) {
            record.reportUnreadable("remote");
            continue;
        }
        auto party = QSharedPointer<callContact>::create(m_context);
        party->parseFromJSON(value.toObject());
        m_callContacts.append(party);
    }
    m_firstCallContact = m_callContacts.getAt(0).objectCast<callContact>();
}

bool call::update(QSharedPointer<zuv::listItem> other)
{
    const call* source = updateSource<call>(other);
    if (!source)
        return false;

    // A call a snapshot marked deprecated and then found again survives it.
    setDeprecated(source->deprecated());
    m_callGuid = source->m_callGuid;
    m_status = source->m_status;
    m_added = source->m_added;
    m_userId = source->m_userId;
    m_did = source->m_did;
    m_direction = source->m_direction;
    m_diversion = source->m_diversion;
    m_atxferId = source->m_atxferId;
    m_duration = source->m_duration;
    m_talktime = source->m_talktime;
    m_archived = source->m_archived;

    if (!source->m_transcriptionId.isEmpty())
        takeTranscriptionId(source->m_transcriptionId);
    if (source->m_transcriptionMessages.count() > 0)
        m_transcriptionMessages.replaceWith(&source->m_transcriptionMessages);

    // Mutes are made on this machine; a snapshot never knows of them.
    m_microphoneMuted = m_microphoneMuted || source->m_microphoneMuted;
    m_speakersMuted = m_speakersMuted || source->m_speakersMuted;

    m_hold = source->m_hold;
    m_holdDuration = source->m_holdDuration;
    // The snapshot tells the truth; replies of earlier hold requests are moot.
    ++m_holdGeneration;
    m_holdInFlight = false;
    releaseHoldBlock();
    m_recordingId = source->m_recordingId;
    m_recordingDuration = source->m_recordingDuration;

    mergeChannels(*source);
    const bool firstAnswer = !m_activeChannel && source->m_activeChannel;
    // The merged channel of this call, never the copy's own object: the
    // copy is dropped after the merge.
    m_activeChannel = source->m_activeChannel
        ? findChannel(source->m_activeChannel->id(), source->m_activeChannel->sipCallId())
        : channelPointer();

    if (source->m_callContacts.count() > 0)
        m_callContacts.replaceWith(&source->m_callContacts);
    if (source->m_firstCallContact)
        m_firstCallContact = source->m_firstCallContact;

    m_ringChannels.invalidate();
    if (m_isAncestor)
        requestCallTravel();
    recordApplied();
    Q_EMIT dataChanged();
    if (firstAnswer)
        Q_EMIT answered(m_direction);
    return true;
}

// Channels are matched by id or program call id: a known leg takes the new
// values in place (views keep their row), a new leg is taken over, a leg
// the snapshot no longer has goes.
void call::mergeChannels(const call& other)
{
    m_channels.setAllDeprecated();
    for (int row = 0; row < other.m_channels.count(); ++row) {
        const channelPointer incoming = other.m_channels.getAt(row).objectCast<channel>();
        if (!incoming)
            continue;
        if (const channelPointer kept = findChannel(incoming->id(), incoming->sipCallId())) {
            kept->update(incoming);
            kept->setDeprecated(false);
        } else {
            incoming->setDeprecated(false);
            m_channels.append(incoming);
        }
    }
    m_channels.removeDeprecated();
}

void call::connectSignals()
{
    if (m_isAncestor)
        return;
    m_isAncestor = true;
    followSoftphone();
    adoptBehaviour();
    Q_EMIT dataChanged();
    requestHistory();
    requestCallTravel();
    if (!m_transcriptionId.isEmpty())
        requestTranscription();
}

void call::takeTranscriptionId(const QString& value)
{
    if (value == m_transcriptionId)
        return;
    m_transcriptionId = value;
    // Copies parsed only to be merged stay quiet; the kept call fetches
    // once per transcript id.
    if (m_isAncestor && !value.isEmpty())
        requestTranscription();
}

// ---------------------------------------------------------------------------
// Properties

void call::setCallGuid(const QString& value)
{
    if (m_callGuid == value)
        return;
    m_callGuid = value;
    Q_EMIT dataChanged();
}

void call::setStatus(ContactStatus::Enum value)
{
    if (m_status == value)
        return;
    m_status = value;
    Q_EMIT dataChanged();
}

void call::setAdded(const QDateTime& value)
{
    if (m_added == value)
        return;
    m_added = value;
    Q_EMIT dataChanged();
}

void call::setUserId(const QString& value)
{
    if (m_userId == value)
        return;
    m_userId = value;
    Q_EMIT dataChanged();
}

void call::setDid(const QString& value)
{
    if (m_did == value)
        return;
    m_did = value;
    Q_EMIT dataChanged();
}

void call::setDirection(const QString& value)
{
    if (m_direction == value)
        return;
    m_direction = value;
    // Which legs may be answered depends on the direction.
    m_ringChannels.invalidate();
    Q_EMIT dataChanged();
}

void call::setDiversion(const QString& value)
{
    if (m_diversion == value)
        return;
    m_diversion = value;
    Q_EMIT dataChanged();
}

void call::setAtxferId(const QString& value)
{
    if (m_atxferId == value)
        return;
    m_atxferId = value;
    Q_EMIT dataChanged();
}

void call::setDuration(int value)
{
    if (m_duration == value)
        return;
    m_duration = value;
    Q_EMIT dataChanged();
}

void call::setTalktime(int value)
{
    if (m_talktime == value)
        return;
    m_talktime = value;
    Q_EMIT dataChanged();
}

void call::setHoldDuration(int value)
{
    if (m_holdDuration == value)
        return;
    m_holdDuration = value;
    Q_EMIT dataChanged();
}

void call::setRecordingId(const QString& value)
{
    if (m_recordingId == value)
        return;
    m_recordingId = value;
    Q_EMIT dataChanged();
}

void call::setRecordingDuration(int value)
{
    if (m_recordingDuration == value)
        return;
    m_recordingDuration = value;
    Q_EMIT dataChanged();
}

void call::setActiveChannel(const channelPointer& value)
{
    if (m_activeChannel == value)
        return;
    m_activeChannel = value;
    Q_EMIT answered(m_direction);
    Q_EMIT dataChanged();
}

void call::setTranscriptionId(const QString& value)
{
    m_transcriptionId = value;
}

void call::setFirstCallContact(const callContactPointer& value)
{
    if (m_firstCallContact == value)
        return;
    m_firstCallContact = value;
    Q_EMIT dataChanged();
}

void call::setArchived(bool value)
{
    if (m_archived == value)
        return;
    m_archived = value;
    Q_EMIT dataChanged();
}

bool call::isIncoming() const
{
    return m_direction == incomingDirection && hasAnswerableRingingChannel();
}

// ---------------------------------------------------------------------------
// Look-ups

QSharedPointer<call> call::findInList(const zuv::list& calls, const QString& guid, const QString& number,
                                      const channelPointer& channel, int sipCallId, int* row)
{
    for (int index = 0; index < calls.count(); ++index) {
        QSharedPointer<call> candidate = calls.getAt(index).objectCast<call>();
        if (candidate && candidate->matches(guid, number, channel.data(), sipCallId)) {
            if (row)
                *row = index;
            return candidate;
        }
    }
    if (row)
        *row = -1;
    return {};
}

bool call::matches(const QString& guid, const QString& number, const zuv::channel* leg, int sipCallId) const
{
    if (!m_callGuid.isEmpty() && m_callGuid == guid)
        return true;
    if (leg && findChannel(leg->id(), leg->sipCallId()))
        return true;
    const int own = this->sipCallId();
    if (own != -1 && own == sipCallId)
        return true;
    return m_firstCallContact && !number.isEmpty() && m_firstCallContact->number() == number;
}

QSharedPointer<call> call::findByTranscriptionId(const zuv::list& calls, const QString& transcriptionId)
{
    for (int index = 0; index < calls.count(); ++index) {
        const QSharedPointer<call> candidate = calls.getAt(index).objectCast<call>();
        if (candidate && candidate->m_transcriptionId == transcriptionId)
            return candidate;
    }
    return {};
}

call::channelPointer call::findChannel(const QString& channelId, int sipCallId) const
{
    for (int row = 0; row < m_channels.count(); ++row) {
        const channelPointer leg = m_channels.getAt(row).objectCast<channel>();
        if (!leg)
            continue;
        if ((!channelId.isEmpty() && leg->id() == channelId) || (sipCallId != -1 && leg->sipCallId() == sipCallId))
            return leg;
    }
    return {};
}

call::channelPointer call::ringingChannel() const
{
    for (int row = 0; row < m_channels.count(); ++row) {
        const channelPointer leg = m_channels.getAt(row).objectCast<channel>();
        if (leg && leg->status() == ChannelStatus::Ring)
            return leg;
    }
    return {};
}

int call::sipCallId() const
{
    for (int row = 0; row < m_channels.count(); ++row) {
        const channelPointer leg = m_channels.getAt(row).objectCast<channel>();
        if (leg && leg->sipCallId() != -1)
            return leg->sipCallId();
    }
    return -1;
}

bool call::hasRingingIncomingChannel() const
{
    return ringingChannel() && (m_direction == incomingDirection || m_movedToDevice);
}

bool call::hasAnswerableRingingChannel() const
{
    for (int row = 0; row < m_channels.count(); ++row) {
        if (acceptsRingChannel(row))
            return true;
    }
    return false;
}

// A leg rings for this user, the call is incoming (or moved here), and the
// leg can be answered: by the softphone, or by the platform for this user.
bool call::acceptsRingChannel(int row) const
{
    const channelPointer leg = m_channels.getAt(row).objectCast<channel>();
    return leg && leg->status() == ChannelStatus::Ring && (m_direction == incomingDirection || m_movedToDevice)
        && (leg->isSipChannel() || leg->answer());
}

QSharedPointer<zuv::phoneDevice> call::activeChannelPhoneDevice() const
{
    return m_activeChannel ? m_activeChannel->phoneDevice() : QSharedPointer<zuv::phoneDevice>();
}

// ---------------------------------------------------------------------------
// Display texts

QString call::contactName() const
{
    return callContactName(m_firstCallContact.data());
}

QString call::contactNumber() const
{
    return m_firstCallContact ? m_firstCallContact->number() : QString();
}

QString call::contactNameOrNumber() const
{
    const QString name = contactName();
    return name.isEmpty() ? contactNumber() : name;
}

QString call::contactAvatar() const
{
    const QSharedPointer<directoryEntry> entry = m_firstCallContact ? m_firstCallContact->contact() : nullptr;
    if (!entry)
        return {};
    if (const QString cached = entry->avatarCacheUrl(); !cached.isEmpty())
        return cached;
    const QString avatarId = entry->avatarId();
    if (avatarId.isEmpty())
        return {};
    const QUrl url = apiUrl::build(
        {QStringLiteral("user"), entry->baseId(), QStringLiteral("avatar"), avatarId,
         QStringLiteral("image")});
    return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
}

QString call::callContactName(const zuv::callContact* contact) const
{
    if (contact && contact->name().startsWith(QStringLiteral("RET:")))
        return contact->name();
    return displayContactName(contact);
}

QString call::callContactNameOrNumber(const zuv::callContact* contact) const
{
    if (!contact)
        return {};
    const QString name = callContactName(contact);
    return name.isEmpty() ? contact->number() : name;
}

QString call::displayContactName(const zuv::callContact* contact) const
{
    if (!contact)
        return {};
    if (const QSharedPointer<directoryEntry> entry = contact->contact())
        return entry->fullName();
    return contact->name().isEmpty() ? contact->number() : contact->name();
}

QString call::conferenceExtraName() const
{
    QStringList names;
    for (int row = 1; row < m_callContacts.count(); ++row)
        names.append(callContactNameOrNumber(m_callContacts.getAt(row).objectCast<callContact>().data()));
    return names.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------------------
// History, call travel and transcript

zuvPref::user* call::sharedUser() const
{
    return m_context->sharedUser();
}

void call::fetch(const QStringList& segments, std::function<void(const QByteArray&)> onReply)
{
    restAPIManager* rest = m_context->rest();
    if (!rest)
        return;
    // Ids and numbers are whole segments: a remote number cannot reach
    // another resource.
    const QUrl url = apiUrl::build(segments);
    if (!url.isValid())
        return;
    auto request = std::make_unique<networkRequest>(QNetworkAccessManager::GetOperation, QNetworkRequest(url),
                                                    QByteArray());
    networkRequest* sent = request.get();
    // The call is the context: a reply after the call is gone is dropped.
    connect(sent, &networkRequest::finished, this, [sent, onReply = std::move(onReply)] { onReply(sent->readAll()); });
    rest->send(std::move(request));
}

void call::requestHistory()
{
    if (!m_firstCallContact || m_history.count() > 0 || !m_isAncestor)
        return;
    fetch({QStringLiteral("user"), QStringLiteral("call"), m_firstCallContact->number()},
          [this](const QByteArray& body) { fillHistory(body); });
}

void call::requestCallTravel()
{
    const zuvPref::user* user = sharedUser();
    if (!user || !user->showCallTravel() || !(hasRingingIncomingChannel() || user->fullscreenMode()) || !m_isAncestor
        || !m_context->access() || !m_context->access()->callTravelPermitted())
        return;
    fetch({QStringLiteral("user"), QStringLiteral("calltravel"), m_callGuid},
          [this](const QByteArray& body) { fillCallTravel(body); });
}

void call::requestTranscription()
{
    if (m_transcriptionId.isEmpty())
        return;
    const QString transcriptId = m_transcriptionId;
    fetch({QStringLiteral("transcript"), transcriptId},
          [this, transcriptId](const QByteArray& body) { fillTranscription(transcriptId, body); });
}

void call::fillHistory(const QByteArray& body)
{
    const jsonRecord reply(QJsonDocument::fromJson(body).object(), this);
    if (!reply.has("info"))
        reply.reportUnreadable("info");
    QList<QSharedPointer<listItem>> rows;
    for (const QJsonValue& value : reply.array("info")) {
        if (!value.isObject()) {
            reply.reportUnreadable("info");
            continue;
        }
        // The contact of an earlier call is the colleague who took part in it.
        auto row = QSharedPointer<callHistory>::create(m_context, false);
        row->parseFromJSON(value.toObject());
        rows.append(row);
    }
    m_history.clear();
    m_history.insert(0, rows);
}

void call::fillCallTravel(const QByteArray& body)
{
    callTravel::fillList(m_callTravel, body, m_direction, callTravel::mode::live, m_context);
    if (m_callTravel.count() > 1)
        findUserDetailsInCallTravel();
    m_context->callTravelChanged();
}

void call::findUserDetailsInCallTravel()
{
    const zuvPref::user* user = sharedUser();
    if (!user) {
        logger::instance()->warning(logger::classModule(this), "findUserDetailsInCallTravel: shared user is null");
        return;
    }
    if (!user->showUserInfoOnAnsweringMissedCall())
        return;
    for (int row = m_callTravel.count() - 1; row >= 0; --row) {
        const QSharedPointer<zuv::callTravel> step = m_callTravel.getAt(row).objectCast<zuv::callTravel>();
        if (!step || !step->isUserStep())
            continue;
        if (const QSharedPointer<directoryEntry> entry = m_context->contactById(step->appId() + QStringLiteral("_user"))) {
            m_userToShow = entry;
            m_showUserDetails = true;
            Q_EMIT dataChanged();
            return;
        }
    }
}

// Stored segments replace the list, so a transcript fetched again (or after
// live segments) holds each segment once. A reply for an id the call no
// longer has is dropped.
void call::fillTranscription(const QString& transcriptId, const QByteArray& body)
{
    if (transcriptId != m_transcriptionId)
        return;
    const jsonRecord reply(QJsonDocument::fromJson(body).object(), this);
    if (!reply.has("text")) {
        reply.reportUnreadable("text");
        return;
    }
    QList<QSharedPointer<listItem>> segments;
    for (const QJsonValue& value : reply.array("text")) {
        if (!value.isObject()) {
            reply.reportUnreadable("text");
            continue;
        }
        auto segment = QSharedPointer<transcriptionMessage>::create();
        segment->setTranscriptId(transcriptId);
        segment->parseSegment(value.toObject());
        segments.append(segment);
    }
    m_transcriptionMessages.clear();
    m_transcriptionMessages.insert(0, segments);
}

// ---------------------------------------------------------------------------
// Call control

namespace {

const QString outgoingDirection = QStringLiteral("OUT");
const QString channelSegment = QStringLiteral("channel");

} // namespace

call::channelPointer call::channelById(const QString& channelId) const
{
    return qSharedPointerObjectCast<channel>(m_channels.getById(channelId));
}

QString call::activeChannelId() const
{
    return m_activeChannel ? m_activeChannel->id() : QString();
}

void call::reportFailure(const QString& operation, int httpStatus)
{
    logger::instance()->warning(logger::classModule(this), operation + QStringLiteral(" request failed"),
                                QStringLiteral("http status: ") + QString::number(httpStatus));
    Q_EMIT controlFailed(operation, httpStatus);
}

bool call::sendOperation(const QString& operation, QNetworkAccessManager::Operation verb, const QStringList& segments,
                         const QByteArray& body, std::function<void()> onAccepted, std::function<void()> onFailed)
{
    restAPIManager* rest = m_context->rest();
    if (!rest)
        return false;
    // Every id is one encoded segment: an id cannot reach another resource.
    const QUrl url = apiUrl::build(segments);
    if (!url.isValid()) {
        reportFailure(operation, 0);
        return false;
    }
    auto request = std::make_unique<networkRequest>(verb, QNetworkRequest(url), body);
    networkRequest* sent = request.get();
    connect(sent, &networkRequest::finished, this, [onAccepted = std::move(onAccepted)] {
        if (onAccepted)
            onAccepted();
    });
    connect(sent, &networkRequest::errorOccurred, this,
            [this, sent, operation, onFailed = std::move(onFailed)](QNetworkReply::NetworkError) {
                if (onFailed)
                    onFailed();
                reportFailure(operation, sent->httpStatusCode());
            });
    rest->send(std::move(request));
    return true;
}

bool call::postOnChannel(const QString& operation, const QString& channelId, const QStringList& rest,
                         const QByteArray& body)
{
    return sendOperation(operation, QNetworkAccessManager::PostOperation, QStringList{channelSegment, channelId} + rest,
                         body);
}

call::channelPointer call::channelToAnswer() const
{
    // The leg of an outgoing call rings at the far end, not for this user.
    if (m_direction == outgoingDirection && !m_movedToDevice)
        return {};
    const QString selectedDevice = m_context->selectedPhoneDeviceId();
    channelPointer first;
    channelPointer answerable;
    for (int row = 0; row < m_channels.count(); ++row) {
        const channelPointer leg = m_channels.getAt(row).objectCast<channel>();
        if (!leg || leg->status() != ChannelStatus::Ring)
            continue;
        if (!selectedDevice.isEmpty() && leg->phoneDeviceId() == selectedDevice)
            return leg;
        if (!first)
            first = leg;
        if (!answerable && leg->answer())
            answerable = leg;
    }
    return answerable ? answerable : first;
}

void call::answer(const QString& channelId)
{
    const channelPointer leg = channelId.isEmpty() ? channelToAnswer() : channelById(channelId);
    if (!leg)
        return;
    if (leg->isSipChannel()) {
        if (zuv::sip* engine = m_context->softphone())
            engine->answer(leg->sipCallId());
        return;
    }
    postOnChannel(QStringLiteral("answer"), leg->id(), {QStringLiteral("answer")});
}

void call::hangup(const QString& channelId)
{
    const auto hangUpLeg = [this](const QString& id, const channelPointer& leg) {
        if (leg && leg->isSipChannel()) {
            if (zuv::sip* engine = m_context->softphone())
                engine->hangup(leg->sipCallId());
            return;
        }
        sendOperation(QStringLiteral("hangup"), QNetworkAccessManager::DeleteOperation, {channelSegment, id});
    };
    if (!channelId.isEmpty()) {
        hangUpLeg(channelId, channelById(channelId));
        return;
    }
    for (int row = 0; row < m_channels.count(); ++row) {
        const channelPointer leg = m_channels.getAt(row).objectCast<channel>();
        if (leg)
            hangUpLeg(leg->id(), leg);
    }
}

// Held is shown only once the platform accepted the request (or, for a
// softphone call it does not know, once the engine was asked); a refusal
// leaves the call as it was and undoes the engine's part.
void call::setHold(bool value)
{
    if (value == m_hold || m_holdBlocked || m_holdInFlight)
        return;
    const QString module = logger::classModule(this);
    zuv::sip* engine = m_context->softphone();
    const int softphoneId = engine ? sipCallId() : -1;
    const channelPointer leg = m_activeChannel ? m_activeChannel : ringingChannel();
    const QString channelId = leg ? leg->id() : QString();
    if (channelId.isEmpty())
        logger::instance()->warning(module, QStringLiteral("active channel has empty id"));
    const bool toPlatform = !channelId.isEmpty() && m_context->rest();
    if (!toPlatform && softphoneId == -1)
        return;

    const auto softphoneHold = [this, engine, softphoneId](bool held) {
        if (softphoneId == -1)
            return;
        const QString data = QStringLiteral("sip call id: ") + QString::number(softphoneId);
        logger::instance()->info(logger::classModule(this),
                                 held ? QStringLiteral("handling hold sip call") : QStringLiteral("handling unhold sip call"),
                                 data);
        held ? engine->hold(softphoneId) : engine->unhold(softphoneId);
    };
    m_holdBlocked = value;
    if (value)
        Q_EMIT holdBlockedChanged();
    softphoneHold(value);
    const int generation = ++m_holdGeneration;
    if (!toPlatform) {
        // Only the softphone holds it: no platform answer to wait for.
        showHold(value);
        releaseHoldBlock();
        return;
    }
    logger::instance()->info(module, QStringLiteral("requesting hold/unhold call"),
                             QStringLiteral("channel id: ") + channelId);
    m_holdInFlight = true;
    const auto settled = [this, generation] {
        if (generation != m_holdGeneration)
            return false;
        m_holdInFlight = false;
        return true;
    };
    sendOperation(
        QStringLiteral("hold"),
        value ? QNetworkAccessManager::PostOperation : QNetworkAccessManager::DeleteOperation,
        {channelSegment, channelId, QStringLiteral("hold")}, QByteArray(),
        [this, settled, value] {
            if (settled())
                showHold(value);
        },
        [this, settled, softphoneHold, value] {
            if (!settled())
                return;
            softphoneHold(!value);
            releaseHoldBlock();
        });
}

void call::releaseHoldBlock()
{
    if (!m_holdBlocked)
        return;
    m_holdBlocked = false;
    Q_EMIT holdBlockedChanged();
}

void call::showHold(bool value)
{
    if (m_hold == value)
        return;
    m_hold = value;
    Q_EMIT dataChanged();
}

void call::toggleHold()
{
    if (!m_activeChannel && !ringingChannel()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("there is no active channel"));
        return;
    }
    setHold(!m_hold);
}

QString call::transferChannelId(const QString& number) const
{
    const QString module = logger::classModule(this);
    if (activeChannelId().isEmpty()) {
        logger::instance()->warning(module, QStringLiteral("missing channel id for transfer"));
        return {};
    }
    if (m_activeChannel->status() != ChannelStatus::Up) {
        logger::instance()->warning(module, QStringLiteral("channel status must be 'Up' to make a transfer"));
        return {};
    }
    if (number.isEmpty()) {
        logger::instance()->warning(module, QStringLiteral("missing number for transfer"));
        return {};
    }
    return m_activeChannel->id();
}

void call::startBlindTransfer(const QString& number)
{
    const QString channelId = transferChannelId(number);
    if (channelId.isEmpty())
        return;
    const QString module = logger::classModule(this);
    logger::instance()->info(module, QStringLiteral("blind transfer function called"),
                             QStringLiteral("number: ") + number);
    // A held call is resumed first.
    setHold(false);
    logger::instance()->info(module, QStringLiteral("blind transfer request"),
                             QStringLiteral("active channel id:") + channelId);
    postOnChannel(QStringLiteral("blindTransfer"), channelId, {QStringLiteral("transfer")},
                  "exten=" + utility::sanitizePhoneNumber(number, true, false));
}

void call::startAttendantTransfer(const QString& number)
{
    const QString channelId = transferChannelId(number);
    if (channelId.isEmpty())
        return;
    setHold(false);
    postOnChannel(QStringLiteral("attendedTransfer"), channelId, {QStringLiteral("atxfer")},
                  "exten=" + utility::sanitizePhoneNumber(number, true, false));
}

void call::acceptTransfer()
{
    if (m_activeChannel)
        postOnChannel(QStringLiteral("acceptTransfer"), activeChannelId(),
                      {QStringLiteral("atxfer"), QStringLiteral("transfer")});
}

void call::cancelTransfer()
{
    if (m_activeChannel)
        sendOperation(QStringLiteral("cancelTransfer"), QNetworkAccessManager::DeleteOperation,
                      {channelSegment, activeChannelId(), QStringLiteral("atxfer")});
}

void call::waitOnUser(const QString& userId)
{
    if (m_activeChannel)
        postOnChannel(QStringLiteral("waitOnUser"), activeChannelId(), {QStringLiteral("waiton"), userId});
}

void call::startRecording()
{
    if (!activeChannelId().isEmpty())
        postOnChannel(QStringLiteral("startRecording"), activeChannelId(), {QStringLiteral("record")});
}

void call::stopRecording()
{
    if (!m_recordingId.isEmpty())
        sendOperation(QStringLiteral("stopRecording"), QNetworkAccessManager::PostOperation,
                      {QStringLiteral("recording"), QStringLiteral("live"), m_recordingId, QStringLiteral("stop")});
}

void call::playDtmf(const QString& key)
{
    if (!m_activeChannel)
        return;
    // A softphone leg the platform has not listed yet has no id to send the
    // key for: the key goes out in the call itself.
    if (activeChannelId().isEmpty() && m_activeChannel->sipCallId() != -1) {
        if (zuv::sip* engine = m_context->softphone())
            engine->dtmf(m_activeChannel->sipCallId(), key);
        return;
    }
    postOnChannel(QStringLiteral("dtmf"), activeChannelId(), {QStringLiteral("dtmf")},
                  "digit=" + utility::escape(key));
}

// The selected call's leg and this call's leg, each needed (a path with an
// empty id would name another resource) and not the same one.
std::optional<std::pair<QString, QString>> call::ownAndSelectedChannelIds() const
{
    const zuv::call* selected = m_context->selectedCall();
    const QString other = selected ? selected->activeChannelId() : QString();
    const QString own = activeChannelId();
    if (other == own || other.isEmpty() || own.isEmpty())
        return std::nullopt;
    return std::pair{own, other};
}

void call::joinWithSelectedCall()
{
    if (const auto ids = ownAndSelectedChannelIds())
        postOnChannel(QStringLiteral("join"), ids->second, {QStringLiteral("join"), ids->first});
}

void call::mergeWithSelectedCall()
{
    if (const auto ids = ownAndSelectedChannelIds())
        postOnChannel(QStringLiteral("merge"), ids->first, {QStringLiteral("merge"), ids->second});
}

void call::moveToDevice(const QString& deviceId)
{
    if (!m_activeChannel)
        return;
    // Its leg on the target device may now be answered; a refused move
    // rings nowhere else.
    const bool wasMoved = m_movedToDevice;
    m_movedToDevice = true;
    m_ringChannels.invalidate();
    // Escaped like every form value: the platform reads the same id back.
    sendOperation(QStringLiteral("moveToDevice"), QNetworkAccessManager::PostOperation,
                  {channelSegment, activeChannelId(), QStringLiteral("move-to"), QStringLiteral("account")},
                  "pbx_account_id=" + utility::escape(deviceId), {}, [this, wasMoved] {
                      m_movedToDevice = wasMoved;
                      m_ringChannels.invalidate();
                  });
}

zuv::sip* call::softphone() const
{
    return isSipCall() ? m_context->softphone() : nullptr;
}

void call::setMicrophone(const QString& deviceId)
{
    if (zuv::sip* engine = softphone())
        engine->setMicrophone(sipCallId(), deviceId.toInt());
}

void call::setSpeakers(const QString& deviceId)
{
    if (zuv::sip* engine = softphone())
        engine->setSpeaker(sipCallId(), deviceId.toInt());
}

void call::setMicrophoneMuted(bool muted)
{
    applyMute(m_microphoneMuted, muted, &sip::muteMicrophone, &sip::unmuteMicrophone);
}

void call::setSpeakersMuted(bool muted)
{
    applyMute(m_speakersMuted, muted, &sip::muteSpeaker, &sip::unmuteSpeaker);
}

// The engine's mute (not a level of 0), which its media updates keep and
// which headsets share; the state changes when the engine reports it.
void call::applyMute(bool& state, bool muted, void (sip::*mute)(int), void (sip::*unmute)(int))
{
    if (state == muted)
        return;
    if (zuv::sip* engine = softphone()) {
        (engine->*(muted ? mute : unmute))(sipCallId());
        return;
    }
    state = muted;
    Q_EMIT dataChanged();
}

void call::followSoftphone()
{
    zuv::sip* engine = m_context->softphone();
    if (!engine)
        return;
    connect(engine, &sip::microphoneMuted, this, [this](int id) { takeReportedMute(id, m_microphoneMuted, true); });
    connect(engine, &sip::microphoneUnmuted, this, [this](int id) { takeReportedMute(id, m_microphoneMuted, false); });
    connect(engine, &sip::speakerMuted, this, [this](int id) { takeReportedMute(id, m_speakersMuted, true); });
    connect(engine, &sip::speakerUnmuted, this, [this](int id) { takeReportedMute(id, m_speakersMuted, false); });
    connect(engine, &sip::callEnded, this, &call::announceSoftphoneEnd);
}

void call::takeReportedMute(int callId, bool& state, bool muted)
{
    if (callId != sipCallId() || state == muted)
        return;
    state = muted;
    Q_EMIT dataChanged();
}

// ---------------------------------------------------------------------------
// Notifications, automations, tones and timers

namespace {

constexpr int tickMs = 1000;
// How long the incoming-call notification stays, as the notification view reads it.
constexpr int notificationTimeout = 99999;
// How long the notice of why a call ended stays.
constexpr int endNoticeTimeoutMs = 7000;

} // namespace

call::~call()
{
    if (!m_isAncestor)
        return;
    announceEnd();
    Q_EMIT ended(m_callGuid, m_triggeredAutomations);
}

void call::resumeFrom(const QSet<QString>& ranAutomations)
{
    m_triggeredAutomations += ranAutomations;
    m_adoptedBefore = true;
}

void call::setUpBehaviour()
{
    m_ticks = m_context->time()->createTimer();
    m_ticks->setInterval(tickMs);
    // Any change of the conversation's leg ends the ringing announcement.
    connect(this, &call::answered, this, [this] { m_context->removeNotification(notificationId()); });
}

void call::adoptBehaviour()
{
    // A call first seen answered runs no incoming-answer automation.
    if (m_activeChannel)
        m_incomingAnswerHandled = true;
    connect(m_ticks.get(), &timer::timeout, this, &call::updateTimes, Qt::UniqueConnection);
    connect(this, &listItem::dataChanged, this, &call::triggerAutomations, Qt::UniqueConnection);
    if (!m_adoptedBefore)
        Q_EMIT adopted();
    handleTones();
}

void call::recordApplied()
{
    // Counting goes on through snapshots: a running timer is not restarted.
    if (!m_ticks->isActive())
        m_ticks->start();
    handleTones();
}

void call::announceEnd()
{
    m_beingDeleted = true;
    Q_EMIT aboutToDelete();
    if (m_incomingNotified)
        m_context->removeNotification(notificationId());
    zuvPref::user* local = localUser();
    if (!local)
        return;
    const zuv::list* automations = local->automations();
    for (int row = 0; row < automations->count(); ++row) {
        const auto automation = automations->getAt(row).objectCast<zuvPref::autom>();
        if (!automation || m_triggeredAutomations.contains(automation->id()))
            continue;
        if (automation->triggerOnHangupCall() && automationMatchesDevices(*automation)) {
            m_triggeredAutomations.insert(automation->id());
            automation->run(automationPlaceholders());
        }
    }
}

zuvPref::user* call::localUser() const
{
    return m_context->localUser();
}

void call::announceSoftphoneEnd(int callId, SipCallEnd::Enum reason, int status, const QString& phrase)
{
    if (callId != sipCallId())
        return;
    const QString text = callEndNotice::text(reason, status, phrase);
    if (text.isEmpty())
        return;
    const QString party = contactNameOrNumber();
    const QJsonObject data{
        {"itemId", QString()},
        {"itemType", "notification"},
        {"headerText", party.isEmpty() ? tr("Call ended") : tr("Call with %1 ended").arg(party)},
        {"subHeaderText", text},
        {"iconName", "call.svg"},
        {"buttonName", QString()},
    };
    // No id of its own: every end is told, also of a call ended before.
    m_context->showNotification(QString(), QStringLiteral("default"), endNoticeTimeoutMs, data);
}

QString call::notificationId() const
{
    return QStringLiteral("incomingCall") + m_callGuid;
}

void call::notifyIncoming()
{
    if (m_incomingNotified || !hasRingingIncomingChannel())
        return;
    // Whoever looks at the window sees the call there; a later call of this
    // (the window lost focus) still announces it.
    if (m_context->isWindowActive())
        return;
    zuvPref::user* shared = sharedUser();
    if (!shared) {
        logger::instance()->warning(logger::classModule(this),
                                    "notifyIncoming: selected shared user is null, incoming call notification skipped");
        return;
    }
    m_incomingNotified = true;
    if (shared->notifications()->incomingCall() && m_firstCallContact) {
        const QJsonObject data{
            {"itemId", m_callGuid},
            {"itemType", "incomingCall"},
            {"headerText", QCoreApplication::translate("QObject", "Incoming call")},
            {"subHeaderText", m_firstCallContact->displayName()},
            {"contentText", m_firstCallContact->number()},
            {"iconName", "call.svg"},
            {"canAnswer", hasAnswerableRingingChannel()},
        };
        m_context->showNotification(notificationId(), QStringLiteral("withCall"), notificationTimeout, data);
    }
    Q_EMIT incomingAnnounced();
}

// The caller's name and number go in as values only; the runner keeps each
// a single argument or an encoded URL value.
zuvPref::autom::placeholderList call::automationPlaceholders() const
{
    zuvPref::autom::placeholderList values{{QStringLiteral("$(INCOMING_PSTN_NUMBER)"), m_did},
                                           {QStringLiteral("$(INCOMING_DIVERSION_NUMBER)"), m_diversion}};
    if (m_firstCallContact) {
        const QString number = m_firstCallContact->number();
        const QString name = m_firstCallContact->name();
        values += {{QStringLiteral("$(REMOTE_NUMBER)"), number},
                   {QStringLiteral("$(REMOTE_NAME)"), name},
                   {QStringLiteral("$(CALLERNUMBER)"), number},
                   {QStringLiteral("$(CALLERNAME)"), name}};
    }
    return values;
}

bool call::automationMatchesDevices(const zuvPref::autom& automation) const
{
    if (automation.triggerOnAllPhoneDevices())
        return true;
    const QStringList ids = automation.phoneDevicesIds();
    for (int row = 0; row < m_channels.count(); ++row) {
        const channelPointer leg = m_channels.getAt(row).objectCast<channel>();
        if (leg && leg->phoneDevice() && ids.contains(leg->phoneDevice()->id()))
            return true;
    }
    return false;
}

bool call::meetsTrigger(const zuvPref::autom& automation) const
{
    if (!automationMatchesDevices(automation))
        return false;
    const bool in = m_direction == incomingDirection;
    const bool out = m_direction == outgoingDirection;
    if (m_firstCallContact && automation.triggerOnIncomingCall() && in && m_ringChannels.rowCount() > 0
        && !m_activeChannel)
        return true;
    if (m_firstCallContact && automation.triggerOnOutgoingCall() && out)
        return true;
    if (!m_activeChannel || m_activeChannel->status() != ChannelStatus::Up)
        return false;
    return (automation.triggerOnIncomingCallAnswer() && in && !m_incomingAnswerHandled)
        || (automation.triggerOnOutgoingCallAnswer() && out);
}

void call::triggerAutomations()
{
    if (m_beingDeleted)
        return;
    zuvPref::user* local = localUser();
    if (!local) {
        logger::instance()->debug(logger::classModule(this),
                                  "triggerAutomations: no local user, automations not triggered");
        return;
    }
    const zuvPref::autom::placeholderList placeholders = automationPlaceholders();
    const zuv::list* automations = local->automations();
    const bool answeredIncoming = m_activeChannel && m_activeChannel->status() == ChannelStatus::Up
        && m_direction == incomingDirection;
    for (int row = 0; row < automations->count(); ++row) {
        const auto automation = automations->getAt(row).objectCast<zuvPref::autom>();
        if (!automation || m_triggeredAutomations.contains(automation->id()) || !meetsTrigger(*automation))
            continue;
        m_triggeredAutomations.insert(automation->id());
        automation->run(placeholders);
    }
    // Every incoming-answer automation of this pass ran; none runs later.
    if (answeredIncoming)
        m_incomingAnswerHandled = true;
}

void call::triggerAutomation(const QString& automationId)
{
    zuvPref::user* local = localUser();
    if (!local) {
        logger::instance()->debug(logger::classModule(this),
                                  "triggerAutomation: no local user, automation not triggered", automationId);
        return;
    }
    if (const auto automation = local->automations()->getById(automationId).objectCast<zuvPref::autom>())
        automation->run(automationPlaceholders());
}

// Only the kept call rings: the copies parsed to be merged into it stay
// silent, so a snapshot never starts a second player.
void call::handleTones()
{
    zuvPref::user* local = localUser();
    if (!local || !m_isAncestor || !hasAnswerableRingingChannel()) {
        if (m_ringTone)
            m_ringTone->stop();
        return;
    }
    const zuvPref::audio* audio = local->audio();
    if ((m_ringTone && m_ringTone->isPlaying()) || !(audio->playRingTone() || audio->playWaitingTone()))
        return;
    if (!m_ringTone)
        m_ringTone = std::make_unique<tone>();
    m_ringTone->stop();
    m_ringTone->setVolume(float(audio->ringToneSoundLevel()));
    m_ringTone->setLoopCount(QSoundEffect::Infinite);
    const bool waiting = audio->playWaitingTone() && anotherCallInConversation();
    const QString file = waiting ? audio->waitingToneFile() : audio->ringToneFile();
    if (file.isEmpty() || !(waiting || audio->playRingTone()))
        return;
    m_ringTone->play(QUrl::fromLocalFile(file).toString(), ringOutput());
}

bool call::anotherCallInConversation() const
{
    const zuv::list* calls = m_context->calls();
    if (!calls)
        return false;
    for (int row = 0; row < calls->count(); ++row) {
        const QSharedPointer<call> other = calls->getAt(row).objectCast<call>();
        if (other && other.data() != this && !other->hasAnswerableRingingChannel() && !other->hold())
            return true;
    }
    return false;
}

QAudioDevice call::ringOutput() const
{
    const QString chosen = m_context->ringDeviceId();
    if (!chosen.isEmpty()) {
        const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
        for (const QAudioDevice& output : outputs) {
            if (QString::fromUtf8(output.id()) == chosen)
                return output;
        }
    }
    return QMediaDevices::defaultAudioOutput();
}

void call::updateTimes()
{
    if (m_activeChannel && m_activeChannel->status() == ChannelStatus::Up)
        setTalktime(m_talktime + 1);
    setDuration(m_duration + 1);
    if (!m_recordingId.isEmpty())
        setRecordingDuration(m_recordingDuration + 1);
}

} // namespace zuv
