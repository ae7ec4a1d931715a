/*
 * Turns constant tables into the demo's routing data: switches with their sounds, sound files,
 * voices, and routings with schedules and exceptions. generate() runs a routingBuilder once, which
 * walks the tables in order and takes ids from the counters inside the demoRouting it fills. The
 * result keeps those counters, so rows made later by makeSound(), makeSchedule() and
 * makeTemporaryException() go on from the last id used. Nothing is random; times are offsets from
 * the start or fixed hours near it. The make functions only return a row, and storing it is up to
 * the caller.
 */
#include "tests/fakeplatform/demorouting.h"

#include "tests/fakeplatform/demovoicemail.h"

#include <QJsonArray>

namespace {

// One switch: its sound names (none: neither destination is a sound), which
// of them each destination plays, and the permissions as the platform writes
// them (numbers, texts, booleans and null mixed).
struct switchPlan
{
    const char* name;
    const char* number;
    int state;
    QStringList sounds;
    int soundOn;  // index into sounds; -1: the destination is no sound
    int soundOff;
    QJsonObject permissions;
};

// The two numbers after the sounds are indexes into them. Night mode plays sound 0 when on and
// sound 1 when off, and "Back soon" belongs to neither; Holiday closure has -1 for off, which
// becomes null. An index must stay below the number of sounds, as nothing checks it.
const QList<switchPlan> switchPlans{
    {"Night mode", "*801", 0, {"Night greeting", "Day greeting", "Back soon"}, 0, 1,
     QJsonObject{{"open", 1}, {"close", 1}, {"update", 1}, {"update_inactive", 1}}},
    {"Holiday closure", "*802", 1, {"Closed for the holidays", "Happy new year"}, 0, -1,
     QJsonObject{{"open", "1"}, {"close", true}, {"update", 0}, {"update_inactive", "0"}}},
    {"Emergency line", "*803", 0, {}, -1, -1,
     QJsonObject{{"open", false}, {"close", QJsonValue()}, {"update", "0"}, {"update_inactive", 0}}},
    {"Storm warning", "*804", 1, {"Storm warning", "All clear", "Call back later"}, 2, 1,
     QJsonObject{{"open", true}, {"close", "2"}, {"update", true}, {"update_inactive", "1"}}},
};

const QList<std::pair<const char*, const char*>> soundFilePlans{
    {"Welcome", "Main greeting"},
    {"Closed", "After business hours"},
    {"Lunch break", "Back at 13:00"},
    {"Holiday greeting", ""},
    {"Queue full", "All agents busy"},
    {"Please hold", "Played while waiting"},
    {"Survey invitation", "After the call"},
    {"Summer hours", "June to August"},
    {"Storm closure", ""},
    {"Support menu", "Press 1 for Sales & 2 for Support"},
    {"Willkommen", "Deutsche Begrüßung"},
    {"Spring sale", "Campaign"},
};

// As the platform lists its voices: gender in any case, one language the
// client has no label for, "25" not first.
const QList<QJsonObject> voiceTable{
    {{"id", "11"}, {"country", "Denmark"}, {"extended_type", "neural"}, {"gender", "Female"},
     {"language", "Danish"}, {"language_code", "da-DK"}, {"type", "standard"}},
    {{"id", "12"}, {"country", "Denmark"}, {"extended_type", "neural"}, {"gender", "MALE"},
     {"language", "Danish"}, {"language_code", "da-DK"}, {"type", "standard"}},
    {{"id", "14"}, {"country", "United Kingdom"}, {"extended_type", "neural"}, {"gender", "female"},
     {"language", "English"}, {"language_code", "en-GB"}, {"type", "standard"}},
    {{"id", "15"}, {"country", "United States"}, {"extended_type", "wavenet"}, {"gender", "Male"},
     {"language", "English"}, {"language_code", "en-US"}, {"type", "premium"}},
    {{"id", "17"}, {"country", "Finland"}, {"extended_type", "neural"}, {"gender", "Female"},
     {"language", "Finnish"}, {"language_code", "fi-FI"}, {"type", "standard"}},
    {{"id", "19"}, {"country", "Germany"}, {"extended_type", "neural"}, {"gender", "Male"},
     {"language", "German"}, {"language_code", "de-DE"}, {"type", "standard"}},
    {{"id", "21"}, {"country", "Norway"}, {"extended_type", "neural"}, {"gender", "Female"},
     {"language", "Norwegian"}, {"language_code", "nb-NO"}, {"type", "standard"}},
    {{"id", "25"}, {"country", "Sweden"}, {"extended_type", "neural"}, {"gender", "FEMALE"},
     {"language", "Swedish"}, {"language_code", "sv-SE"}, {"type", "standard"}},
    {{"id", "26"}, {"country", "Sweden"}, {"extended_type", "neural"}, {"gender", "Male"},
     {"language", "Swedish"}, {"language_code", "sv-SE"}, {"type", "standard"}},
    {{"id", "31"}, {"country", "Iceland"}, {"extended_type", "standard"}, {"gender", "Female"},
     {"language", "Icelandic"}, {"language_code", "is-IS"}, {"type", "standard"}},
};

// One exception kind: the destination's application and name as the PBX
// names them.
struct kindPlan
{
    const char* name;
    const char* conditionType;
    const char* colorHex;
    const char* appName;
    const char* destinationName;
    const char* extension;
};

// Each routing gets its own set of all these kinds, with fresh ids. Empty colours, names and
// extensions go out as empty texts, not as null.
const QList<kindPlan> kindPlans{
    {"Closed", "standard", "#e53935", "blackhole", "hangup", ""},
    {"Voicemail", "standard", "#8e24aa", "voicemail", "Company mailbox", "7001"},
    {"Reception", "standard", "", "RingGroup", "", "600"},
    {"Holiday announcement", "standard", "#fb8c00", "announcement", "Holiday message", ""},
    {"Music on hold", "standard", "#3949ab", "moh", "musiconhold", ""},
    {"Fax gateway", "standard", "#6d4c41", "faxgateway", "Sales", "650"},
    {"Night service", "holiday", "#546e7a", "queue", "Night desk", "800"},
};

// One routing: the demo queue it serves (none: no "linked_queues"; "-": an
// empty array), whether it is open now and the active schedule's name.
struct routingPlan
{
    // Must not be a null pointer, since its first character is read to tell whether it is empty;
    // queue, in contrast, may be null.
    const char* id; // empty: the next of 2200001..
    const char* name;
    const char* queue;
    bool open;
    // Empty: the routing gets an empty object as its active schedule, whatever open says.
    const char* scheduleName;
    const char* colorHex;
};

// The queue ids are those of the demo queues (demoqueues.cpp).
const QList<routingPlan> routingPlans{
    {"901", "Sales hours", "801", true, "Office hours", "#43a047"},
    {"902", "Support hours", "802", true, "Office hours", "#1e88e5"},
    {"905", "Backoffice hours", "805", false, "Closed", "#e53935"},
    {"", "Main line", nullptr, true, "Lunch", "#fdd835"},
    {"", "Reception", "-", false, "", "#00897b"},
    {"", "Holiday switchboard", nullptr, false, "", ""},
};

QString timeText(const QDateTime& time)
{
    return demoVoicemail::timeText(time);
}

// Brings ids to one form: the number 5 and the text "5" both give "5". Both kinds occur, as the
// builder writes exception ids as texts and makeTemporaryException() writes a number. A missing id
// gives an empty text.
QString idText(const QJsonValue& value)
{
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// Good for one build(): m_data collects the rows and also holds the counters they draw their ids
// from.
class routingBuilder
{
public:
    routingBuilder(const QDateTime& start)
        : m_start(start)
    {
    }

    demoRouting build()
    {
        for (const switchPlan& plan : switchPlans)
            addSwitch(plan);
        // 90000 seconds are 25 hours: the first file is 25 hours old, the twelfth 300 hours, or
        // twelve and a half days.
        for (qsizetype i = 0; i < soundFilePlans.size(); ++i) {
            const auto& [name, description] = soundFilePlans[i];
            // Newest first: each one a day and a bit older than the one before.
            m_data.soundFiles.append(
                m_data.makeSound(&m_data.nextSoundFileId, name, description, m_start.addSecs(-(i + 1) * 90000)));
        }
        m_data.voices = voiceTable;
        // Counts only the plans without an id of their own, so Main line gets 2200001, Reception
        // 2200002 and Holiday switchboard 2200003. A plan without an id put in before them shifts
        // these.
        int other = 2200001;
        for (const routingPlan& plan : routingPlans)
            addRouting(plan, *plan.id ? QString::fromLatin1(plan.id) : QString::number(other++));
        return m_data;
    }

private:
    // The sounds have to exist first, because the switch refers to them by the ids they were just
    // given. They are counted apart from the general sound files and end up in switchSounds under
    // the switch's id.
    void addSwitch(const switchPlan& plan)
    {
        const QString id = QString::number(m_data.nextSwitchId++);
        QList<QJsonObject> sounds;
        // Dated 30, 37 and 44 days before the start, so the first sound of a switch is its newest.
        for (qsizetype i = 0; i < plan.sounds.size(); ++i)
            sounds.append(m_data.makeSound(&m_data.nextSwitchSoundId, plan.sounds[i], "Recorded for " + id,
                                           m_start.addDays(-30 - i * 7)));
        // Turns an index of the plan into the id of the sound, or into null for a destination that
        // plays none.
        const auto soundId = [&sounds](int index) {
            return index < 0 ? QJsonValue() : QJsonValue(sounds[index]["id"].toString());
        };
        // The destination for on takes its number here, before the one for off takes the next; a
        // switch uses up two.
        const QString destination = QString::number(m_data.nextDestinationId++);
        m_data.switches.append({{"id", id},
                                {"name", plan.name},
                                {"description", QStringLiteral("Switch %1").arg(plan.number)},
                                {"pbx_destination_id_on", destination},
                                {"pbx_destination_id_off", QString::number(m_data.nextDestinationId++)},
                                {"pbx_soundfile_id_on", soundId(plan.soundOn)},
                                {"pbx_soundfile_id_off", soundId(plan.soundOff)},
                                {"number", plan.number},
                                {"state", plan.state},
                                {"permissions", plan.permissions}});
        m_data.switchSounds.insert(id, sounds);
    }

    // The routing's id is passed in, because only some plans bring their own. The same id then
    // keys its allowed kinds and its exceptions.
    void addRouting(const routingPlan& plan, const QString& id)
    {
        const QDateTime tomorrow(m_start.date().addDays(1), QTime(7, 0), Qt::UTC);
        const QDateTime opened = m_start.addSecs(-2 * 3600);
        const QDateTime closes = m_start.addSecs(3 * 3600);
        QJsonObject routing{{"id", id}, {"name", plan.name}, {"pbx_color_hex", plan.colorHex}};
        QJsonObject active;
        if (*plan.scheduleName) {
            // Either way the schedule covers the start. An open one runs from two hours before to
            // three hours after it; a closed one began an hour ago and lasts until 07:00 UTC the
            // next day.
            active = m_data.makeSchedule(plan.scheduleName, plan.open ? opened : m_start.addSecs(-3600),
                                         plan.open ? closes : tomorrow);
            // Replaces the "no-repeat" and 0 that makeSchedule() fills in.
            active["repeat"] = plan.open ? "workdays" : "daily";
            active["repeat_every"] = 1;
        }
        routing["active_schedule"] = active;
        // Three cases: a null queue leaves the key out, "-" gives an empty array, and an id gives
        // an array of one entry. linkedQueueOf() returns an empty text for the first two alike.
        if (plan.queue) {
            QJsonArray queues;
            if (QLatin1String(plan.queue) != QLatin1String("-"))
                queues.append(QJsonObject{{"ast_queue_id", plan.queue},
                                          {"open_until", plan.open ? QJsonValue(timeText(closes)) : QJsonValue()},
                                          {"next_open", timeText(tomorrow)}});
            routing["linked_queues"] = queues;
        }
        m_data.routings.append(routing);
        addExceptions(id, plan);
    }

    // Fills two maps under the routing's id: the kinds that may be chosen, and the exceptions
    // already set. Every routing gets the same pattern, differing in ids and in the texts that
    // carry its name.
    void addExceptions(const QString& routingId, const routingPlan& plan)
    {
        QList<QJsonObject> kinds;
        for (const kindPlan& kind : kindPlans) {
            const QJsonObject destination{{"app_name", kind.appName},
                                          {"description", QStringLiteral("%1 of %2").arg(kind.name, plan.name)},
                                          {"extension", kind.extension},
                                          {"id", QString::number(m_data.nextDestinationId)},
                                          {"name", kind.destinationName},
                                          {"pbx_destination_id", QString::number(m_data.nextDestinationId + 1)}};
            // The destination above used two numbers, one for "id" and the next for
            // "pbx_destination_id". The counter is shared with the switches, so their destinations
            // and these do not collide.
            m_data.nextDestinationId += 2;
            kinds.append({{"id", QString::number(m_data.nextKindId++)},
                          {"name", kind.name},
                          {"condition_type", kind.conditionType},
                          {"pbx_color_hex", kind.colorHex},
                          {"destination", destination}});
        }
        m_data.allowed.insert(routingId, kinds);

        // The weekly standard schedule, a holiday set by the platform and a
        // temporary one a user made, all in the coming week.
        const QDateTime monday(m_start.date().addDays(1 - m_start.date().dayOfWeek()), QTime(7, 0), Qt::UTC);
        // monday lies in the week of the start itself: for a Thursday, day 4, three days are taken
        // off, and for a Sunday, day 7, six. The office hours run from 07:00 to 17:00 UTC, and the
        // holiday nine days on is the Wednesday of the week after.
        QList<QJsonObject> entries;
        QJsonObject weekly = m_data.makeSchedule("Office hours", monday, monday.addSecs(10 * 3600));
        weekly["repeat"] = "workdays";
        weekly["repeat_every"] = 1;
        entries.append(exception("standard", 1, "#43a047", weekly));
        entries.append(exception("holiday", 5, "",
                                 m_data.makeSchedule("Public holiday", monday.addDays(9), monday.addDays(10))));
        // Two days after the start at the same time of day, for two hours. Its type and priority
        // are those makeTemporaryException() gives.
        const QDateTime event = m_start.addDays(2);
        entries.append(exception("temp", 10, "#fb8c00",
                                 m_data.makeSchedule(plan.name + QStringLiteral(" team event"), event,
                                                     event.addSecs(7200))));
        m_data.exceptions.insert(routingId, entries);
    }

    // Writes the id as text, unlike makeTemporaryException(), though both count with
    // nextExceptionId. The schedule comes in ready made, with an id from its own counter.
    QJsonObject exception(const char* conditionType, int priority, const char* colorHex, const QJsonObject& schedule)
    {
        return {{"id", QString::number(m_data.nextExceptionId++)},
                {"priority", priority},
                {"condition_type", conditionType},
                {"pbx_color_hex", colorHex},
                {"schedule", schedule}};
    }

    QDateTime m_start;
    demoRouting m_data;
};

} // namespace

// A new builder for each call, so the counters begin afresh and the same start gives the same ids
// and times.
demoRouting demoRouting::generate(const QDateTime& start)
{
    return routingBuilder(start).build();
}

// The caller chooses the id range by passing the counter, which is moved on by one; the builder
// keeps switch sounds and sound files apart that way. A new sound has equal times for added and
// updated.
QJsonObject demoRouting::makeSound(int* counter, const QString& name, const QString& description, const QDateTime& at)
{
    return {{"id", QString::number((*counter)++)},
            {"name", name},
            {"description", description},
            {"added", timeText(at)},
            {"updated", timeText(at)}};
}

// Makes a schedule that happens once; a caller that wants it repeated overwrites "repeat" and
// "repeat_every" afterwards. Each call uses up an id, even when the row is then dropped.
QJsonObject demoRouting::makeSchedule(const QString& name, const QDateTime& start, const QDateTime& end)
{
    return {{"id", QString::number(nextScheduleId++)},
            {"name", name},
            {"start", timeText(start)},
            {"end", timeText(end)},
            {"repeat", "no-repeat"},
            {"repeat_every", 0},
            {"repeat_every_end", QJsonValue()}};
}

// The id goes out as a number here, so a search for the row has to go through rowOf(), which
// accepts both forms. It continues the count of the exceptions made by the builder.
QJsonObject demoRouting::makeTemporaryException(const QString& name, const QDateTime& start, const QDateTime& end,
                                                const QString& colorHex)
{
    return {{"id", nextExceptionId++},
            {"priority", 10},
            {"condition_type", "temp"},
            {"pbx_color_hex", colorHex},
            {"schedule", makeSchedule(name, start, end)}};
}

// Looks at the first entry only. A missing key reads as an empty array, so a routing without
// queues gives an empty text.
QString demoRouting::linkedQueueOf(const QJsonObject& routing)
{
    const QJsonArray queues = routing["linked_queues"].toArray();
    return queues.isEmpty() ? QString() : queues.first()["ast_queue_id"].toString();
}

// Gives the first match, or -1 when no row has the id, so the result must be tested before it is
// used as an index.
qsizetype demoRouting::rowOf(const QList<QJsonObject>& rows, const QString& id)
{
    const auto found =
        std::find_if(rows.begin(), rows.end(), [&id](const QJsonObject& row) { return idText(row["id"]) == id; });
    return found == rows.end() ? -1 : found - rows.begin();
}
