#pragma once

#include <QHash>
#include <QList>
#include <QString>

namespace zuv {

// The transcript ids queues_history handed to the model, each with the
// queue whose call it belongs to, so that transcription_get can tell them
// from ids the model made up. Bounded: past the limit the oldest go first.
class queueTranscripts
{
public:
    static constexpr qsizetype mostKept = 2000;

    void remember(const QString& transcriptId, const QString& queueId);
    // The queue of the call the id was handed out for; empty when it was not.
    QString queueOf(const QString& transcriptId) const { return m_queues.value(transcriptId); }

private:
    QHash<QString, QString> m_queues;
    // Oldest first.
    QList<QString> m_order;
};

} // namespace zuv
