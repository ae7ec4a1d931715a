/*
 * Fills one summary from a record or from another summary. Both update and assign end in the same
 * copy, which leaves the list id alone, and each path emits dataChanged after the last field is
 * written.
 */
#include "calls/transcriptionsummary.h"

#include "calls/jsonrecord.h"

namespace zuv {

bool transcriptionSummary::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    QString id;
    // The second key is tried only when the first gives no text, so "id" wins when both are
    // present.
    if (record.readText("id", id) || record.readText("transcript_id", id))
        setId(id);
    record.readDateTime("added", m_added);
    record.readDateTime("finished", m_finished);
    record.readDateTime("started", m_started);
    record.readText("name", m_name);
    record.readText("state", m_state);
    // The same fallback for the text; when neither key can be read, the earlier text stays.
    if (!record.readText("summary", m_summary))
        record.readText("text", m_summary);
    Q_EMIT dataChanged();
    return true;
}

bool transcriptionSummary::update(QSharedPointer<zuv::listItem> other)
{
    const transcriptionSummary* source = updateSource<transcriptionSummary>(other);
    if (!source)
        return false;
    assign(*source);
    return true;
}

void transcriptionSummary::assign(const transcriptionSummary& other)
{
    m_added = other.m_added;
    m_finished = other.m_finished;
    m_name = other.m_name;
    m_started = other.m_started;
    m_state = other.m_state;
    m_summary = other.m_summary;
    Q_EMIT dataChanged();
}

} // namespace zuv
