#include "calls/call.h"

#include "app/base/channelstatus.h"
#include "app/base/logger.h"
#include "backend/apiurl.h"
#include "backend/networkrequest.h"
#include "backend/permissions.h"
#include "backend/restapimanager.h"
#include "calls/callhistory.h"
#include "calls/calltravel.h"
#include "calls/jsonrecord.h"
#include "calls/transcriptionmessage.h"
#include "settings/user.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>

namespace zuv {

namespace {

const QString incomingDirection = QStringLiteral("IN");

} // namespace

call::call(const zuv::callsContext* context)
    : m_context(context)
{
    m_ringChannels.setSourceModel(&m_channels);
    m_ringChannels.setFilterFunction([this](int row) { return acceptsRingChannel(row); });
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
    if (m_holdBlocked) {
        m_holdBlocked = false;
        Q_EMIT holdBlockedChanged();
    }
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
        const QSharedPointer<call> candidate = calls.getAt(index).objectCast<call>();
        if (!candidate)
            continue;
        const bool byGuid = !candidate->m_callGuid.isEmpty() && candidate->m_callGuid == guid;
        const bool byChannel = channel && candidate->findChannel(channel->id(), channel->sipCallId());
        const bool bySipCall = candidate->isSipCall() && candidate->sipCallId() == sipCallId;
        const bool byNumber = candidate->m_firstCallContact && !number.isEmpty()
            && candidate->m_firstCallContact->number() == number;
        if (byGuid || byChannel || bySipCall || byNumber) {
            if (row)
                *row = index;
            return candidate;
        }
    }
    if (row)
        *row = -1;
    return {};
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
    const QSharedPointer<listItem> entry = m_firstCallContact ? m_firstCallContact->contact() : nullptr;
    if (!entry)
        return {};
    if (const QObject* avatar = entry->property("selectedAvatar").value<QObject*>()) {
        const QString cached = avatar->property("cacheUrl").toString();
        if (!cached.isEmpty())
            return cached;
    }
    const QString avatarId = entry->property("avatarId").toString();
    if (avatarId.isEmpty())
        return {};
    const QUrl url = apiUrl::build(
        {QStringLiteral("user"), entry->property("baseId").toString(), QStringLiteral("avatar"), avatarId,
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
    if (const QSharedPointer<listItem> entry = contact->contact())
        return entry->property("fullName").toString();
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
    return m_context && m_context->sharedUser ? m_context->sharedUser() : nullptr;
}

void call::fetch(const QStringList& segments, std::function<void(const QByteArray&)> onReply)
{
    if (!m_context || !m_context->rest)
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
    m_context->rest->send(std::move(request));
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
        || !m_context->access || !m_context->access->callTravelPermitted())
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
    if (m_context->callsWithCallTravel)
        m_context->callsWithCallTravel->invalidate();
}

void call::findUserDetailsInCallTravel()
{
    const zuvPref::user* user = sharedUser();
    if (!user) {
        logger::instance()->warning(logger::classModule(this), "findUserDetailsInCallTravel: shared user is null");
        return;
    }
    if (!user->showUserInfoOnAnsweringMissedCall() || !m_context->contactById)
        return;
    for (int row = m_callTravel.count() - 1; row >= 0; --row) {
        const QSharedPointer<zuv::callTravel> step = m_callTravel.getAt(row).objectCast<zuv::callTravel>();
        if (!step || !step->isUserStep())
            continue;
        if (const QSharedPointer<listItem> entry = m_context->contactById(step->appId() + QStringLiteral("_user"))) {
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

} // namespace zuv
