#pragma once

#include "ai/llmclient.h"

namespace zuv {

// The OpenAI Responses API: one POST of <base>/responses per turn, the key
// as a bearer header, the system prompt in "instructions", tool arguments
// as JSON text. Conversations are not stored by the service ("store":
// false), so a continuation sends the whole exchange back; for reasoning
// models every turn asks for the encrypted reasoning that makes this work. The base URL already ends
// in the version path "/v1".
class OpenAIClient : public llmClient
{
    Q_OBJECT

public:
    OpenAIClient(const QString& baseUrl, const QString& apiKey, const QString& model, QObject* parent = nullptr);

    // Models whose names begin with "o1", "o3", "o4" or "gpt-5" (letter case
    // counts) take no temperature.
    static bool isReasoningModel(const QString& model);

protected:
    QUrl endpointUrl(const QJsonObject& request) const override;
    QUrl modelsUrl() const override;
    QNetworkRequest createRequest(const QUrl& url) const override;
    QJsonObject buildConversationRequest() const override;
    QJsonObject buildQueryRequest(const QString& systemText, const QString& text) const override;
    QString parseText(const QJsonObject& reply) const override;
    QStringList parseModels(const QJsonObject& reply) const override;
    QList<toolCall> parseToolCalls(const QJsonObject& reply) const override;
    // "tool_calls" when the reply calls a function; max_tokens or incomplete
    // for an answer the service cut short; else the reply's status.
    QString stopReason(const QJsonObject& reply) const override;
    void addTools(QJsonObject& request, const QList<llmTool*>& tools) const override;
    QJsonObject appendToolResults(const QJsonObject& previous, const QJsonObject& reply,
                                  const QList<toolResult>& results) const override;

private:
    // model, store and, unless the model reasons, temperature; instructions when given.
    QJsonObject baseRequest(const QString& instructions) const;
};

} // namespace zuv
