/*
 * Keeps the hash and the order list in step, so that an id stands once in both and the oldest can
 * be found.
 */
#include "ai/tools/queuetranscripts.h"

namespace zuv {

void queueTranscripts::remember(const QString& transcriptId, const QString& queueId)
{
    if (transcriptId.isEmpty() || queueId.isEmpty())
        return;
    // Handed out again, it is the newest.
    if (m_queues.contains(transcriptId))
        m_order.removeOne(transcriptId);
    m_order.append(transcriptId);
    // For a known id this replaces the queue stored before.
    m_queues.insert(transcriptId, queueId);
    while (m_order.size() > mostKept)
        m_queues.remove(m_order.takeFirst());
}

} // namespace zuv
