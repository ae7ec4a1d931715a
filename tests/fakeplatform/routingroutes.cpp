/*
 * Plays the part of the platform for call flow switches, sound files, generated speech and time
 * based routings with their exceptions. addHandlers() ties handler names to member functions,
 * which read and change one shared data set, made at its first use by data(). Audio lies apart
 * from the rows, in maps keyed by id. Changes to switches and exceptions are stored first and then
 * pushed to the connections; switchChanged() and openingChanged() make such changes from outside a
 * request and skip the permission checks that the handlers make.
 */
#include "tests/fakeplatform/routingroutes.h"

#include "tests/fakeplatform/demovoicemail.h"
#include "tests/fakeplatform/wavfile.h"

#include <QJsonDocument>

namespace {

using answer = fakePlatform::answer;

const QStringList switchEvents{"create", "update", "delete"};

answer jsonReply(const QJsonObject& object)
{
    return answer::json(200, QJsonDocument(object));
}

answer listReply(const QList<QJsonObject>& rows)
{
    QJsonArray list;
    for (const QJsonObject& row : rows)
        list.append(row);
    return answer::json(200, QJsonDocument(list));
}

// Whole seconds in UTC; the milliseconds are dropped.
QDateTime now()
{
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
}

// Ids arrive as numbers or as texts and are compared as texts: 7 and "7" both give "7". Null or an
// absent value gives an empty text, which callers take as "no id".
QString idOf(const QJsonValue& value)
{
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// As the platform reads a switch permission: true, a number other than 0 or
// a text of such a number.
bool granted(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() != 0;
    bool ok = false;
    // An absent permission ends here as an empty text, which is no number, so it counts as not
    // granted.
    const qlonglong number = value.toString().toLongLong(&ok);
    return ok && number != 0;
}

// Undoes percent encoding and reads the result as UTF-8: "B%C3%BCro" becomes "Büro". A plus sign
// stays a plus sign.
QString decoded(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

// The audio of generated speech: a short tone, a little different each time.
QByteArray speech(int id)
{
    // The first value runs from 220 to 660 in steps of 40 and repeats after 12 ids: id 1 and id 13
    // both give 260.
    return wavFile::tone(220 + (id % 12) * 40, 800, wavFile::sampleRate);
}

answer audio(const QByteArray& bytes)
{
    return {200, bytes, "audio/wav", {}};
}

} // namespace

routingRoutes::routingRoutes(QObject* parent)
    : QObject(parent)
{
}

void routingRoutes::addHandlers(handlerTable& handlers)
{
    const QList<QPair<const char*, answer (routingRoutes::*)(const fakeRequest&)>> table{
        {"cfcList", &routingRoutes::switches},
        {"cfcSounds", &routingRoutes::switchSounds},
        {"cfcChange", &routingRoutes::changeSwitch},
        {"cfcSoundUpload", &routingRoutes::uploadSwitchSound},
        {"cfcSoundWav", &routingRoutes::switchSoundAudio},
        {"soundFiles", &routingRoutes::soundFiles},
        {"ttsLanguages", &routingRoutes::voices},
        {"soundUpload", &routingRoutes::uploadSoundFile},
        {"ttsGenerate", &routingRoutes::generateSpeech},
        {"ttsDownload", &routingRoutes::speechAudio},
        {"ttsSave", &routingRoutes::saveSpeech},
        {"soundWav", &routingRoutes::soundFileAudio},
        {"tbrList", &routingRoutes::routings},
        {"tbrExceptions", &routingRoutes::exceptions},
        {"tbrAllowedExceptions", &routingRoutes::allowedExceptions},
        {"tbrExceptionCreate", &routingRoutes::createException},
        {"tbrExceptionUpdate", &routingRoutes::changeException},
        {"tbrExceptionRemove", &routingRoutes::removeException}};
    // The lambdas keep this, so the handlers must not be called once this object is gone.
    for (const auto& [name, method] : table)
        handlers.insert(name, [this, method](const fakeRequest& request) { return (this->*method)(request); });
}

void routingRoutes::reset()
{
    // Dropping the data is enough, as data() makes it anew at the next access. The audio must go
    // with it, since its keys are ids of the dropped rows.
    m_data.reset();
    m_audio.clear();
    m_speech.clear();
    m_uploads = QJsonArray();
}

demoRouting& routingRoutes::data()
{
    // References taken from data() hold until reset(); after that they point to nothing.
    if (!m_data)
        m_data = demoRouting::generate(now());
    return *m_data;
}

// Applies a switch event as if it came from elsewhere on the platform. On success changed holds
// the whole switch, also for a deleted one; on failure error is set, nothing is changed and
// nothing is pushed.
routingRoutes::reach routingRoutes::switchChanged(const QString& event, const QJsonObject& fields,
                                                  QJsonObject* changed, QString* error)
{
    if (!switchEvents.contains(event)) {
        *error = "event must be create, update or delete";
        return std::nullopt;
    }
    QList<QJsonObject>& rows = data().switches;
    const QString id = idOf(fields["id"]);
    const qsizetype row = demoRouting::rowOf(rows, id);
    if (event == "create") {
        if (row >= 0) {
            *error = "a switch with that id exists";
            return std::nullopt;
        }
        // Starts from a full set of keys, so a switch made from a few fields still has every key
        // that changeSwitch() reads. An id that was given is used as it is; otherwise the counter
        // supplies one.
        QJsonObject made{{"id", id.isEmpty() ? QString::number(data().nextSwitchId++) : id},
                         {"name", "New switch"},
                         {"description", ""},
                         {"pbx_destination_id_on", QJsonValue()},
                         {"pbx_destination_id_off", QJsonValue()},
                         {"pbx_soundfile_id_on", QJsonValue()},
                         {"pbx_soundfile_id_off", QJsonValue()},
                         {"number", ""},
                         {"state", 0},
                         {"permissions", QJsonObject{{"open", 1}, {"close", 1}, {"update", 1}, {"update_inactive", 1}}}};
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            // The id is already stored as text; copying it from fields could put a number in its
            // place.
            if (it.key() != "id")
                made[it.key()] = it.value();
        }
        rows.append(made);
        // Even without sounds the switch needs an entry here: switchSounds() and
        // uploadSwitchSound() look in this table and would answer 404 without it.
        data().switchSounds.insert(made["id"].toString(), {});
        *changed = made;
        return push("CallFlowControlCreate", made);
    }
    if (row < 0) {
        *error = "no such switch";
        return std::nullopt;
    }
    if (event == "delete") {
        *changed = rows.takeAt(row);
        // Takes the sounds away with the switch, so that a request for them is 404 again.
        data().switchSounds.remove(id);
        return push("CallFlowControlDelete", {{"id", id}});
    }
    // A merge: keys not named in fields keep their values, and the id cannot be changed.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() != "id")
            rows[row][it.key()] = it.value();
    }
    *changed = rows[row];
    return push("CallFlowControlUpdate", rows[row]);
}

// Changes a routing's schedule and opening hours and builds the event for it in payload. The event
// differs for a routing linked to a queue, both in its name and in where the hours come from.
routingRoutes::reach routingRoutes::openingChanged(const QJsonObject& change, QJsonObject* payload, QString* error)
{
    const QString id = idOf(change["id"]);
    const qsizetype row = demoRouting::rowOf(data().routings, id);
    if (row < 0) {
        *error = "no such routing";
        return std::nullopt;
    }
    // Both schedules are checked before the routing is touched, so a refused change leaves it as
    // it was.
    for (const char* key : {"active_schedule", "next_schedule"}) {
        if (change.contains(key) && !change[key].isObject()) {
            *error = QStringLiteral("%1 must be an object").arg(key);
            return std::nullopt;
        }
    }
    QJsonObject& routing = data().routings[row];
    // next_schedule is left out on purpose of the stored keys: it goes into the event alone.
    for (const char* key : {"name", "pbx_color_hex", "active_schedule"}) {
        if (change.contains(key))
            routing[key] = change[key];
    }
    const QString queue = demoRouting::linkedQueueOf(routing);
    QJsonObject linked = queue.isEmpty() ? QJsonObject() : routing["linked_queues"].toArray().first().toObject();
    const QJsonObject active = routing["active_schedule"].toObject();
    // With a linked queue both times come from the queue's entry. Without one the routing is open
    // until its active schedule ends, and next_open is null unless the change names it.
    QJsonObject hours{{"id", id},
                      {"name", routing["name"]},
                      {"open_until", queue.isEmpty() ? active.value("end") : linked["open_until"]},
                      {"next_open", queue.isEmpty() ? QJsonValue() : linked["next_open"]}};
    // Times given in the change win over the derived ones. They go into the event and, for a
    // linked queue, into its entry as well.
    for (const char* key : {"open_until", "next_open"}) {
        if (change.contains(key)) {
            linked[key] = change[key];
            hours[key] = change[key];
        }
    }
    // linked is a copy taken out of the JSON array, so without this step the new times would be in
    // the event but not in the routing.
    if (!queue.isEmpty())
        routing["linked_queues"] = QJsonArray{linked};
    // An empty schedule stays an empty object; adding the routing's id would make it look like a
    // real one.
    const auto withRouting = [&id](QJsonObject schedule) {
        if (!schedule.isEmpty())
            schedule["pbx_app_tbr_id"] = id;
        return schedule;
    };
    *payload = {{"active_schedule", withRouting(active)},
                {"next_schedule", withRouting(change["next_schedule"].toObject())},
                {"open_hours", hours},
                {"pbx_color_hex", routing["pbx_color_hex"]}};
    if (!queue.isEmpty())
        (*payload)["queue"] = QJsonObject{{"ast_queue_id", queue}};
    return push(queue.isEmpty() ? "TbrScheduled" : "TbrScheduledQueue", *payload);
}

// Gathers all the data as one JSON object, which makes the data first if there is none yet. Of the
// generated speech it gives the ids, not the audio.
QJsonObject routingRoutes::state()
{
    const auto array = [](const QList<QJsonObject>& rows) {
        QJsonArray list;
        for (const QJsonObject& row : rows)
            list.append(row);
        return list;
    };
    const auto byId = [&array](const QHash<QString, QList<QJsonObject>>& table) {
        QJsonObject object;
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            object[it.key()] = array(it.value());
        return object;
    };
    return {{"switches", array(data().switches)},
            {"switchSounds", byId(data().switchSounds)},
            {"soundFiles", array(data().soundFiles)},
            {"voices", array(data().voices)},
            {"routings", array(data().routings)},
            {"exceptions", byId(data().exceptions)},
            {"allowed", byId(data().allowed)},
            {"speech", QJsonArray::fromStringList(m_speech.keys())}};
}

answer routingRoutes::switches(const fakeRequest&)
{
    return listReply(data().switches);
}

answer routingRoutes::switchSounds(const fakeRequest& request)
{
    const auto found = data().switchSounds.constFind(request.segment(2));
    // Separates an unknown switch (404) from one that has no sounds (an empty list).
    return found == data().switchSounds.cend() ? answer::error(404, "no such switch") : listReply(*found);
}

// Works on a copy of the switch and stores it after the last check. A request with a valid state
// and a bad sound is therefore refused as a whole, and the state stays as it was.
answer routingRoutes::changeSwitch(const fakeRequest& request)
{
    const qsizetype row = demoRouting::rowOf(data().switches, request.segment(2));
    if (row < 0)
        return answer::error(404, "no such switch");
    QJsonObject changed = data().switches[row];
    const QJsonObject permissions = changed["permissions"].toObject();
    const std::optional<QString> state = request.formField("state");
    if (state) {
        if (*state != "0" && *state != "1")
            return answer::error(400, "state must be 0 or 1");
        // Each direction has its own permission: state "1" needs "open", state "0" needs "close".
        // A malformed state was answered 400 before this, whatever the permissions are.
        if (!granted(permissions[*state == "1" ? "open" : "close"]))
            return answer::error(403, *state == "1" ? "this user may not switch it on" : "this user may not switch it off");
        changed["state"] = state->toInt();
    }
    // Pairs each sound key with the permission it needs, so the right to change one sound does not
    // cover the other.
    const QList<std::pair<const char*, const char*>> soundKeys{{"pbx_soundfile_id_on", "update"},
                                                               {"pbx_soundfile_id_off", "update_inactive"}};
    for (const auto& [key, permission] : soundKeys) {
        const std::optional<QString> sound = request.formField(key);
        if (!sound)
            continue;
        // An empty id means that this side of the switch does not lead to a sound. The request can
        // exchange a sound, but not put one where there was none.
        if (idOf(changed[key]).isEmpty())
            return answer::error(400, QStringLiteral("%1: that destination is no sound").arg(key));
        // The sound must be one of this switch; a sound of another switch is refused even though
        // it exists.
        if (demoRouting::rowOf(data().switchSounds.value(changed["id"].toString()), *sound) < 0)
            return answer::error(400, QStringLiteral("%1: no such sound of this switch").arg(key));
        if (!granted(permissions[permission]))
            return answer::error(403, QStringLiteral("this user may not change %1").arg(key));
        changed[key] = *sound;
    }
    // Tests whether fields were sent, not whether values differ: sending the current state again
    // is accepted and pushed again.
    if (!state && !request.formField("pbx_soundfile_id_on") && !request.formField("pbx_soundfile_id_off"))
        return answer::error(400, "nothing to change: state, pbx_soundfile_id_on or pbx_soundfile_id_off");
    data().switches[row] = changed;
    push("CallFlowControlUpdate", changed);
    return jsonReply(changed);
}

// Takes a multipart body apart into name, description and audio bytes. The name comes from a part
// called "name" or, failing that, from the name given in the file part's own disposition.
std::optional<routingRoutes::upload> routingRoutes::readUpload(const fakeRequest& request, QString* error)
{
    std::optional<multipartBody> body = multipartBody::parse(request.header("Content-Type"), request.body, error);
    if (!body)
        return std::nullopt;
    upload result{*body, {}, {}, {}};
    // Points into body, not into the copy held by result, so body must stay alive and unmoved
    // until the bytes are taken.
    const multipartBody::part* file = nullptr;
    for (const multipartBody::part& part : body->parts) {
        // The first part with a filename is the file. A later one is not taken as a second file;
        // it is looked at as a possible name part.
        if (!file && part.disposition("filename"))
            file = &part;
        else if (part.disposition("name") == QStringLiteral("name"))
            result.name = decoded(QString::fromUtf8(part.body));
    }
    if (!file) {
        *error = "an upload needs a file part (one with a filename)";
        return std::nullopt;
    }
    // A file part with name="Greeting" and no separate name part gives the name "Greeting".
    if (result.name.isEmpty())
        result.name = decoded(file->disposition("name").value_or(QString()));
    if (result.name.isEmpty()) {
        *error = "an upload needs a name";
        return std::nullopt;
    }
    result.description = decoded(file->disposition("description").value_or(QString()));
    result.bytes = file->body;
    return result;
}

// Stores the audio under the new sound's id, where audioOf() finds it, and notes the upload as it
// was received, part by part.
void routingRoutes::keepUpload(const fakeRequest& request, const upload& received, const QString& id)
{
    // Switch sounds and sound files share this map, so an id must not be in use for both kinds.
    m_audio.insert(id, received.bytes);
    QJsonArray parts;
    for (const multipartBody::part& part : received.body.parts) {
        QJsonArray headers;
        // Name and value go in as pairs in an array, which keeps the order of the headers and any
        // repeated ones; an object would lose both.
        for (const auto& [name, value] : part.headers)
            headers.append(QJsonArray{QString::fromUtf8(name), QString::fromUtf8(value)});
        // JSON text cannot carry arbitrary bytes, hence Base64; size counts the bytes before
        // encoding.
        parts.append(QJsonObject{{"headers", headers},
                                 {"body", QString::fromLatin1(part.body.toBase64())},
                                 {"size", part.body.size()}});
    }
    m_uploads.append(QJsonObject{{"path", request.path},
                                 {"id", id},
                                 {"contentType", QString::fromUtf8(request.header("Content-Type"))},
                                 {"boundary", QString::fromLatin1(received.body.boundary)},
                                 {"parts", parts}});
}

answer routingRoutes::uploadSwitchSound(const fakeRequest& request)
{
    const QString switchId = request.segment(2);
    // Asked before the body is read, so an unknown switch is 404 even when the upload is malformed
    // too.
    if (!data().switchSounds.contains(switchId))
        return answer::error(404, "no such switch");
    QString error;
    const std::optional<upload> received = readUpload(request, &error);
    if (!received)
        return answer::error(400, error);
    const QJsonObject sound =
        data().makeSound(&data().nextSwitchSoundId, received->name, received->description, now());
    // At the front, so the newest sound is listed first.
    data().switchSounds[switchId].prepend(sound);
    keepUpload(request, *received, sound["id"].toString());
    return jsonReply({{"id", sound["id"]}});
}

// Gives the bytes kept for the sound or, when there are none, one fixed tone, so that rows without
// an upload can be played as well. The tone is made at the first call and then reused. Callers
// check the id first, as an unknown one would get the tone too.
answer routingRoutes::audioOf(const QString& soundId) const
{
    static const QByteArray tone = wavFile::tone(523, 1000, wavFile::sampleRate);
    return audio(m_audio.value(soundId, tone));
}

answer routingRoutes::switchSoundAudio(const fakeRequest& request)
{
    const QString soundId = request.segment(4);
    // An unknown switch yields an empty list here, so it ends in the same 404 as an unknown sound.
    if (demoRouting::rowOf(data().switchSounds.value(request.segment(2)), soundId) < 0)
        return answer::error(404, "no such sound of that switch");
    return audioOf(soundId);
}

answer routingRoutes::soundFiles(const fakeRequest&)
{
    return listReply(data().soundFiles);
}

answer routingRoutes::voices(const fakeRequest&)
{
    return listReply(data().voices);
}

answer routingRoutes::uploadSoundFile(const fakeRequest& request)
{
    QString error;
    const std::optional<upload> received = readUpload(request, &error);
    if (!received)
        return answer::error(400, error);
    const QJsonObject sound = data().makeSound(&data().nextSoundFileId, received->name, received->description, now());
    data().soundFiles.prepend(sound);
    keepUpload(request, *received, sound["id"].toString());
    return jsonReply({{"id", sound["id"]}});
}

answer routingRoutes::generateSpeech(const fakeRequest& request)
{
    bool rateOk = false;
    bool pitchOk = false;
    const double rate = request.formValue("tts_rate").toDouble(&rateOk);
    const double pitch = request.formValue("tts_pitch").toDouble(&pitchOk);
    // Both limits belong to the range: a rate of 0.25 and a pitch of -20 pass. An absent field is
    // no number and is refused here as well.
    if (!rateOk || rate < 0.25 || rate > 4 || !pitchOk || pitch < -20 || pitch > 20)
        return answer::error(400, "tts_rate must be a number of 0.25 to 4, tts_pitch one of -20 to 20");
    if (request.formValue("tts").trimmed().isEmpty())
        return answer::error(400, "tts needs a text");
    if (demoRouting::rowOf(data().voices, request.formValue("tts_voice")) < 0)
        return answer::error(400, "tts_voice must be the id of a voice of /sound/tts/language");
    const int id = data().nextSpeechId++;
    // Kept under an id of its own and not listed among the sound files; saveSpeech() turns it into
    // one.
    m_speech.insert(QString::number(id), speech(id));
    return jsonReply({{"sound_id", QString::number(id)}});
}

answer routingRoutes::speechAudio(const fakeRequest& request)
{
    const auto found = m_speech.constFind(request.segment(3));
    return found == m_speech.cend() ? answer::error(404, "no such generated sound") : audio(*found);
}

// Makes a lasting sound file from generated speech. The speech itself stays, so saving it twice
// gives two files with different ids.
answer routingRoutes::saveSpeech(const fakeRequest& request)
{
    const auto found = m_speech.constFind(request.segment(3));
    if (found == m_speech.cend())
        return answer::error(404, "no such generated sound");
    const QString name = request.formValue("name");
    if (name.trimmed().isEmpty())
        return answer::error(400, "a sound file needs a name");
    const QJsonObject sound = data().makeSound(&data().nextSoundFileId, name, request.formValue("description"), now());
    data().soundFiles.prepend(sound);
    // Files the bytes under the new sound file's id as well; without this soundFileAudio() would
    // play the fixed tone instead of the speech.
    m_audio.insert(sound["id"].toString(), *found);
    return jsonReply({{"id", sound["id"]}});
}

answer routingRoutes::soundFileAudio(const fakeRequest& request)
{
    const QString id = request.segment(2);
    return demoRouting::rowOf(data().soundFiles, id) < 0 ? answer::error(404, "no such sound file") : audioOf(id);
}

answer routingRoutes::routings(const fakeRequest&)
{
    return listReply(data().routings);
}

// The row of the routing named in the path, or a negative number. The exception handlers all
// expect its id in segment 3.
qsizetype routingRoutes::routingRow(const fakeRequest& request)
{
    return demoRouting::rowOf(data().routings, request.segment(3));
}

answer routingRoutes::exceptions(const fakeRequest& request)
{
    if (routingRow(request) < 0)
        return answer::error(404, "no such routing");
    // A routing without exceptions gets an empty list, not 404, as its existence was settled
    // above.
    return listReply(data().exceptions.value(request.segment(3)));
}

answer routingRoutes::allowedExceptions(const fakeRequest& request)
{
    if (routingRow(request) < 0)
        return answer::error(404, "no such routing");
    return listReply(data().allowed.value(request.segment(3)));
}

std::optional<QDateTime> routingRoutes::formTime(const fakeRequest& request, const QByteArray& key) const
{
    // An absent field is read as an empty text, which is no valid time, so it gives nothing just
    // like a malformed one.
    const QDateTime time = QDateTime::fromString(request.formValue(key), Qt::ISODate);
    return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
}

answer routingRoutes::createException(const fakeRequest& request)
{
    if (routingRow(request) < 0)
        return answer::error(404, "no such routing");
    const QString routingId = request.segment(3);
    const QString name = request.formValue("name");
    const std::optional<QDateTime> start = formTime(request, "start");
    const std::optional<QDateTime> end = formTime(request, "end");
    if (name.trimmed().isEmpty())
        return answer::error(400, "an exception needs a name");
    // Points in time are compared, not clock readings: 10:00+02:00 is before 09:00Z, as it is
    // 08:00Z. Equal times are refused.
    if (!start || !end || *start >= *end)
        return answer::error(400, "start and end must be ISO 8601 times, start before end");
    const std::optional<QString> destination = request.formField("pbx_destination_id");
    const std::optional<QString> soundFile = request.formField("pbx_soundfile_id");
    // True when both are given or both are absent, so exactly one of them gets through.
    if (bool(destination) == bool(soundFile))
        return answer::error(400, "an exception needs either pbx_destination_id or pbx_soundfile_id");
    QString colorHex;
    if (destination) {
        // value() returns a temporary whose life this reference extends to the end of the block;
        // the iterator found in it must not be used beyond that.
        const QList<QJsonObject>& kinds = data().allowed.value(routingId);
        const auto kind = std::find_if(kinds.begin(), kinds.end(), [&destination](const QJsonObject& row) {
            return row["destination"]["pbx_destination_id"].toString() == *destination;
        });
        if (kind == kinds.end())
            return answer::error(400, "pbx_destination_id is no destination this routing allows");
        // The colour belongs to the allowed destination. For a sound file it stays empty.
        colorHex = (*kind)["pbx_color_hex"].toString();
    } else if (demoRouting::rowOf(data().soundFiles, *soundFile) < 0) {
        return answer::error(400, "pbx_soundfile_id is no sound file of the company");
    }
    QJsonObject made = data().makeTemporaryException(name, *start, *end, colorHex);
    // Stores the target under the key it was sent with; the other key is not set here.
    made[destination ? "pbx_destination_id" : "pbx_soundfile_id"] = destination ? *destination : *soundFile;
    data().exceptions[routingId].append(made);
    // The event carries the two ids and no details of the exception.
    push("ScheduleCreateTbr", {{"id", made["id"]}, {"pbx_app_tbr_id", routingId}});
    return jsonReply({{"id", made["id"]}});
}

// Finds the exception that a change or removal is about. A value returned is the refusal to send;
// nothing returned means go on, with routingId and row filled in. The row is an index, good until
// the list changes.
std::optional<answer> routingRoutes::findException(const fakeRequest& request, QString* routingId, qsizetype* row)
{
    if (routingRow(request) < 0)
        return answer::error(404, "no such routing");
    *routingId = request.segment(3);
    *row = demoRouting::rowOf(data().exceptions.value(*routingId), request.segment(5));
    if (*row < 0)
        return answer::error(404, "no such exception of that routing");
    // The lookup above found a row, so the entry exists and the brackets do not add an empty one.
    if (data().exceptions[*routingId][*row]["condition_type"].toString() != "temp")
        return answer::error(403, "only temporary exceptions can be changed");
    return std::nullopt;
}

answer routingRoutes::changeException(const fakeRequest& request)
{
    QString routingId;
    qsizetype row = -1;
    // Entered when there is a refusal; the body is not run for a usable exception.
    if (const std::optional<answer> refused = findException(request, &routingId, &row))
        return *refused;
    const std::optional<QDateTime> start = formTime(request, "start");
    const std::optional<QDateTime> end = formTime(request, "end");
    if (!start || !end || *start >= *end)
        return answer::error(400, "start and end must be ISO 8601 times, start before end");
    QJsonObject& exception = data().exceptions[routingId][row];
    // The nested object is a copy, so it has to be put back below for the new times to count. Its
    // other keys are kept, and so are the exception's name and target.
    QJsonObject schedule = exception["schedule"].toObject();
    schedule["start"] = demoVoicemail::timeText(*start);
    schedule["end"] = demoVoicemail::timeText(*end);
    exception["schedule"] = schedule;
    push("ScheduleUpdateTbr", {{"id", exception["id"]}, {"pbx_app_tbr_id", routingId}});
    return jsonReply({});
}

answer routingRoutes::removeException(const fakeRequest& request)
{
    QString routingId;
    qsizetype row = -1;
    if (const std::optional<answer> refused = findException(request, &routingId, &row))
        return *refused;
    // Taken out rather than just erased, because the event still needs its id.
    const QJsonObject removed = data().exceptions[routingId].takeAt(row);
    push("ScheduleDeleteTbr", {{"id", removed["id"]}, {"pbx_app_tbr_id", routingId}});
    return jsonReply({});
}

int routingRoutes::push(const QString& name, const QJsonObject& payload)
{
    // Without a push function the change stands and counts as having reached no connection.
    if (!m_push)
        return 0;
    // Sends a list of one event, and the condition passed along turns no connection down.
    return m_push(QJsonArray{QJsonObject{{"name", name}, {"payload", payload}}}, [](const QString&) { return true; });
}
