/*
 * Plays the platform's side of telephone calls: it keeps one JSON record per user and call guid,
 * lets HTTP requests and test scripts change it, and pushes the result to that user. A channel
 * request finds its user by bearer token and edits a copy of the record, which is kept only if no
 * check refuses it. Saving goes through store(), which ends a call left without local legs and
 * notes when a call was first answered. pushSnapshot() must follow, because it sends the new call
 * list and then reports the calls that ended. Script entry points such as putCall() and endCall()
 * take the same path but name the user themselves.
 */
#include "tests/fakeplatform/callroutes.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace {

using answer = fakePlatform::answer;

// The channel states the call routes set.
constexpr int ringState = 5;
// Both values are positions in the list in stateText(), so 5 reads "Ring" and 6 reads "Up".
constexpr int upState = 6;

// Success carries an empty JSON object; the client learns the new call state from the pushed
// snapshot, not from this answer.
answer done()
{
    return answer::json(200, QJsonDocument(QJsonObject()));
}

// The position in the list is the state number, so the order of the names must not change. A
// number outside the list, such as the -1 of an unset state, gives "Unknown".
QString stateText(int state)
{
    static const QStringList names{"Down", "Rsrvd", "OffHook", "Dialing", "Ringing", "Ring",
                                   "Up",   "Busy",  "Dialing Offhook", "Pre-ring", "Unknown"};
    return names.value(state, QStringLiteral("Unknown"));
}

// Sets number and text together so that they cannot disagree. The channel must be a valid index
// into "local".
void setState(QJsonObject& call, qsizetype channel, int state)
{
    // Qt's JSON getters return copies, so the leg has to be written back into the array and the
    // array back into the call.
    QJsonArray local = call["local"].toArray();
    QJsonObject leg = local[channel].toObject();
    leg["state"] = state;
    leg["state_text"] = stateText(state);
    local[channel] = leg;
    call["local"] = local;
}

// A leg without a numeric state gives -1, which equals neither ringState nor upState, so checks
// for either refuse it.
int stateOf(const QJsonObject& call, qsizetype channel)
{
    return call["local"][channel]["state"].toInt(-1);
}

// May leave "local" empty. That is how a call ends: store() drops a record that has no legs.
void removeChannel(QJsonObject& call, qsizetype channel)
{
    QJsonArray local = call["local"].toArray();
    local.removeAt(channel);
    call["local"] = local;
}

// Operations that need a leg in conversation refuse any other.
std::optional<answer> needsUp(const QJsonObject& call, qsizetype channel)
{
    if (stateOf(call, channel) != upState)
        return answer::error(409, QStringLiteral("channel is not up"));
    return std::nullopt;
}

// The leg leaves the call, as after a transfer.
std::optional<answer> leave(QJsonObject& call, qsizetype channel, const fakeRequest&)
{
    if (std::optional<answer> refusal = needsUp(call, channel))
        return refusal;
    removeChannel(call, channel);
    return std::nullopt;
}

// The user talks on one leg; the legs ringing on other devices stop.
void talkOn(QJsonObject& call, qsizetype channel)
{
    // The leg is copied out before "local" is replaced, since the replacement discards the array
    // it comes from.
    const QJsonObject leg = call["local"][channel].toObject();
    call["local"] = QJsonArray{leg};
    // The kept leg is now the only one, so its index is 0 whatever the channel index was before.
    setState(call, 0, upState);
}

// Only a ringing leg can be answered. With legs ringing on two devices, answering one removes the
// other from the record.
std::optional<answer> answerChannel(QJsonObject& call, qsizetype channel, const fakeRequest&)
{
    if (stateOf(call, channel) != ringState)
        return answer::error(409, QStringLiteral("channel is not ringing"));
    talkOn(call, channel);
    return std::nullopt;
}

// Works in any leg state, so it also rejects a ringing call. Other legs stay, and the call ends
// only when the last one goes.
std::optional<answer> hangUp(QJsonObject& call, qsizetype channel, const fakeRequest&)
{
    removeChannel(call, channel);
    return std::nullopt;
}

// The presence of the "hold" key is the hold state. Asking for the state the call already has is a
// conflict: hold on a call with the key gives 409, as does resume on one without it.
std::optional<answer> setHold(QJsonObject& call, bool hold)
{
    if (call.contains("hold") == hold)
        return answer::error(409, hold ? QStringLiteral("already on hold") : QStringLiteral("not on hold"));
    if (hold)
        call["hold"] = QJsonObject{{"duration", 0}};
    else
        call.remove("hold");
    return std::nullopt;
}

std::optional<answer> hold(QJsonObject& call, qsizetype, const fakeRequest&)
{
    return setHold(call, true);
}

std::optional<answer> resume(QJsonObject& call, qsizetype, const fakeRequest&)
{
    return setHold(call, false);
}

// A missing number (400) is reported before a leg that is not up (409, from leave()).
std::optional<answer> blindTransfer(QJsonObject& call, qsizetype channel, const fakeRequest& request)
{
    if (request.formValue("exten").isEmpty())
        return answer::error(400, QStringLiteral("exten missing"));
    return leave(call, channel, request);
}

// Only the consultation is forgotten; the user's leg and the original call stay as they are.
std::optional<answer> cancelAttendedTransfer(QJsonObject& call, qsizetype, const fakeRequest&)
{
    if (!call.contains("atxfer"))
        return answer::error(409, QStringLiteral("no attended transfer"));
    call.remove("atxfer");
    return std::nullopt;
}

// The user's leg leaves the call, so with a single leg store() then ends the call for this user.
std::optional<answer> completeAttendedTransfer(QJsonObject& call, qsizetype channel, const fakeRequest&)
{
    if (!call.contains("atxfer"))
        return answer::error(409, QStringLiteral("no attended transfer"));
    removeChannel(call, channel);
    return std::nullopt;
}

// Nothing in the record changes; the tone is only checked. The digit must be exactly one
// character, so "12" or a lower-case "a" gives 400.
std::optional<answer> playDtmf(QJsonObject& call, qsizetype channel, const fakeRequest& request)
{
    static const QRegularExpression key(QStringLiteral("^[0-9*#A-D]$"));
    if (!key.match(request.formValue("digit")).hasMatch())
        return answer::error(400, QStringLiteral("digit must be one of 0-9, *, #, A-D"));
    return needsUp(call, channel);
}

} // namespace

// userOf turns a bearer token into the user name that keys the calls; fixture supplies the stored
// transcript file.
callRoutes::callRoutes(std::function<QString(const QString&)> userOf, fixtureFunction fixture, QObject* parent)
    : QObject(parent)
    , m_userOf(std::move(userOf))
    , m_fixture(std::move(fixture))
{
}

// Registers the handlers under their route names. They capture this object, so it must live as
// long as the table is used.
void callRoutes::addHandlers(handlerTable& handlers)
{
    // Wraps member functions in the channelChange signature, so changes that need nextId() can
    // stand in the same table as the free functions.
    const auto withIds = [this](auto change) {
        return [this, change](QJsonObject& call, qsizetype channel, const fakeRequest& request) {
            return (this->*change)(call, channel, request);
        };
    };
    const QList<QPair<QString, channelChange>> channelChanges{
        {"channelAnswer", answerChannel},
        {"channelHangup", hangUp},
        {"channelHold", hold},
        {"channelUnhold", resume},
        {"channelTransfer", blindTransfer},
        {"channelAttendedTransfer", withIds(&callRoutes::startAttendedTransfer)},
        {"channelCompleteTransfer", completeAttendedTransfer},
        {"channelCancelTransfer", cancelAttendedTransfer},
        {"channelWaitOn", leave},
        {"channelRecord", withIds(&callRoutes::startRecording)},
        {"channelDtmf", playDtmf},
        {"channelMove", withIds(&callRoutes::moveToDevice)},
    };
    // The change is captured by value because the list is gone once this function returns.
    for (const auto& [name, change] : channelChanges)
        handlers.insert(name, [this, change](const fakeRequest& request) { return onChannel(request, change); });
    handlers.insert("userCalls", [this](const fakeRequest& request) { return userCalls(request); });
    handlers.insert("channelJoin", [this](const fakeRequest& request) { return twoCalls(request, false); });
    handlers.insert("channelMerge", [this](const fakeRequest& request) { return twoCalls(request, true); });
    handlers.insert("recordingStop", [this](const fakeRequest& request) { return stopRecording(request); });
    handlers.insert("accountCall", [this](const fakeRequest& request) { return dial(request); });
    handlers.insert("transcript", [this](const fakeRequest& request) { return transcript(request); });
    handlers.insert("transcriptRemove", [this](const fakeRequest& request) { return removeTranscript(request); });
}

// All checks come before nextId(), so a refused request uses up no serial number and the ids in a
// test stay predictable.
std::optional<fakePlatform::answer> callRoutes::startAttendedTransfer(QJsonObject& call, qsizetype channel,
                                                                      const fakeRequest& request)
{
    const QString exten = request.formValue("exten");
    if (exten.isEmpty())
        return answer::error(400, QStringLiteral("exten missing"));
    if (call.contains("atxfer"))
        return answer::error(409, QStringLiteral("attended transfer running"));
    if (std::optional<answer> refusal = needsUp(call, channel))
        return refusal;
    call["atxfer"] = QJsonObject{{"id", nextId("atx")}, {"exten", exten}};
    return std::nullopt;
}

// The id made here is what stopRecording() later looks for; the "recording" key itself marks the
// call as being recorded.
std::optional<fakePlatform::answer> callRoutes::startRecording(QJsonObject& call, qsizetype channel,
                                                               const fakeRequest&)
{
    if (call.contains("recording"))
        return answer::error(409, QStringLiteral("already recording"));
    if (std::optional<answer> refusal = needsUp(call, channel))
        return refusal;
    call["recording"] = QJsonObject{{"id", nextId("rec")}, {"duration", 0}};
    return std::nullopt;
}

// The target device rings; the leg in use stays until that one is answered.
std::optional<fakePlatform::answer> callRoutes::moveToDevice(QJsonObject& call, qsizetype,
                                                             const fakeRequest& request)
{
    const QString device = request.formValue("pbx_account_id");
    if (device.isEmpty())
        return answer::error(400, QStringLiteral("pbx_account_id missing"));
    QJsonArray local = call["local"].toArray();
    // The new leg goes to the end, so the indexes of the existing legs stay valid. When it is
    // answered, talkOn() removes the leg used until then.
    local.append(QJsonObject{{"id", nextId("ch")},
                             {"pbx_account_id", device},
                             {"state", ringState},
                             {"state_text", stateText(ringState)},
                             {"answer", 1}});
    call["local"] = local;
    return std::nullopt;
}

// Nothing is pushed, and ended calls still waiting to be reported are forgotten. The serial starts
// again, so the first id after a reset ends in 1.
void callRoutes::reset()
{
    m_calls.clear();
    m_transcripts.clear();
    m_answered.clear();
    m_ended.clear();
    m_serial = 0;
}

// Answers the same listing that pushSnapshot() sends, so polling and events agree.
fakePlatform::answer callRoutes::userCalls(const fakeRequest& request)
{
    const QString user = m_userOf(request.bearerToken());
    return answer::json(200, QJsonDocument(QJsonObject{{"calls", listing(user)}}));
}

// As the platform lists them: each call with its talk time so far (0 until
// it is answered), unless the record put there has one of its own.
QJsonObject callRoutes::listing(const QString& user) const
{
    // A copy: the talk time is worked out for each listing and is not stored in the record,
    // otherwise the next listing would take it for a fixed value and it would stop growing.
    QJsonObject calls = m_calls.value(user);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto it = calls.begin(); it != calls.end(); ++it) {
        QJsonObject call = it.value().toObject();
        if (call.contains("talktime"))
            continue;
        const QDateTime answered = m_answered.value(user + '\n' + it.key());
        // A call first answered 42 seconds ago shows 42. Without an answer time the lookup gives
        // an invalid date and the talk time is 0.
        call["talktime"] = answered.isValid() ? answered.secsTo(now) : 0;
        it.value() = call;
    }
    return calls;
}

// "/channel/<id>/...": the id is the path's third segment.
fakePlatform::answer callRoutes::onChannel(const fakeRequest& request, const channelChange& change)
{
    // The search covers only this user's calls, so another user's channel id gives 404.
    const QString user = m_userOf(request.bearerToken());
    const std::optional<channelRef> channel = findChannel(user, request.segment(2));
    if (!channel)
        return answer::error(404, QStringLiteral("no such channel"));
    // The change works on a copy, so a refusal halfway leaves the stored record untouched.
    QJsonObject call = m_calls[user][channel->guid].toObject();
    if (std::optional<answer> refusal = change(call, channel->index, request))
        return *refusal;
    // Store first, then push, because the snapshot is built from the stored records.
    store(user, channel->guid, call);
    pushSnapshot(user);
    return done();
}

// Join: "/channel/<other>/join/<own>", the two remote parties talk on and the
// user leaves both calls. Merge: "/channel/<own>/merge/<other>", the other
// call's remote parties join the own call.
fakePlatform::answer callRoutes::twoCalls(const fakeRequest& request, bool merge)
{
    // Segments count from the empty text before the first slash: in "/channel/ch-1/merge/ch-2", 2
    // is "ch-1" and 4 is "ch-2". Join has the own channel last, so the two positions swap.
    const QString user = m_userOf(request.bearerToken());
    const std::optional<channelRef> own = findChannel(user, request.segment(merge ? 2 : 4));
    const std::optional<channelRef> other = findChannel(user, request.segment(merge ? 4 : 2));
    if (!own || !other)
        return answer::error(404, QStringLiteral("no such channel"));
    // With one guid the two copies below would be of the same record, and the second store() would
    // overwrite the first.
    if (own->guid == other->guid)
        return answer::error(409, QStringLiteral("both channels are in the same call"));
    QJsonObject ownCall = m_calls[user][own->guid].toObject();
    QJsonObject otherCall = m_calls[user][other->guid].toObject();
    // Both legs are checked before either call changes, so a refusal cannot leave one call altered
    // and the other not.
    std::optional<answer> refusal = needsUp(ownCall, own->index);
    if (!refusal)
        refusal = needsUp(otherCall, other->index);
    if (refusal)
        return *refusal;
    if (merge) {
        QJsonArray remote = ownCall["remote"].toArray();
        for (const QJsonValue& party : otherCall["remote"].toArray())
            remote.append(party);
        ownCall["remote"] = remote;
        // With no legs left, store() ends the other call; its remote parties now appear in the own
        // call.
        otherCall["local"] = QJsonArray();
    } else {
        removeChannel(ownCall, own->index);
        removeChannel(otherCall, other->index);
    }
    store(user, own->guid, ownCall);
    store(user, other->guid, otherCall);
    // One snapshot after both calls are stored, so the client does not see a state with only one
    // of them changed.
    pushSnapshot(user);
    return done();
}

// "/recording/live/<recording id>/stop".
fakePlatform::answer callRoutes::stopRecording(const fakeRequest& request)
{
    const QString user = m_userOf(request.bearerToken());
    const QString recordingId = request.segment(3);
    // The loop runs over a copy, so store() may change m_calls inside it.
    const QJsonObject calls = m_calls.value(user);
    for (auto it = calls.begin(); it != calls.end(); ++it) {
        QJsonObject call = it.value().toObject();
        // A call that is not being recorded yields an empty id here, so an empty id in the path
        // must be ruled out or it would match such a call.
        if (recordingId.isEmpty() || call.value("recording")["id"].toString() != recordingId)
            continue;
        call.remove("recording");
        store(user, it.key(), call);
        pushSnapshot(user);
        return done();
    }
    return answer::error(404, QStringLiteral("no such recording"));
}

// "/account/<device>/call": the platform rings the device first and dials
// the number once it is picked up.
fakePlatform::answer callRoutes::dial(const fakeRequest& request)
{
    const QString exten = request.formValue("exten");
    if (exten.isEmpty())
        return answer::error(400, QStringLiteral("exten missing"));
    const QString user = m_userOf(request.bearerToken());
    // The state is given explicitly because completed() would otherwise put the leg of an outgoing
    // call straight to up.
    const QJsonObject leg{{"pbx_account_id", request.segment(2)}, {"state", ringState}};
    const QJsonObject call{{"direction", "OUT"}, {"local", QJsonArray{leg}},
                           {"remote", QJsonArray{QJsonObject{{"number", exten}}}}};
    // completed() adds what is missing, such as the leg's id, without which no channel request
    // could address it.
    store(user, QUuid::createUuid().toString(QUuid::WithoutBraces), completed(call));
    pushSnapshot(user);
    return done();
}

// A transcript started here answers its segments so far; any other the
// fixture's. A queue call's transcript names its queue.
fakePlatform::answer callRoutes::transcript(const fakeRequest& request)
{
    const QJsonArray stored =
        QJsonDocument::fromJson(m_fixture(QStringLiteral("calls/transcript.json")).body)["text"].toArray();
    std::optional<QJsonObject> found =
        m_transcripts.transcript(request.segment(2), stored, QDateTime::currentDateTimeUtc());
    if (!found)
        return answer::error(404, QStringLiteral("no such transcript"));
    // The queue lookup is optional. Without one, or for a call outside a queue, the answer has no
    // "ast_queue_id".
    if (const QString queueId = m_queueOf ? m_queueOf(request.segment(2)) : QString(); !queueId.isEmpty())
        found->insert("ast_queue_id", queueId);
    return answer::json(200, QJsonDocument(*found));
}

fakePlatform::answer callRoutes::removeTranscript(const fakeRequest& request)
{
    return m_transcripts.remove(request.segment(2)) ? done() : answer::error(404, QStringLiteral("no such transcript"));
}

// What is pushed is the payload summaryArrived() returns, not the one received. If it returns
// none, the error is set and nothing is pushed.
std::optional<int> callRoutes::summaryReady(const QJsonObject& payload, QString* error)
{
    const std::optional<QJsonObject> pushed = m_transcripts.summaryArrived(payload, QDateTime::currentDateTimeUtc());
    if (!pushed) {
        *error = QStringLiteral("a summary needs \"id\" or \"transcript_id\" and a \"name\" of summary_short or "
                                "summary_long");
        return std::nullopt;
    }
    return push(QString(), {QJsonObject{{"name", "TranscriptionSummary"}, {"payload", *pushed}}});
}

// Adds a call or replaces the one with the same guid. A replaced call that was already answered
// keeps its first answer time, so its talk time runs on.
std::optional<int> callRoutes::putCall(const QJsonObject& request, QString* guid, QString* error)
{
    const QString user = request["user"].toString();
    const QJsonValue record = request["call"];
    const QJsonValue local = record["local"];
    // A missing "local" is fine because completed() supplies a leg, but an empty array is refused,
    // since store() would end the call at once.
    bool channelsValid = local.isUndefined() || (local.isArray() && !local.toArray().isEmpty());
    for (const QJsonValue& leg : local.toArray())
        channelsValid = channelsValid && leg.isObject();
    if (user.isEmpty() || !(record.isUndefined() || record.isObject()) || !channelsValid) {
        *error = QStringLiteral("a call needs a user and a record whose \"local\" is a non-empty array of objects");
        return std::nullopt;
    }
    *guid = request["guid"].toString(QUuid::createUuid().toString(QUuid::WithoutBraces));
    store(user, *guid, completed(record.toObject()));
    return pushSnapshot(user);
}

// Drops the whole call with all its legs, whatever their state, unlike hangUp(), which takes away
// one leg.
std::optional<int> callRoutes::endCall(const QJsonObject& request, QString* error)
{
    const QString user = request["user"].toString();
    if (!m_calls.value(user).contains(request["guid"].toString())) {
        *error = QStringLiteral("no such call of that user");
        return std::nullopt;
    }
    drop(user, request["guid"].toString());
    return pushSnapshot(user);
}

// "started" ties a transcript to the call; "segment" and "stopped" find it through the
// "transcript_id" kept in the record.
std::optional<int> callRoutes::transcription(const QJsonObject& request, QString* error)
{
    const QString user = request["user"].toString();
    const QString guid = request["guid"].toString();
    const QString event = request["event"].toString();
    QJsonObject call = m_calls.value(user).value(guid).toObject();
    // The default is evaluated even when the request names an id, so each "started" event moves
    // the shared serial on by one.
    const QString transcriptId = event == "started" ? request["transcriptId"].toString(nextId("tr"))
                                                    : call["transcript_id"].toString();
    if (call.isEmpty() || transcriptId.isEmpty() || !QStringList{"started", "segment", "stopped"}.contains(event)) {
        *error = QStringLiteral("a transcription event needs a call of the user, an event of started, segment or "
                                "stopped, and a started transcript for segment and stopped");
        return std::nullopt;
    }
    if (event == "started") {
        call["transcript_id"] = transcriptId;
        store(user, guid, call);
        // An id may be used again: it is taken off the removed ones and starts with an empty list
        // of segments.
        m_transcripts.removed.remove(transcriptId);
        m_transcripts.live.insert(transcriptId, {});
        const QJsonObject payload{{"transcript_id", transcriptId}, {"call_id", guid},
                                  {"meta", QJsonObject{{"call_id", guid}}}};
        push(user, {QJsonObject{{"name", "TranscriptionStarted"}, {"payload", payload}}});
        return pushSnapshot(user);
    }
    // The record keeps its "transcript_id" and the segments stay, so the transcript can still be
    // fetched after the stop.
    if (event == "stopped") {
        const QJsonObject payload{{"transcript_id", transcriptId}, {"call_id", guid}};
        return push(user, {QJsonObject{{"name", "TranscriptionStopped"}, {"payload", payload}}});
    }
    // A reference, so the append below changes the stored list. Segment ids count from 1 within a
    // transcript: with two segments stored the next is "3".
    QJsonArray& segments = m_transcripts.live[transcriptId];
    const QJsonObject segment{
        {"transcript_id", transcriptId},
        {"segment_id", QString::number(segments.size() + 1)},
        {"payload", QJsonObject{{"text", request["text"].toString()}, {"speaker_id", request["speakerId"].toString()}}}};
    segments.append(segment);
    return push(user, {QJsonObject{{"name", "TranscriptionSegmentAdded"}, {"payload", segment}}});
}

// Puts a leg into conversation from code instead of a request. Unlike answerChannel() it does not
// ask that the leg is ringing.
std::optional<int> callRoutes::connectChannel(const QString& user, const QString& channelId, QString* error)
{
    const std::optional<channelRef> channel = findChannel(user, channelId);
    if (!channel) {
        *error = QStringLiteral("no such channel of that user");
        return std::nullopt;
    }
    QJsonObject call = m_calls[user][channel->guid].toObject();
    talkOn(call, channel->index);
    store(user, channel->guid, call);
    return pushSnapshot(user);
}

// Gives an empty object for an unknown user or guid. The record is as stored, without the talk
// time that listing() adds.
QJsonObject callRoutes::callOf(const QString& user, const QString& guid) const
{
    return m_calls.value(user).value(guid).toObject();
}

// Shows the stored records without computed talk times. A user whose calls have all ended still
// appears, with an empty object.
QJsonObject callRoutes::state() const
{
    QJsonObject users;
    for (auto it = m_calls.cbegin(); it != m_calls.cend(); ++it)
        users[it.key()] = it.value();
    return users;
}

// Returns the call's guid and the leg's position in "local". The position holds only until that
// array changes.
std::optional<callRoutes::channelRef> callRoutes::findChannel(const QString& user, const QString& channelId) const
{
    const QJsonObject calls = m_calls.value(user);
    for (auto it = calls.begin(); it != calls.end(); ++it) {
        const QJsonArray local = it.value().toObject().value("local").toArray();
        for (qsizetype i = 0; i < local.size(); ++i) {
            // A leg without a text id reads as an empty string, so an empty channel id must not be
            // compared or it would match that leg.
            if (!channelId.isEmpty() && local[i]["id"].toString() == channelId)
                return channelRef{it.key(), i};
        }
    }
    return std::nullopt;
}

// Callers save changed calls here so that ending and answer time are handled in one place. The
// record must contain its "local" legs, as an absent array counts as empty and ends the call.
void callRoutes::store(const QString& user, const QString& guid, const QJsonObject& call)
{
    const QJsonArray local = call["local"].toArray();
    if (local.isEmpty()) {
        drop(user, guid);
        return;
    }
    m_calls[user][guid] = call;
    const QString key = user + '\n' + guid;
    const bool talking =
        std::any_of(local.begin(), local.end(), [](const QJsonValue& leg) { return leg["state"].toInt() == upState; });
    // Only the first time a leg is up counts; later changes, such as a move to another device, do
    // not restart the talk time.
    if (talking && !m_answered.contains(key))
        m_answered.insert(key, QDateTime::currentDateTimeUtc());
}

// An unknown call is ignored. The ended call waits in m_ended until the next pushSnapshot(), so a
// caller must push afterwards.
void callRoutes::drop(const QString& user, const QString& guid)
{
    if (!m_calls.value(user).contains(guid))
        return;
    // This is the record as last stored, so it still has the legs whose removal ended the call.
    const QJsonObject last = m_calls[user].take(guid).toObject();
    // Taking the answer time out as well lets a later call with the same guid start unanswered.
    m_ended.append({user, guid, last, m_answered.take(user + '\n' + guid)});
}

// Fills only what is missing; values in the record win. An empty record becomes an incoming call
// with one leg in state 5, "Ring".
QJsonObject callRoutes::completed(const QJsonObject& record)
{
    QJsonObject call = record;
    if (!call.contains("added"))
        call["added"] = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    if (!call.contains("direction"))
        call["direction"] = QStringLiteral("IN");
    if (!call.contains("remote"))
        call["remote"] = QJsonArray();
    // An incoming call rings on the user's device; an outgoing one is in use there.
    const int defaultState = call["direction"].toString() == "OUT" ? upState : ringState;
    // An absent "local" becomes one empty leg, which the loop then fills like the others.
    QJsonArray local = call.contains("local") ? call["local"].toArray() : QJsonArray{QJsonObject()};
    for (QJsonValueRef value : local) {
        QJsonObject leg = value.toObject();
        if (!leg.contains("id"))
            leg["id"] = nextId("ch");
        if (!leg.contains("state"))
            leg["state"] = defaultState;
        // Comes after the state is settled so the text fits it: a leg given with state 4 gets
        // "Ringing".
        if (!leg.contains("state_text"))
            leg["state_text"] = stateText(leg["state"].toInt(-1));
        if (!leg.contains("answer"))
            leg["answer"] = 1;
        // The loop variable refers into the array, so this assignment puts the completed leg back.
        value = leg;
    }
    call["local"] = local;
    return call;
}

// Returns the number of connections the snapshot reached.
int callRoutes::pushSnapshot(const QString& user)
{
    const QJsonObject payload{{"calls", listing(user)}};
    const int reached = push(user, {QJsonObject{{"name", "UserCalls"}, {"payload", payload}}});
    // The snapshot goes out first, so the client sees the call gone before any follow-up to
    // callEnded. The list is emptied before the loop, so a slot that causes another snapshot does
    // not report the same calls twice.
    for (const endedCall& ended : std::exchange(m_ended, {}))
        Q_EMIT callEnded(ended.user, ended.guid, ended.call, ended.answeredAt);
    return reached;
}

// Without a push function nothing is sent and the count is 0; the records change all the same.
int callRoutes::push(const QString& user, const QJsonArray& events)
{
    return m_push ? m_push(user, events) : 0;
}

// One counter serves all prefixes, so ids run like "ch-1", "rec-2", "ch-3".
QString callRoutes::nextId(const char* prefix)
{
    return QStringLiteral("%1-%2").arg(QLatin1String(prefix)).arg(++m_serial);
}
