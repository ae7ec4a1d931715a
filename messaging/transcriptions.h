#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace zuv {

class list;
class messagingContext;
class networkRequest;
class websocket;

// Call transcripts: fetches one on request into the hub's transcript list
// and selects it, applies the summaries that the event channel announces
// once they are written, and removes a transcript. The transcripts live in
// the hub. GUI thread only.
class transcriptions : public QObject
{
    Q_OBJECT
    // The transcript asked for last could not be fetched; false again with
    // the next request.
    Q_PROPERTY(bool fetchFailed READ fetchFailed NOTIFY fetchFailedChanged)

public:
    // context must outlive the manager; events may be null (no summaries
    // pushed).
    transcriptions(zuv::messagingContext& context, zuv::websocket* events, QObject* parent = nullptr);

    bool fetchFailed() const { return m_fetchFailed; }

    // For each of the transcriptionMessage segments, whether its speech
    // bubble goes on the right.
    Q_INVOKABLE QVariantList bubblesOnRight(zuv::list* segments) const;
    // Removes a loaded transcript that is not a queue call's; the row stays
    // (and the user is told) when the platform refuses.
    Q_INVOKABLE void qmlRemoveTranscription(const QString& transcriptId);

Q_SIGNALS:
    void fetchFailedChanged();

public Q_SLOTS:
    // Selects nothing until the transcript arrives; only the reply to the
    // request made last selects, so a slow earlier reply cannot replace it.
    void requestTranscription(const QString& transcriptionId);
    // "TranscriptionSummary" of the event channel.
    void onTranscriptionSummary(const QJsonObject& payload);

private:
    void onFetched(const QString& transcriptionId, quint64 request, zuv::networkRequest& reply);
    void onFetchFailed(const QString& transcriptionId, quint64 request, int code);
    void setFetchFailed(bool value);
    // Takes a transcript out of the hub's list, and out of the selection
    // when it was the selected one.
    void forget(const QString& transcriptId);

    zuv::messagingContext& m_context;
    // Counts the requests, so that only the last one's reply selects.
    quint64 m_lastRequest = 0;
    bool m_fetchFailed = false;
};

} // namespace zuv
