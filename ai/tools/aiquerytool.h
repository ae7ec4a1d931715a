#pragma once

#include "ai/ai.h"
#include "ai/tools/assistanttool.h"
#include "ai/tools/chattoolcontext.h"

#include <QHash>
#include <QPointer>

namespace zuv {

// A chat tool that hands its work to the AI instance as a one-shot query
// and answers when the instance reports that query's end, with its text
// unchanged. The instance reports the queries of every caller: only the
// ones this tool started answer its calls, each once.
class aiQueryTool : public assistantTool
{
    Q_OBJECT

public:
    // The instance's finished and failed signal of the tool's kind of query.
    using outcomeSignal = void (zuv::ai::*)(const QString& requestId, const QString& text);

    aiQueryTool(const QString& name, const chatToolContext& context, outcomeSignal finishedSignal,
                outcomeSignal failedSignal, QObject* parent = nullptr);

protected:
    // The instance, or null when there is none.
    zuv::ai* assistant() const { return m_assistant; }
    // Keeps the call for the query's end; an empty id (the query was
    // refused, or there is no instance) fails the call at once with the text.
    void await(const QString& callId, const QString& requestId, const QString& refusal);
    // Answers "Missing or empty required argument '<key>'".
    void failEmpty(const QString& callId, const QString& key);

private:
    void answer(const QString& requestId, const QString& text, bool failure);

    QPointer<zuv::ai> m_assistant;
    // Request id of the instance → call id of the tool call waiting for it.
    QHash<QString, QString> m_pendingRequests;
};

} // namespace zuv
