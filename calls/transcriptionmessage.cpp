/*
 * Reads transcript segments in their two shapes, stored and live, and decides how their speakers
 * are shown. Both parsers pass the speaker through readSpeaker, so m_speakerId holds a display
 * name and the platform's raw id is not kept. The parsers emit nothing themselves; update does,
 * for rows already on view. A stored segment carries no transcript id here, so its owner sets that
 * separately.
 */
#include "calls/transcriptionmessage.h"

#include "calls/jsonrecord.h"

namespace zuv {

void transcriptionMessage::setTranscriptId(const QString& value)
{
    m_transcriptId = value;
}

QString transcriptionMessage::speakerName(const QString& speakerId)
{
    static const QString guest = QStringLiteral("Guest-");
    if (speakerId.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0)
        return tr("Unknown Speaker");
    // The number is whatever follows the prefix: "guest-2" becomes "Speaker 2" in the running
    // language. A bare "Guest-" fails the size test and is returned unchanged, since no number
    // would be left to show.
    if (speakerId.size() > guest.size() && speakerId.startsWith(guest, Qt::CaseInsensitive))
        return tr("Speaker %1").arg(speakerId.mid(guest.size()));
    return speakerId;
}

QList<bool> transcriptionMessage::bubblesOnRight(const QStringList& speakers)
{
    // The name the program gives an unknown speaker in English and Swedish,
    // and in the language it runs in.
    const QStringList unknownNames{QStringLiteral("Unknown Speaker"), QStringLiteral("Okänd talare"),
                                   tr("Unknown Speaker")};
    QStringList order;
    QList<bool> right;
    right.reserve(speakers.size());
    for (const QString& speaker : speakers) {
        if (unknownNames.contains(speaker)) {
            // The speakers A, unknown, B, unknown, A give left, right, right, left, left: with one
            // name in order 0 % 2 is 0, so right; with two 1 % 2 is 1, so left. Before any known
            // speaker the answer is left.
            right.append(!order.isEmpty() && (order.size() - 1) % 2 == 0);
            continue;
        }
        qsizetype position = order.indexOf(speaker);
        if (position < 0) {
            position = order.size();
            order.append(speaker);
        }
        // A speaker's position in order is fixed at the first appearance, so the side stays the
        // same for the whole transcript.
        right.append(position % 2 == 1);
    }
    return right;
}

void transcriptionMessage::readSpeaker(const jsonRecord& record)
{
    if (record.readText("speaker_id", m_speakerId))
        m_speakerId = speakerName(m_speakerId);
}

bool transcriptionMessage::parseSegment(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    QString id;
    if (record.readText("segment_id", id))
        setId(id);
    readSpeaker(record);
    record.readText("segment_text", m_text);
    return true;
}

bool transcriptionMessage::parseFromJSON(const QJsonObject& object)
{
    const jsonRecord record(object, this);
    record.readText("transcript_id", m_transcriptId);
    QString id;
    if (record.readText("segment_id", id))
        setId(id);
    const jsonRecord payload(record.object("payload"), this);
    payload.readText("text", m_text);
    readSpeaker(payload);
    return true;
}

bool transcriptionMessage::update(QSharedPointer<zuv::listItem> other)
{
    const transcriptionMessage* source = updateSource<transcriptionMessage>(other);
    if (!source)
        return false;
    setId(source->id());
    setDeprecated(source->deprecated());
    m_text = source->m_text;
    m_speakerId = source->m_speakerId;
    m_transcriptId = source->m_transcriptId;
    Q_EMIT dataChanged();
    return true;
}

} // namespace zuv
