#pragma once

#include "base/list.h"
#include "base/listitem.h"
#include "calls/transcriptionsummary.h"

#include <QDateTime>
#include <QSharedPointer>
#include <QString>

namespace zuv {

// A whole call transcript: its segments in order and its short and long
// summaries. Its list id is the transcript id.
class transcription : public zuv::listItem
{
    Q_OBJECT
    // The summary objects live exactly as long as the transcription.
    Q_PROPERTY(zuv::listItem* shortSummary READ shortSummaryItem NOTIFY dataChanged)
    Q_PROPERTY(zuv::listItem* longSummary READ longSummaryItem NOTIFY dataChanged)
    // transcriptionMessage items.
    Q_PROPERTY(zuv::list* messages READ messages CONSTANT)
    // The call came through a queue.
    Q_PROPERTY(bool hasQueueId READ hasQueueId NOTIFY dataChanged)
    // What the view that opened the transcript knew of its call, for the
    // transcript view to show; never read from the platform, and kept when
    // the transcript is refreshed.
    Q_PROPERTY(QString remoteName READ remoteName WRITE setRemoteName NOTIFY dataChanged)
    Q_PROPERTY(QString remoteNumber READ remoteNumber WRITE setRemoteNumber NOTIFY dataChanged)
    Q_PROPERTY(QDateTime callDate READ callDate WRITE setCallDate NOTIFY dataChanged)
    Q_PROPERTY(QString direction READ direction WRITE setDirection NOTIFY dataChanged)

public:
    const transcriptionSummary& shortSummary() const { return m_shortSummary; }
    const transcriptionSummary& longSummary() const { return m_longSummary; }
    zuv::list* messages() { return &m_messages; }
    QString status() const { return m_status; }
    QString callGuid() const { return m_callGuid; }
    QString queueId() const { return m_queueId; }
    bool hasQueueId() const { return !m_queueId.isEmpty(); }
    QString remoteName() const { return m_remoteName; }
    void setRemoteName(const QString& value);
    QString remoteNumber() const { return m_remoteNumber; }
    void setRemoteNumber(const QString& value);
    QDateTime callDate() const { return m_callDate; }
    void setCallDate(const QDateTime& value);
    QString direction() const { return m_direction; }
    void setDirection(const QString& value);

    // Reads a transcript record: a "text" array replaces all segments in one
    // insertion, a "summary" array fills the two summaries; an absent or
    // null "ast_queue_id" clears the queue id.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes over the other transcript's values, summaries and segments, so
    // that a row refreshed in place shows them.
    bool update(QSharedPointer<zuv::listItem> other) override;
    // Applies a summary that arrived on its own, by its name; emits
    // dataChanged also when the name is neither summary's.
    void setSummary(const QSharedPointer<zuv::transcriptionSummary>& summary);

private:
    zuv::listItem* shortSummaryItem() { return &m_shortSummary; }
    zuv::listItem* longSummaryItem() { return &m_longSummary; }
    // The member summary of that name, null for another name.
    transcriptionSummary* summaryNamed(const QString& name);
    void readMessages(const QJsonArray& segments);
    void readSummaries(const QJsonArray& summaries);
    template<typename Value>
    void setViewValue(Value& field, const Value& value);

    transcriptionSummary m_longSummary;
    transcriptionSummary m_shortSummary;
    zuv::list m_messages;
    QString m_status;
    QString m_callGuid;
    QString m_queueId;
    QString m_remoteName;
    QString m_remoteNumber;
    QDateTime m_callDate;
    QString m_direction;
};

} // namespace zuv
