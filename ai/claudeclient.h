#pragma once

#include "ai/llmclient.h"

namespace zuv {

// The Anthropic Messages API: one POST of <base>/v1/messages per turn, the
// key in "x-api-key" beside the fixed "anthropic-version", the system
// prompt as the top-level "system" text and the token limit in every
// request. A failed tool result is flagged with "is_error". An answer cut
// at the token limit ("max_tokens") fails the prompt. The base URL is the
// service's root, without a version path.
class ClaudeClient : public llmClient
{
    Q_OBJECT

public:
    ClaudeClient(const QString& baseUrl, const QString& apiKey, const QString& model, QObject* parent = nullptr);

protected:
    QUrl endpointUrl(const QJsonObject& request) const override;
    QUrl modelsUrl() const override;
    QNetworkRequest createRequest(const QUrl& url) const override;
    QJsonObject buildConversationRequest() const override;
    QJsonObject buildQueryRequest(const QString& systemText, const QString& text) const override;
    QString parseText(const QJsonObject& reply) const override;
    QStringList parseModels(const QJsonObject& reply) const override;
    QList<toolCall> parseToolCalls(const QJsonObject& reply) const override;
    // The reply's "stop_reason": "tool_use", "max_tokens", "end_turn", ...
    QString stopReason(const QJsonObject& reply) const override;
    void addTools(QJsonObject& request, const QList<llmTool*>& tools) const override;
    QJsonObject appendToolResults(const QJsonObject& previous, const QJsonObject& reply,
                                  const QList<toolResult>& results) const override;

private:
    // model, max_tokens and messages; system when given.
    QJsonObject baseRequest(const QString& system, const QJsonArray& messages) const;
};

} // namespace zuv
