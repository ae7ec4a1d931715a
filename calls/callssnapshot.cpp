/*
 * Keeps the call list in step with the platform's snapshots, where a call that is missing from a
 * snapshot has ended. Softphone calls are the exception: they enter through addSoftphoneCall() and
 * stay until a snapshot has listed them once or forgetSoftphoneCall() takes them out. Calls that
 * join either way run through the same steps, which restore what an earlier call of the same GUID
 * had done, connect signals, announce the call and apply the user's trigger for opening details.
 * Softphone legs of ended calls are hung up after a short grace, and transcription events are
 * matched to calls by transcript id.
 */
#include "calls/callssnapshot.h"

#include "backend/websocket.h"
#include "base/list.h"
#include "base/logger.h"
#include "base/timesource.h"
#include "calls/call.h"
#include "calls/callindex.h"
#include "calls/callscontext.h"
#include "calls/channel.h"
#include "calls/transcriptionmessage.h"
#include "settings/user.h"
#include "sip/sip.h"

#include <QJsonDocument>

#include <utility>

namespace zuv {

namespace {

// How many ended calls are remembered for the once-per-call rule.
constexpr int rememberedEndedCalls = 500;
// How long a softphone leg of a call the platform ended may wait for the far
// end's BYE before it is hung up here.
constexpr int endedLegGraceMs = 3000;

// The program call ids of the call's softphone legs.
QList<int> softphoneLegs(const zuv::call& item)
{
    QList<int> ids;
    for (const QSharedPointer<listItem>& entry : item.legs().items()) {
        const auto* leg = qobject_cast<const channel*>(entry.data());
        if (leg && leg->isSipChannel())
            ids.append(leg->sipCallId());
    }
    return ids;
}

} // namespace

callsSnapshot::callsSnapshot(const callsContext& context, list& callList, websocket* events,
                             const QString& logModule, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_calls(callList)
    , m_logModule(logModule)
{
    if (!events)
        return;
    connect(events, &websocket::transcriptionSegmentAdded, this, &callsSnapshot::segmentAdded);
    connect(events, &websocket::transcriptionStarted, this, &callsSnapshot::transcriptionStarted);
    connect(events, &websocket::transcriptionStopped, this, &callsSnapshot::transcriptionsChanged);
    // Queued, so the list is not changed while the websocket is still emitting.
    connect(events, &websocket::userCallsEvent, this, &callsSnapshot::merge, Qt::QueuedConnection);
}

void callsSnapshot::merge(const QJsonObject& object)
{
    if (logger::instance()->logWebsocketCallsEvents())
        logger::instance()->info(m_logModule, QStringLiteral("websocket event"),
                                 QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    // A message without "calls" reads as an empty snapshot, so only the calls still in m_unlisted
    // are kept.
    const QJsonObject records = object.value(QStringLiteral("calls")).toObject();
    QList<zuv::call::record> read;
    read.reserve(records.size());
    for (auto it = records.begin(); it != records.end(); ++it)
        read.append(zuv::call::record::read(it.key(), it.value().toObject()));

    m_unlisted.removeIf([](const QWeakPointer<zuv::call>& weak) { return weak.isNull(); });
    callIndex index(&m_calls);
    // Carries the row from find to update, which refreshes the index there. This holds only if the
    // merge updates a found call before it looks for the next record.
    int foundRow = -1;
    list::mergeSteps<zuv::call, zuv::call::record> steps;
    // By GUID, by the leg in conversation, by the SIP call's Call-ID (a
    // direct SIP call has no ids of the platform's), or by the softphone's
    // call id.
    steps.find = [&index, &foundRow](const zuv::call::record& record) {
        // A record without a leg in conversation searches with an empty id and -1, which stand for
        // none.
        const channel::record* up = record.upLeg();
        return index.find(record.guid, up ? up->id.value_or(QString()) : QString(),
                          up ? up->sipCallId.value_or(-1) : -1, record.dialogCallId(), record.sipCallId(),
                          &foundRow);
    };
    steps.create = [this](const zuv::call::record& record) {
        auto fresh = callPointer::create(&m_context);
        // Connected before the record is read, so an announcement made during reading is not
        // missed.
        connect(fresh.data(), &zuv::call::incomingAnnounced, this, &callsSnapshot::newIncomingCall);
        fresh->setCallGuid(record.guid);
        fresh->readRecord(record);
        return fresh;
    };
    steps.update = [this, &index, &foundRow](zuv::call& kept, const zuv::call::record& record) {
        kept.takeRecord(record);
        // The record may have brought the call new ids, and later lookups in this merge must find
        // it by them.
        index.refresh(foundRow);
        listed(kept);
    };
    steps.joined = [this](const callPointer& item, const zuv::call::record&) {
        // The same steps as in adopt(), except that the merge itself has put the call in the list.
        // Earlier state is restored before signals are connected, and listed() comes last because
        // it announces an incoming call.
        carryOver(item);
        item->connectSignals();
        Q_EMIT callAdopted(item.data());
        applyShowInteractionsTrigger(item);
        listed(*item);
    };
    // Softphone calls no snapshot has listed yet stay; a listed call that
    // went takes its softphone legs along.
    QList<int> endedLegs;
    steps.keepUnlisted = [this, &endedLegs](const zuv::call& item) {
        if (unlistedRow(item) >= 0)
            return true;
        // Collected now, while the call and its legs still exist; the hangup waits until the merge
        // is done.
        endedLegs += softphoneLegs(item);
        return false;
    };
    // The steps refer to local variables of this function, so they must not be kept beyond this
    // call.
    m_calls.merge(read, steps);
    hangUpSoftphoneLegs(endedLegs);
    Q_EMIT transcriptionsChanged();
}

// The platform ended the call, but the engine may not know: a CANCEL that
// matched no INVITE leaves it ringing, and a ringing call holds a slot and
// turns the same caller away.
void callsSnapshot::hangUpSoftphoneLegs(const QList<int>& sipCallIds)
{
    zuv::sip* engine = m_context.softphone();
    if (sipCallIds.isEmpty() || !engine)
        return;
    // True is stored and the old value returned, so the engine's signals are connected on the
    // first pass only; a lambda could not use Qt::UniqueConnection to prevent doubles.
    if (!std::exchange(m_followsSoftphoneCalls, true)) {
        connect(engine, &sip::callHangup, this, [this](int id) { softphoneCallGone(id); });
        // A new call under the same id also clears the mark, as the old grace would otherwise hang
        // up the new call.
        connect(engine, &sip::callIncoming, this, [this](int id) { softphoneCallGone(id); });
        connect(engine, &sip::callInitialized, this, [this](int id) { softphoneCallGone(id); });
    }
    for (int sipCallId : sipCallIds)
        m_endingLegs.insert(sipCallId);
    // Each batch gets its own timer, so a later snapshot does not extend the grace of an earlier
    // one. If legs 4 and 5 are marked and 5 ends within the 3000 ms, only 4 is hung up.
    std::unique_ptr<timer> grace = m_context.time()->createTimer();
    const timer* graceTimer = grace.get();
    grace->setSingleShot(true);
    // Queued, because hangUpNow() destroys this timer, which must not happen while it is emitting.
    // The raw pointer serves only to find the timer in m_graces, its owner.
    connect(grace.get(), &timer::timeout, this,
            [this, sipCallIds, graceTimer] { hangUpNow(sipCallIds, graceTimer); }, Qt::QueuedConnection);
    grace->start(endedLegGraceMs);
    m_graces.push_back(std::move(grace));
}

void callsSnapshot::softphoneCallGone(int sipCallId)
{
    m_endingLegs.remove(sipCallId);
}

void callsSnapshot::hangUpNow(const QList<int>& sipCallIds, const timer* grace)
{
    std::erase_if(m_graces, [grace](const std::unique_ptr<timer>& item) { return item.get() == grace; });
    zuv::sip* engine = m_context.softphone();
    for (int sipCallId : sipCallIds) {
        // The removal fails for a leg that has gone meanwhile or that another grace has handled.
        // It is tested first, so the mark is cleared even without an engine.
        if (!m_endingLegs.remove(sipCallId) || !engine)
            continue;
        logger::instance()->info(m_logModule, QStringLiteral("the platform ended the call of a softphone leg"),
                                 QStringLiteral("sip call id: ") + QString::number(sipCallId));
        engine->hangup(sipCallId);
    }
}

void callsSnapshot::listed(zuv::call& item)
{
    // From here on the call lives by the snapshots: the next one that lacks it ends it.
    if (const qsizetype row = unlistedRow(item); row >= 0)
        m_unlisted.removeAt(row);
    item.notifyIncoming();
}

qsizetype callsSnapshot::unlistedRow(const zuv::call& item) const
{
    for (qsizetype row = 0; row < m_unlisted.size(); ++row) {
        // An entry whose call is gone yields null, which never equals the address of an existing
        // item.
        if (m_unlisted.at(row).toStrongRef().data() == &item)
            return row;
    }
    return -1;
}

void callsSnapshot::addSoftphoneCall(const callPointer& item)
{
    if (!item)
        return;
    // Noted before adopt(), so the call already counts as unlisted when callAdopted is received.
    m_unlisted.append(item.toWeakRef());
    adopt(item);
}

void callsSnapshot::adopt(const callPointer& item)
{
    connect(item.data(), &zuv::call::incomingAnnounced, this, &callsSnapshot::newIncomingCall,
            Qt::UniqueConnection);
    // In the list before the signals go out, so receivers can find the call there.
    m_calls.append(item);
    carryOver(item);
    item->connectSignals();
    Q_EMIT callAdopted(item.data());
    applyShowInteractionsTrigger(item);
}

void callsSnapshot::carryOver(const callPointer& item)
{
    const auto found = m_ended.constFind(item->callGuid());
    // A call without a GUID has nothing to look up; for a returning one, the automations that
    // already ran are handed back.
    if (!item->callGuid().isEmpty() && found != m_ended.constEnd())
        item->resumeFrom(*found);
    connect(item.data(), &zuv::call::ended, this, &callsSnapshot::remember, Qt::UniqueConnection);
}

void callsSnapshot::remember(const QString& guid, const QSet<QString>& ranAutomations)
{
    if (guid.isEmpty())
        return;
    // A GUID that ends again keeps its old place in the order, and its automations are added to
    // those already known.
    if (!m_ended.contains(guid))
        m_endedOrder.append(guid);
    m_ended[guid] += ranAutomations;
    // The order list decides who goes: with a limit of 500, the 501st GUID pushes out the first.
    while (m_endedOrder.size() > rememberedEndedCalls)
        m_ended.remove(m_endedOrder.takeFirst());
}

void callsSnapshot::forgetSoftphoneCall(const callPointer& item)
{
    if (!item)
        return;
    // Both places must let go of the call; a leftover entry would count as unlisted for as long as
    // the call exists.
    m_unlisted.removeAll(item.toWeakRef());
    for (int row = 0; row < m_calls.count(); ++row) {
        if (m_calls.getAt(row) == item) {
            m_calls.remove(row);
            return;
        }
    }
}

callsSnapshot::callPointer callsSnapshot::callAt(int row) const
{
    return m_calls.getAt(row).objectCast<zuv::call>();
}

callsSnapshot::callPointer callsSnapshot::findByGuid(const QString& guid) const
{
    // An empty GUID would match the first call that has none, such as a direct SIP call.
    if (guid.isEmpty())
        return nullptr;
    for (int row = 0; row < m_calls.count(); ++row) {
        const callPointer item = callAt(row);
        if (item && item->callGuid() == guid)
            return item;
    }
    return nullptr;
}

void callsSnapshot::applyShowInteractionsTrigger(const callPointer& item)
{
    // Per trigger: the direction it asks for (empty: either) and whether it
    // waits for the answer.
    struct rule
    {
        QString direction;
        bool whenAnswered;
    };
    static const QHash<QString, rule> rules{
        {QStringLiteral("inout"), {QString(), false}},
        {QStringLiteral("in"), {QStringLiteral("IN"), false}},
        {QStringLiteral("out"), {QStringLiteral("OUT"), false}},
        {QStringLiteral("inoutAnswered"), {QString(), true}},
        {QStringLiteral("inAnswered"), {QStringLiteral("IN"), true}},
        {QStringLiteral("outAnswered"), {QStringLiteral("OUT"), true}},
    };
    const zuvPref::user* shared = m_context.sharedPreferences();
    if (!shared)
        return;
    const QString trigger = shared->showInteractionsTrigger();
    const auto found = rules.constFind(trigger);
    // Remembered per call and trigger name, so each trigger applies once to a call, but a changed
    // preference can still apply to it.
    if (found == rules.constEnd() || m_appliedTriggers.value(item.data()).contains(trigger))
        return;
    // For "in" and a call with direction "OUT" this returns without marking the trigger as
    // applied. Triggers that wait for the answer compare the direction when it comes.
    if (!found->whenAnswered && !found->direction.isEmpty() && item->direction() != found->direction)
        return;
    // The map is keyed by address, and a later call may be created at the same one; its triggers
    // must not count as applied. The key is only compared, not dereferenced.
    if (!m_appliedTriggers.contains(item.data()))
        connect(item.data(), &QObject::destroyed, this, [this, key = item.data()] { m_appliedTriggers.remove(key); });
    // Marked before the signal, so a receiver that leads back here does not open the details
    // twice.
    m_appliedTriggers[item.data()].insert(trigger);
    if (found->whenAnswered)
        openWhenAnswered(item, found->direction);
    else
        Q_EMIT callDetailsRequested(item.data());
}

void callsSnapshot::openWhenAnswered(const callPointer& item, const QString& direction)
{
    // Used up by the first answer, whatever its direction.
    const QWeakPointer<zuv::call> weak = item.toWeakRef();
    // The handler holds the call weakly, since a strong pointer stored in the call's own
    // connection would keep it alive. With "inAnswered", an answer reported as "OUT" opens nothing
    // and still uses up the connection.
    connect(
        item.data(), &zuv::call::answered, this,
        [this, weak, direction](const QString& answeredDirection) {
            const callPointer strong = weak.toStrongRef();
            if (strong && (direction.isEmpty() || answeredDirection == direction))
                Q_EMIT callDetailsRequested(strong.data());
        },
        Qt::SingleShotConnection);
}

void callsSnapshot::segmentAdded(const QJsonObject& payload)
{
    auto message = QSharedPointer<transcriptionMessage>::create();
    message->parseFromJSON(payload);
    // Without its transcript it would match every call that has none.
    if (message->transcriptId().isEmpty()) {
        logger::instance()->warning(m_logModule, QStringLiteral("transcription segment without transcript id dropped"),
                                    QString());
        return;
    }
    // A segment finds its call only after transcriptionStarted() or a record has given the call
    // this transcript id; otherwise it is dropped.
    if (const callPointer item = zuv::call::findByTranscriptionId(m_calls, message->transcriptId()))
        item->transcriptionMessages()->append(message);
}

void callsSnapshot::transcriptionStarted(const QJsonObject& payload)
{
    const QJsonValue meta = payload.value(QStringLiteral("meta"));
    if (!meta.isUndefined() && payload.contains(QStringLiteral("transcript_id"))) {
        // Going through QVariant accepts a number as well as a string, so 17 and "17" give the
        // same id. If "meta" is no object, the id is empty and findByGuid() returns null.
        const QString callGuid = meta.toObject().value(QStringLiteral("call_id")).toVariant().toString();
        if (const callPointer item = findByGuid(callGuid))
            item->setTranscriptionId(payload.value(QStringLiteral("transcript_id")).toVariant().toString());
    }
    // Sent even when no call matched.
    Q_EMIT transcriptionsChanged();
}

} // namespace zuv
