/*
 * Builds a call transcript from a platform record and refreshes it in place from another one. A
 * parse reads the id first, then hands the text array to readMessages and the summary array to
 * readSummaries. The two summaries are members that views point to, so new content is copied into
 * them and the objects are never exchanged. The values set by the opening view are touched by
 * neither parseFromJSON nor update.
 */
#include "calls/transcription.h"

#include "base/logger.h"
#include "base/utility.h"
#include "calls/jsonrecord.h"
#include "calls/transcriptionmessage.h"

namespace zuv {

bool transcription::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    QString id;
    // Must precede readMessages, which stamps each segment with id().
    if (record.readText("transcript_id", id))
        setId(id);
    record.readText("call_guid", m_callGuid);
    record.readText("status", m_status);
    // A numeric queue id names a queue as well as a text one does.
    m_queueId.clear();
    record.readText("ast_queue_id", m_queueId);
    // Without the key the segments already held stay; an empty array removes them.
    if (record.has("text"))
        readMessages(record.array("text"));
    if (record.has("summary"))
        readSummaries(record.array("summary"));
    Q_EMIT dataChanged();
    return true;
}

void transcription::readMessages(const QJsonArray& segments)
{
    m_messages.clear();
    QList<QSharedPointer<listItem>> batch;
    batch.reserve(segments.size());
    for (const QJsonValue& segment : segments) {
        // One bad element costs only itself: it is logged and the segments after it are still
        // read.
        if (!segment.isObject()) {
            logger::instance()->warning(logger::classModule(this), "transcript segment is not an object");
            continue;
        }
        auto message = QSharedPointer<transcriptionMessage>::create();
        message->setTranscriptId(id());
        message->parseSegment(segment.toObject());
        batch.append(message);
    }
    // The segments go in as one batch at the end of the list just cleared, so its views handle one
    // insertion however long the transcript is.
    m_messages.insert(m_messages.count(), batch);
}

void transcription::readSummaries(const QJsonArray& summaries)
{
    // Nothing is cleared first, so a summary the array does not name keeps its earlier content.
    // Elements with other names are skipped.
    for (const QJsonValue& element : summaries) {
        const QJsonObject object = element.toObject();
        if (transcriptionSummary* target = summaryNamed(utility::parseString(object.value(QLatin1String("name")))))
            target->parseFromJSON(object);
    }
}

transcriptionSummary* transcription::summaryNamed(const QString& name)
{
    if (name == QLatin1String("summary_long"))
        return &m_longSummary;
    if (name == QLatin1String("summary_short"))
        return &m_shortSummary;
    return nullptr;
}

bool transcription::update(QSharedPointer<zuv::listItem> other)
{
    transcription* source = updateSource<transcription>(other);
    if (!source)
        return false;
    setId(source->id());
    setDeprecated(source->deprecated());
    m_status = source->m_status;
    m_callGuid = source->m_callGuid;
    m_queueId = source->m_queueId;
    // Copies the content but not the list id, so each summary here keeps the id it had.
    m_longSummary.assign(source->m_longSummary);
    m_shortSummary.assign(source->m_shortSummary);
    m_messages.replaceWith(&source->m_messages);
    Q_EMIT dataChanged();
    return true;
}

template<typename Value>
void transcription::setViewValue(Value& field, const Value& value)
{
    // Setting the same value again emits nothing, which also stops a two-way binding from going
    // round in circles.
    if (field == value)
        return;
    field = value;
    Q_EMIT dataChanged();
}

void transcription::setRemoteName(const QString& value)
{
    setViewValue(m_remoteName, value);
}

void transcription::setRemoteNumber(const QString& value)
{
    setViewValue(m_remoteNumber, value);
}

void transcription::setCallDate(const QDateTime& value)
{
    setViewValue(m_callDate, value);
}

void transcription::setDirection(const QString& value)
{
    setViewValue(m_direction, value);
}

void transcription::setSummary(const QSharedPointer<transcriptionSummary>& summary)
{
    if (!summary) {
        logger::instance()->warning(logger::classModule(this), "setSummary: value is null");
        return;
    }
    // Looks the target up by the incoming summary's own name, so that name must be filled before
    // the call.
    if (transcriptionSummary* target = summaryNamed(summary->name()))
        target->assign(*summary);
    Q_EMIT dataChanged();
}

} // namespace zuv
