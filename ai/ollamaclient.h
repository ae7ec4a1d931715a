#pragma once

#include "ai/llmclient.h"

namespace zuv {

// The chat API of an Ollama server, as a rule on the local machine: one
// POST of <base>/api/chat per turn, the whole answer at once ("stream":
// false), the system prompt as the first chat message and a key, only when
// the user gave one, as a bearer header. Call ids are made up here; each
// tool result goes back as a message of its own with the role "tool". An
// answer cut at the length limit fails the prompt. The base URL is the
// server's root, without a path.
class OllamaClient : public llmClient
{
    Q_OBJECT

public:
    OllamaClient(const QString& baseUrl, const QString& apiKey, const QString& model, QObject* parent = nullptr);

protected:
    QUrl endpointUrl(const QJsonObject& request) const override;
    QUrl modelsUrl() const override;
    QNetworkRequest createRequest(const QUrl& url) const override;
    QJsonObject buildConversationRequest() const override;
    QJsonObject buildQueryRequest(const QString& systemText, const QString& text) const override;
    QString parseText(const QJsonObject& reply) const override;
    QStringList parseModels(const QJsonObject& reply) const override;
    QList<toolCall> parseToolCalls(const QJsonObject& reply) const override;
    // "tool_calls" when the message calls tools, max_tokens for the done
    // reason "length", else the done reason.
    QString stopReason(const QJsonObject& reply) const override;
    void addTools(QJsonObject& request, const QList<llmTool*>& tools) const override;
    QJsonObject appendToolResults(const QJsonObject& previous, const QJsonObject& reply,
                                  const QList<toolResult>& results) const override;

private:
    // model, stream and the messages: the system text first, when given.
    QJsonObject baseRequest(const QString& system, const QJsonArray& messages) const;
};

} // namespace zuv
