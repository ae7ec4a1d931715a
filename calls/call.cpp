/*
 * Holds one call's state and keeps it in step with the platform's records. JSON becomes a record
 * of optional values; readRecord fills a fresh call from it, takeRecord merges it into a kept
 * call, and update merges a parsed copy instead. Until connectSignals adopts the call, it neither
 * counts time nor fetches a transcription on a new id; m_isAncestor marks that step. Merges settle
 * the legs first, then the active leg that points into them, then the ringing filter, and emit
 * their signals last. Call actions, announcements and fetching are forwarded to three helpers.
 */
#include "calls/call.h"

#include "base/channelstatus.h"
#include "base/secondtick.h"
#include "base/timesource.h"
#include "backend/apiurl.h"
#include "calls/jsonrecord.h"

#include <QJsonArray>
#include <QUrl>

namespace zuv {

namespace {

// A call whose direction is empty or anything else is neither inbound nor outbound.
const QString incomingDirection = QStringLiteral("IN");
const QString outgoingDirection = QStringLiteral("OUT");

// The list, made at the first reading as a child of the call.
zuv::list* listMadeOnce(std::unique_ptr<zuv::list>& held, QObject* owner)
{
    // The list has two owners, the pointer and the QObject parent. That works because the call's
    // members are destroyed before its QObject base, and a destroyed child leaves its parent's
    // list.
    if (!held)
        held = std::make_unique<zuv::list>(owner);
    return held.get();
}

} // namespace

// A null context is replaced by callsContext::none(), because the helpers bind a reference to
// *m_context. For the same reason m_context has to be declared before them in the class.
call::call(const zuv::callsContext* context)
    : m_context(context ? context : &callsContext::none())
    , m_control(*this, *m_context)
    , m_behaviours(*this, *m_context)
    , m_fetcher(*this, *m_context)
{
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

call::record call::record::read(const QString& guid, const QJsonObject& object)
{
    // Values the JSON lacks stay unset in the record, so that readRecord can keep the old value
    // and takeRecord can choose a default.
    const jsonRecord json(object, call::staticMetaObject);
    record read;
    read.guid = guid;
    read.added = json.dateTime("added");
    read.did = json.text("did");
    read.diversion = json.text("diversion");
    read.direction = json.text("direction");
    read.duration = json.integer("duration");
    read.talktime = json.integer("talktime");
    read.transcriptionId = json.text("transcript_id");

    // Only an object means held: null or another value is no hold record.
    read.hold = json.value("hold").isObject();
    read.holdDuration = jsonRecord(json.object("hold"), call::staticMetaObject).integer("duration");
    const jsonRecord recording(json.object("recording"), call::staticMetaObject);
    read.recordingId = recording.text("id");
    read.recordingDuration = recording.integer("duration");
    read.atxferId = jsonRecord(json.object("atxfer"), call::staticMetaObject).text("id");

    // An entry that is not an object is reported and dropped while its neighbours are kept: two
    // objects with a number between them give two items and one report.
    const auto readList = [&json](const char* key, auto readOne) {
        QList<decltype(readOne(QJsonObject()))> items;
        const QJsonArray values = json.array(key);
        items.reserve(values.size());
        for (const QJsonValue& value : values) {
            if (value.isObject())
                items.append(readOne(value.toObject()));
            else
                json.reportUnreadable(key);
        }
        return items;
    };
    // A missing list stays unset, while an empty array gives an empty list.
    if (json.has("local"))
        read.legs = readList("local", &channel::record::read);
    if (json.has("remote"))
        read.parties = readList("remote", &callContact::record::read);
    return read;
}

// Searches from the end, so the last leg in conversation wins, as it does in readRecord. A leg
// without a status counts as Unknown. The pointer leads into legs and is valid only while the
// record lives and its list is unchanged.
const channel::record* call::record::upLeg() const
{
    if (!legs)
        return nullptr;
    const auto up = std::find_if(legs->crbegin(), legs->crend(), [](const channel::record& leg) {
        return leg.status.value_or(int(ChannelStatus::Unknown)) == ChannelStatus::Up;
    });
    return up == legs->crend() ? nullptr : &*up;
}

// The first leg that carries a program call id decides; -1 stands for none, whether the leg lacks
// the value or holds -1 itself.
int call::record::sipCallId() const
{
    for (const channel::record& leg : legs.value_or(QList<channel::record>())) {
        if (leg.sipCallId.value_or(-1) != -1)
            return *leg.sipCallId;
    }
    return -1;
}

QString call::record::dialogCallId() const
{
    for (const channel::record& leg : legs.value_or(QList<channel::record>())) {
        if (!leg.dialogCallId.value_or(QString()).isEmpty())
            return *leg.dialogCallId;
    }
    return {};
}

// The guid is passed in from this call, since read takes it as an argument and does not look for
// it in the JSON.
bool call::parseFromJSON(const QJsonObject& json)
{
    readRecord(record::read(m_callGuid, json));
    return true;
}

// Meant for a call just created: legs and parties are appended without matching, so a second
// reading would add the same rows again. Merging into a filled call is takeRecord's work. Apart
// from m_hold, which is overwritten each time, a value missing from the record leaves the member
// as it was.
void call::readRecord(const record& json)
{
    m_added = json.added.value_or(m_added);
    m_did = json.did.value_or(m_did);
    m_diversion = json.diversion.value_or(m_diversion);
    m_direction = json.direction.value_or(m_direction);
    m_duration = json.duration.value_or(m_duration);
    m_talktime = json.talktime.value_or(m_talktime);
    if (json.transcriptionId)
        takeTranscriptionId(*json.transcriptionId);
    m_hold = json.hold;
    m_holdDuration = json.holdDuration.value_or(m_holdDuration);
    m_recordingId = json.recordingId.value_or(m_recordingId);
    m_recordingDuration = json.recordingDuration.value_or(m_recordingDuration);
    m_atxferId = json.atxferId.value_or(m_atxferId);

    // The last leg in conversation becomes the active one; a record without
    // one leaves it as it was.
    QList<QSharedPointer<listItem>> legs;
    for (const channel::record& read : json.legs.value_or(QList<channel::record>())) {
        auto leg = QSharedPointer<channel>::create(m_context);
        leg->readRecord(read);
        legs.append(leg);
        if (leg->status() == ChannelStatus::Up)
            m_activeChannel = leg;
    }
    // The legs are collected first and inserted together, so the list grows in one step instead of
    // once per leg.
    m_channels.insert(m_channels.count(), legs);
    if (json.parties) {
        QList<QSharedPointer<listItem>> parties;
        for (const callContact::record& read : *json.parties) {
            auto party = QSharedPointer<callContact>::create(m_context);
            party->readRecord(read);
            parties.append(party);
        }
        m_callContacts.insert(m_callContacts.count(), parties);
        m_firstCallContact = m_callContacts.getAt(0).objectCast<callContact>();
    }

    refilterRingChannels();
    recordApplied();
    Q_EMIT dataChanged();
}

// Merges a record into a call that is already in use and returns whether something changed;
// dataChanged is emitted only then, and once for the whole record.
bool call::takeRecord(const record& json)
{
    // The values of a call freshly read from the record: what the record
    // lacks is the fresh call's default.
    bool changed = store(m_callGuid, json.guid);
    changed |= store(m_status, ContactStatus::Idle);
    changed |= store(m_added, json.added.value_or(QDateTime()));
    changed |= store(m_userId, QString());
    changed |= store(m_did, json.did.value_or(QString()));
    changed |= store(m_direction, json.direction.value_or(QString()));
    changed |= store(m_diversion, json.diversion.value_or(QString()));
    changed |= store(m_atxferId, json.atxferId.value_or(QString()));
    changed |= store(m_duration, json.duration.value_or(0));
    // The platform leaves the talk time out of the records it pushes on
    // hold, resume, DTMF or recording: the time counted here goes on.
    if (json.talktime)
        changed |= store(m_talktime, *json.talktime);
    changed |= store(m_archived, false);
    // A record without a transcript id, or with an empty one, leaves the known id in place.
    if (const QString transcriptId = json.transcriptionId.value_or(QString()); !transcriptId.isEmpty())
        changed |= takeTranscriptionId(transcriptId);
    changed |= store(m_hold, json.hold);
    changed |= store(m_holdDuration, json.holdDuration.value_or(0));
    m_control.snapshotMerged();
    changed |= store(m_recordingId, json.recordingId.value_or(QString()));
    changed |= store(m_recordingDuration, json.recordingDuration.value_or(0));

    // A record without legs counts as one with an empty list, so the known legs go. Parties are
    // treated differently below: a missing or empty list keeps them.
    changed |= takeLegs(json.legs.value_or(QList<channel::record>()));
    // The merged leg of the last one in conversation.
    const channel::record* up = json.upLeg();
    // Looked up after takeLegs, because a leg that has just joined is found only once it is in
    // m_channels. Without a leg in conversation the active channel is cleared, whereas readRecord
    // would keep it.
    const channelPointer active =
        up ? findChannel(up->id.value_or(QString()), up->sipCallId.value_or(-1)) : channelPointer();
    // Worked out before m_activeChannel is overwritten. Only the step from no active leg to one
    // counts; a change from one leg to another does not emit answered here.
    const bool firstAnswer = !m_activeChannel && active;
    changed |= store(m_activeChannel, active);
    if (json.parties && !json.parties->isEmpty())
        changed |= takeParties(*json.parties);

    // The platform still knows the call, so an earlier deprecated mark is taken back.
    setDeprecated(false);
    refilterRingChannels();
    if (m_isAncestor)
        requestCallTravel();
    recordApplied();
    if (changed)
        Q_EMIT dataChanged();
    if (firstAnswer)
        Q_EMIT answered(m_direction);
    return changed;
}

// Legs are matched by id, program call id or SIP Call-ID: a known leg takes
// the new values in place (views keep their row), a new leg joins, a leg the
// record no longer has goes.
bool call::takeLegs(const QList<channel::record>& legs)
{
    // Collects changes inside kept legs; the result of merge is combined with it at the end. merge
    // stands on the left of || there, so it runs in any case.
    bool changed = false;
    list::mergeSteps<channel, channel::record> steps;
    steps.find = [this](const channel::record& leg) {
        return findChannel(leg.id.value_or(QString()), leg.sipCallId.value_or(-1),
                           leg.dialogCallId.value_or(QString()));
    };
    steps.create = [this](const channel::record& leg) {
        auto fresh = QSharedPointer<channel>::create(m_context);
        fresh->readRecord(leg);
        return fresh;
    };
    steps.update = [&changed](channel& kept, const channel::record& leg) { changed |= kept.takeRecord(leg); };
    return m_channels.merge(legs, steps) || changed;
}

// Parties are matched by row, not by id. With 3 kept and 2 in the record, rows 0 and 1 take the
// new values and row 2 is removed; with 1 kept and 3 in the record, row 0 is updated and two join
// at the end.
bool call::takeParties(const QList<callContact::record>& parties)
{
    bool changed = false;
    QList<QSharedPointer<listItem>> joining;
    for (qsizetype row = 0; row < parties.size(); ++row) {
        // A row past the end of the list is expected to give a null pointer, which is how a new
        // party is told from a kept one.
        if (const auto kept = m_callContacts.getAt(int(row)).objectCast<callContact>()) {
            changed |= kept->takeRecord(parties.at(row));
            continue;
        }
        auto party = QSharedPointer<callContact>::create(m_context);
        party->readRecord(parties.at(row));
        joining.append(party);
    }
    if (m_callContacts.count() > parties.size()) {
        m_callContacts.removeRange(int(parties.size()), m_callContacts.count() - int(parties.size()));
        changed = true;
    }
    if (!joining.isEmpty()) {
        m_callContacts.insert(m_callContacts.count(), joining);
        changed = true;
    }
    // store stands first so that it runs even when changed is already true; otherwise
    // m_firstCallContact could go on pointing at a party that is no longer in row 0.
    return store(m_firstCallContact, m_callContacts.getAt(0).objectCast<callContact>()) || changed;
}

// Merges another call object, usually a parsed copy, and returns false without touching this one
// when updateSource yields no call. Unlike takeRecord it copies the talk time as it stands and
// emits dataChanged even if no value differs.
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

    // An empty transcript id or message list in the copy does not erase what this call has already
    // received.
    if (!source->m_transcriptionId.isEmpty())
        takeTranscriptionId(source->m_transcriptionId);
    if (source->m_transcriptionMessages && source->m_transcriptionMessages->count() > 0)
        transcriptionMessages()->replaceWith(source->m_transcriptionMessages.get());

    // Mutes are made on this machine; a snapshot never knows of them.
    m_microphoneMuted = m_microphoneMuted || source->m_microphoneMuted;
    m_speakersMuted = m_speakersMuted || source->m_speakersMuted;

    m_hold = source->m_hold;
    m_holdDuration = source->m_holdDuration;
    m_control.snapshotMerged();
    m_recordingId = source->m_recordingId;
    m_recordingDuration = source->m_recordingDuration;

    // Has to come before the active channel is looked up, since that search runs over the merged
    // legs.
    mergeChannels(*source);
    const bool firstAnswer = !m_activeChannel && source->m_activeChannel;
    // The merged channel of this call, never the copy's own object: the
    // copy is dropped after the merge.
    m_activeChannel = source->m_activeChannel
        ? findChannel(source->m_activeChannel->id(), source->m_activeChannel->sipCallId())
        : channelPointer();

    // A copy without parties leaves the known ones in place.
    if (source->m_callContacts.count() > 0)
        m_callContacts.replaceWith(source->m_callContacts);
    if (source->m_firstCallContact)
        m_firstCallContact = source->m_firstCallContact;

    refilterRingChannels();
    if (m_isAncestor)
        requestCallTravel();
    recordApplied();
    Q_EMIT dataChanged();
    if (firstAnswer)
        Q_EMIT answered(m_direction);
    return true;
}

// Channels are matched by id, program call id or SIP Call-ID: a known leg
// takes the new values in place (views keep their row), a new leg is taken
// over, a leg the snapshot no longer has goes.
void call::mergeChannels(const call& other)
{
    // Rows that do not cast to a channel are skipped, so the merge steps can use each pointer
    // without a test.
    QList<channelPointer> legs;
    for (int row = 0; row < other.m_channels.count(); ++row) {
        if (const channelPointer leg = other.m_channels.getAt(row).objectCast<channel>())
            legs.append(leg);
    }
    list::mergeSteps<channel, channelPointer> steps;
    steps.find = [this](const channelPointer& leg) {
        return findChannel(leg->id(), leg->sipCallId(), leg->dialogCallId());
    };
    // The copy's own leg object joins this call's list; no second object is made for it.
    steps.create = [](const channelPointer& leg) { return leg; };
    steps.update = [](channel& kept, const channelPointer& leg) { kept.update(leg); };
    m_channels.merge(legs, steps);
}

// Turns a parsed call into the kept one, once: a second call returns at the flag. The flag is set
// before the rest because takeTranscriptionId, recordApplied and the merges test it to decide
// whether this call may fetch and count.
void call::connectSignals()
{
    if (m_isAncestor)
        return;
    m_isAncestor = true;
    m_control.followSoftphone();
    // A record read before adoption has set m_counting but could not start the counter, so it
    // starts here.
    if (m_counting)
        startTicking();
    m_behaviours.adopt();
    Q_EMIT dataChanged();
    requestHistory();
    requestCallTravel();
    if (!m_transcriptionId.isEmpty())
        requestTranscription();
}

// Comes at the end of readRecord, takeRecord and update. m_counting is set even on a call not yet
// adopted, so that connectSignals knows it has to start the counter.
void call::recordApplied()
{
    m_counting = true;
    if (m_isAncestor)
        startTicking();
    handleTones();
}

// Only an adopted call counts. Counting goes on through snapshots, on the
// shared second so that every counter on screen moves in one frame; it
// counts the whole seconds of the clock since counting began, not the ticks,
// which rest while the window is hidden.
void call::startTicking()
{
    secondTick* second = m_context->time()->second();
    // Each merge arrives here again. Returning early keeps m_countedTo; setting it to the present
    // once more would lose the part of a second already elapsed.
    if (second->isListening(this))
        return;
    m_countedTo = m_context->time()->now();
    second->listen(this, [this] { updateTimes(); });
}

// One change for the counters together.
void call::updateTimes()
{
    // Rounds to the nearest second: 1400 ms gives 1900 / 1000 = 1, 1600 ms gives 2, and 300 ms
    // gives 0 and waits for the next tick. A clock set back by two seconds or more gives a
    // negative number, which is ignored too.
    const qint64 seconds = (m_countedTo.msecsTo(m_context->time()->now()) + 500) / 1000;
    if (seconds <= 0)
        return;
    // Moves on by the seconds counted, not to the present, so the remainder carries over. After
    // 1400 ms one second is counted and 400 ms are left for the next tick, which keeps rounding
    // from adding up over a long call.
    m_countedTo = m_countedTo.addSecs(seconds);
    const int counted = int(seconds);
    // The duration runs in any case, the talk time only while the active leg is in conversation,
    // the recording time only while there is a recording id.
    if (m_activeChannel && m_activeChannel->status() == ChannelStatus::Up)
        m_talktime += counted;
    m_duration += counted;
    if (!m_recordingId.isEmpty())
        m_recordingDuration += counted;
    Q_EMIT dataChanged();
}

// Returns whether the id is new. An equal id stops here, which keeps repeated snapshots from
// fetching the same transcription again.
bool call::takeTranscriptionId(const QString& value)
{
    if (value == m_transcriptionId)
        return false;
    m_transcriptionId = value;
    // Copies parsed only to be merged stay quiet; the kept call fetches
    // once per transcript id.
    if (m_isAncestor && !value.isEmpty())
        requestTranscription();
    return true;
}

// ---------------------------------------------------------------------------
// Properties

void call::setCallGuid(const QString& value)
{
    // dataChanged does not say which property changed, so listeners have to read again; the
    // setters that follow return on an equal value to spare them that.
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
    refilterRingChannels();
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

// Changes only the flag on display, whereas setHold goes to m_control.
void call::showHold(bool value)
{
    if (m_hold == value)
        return;
    m_hold = value;
    Q_EMIT dataChanged();
}

// A moved call may be answered here even when it is outgoing, so the filter has to run again. No
// dataChanged is emitted.
void call::setMovedToDevice(bool value)
{
    m_movedToDevice = value;
    refilterRingChannels();
}

// Emits without comparing, so asking for the same entry twice gives two notices.
void call::showUserDetailsOf(const QSharedPointer<zuv::directoryEntry>& entry)
{
    m_userToShow = entry;
    m_showUserDetails = true;
    Q_EMIT dataChanged();
}

listProxy* call::ringChannels()
{
    if (!m_ringChannels) {
        // Made at the first reading. The filter captures this, which holds because the proxy
        // belongs to the call and does not outlive it.
        m_ringChannels = std::make_unique<listProxy>(this);
        m_ringChannels->setSourceModel(channels());
        m_ringChannels->setFilterFunction([this](int row) { return acceptsRingChannel(row); });
    }
    return m_ringChannels.get();
}

// The filter also depends on the direction and on m_movedToDevice, which are not part of the
// source rows, so the proxy cannot notice their change by itself. Nothing is needed while no proxy
// has been made.
void call::refilterRingChannels()
{
    if (m_ringChannels)
        m_ringChannels->invalidate();
}

zuv::list* call::history()
{
    return listMadeOnce(m_history, this);
}

// Reads the count without making the list; going through history() would create an empty one just
// to answer 0.
int call::historyCount() const
{
    return m_history ? m_history->count() : 0;
}

zuv::list* call::callTravel()
{
    return listMadeOnce(m_callTravel, this);
}

int call::callTravelCount() const
{
    return m_callTravel ? m_callTravel->count() : 0;
}

zuv::list* call::transcriptionMessages()
{
    return listMadeOnce(m_transcriptionMessages, this);
}

// Emits answered for any change of the leg, clearing it included, while takeRecord and update emit
// it only when the first leg appears.
void call::setActiveChannel(const channelPointer& value)
{
    if (m_activeChannel == value)
        return;
    m_activeChannel = value;
    Q_EMIT answered(m_direction);
    Q_EMIT dataChanged();
}

// Stores the id and nothing more: no signal and no fetch, unlike takeTranscriptionId.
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

// Turns false once no leg rings for the user any longer. An outgoing call moved to this device is
// not incoming either, though its leg can be answered.
bool call::isIncoming() const
{
    return isInbound() && hasAnswerableRingingChannel();
}

bool call::onPhoneDevices(const QStringList& deviceIds) const
{
    for (const QSharedPointer<listItem>& item : m_channels.items()) {
        const auto* leg = qobject_cast<const channel*>(item.data());
        if (leg && leg->phoneDevice() && deviceIds.contains(leg->phoneDevice()->id()))
            return true;
    }
    return false;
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
    // The first match in list order wins. row is optional; when given, it receives the index
    // found, or -1 when no call matches.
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
    // Without a leg the empty ids and -1 are passed on, which findChannel treats as no key, so
    // only the guid, sipCallId and number can still match.
    return matches(guid, number, leg ? leg->id() : QString(), leg ? leg->sipCallId() : -1, sipCallId,
                   leg ? leg->dialogCallId() : QString());
}

bool call::matches(const QString& guid, const QString& number, const QString& legId, int legSipCallId,
                   int sipCallId, const QString& legDialogCallId) const
{
    // Two calls that both lack a guid must not count as the same one, hence the test for empty.
    if (!m_callGuid.isEmpty() && m_callGuid == guid)
        return true;
    if (findChannel(legId, legSipCallId, legDialogCallId))
        return true;
    // The parameter hides the method of the same name, so this-> is needed. Here -1 means no id
    // and must not match another -1.
    const int own = this->sipCallId();
    if (own != -1 && own == sipCallId)
        return true;
    // The weakest key comes last: a number can belong to several calls, and only the first party
    // is compared.
    return m_firstCallContact && !number.isEmpty() && m_firstCallContact->number() == number;
}

QSharedPointer<call> call::findByTranscriptionId(const zuv::list& calls, const QString& transcriptionId)
{
    for (int index = 0; index < calls.count(); ++index) {
        const QSharedPointer<call> candidate = calls.getAt(index).objectCast<call>();
        // An empty id would match the first call without a transcription, so callers need to pass
        // a real one.
        if (candidate && candidate->m_transcriptionId == transcriptionId)
            return candidate;
    }
    return {};
}

// One matching key is enough, and empty strings and -1 are left out so that two legs lacking a
// value do not match. Rows are tried in order: if row 0 matches by program call id and row 1 by
// channel id, row 0 is returned.
call::channelPointer call::findChannel(const QString& channelId, int sipCallId, const QString& dialogCallId) const
{
    for (int row = 0; row < m_channels.count(); ++row) {
        const channelPointer leg = m_channels.getAt(row).objectCast<channel>();
        if (!leg)
            continue;
        if ((!channelId.isEmpty() && leg->id() == channelId) || (sipCallId != -1 && leg->sipCallId() == sipCallId)
            || (!dialogCallId.isEmpty() && leg->dialogCallId() == dialogCallId))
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

// Asks less than hasAnswerableRingingChannel: a leg that rings on another device and cannot be
// answered from here counts as well.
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
    // A row that is no channel gives null and is refused before its status is read.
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

// A ringing leg on the selected device wins at once, then the first leg with answer() set, then
// the first ringing one. With A not answerable, B answerable and C on the selected device the
// result is C; with no device selected it is B; with A alone it is A.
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
        // Without the test for empty, a leg that has no device would match when no device is
        // selected.
        if (!selectedDevice.isEmpty() && leg->phoneDeviceId() == selectedDevice)
            return leg;
        if (!first)
            first = leg;
        if (!answerable && leg->answer())
            answerable = leg;
    }
    return answerable ? answerable : first;
}

void call::softphoneLegBound(int sipCallId)
{
    m_control.softphoneLegBound(sipCallId);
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
    // The name already falls back to the number inside displayContactName. The second fallback
    // serves a directory entry whose full name is empty.
    const QString name = contactName();
    return name.isEmpty() ? contactNumber() : name;
}

QString call::contactAvatar() const
{
    const QSharedPointer<directoryEntry> entry = m_firstCallContact ? m_firstCallContact->contact() : nullptr;
    if (!entry)
        return {};
    // A cached picture is preferred; otherwise an address is built from the entry's id and avatar
    // id. The result is empty when there is no entry, no avatar id or no valid address.
    if (const QString cached = entry->avatarCacheUrl(); !cached.isEmpty())
        return cached;
    const QString avatarId = entry->avatarId();
    if (avatarId.isEmpty())
        return {};
    const QUrl url = apiUrl::build(
        {QStringLiteral("user"), entry->baseId(), QStringLiteral("avatar"), avatarId,
         QStringLiteral("image")});
    // Fully encoded, so that special characters in an id stay escaped in the string.
    return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
}

QString call::callContactName(const zuv::callContact* contact) const
{
    // A name with this prefix is shown as it stands, even when a directory entry exists that would
    // otherwise take precedence.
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
    // The directory entry decides even if its full name is empty; the party's own name and then
    // its number are used only without an entry.
    if (const QSharedPointer<directoryEntry> entry = contact->contact())
        return entry->fullName();
    return contact->name().isEmpty() ? contact->number() : contact->name();
}

QString call::conferenceExtraName() const
{
    QStringList names;
    // Starts at row 1 because row 0 is the party contactName shows. Parties A, B and C give B and
    // C on separate lines; a single party gives an empty text.
    for (int row = 1; row < m_callContacts.count(); ++row)
        names.append(callContactNameOrNumber(m_callContacts.getAt(row).objectCast<callContact>().data()));
    return names.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------------------
// Forwarded to the helpers

void call::setHold(bool value)
{
    // m_hold is not touched here; the displayed flag changes through showHold or with the next
    // merged record.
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
    // Called by recordApplied too, so it runs after each record read or merged.
    m_behaviours.handleTones();
}

void call::requestHistory()
{
    m_fetcher.requestHistory();
}

void call::requestCallTravel()
{
    // Requested at adoption and again with each merge into an adopted call, whereas the history is
    // requested by connectSignals only.
    m_fetcher.requestCallTravel();
}

void call::requestTranscription()
{
    // Runs at adoption if an id is known by then, and later whenever takeTranscriptionId accepts a
    // new one that is not empty.
    m_fetcher.requestTranscription();
}

} // namespace zuv
