/*
 * Answers transcript requests from three shared containers: live segments, summaries brought by
 * events, and removed ids. transcript() checks removed first, then picks the text, then lays
 * arrived summaries over default ones; it changes nothing. summaryArrived() feeds those overrides,
 * remove() blocks an id, and clear() forgets it all.
 */
#include "tests/fakeplatform/demotranscripts.h"

namespace {

const QStringList summaryNames{"summary_short", "summary_long"};

QString timeText(const QDateTime& time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// A conversation of two speakers, then one the recogniser could not tell.
QJsonArray conversation()
{
    const QList<QPair<const char*, const char*>> lines{
        {"Guest-1", "Hi, I ordered a headset last week and it has not arrived."},
        {"Agent", "Sorry to hear that. Could you give me the order number?"},
        {"Guest-1", "Sure, it is 4711-2026."},
        {"Unknown", "[inaudible] ... tomorrow then."}};
    QJsonArray segments;
    for (const auto& [speaker, text] : lines) {
        segments.append(QJsonObject{{"segment_id", QString::number(segments.size() + 1)},
                                    {"speaker_id", speaker},
                                    {"segment_text", text}});
    }
    return segments;
}

QJsonObject summary(const QString& id, const QString& name, const QString& state, const QString& text,
                    const QDateTime& made)
{
    // Only "processing" leaves the finish time null; a failed summary still gets one. made is the
    // finish time, with the other two 60 and 50 seconds before it.
    const bool pending = state == "processing";
    return {{"transcript_id", id},
            {"name", name},
            {"state", state},
            {"summary", text},
            {"added", timeText(made.addSecs(-60))},
            {"started", timeText(made.addSecs(-50))},
            {"finished", pending ? QJsonValue() : QJsonValue(timeText(made))}};
}

} // namespace

std::optional<QJsonObject> demoTranscripts::transcript(const QString& id, const QJsonArray& storedText,
                                                       const QDateTime& now) const
{
    if (removed.contains(id))
        return std::nullopt;
    // Asking for the key, not for segments, keeps a transcript that has started but has no segment
    // yet live with empty text, instead of showing storedText.
    const bool isLive = live.contains(id);
    QJsonArray text;
    for (const QJsonValue& segment : live.value(id)) {
        // Pushed segments nest speaker and text under "payload"; the answer wants them flat.
        text.append(QJsonObject{{"segment_id", segment["segment_id"]},
                                {"speaker_id", segment["payload"]["speaker_id"]},
                                {"segment_text", segment["payload"]["text"]}});
    }
    if (!isLive)
        text = id == failedShort || id == pendingLong ? conversation() : storedText;
    const QString shortText = "The customer asks about a late order; the agent takes the order number.";
    const QString longText = "The customer reports that an order placed last week has not arrived. The agent "
                             "asks for the order number, the customer gives it, and a follow-up is agreed.";
    // Defaults are rebuilt on each call, so their times move with now.
    QHash<QString, QJsonObject> made{
        {"summary_short",
         isLive ? summary(id, "summary_short", "processing", "", now)
         : id == failedShort ? summary(id, "summary_short", "failed", "", now)
                             : summary(id, "summary_short", "finished", shortText, now)},
        {"summary_long", isLive || id == pendingLong ? summary(id, "summary_long", "processing", "", now)
                                                     : summary(id, "summary_long", "finished", longText, now)}};
    // An event's summary replaces the default for stored transcripts as well as live ones.
    const QHash<QString, QJsonObject> arrived = summaries.value(id);
    for (auto it = arrived.begin(); it != arrived.end(); ++it)
        made[it.key()] = it.value();
    // Only live decides the status: it stays "processing" even after both summaries have arrived.
    return QJsonObject{{"transcript_id", id},
                       {"status", isLive ? "processing" : "finished"},
                       {"text", text},
                       {"summary", QJsonArray{made["summary_short"], made["summary_long"]}}};
}

std::optional<QJsonObject> demoTranscripts::summaryArrived(QJsonObject payload, const QDateTime& now)
{
    // An "id" that is present wins even when empty, and then the payload is refused.
    const QString id = payload.contains("id") ? payload["id"].toString() : payload["transcript_id"].toString();
    const QString name = payload["name"].toString();
    if (id.isEmpty() || !summaryNames.contains(name))
        return std::nullopt;
    // A time sent as null counts as present and stays null.
    for (const char* key : {"added", "started", "finished"}) {
        if (!payload.contains(QLatin1String(key)))
            payload[QLatin1String(key)] = timeText(now);
    }
    const QJsonValue text = payload.contains("summary") ? payload["summary"] : payload["text"];
    summaries[id][name] = summary(id, name, payload["state"].toString(), text.toString(), now);
    // summary() derives its times from now; copying the payload's makes transcript() serve the
    // same times as the payload returned here.
    for (const char* key : {"added", "started", "finished"})
        summaries[id][name][QLatin1String(key)] = payload[QLatin1String(key)];
    return payload;
}

bool demoTranscripts::remove(const QString& id)
{
    // Stored ids are not known here, so an id counts as there unless it was removed before.
    if (removed.contains(id))
        return false;
    removed.insert(id);
    live.remove(id);
    summaries.remove(id);
    return true;
}

void demoTranscripts::clear()
{
    live.clear();
    summaries.clear();
    // Stored transcripts that were removed are served again.
    removed.clear();
}
