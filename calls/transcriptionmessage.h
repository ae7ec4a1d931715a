#pragma once

#include "base/listitem.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zuv {

class jsonRecord;

// One spoken segment of a call's transcript with its speaker. Its list id
// is the segment id.
class transcriptionMessage : public zuv::listItem
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY dataChanged)
    // The speaker's display name.
    Q_PROPERTY(QString speakerId READ speakerId NOTIFY dataChanged)

public:
    QString text() const { return m_text; }
    QString speakerId() const { return m_speakerId; }
    // The transcript the segment belongs to.
    QString transcriptId() const { return m_transcriptId; }
    // Stores the id; emits nothing.
    void setTranscriptId(const QString& value);

    // Reads a segment of a stored transcript ("segment_id", "speaker_id",
    // "segment_text"); emits nothing.
    bool parseSegment(const QJsonObject& object);
    // Reads a live segment event ("transcript_id", "segment_id" and the
    // "payload" object's "text" and "speaker_id"); emits nothing.
    bool parseFromJSON(const QJsonObject& object) override;
    // Takes over the other segment's id, text, speaker and transcript, so
    // that a row refreshed in place shows them.
    bool update(QSharedPointer<zuv::listItem> other) override;

    // The display name of a platform speaker id: "Unknown" and "Guest-<n>"
    // (in any case) get translated names, anything else stays as it is.
    static QString speakerName(const QString& speakerId);
    // For each segment's speaker (display names, in order), whether its
    // speech bubble goes on the right. Speakers alternate sides in the
    // order they first speak; an unknown speaker takes the side opposite
    // to the last known one and never counts as a speaker of its own.
    static QList<bool> bubblesOnRight(const QStringList& speakers);

private:
    void readSpeaker(const jsonRecord& record);

    QString m_text;
    QString m_speakerId;
    QString m_transcriptId;
};

} // namespace zuv
