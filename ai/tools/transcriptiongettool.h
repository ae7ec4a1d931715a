#pragma once

#include "ai/tools/assistanttool.h"
#include "ai/tools/assistanttoolcontext.h"

namespace zuv {

// "transcription_get": one call transcript of the user's, fetched from the
// platform. The id must be one of the user's own: an opened transcript, a
// loaded history row's, one queues_history handed out for a queue the user
// still has, or one of the user's recent calls on the platform; any other
// is refused before its request is made.
class transcriptionGetTool : public assistantTool
{
    Q_OBJECT

public:
    explicit transcriptionGetTool(const assistantToolContext& context, QObject* parent = nullptr);

    QString description() const override;
    QJsonObject parameters() const override;
    void invoke(const QString& callId, const QJsonObject& arguments) override;

private:
    // The id is in the user's opened transcripts or loaded history, or was
    // handed out for a call of one of the user's queues.
    bool isLoaded(const QString& transcriptId) const;
    bool isOwnQueueCall(const QString& transcriptId) const;
    // Looks the id up in the user's recent calls on the platform, then fetches it.
    void findThenFetch(const QString& callId, const QString& transcriptId, bool summaryOnly);
    void fetch(const QString& callId, const QString& transcriptId, bool summaryOnly);
    static QJsonObject resultOf(const QByteArray& reply, bool summaryOnly);

    assistantToolContext m_context;
};

} // namespace zuv
