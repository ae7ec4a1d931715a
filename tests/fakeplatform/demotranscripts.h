#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>

// The call transcripts as "/transcript/<id>" serves them: the segments of a
// transcript started here (live), or of the stored demo conversation, and
// the short and long AI summaries. A stored transcript's summaries are
// ready, except in two: "tr-9102", whose short summary failed, and
// "tr-9103", whose long summary is still being made; a live one's are being
// made until a summary event arrives. Removed transcripts are gone (404).
struct demoTranscripts
{
    static inline const QString failedShort = QStringLiteral("tr-9102");
    static inline const QString pendingLong = QStringLiteral("tr-9103");

    // Transcript id -> the segments pushed so far ("TranscriptionSegmentAdded" payloads).
    QHash<QString, QJsonArray> live;
    // Transcript id -> summary name -> the summary that an event brought.
    QHash<QString, QHash<QString, QJsonObject>> summaries;
    QSet<QString> removed;

    // {"transcript_id", "status", "text": [{"segment_id", "speaker_id",
    // "segment_text"}], "summary": [short, long]}; nothing for a removed one.
    // storedText: the segments of a transcript not started here.
    std::optional<QJsonObject> transcript(const QString& id, const QJsonArray& storedText, const QDateTime& now) const;
    // Keeps the summary of a "TranscriptionSummary" payload ({"id" or
    // "transcript_id", "name", "state", "summary" or "text", times});
    // the payload with absent times filled, or nothing when it names no
    // transcript or no summary ("summary_short", "summary_long").
    std::optional<QJsonObject> summaryArrived(QJsonObject payload, const QDateTime& now);
    // Whether the transcript was there to remove.
    bool remove(const QString& id);
    void clear();
};
