#include "calls/call.h"

#include "base/channelstatus.h"
#include "base/timer.h"
#include "base/timesource.h"
#include "backend/apiurl.h"
#include "calls/jsonrecord.h"

#include <QJsonArray>
#include <QUrl>

namespace zuv {

namespace {

const QString incomingDirection = QStringLiteral("IN");
const QString outgoingDirection = QStringLiteral("OUT");
constexpr int tickMs = 1000;

} // namespace

call::call(const zuv::callsContext* context)
    : m_context(context ? context : &callsContext::none())
    , m_ticks(m_context->time()->createTimer())
    , m_control(*this, *m_context)
    , m_behaviours(*this, *m_context)
    , m_fetcher(*this, *m_context)
{
    m_ringChannels.setSourceModel(&m_channels);
    m_ringChannels.setFilterFunction([this](int row) { return acceptsRingChannel(row); });
    m_ticks->setInterval(tickMs);
    // Any change of the conversation's leg ends the ringing announcement.
    connect(this, &call::answered, this, [this] { m_behaviours.withdrawIncomingNotice(); });
}

// An adopted call announces its end while it is still whole.
call::~call()
{
    if (m_isAncestor)
        m_behaviours.end();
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
    m_control.snapshotMerged();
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
    m_control.followSoftphone();
    connect(m_ticks.get(), &timer::timeout, this, &call::updateTimes, Qt::UniqueConnection);
    m_behaviours.adopt();
    Q_EMIT dataChanged();
    requestHistory();
    requestCallTravel();
    if (!m_transcriptionId.isEmpty())
        requestTranscription();
}

void call::recordApplied()
{
    // Counting goes on through snapshots: a running timer is not restarted.
    if (!m_ticks->isActive())
        m_ticks->start();
    handleTones();
}

void call::updateTimes()
{
    if (m_activeChannel && m_activeChannel->status() == ChannelStatus::Up)
        setTalktime(m_talktime + 1);
    setDuration(m_duration + 1);
    if (!m_recordingId.isEmpty())
        setRecordingDuration(m_recordingDuration + 1);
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

void call::showHold(bool value)
{
    if (m_hold == value)
        return;
    m_hold = value;
    Q_EMIT dataChanged();
}

void call::setMovedToDevice(bool value)
{
    m_movedToDevice = value;
    m_ringChannels.invalidate();
}

void call::showUserDetailsOf(const QSharedPointer<zuv::directoryEntry>& entry)
{
    m_userToShow = entry;
    m_showUserDetails = true;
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
    return isInbound() && hasAnswerableRingingChannel();
}

bool call::isInbound() const
{
    return m_direction == incomingDirection;
}

bool call::isOutbound() const
{
    return m_direction == outgoingDirection;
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
    return ringingChannel() && (isInbound() || m_movedToDevice);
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
    return leg && leg->status() == ChannelStatus::Ring && (isInbound() || m_movedToDevice)
        && (leg->isSipChannel() || leg->answer());
}

QSharedPointer<zuv::phoneDevice> call::activeChannelPhoneDevice() const
{
    return m_activeChannel ? m_activeChannel->phoneDevice() : QSharedPointer<zuv::phoneDevice>();
}

call::channelPointer call::channelById(const QString& channelId) const
{
    return qSharedPointerObjectCast<channel>(m_channels.getById(channelId));
}

QString call::activeChannelId() const
{
    return m_activeChannel ? m_activeChannel->id() : QString();
}

call::channelPointer call::channelToAnswer() const
{
    // The leg of an outgoing call rings at the far end, not for this user.
    if (isOutbound() && !m_movedToDevice)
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
// Forwarded to the helpers

void call::setHold(bool value)
{
    m_control.setHold(value);
}

void call::setMicrophoneMuted(bool muted)
{
    m_control.setMicrophoneMuted(muted);
}

void call::setSpeakersMuted(bool muted)
{
    m_control.setSpeakersMuted(muted);
}

void call::answer(const QString& channelId)
{
    m_control.answer(channelId);
}

void call::hangup(const QString& channelId)
{
    m_control.hangup(channelId);
}

void call::toggleHold()
{
    m_control.toggleHold();
}

void call::startBlindTransfer(const QString& number)
{
    m_control.startBlindTransfer(number);
}

void call::startAttendantTransfer(const QString& number)
{
    m_control.startAttendantTransfer(number);
}

void call::acceptTransfer()
{
    m_control.acceptTransfer();
}

void call::cancelTransfer()
{
    m_control.cancelTransfer();
}

void call::waitOnUser(const QString& userId)
{
    m_control.waitOnUser(userId);
}

void call::startRecording()
{
    m_control.startRecording();
}

void call::stopRecording()
{
    m_control.stopRecording();
}

void call::playDtmf(const QString& key)
{
    m_control.playDtmf(key);
}

void call::joinWithSelectedCall()
{
    m_control.joinWithSelectedCall();
}

void call::mergeWithSelectedCall()
{
    m_control.mergeWithSelectedCall();
}

void call::moveToDevice(const QString& deviceId)
{
    m_control.moveToDevice(deviceId);
}

void call::setMicrophone(const QString& deviceId)
{
    m_control.setMicrophone(deviceId);
}

void call::setSpeakers(const QString& deviceId)
{
    m_control.setSpeakers(deviceId);
}

void call::notifyIncoming()
{
    m_behaviours.notifyIncoming();
}

void call::resumeFrom(const QSet<QString>& ranAutomations)
{
    m_behaviours.resumeFrom(ranAutomations);
}

void call::findUserDetailsInCallTravel()
{
    m_behaviours.findUserDetailsInCallTravel();
}

void call::triggerAutomations()
{
    m_behaviours.triggerAutomations();
}

void call::triggerAutomation(const QString& automationId)
{
    m_behaviours.triggerAutomation(automationId);
}

void call::handleTones()
{
    m_behaviours.handleTones();
}

void call::requestHistory()
{
    m_fetcher.requestHistory();
}

void call::requestCallTravel()
{
    m_fetcher.requestCallTravel();
}

void call::requestTranscription()
{
    m_fetcher.requestTranscription();
}

} // namespace zuv
