#pragma once

#include "ai/llmclient.h"

namespace zuv {

// The Google Gemini generateContent API: one POST of
// <base>/models/<model>:generateContent per turn, the key in the
// "x-goog-api-key" header (never in the address, which the network
// library's error texts repeat), the assistant's role sent as "model" and
// the system prompt as "systemInstruction". Tool schemas are cut to the
// subset the service takes; call ids are made up here, since results go
// back by function name. An answer whose finish reason is not "STOP" fails
// the prompt. The base URL already ends in the version path "/v1beta".
class GoogleClient : public llmClient
{
    Q_OBJECT

public:
    GoogleClient(const QString& baseUrl, const QString& apiKey, const QString& model, QObject* parent = nullptr);

    // Removes "$schema" and "additionalProperties", which the service
    // refuses, from the schema and, recursively, from the schemas under
    // "properties" and an "items" object.
    static void sanitizeSchema(QJsonObject& schema);

protected:
    QUrl endpointUrl(const QJsonObject& request) const override;
    QUrl modelsUrl() const override;
    QNetworkRequest createRequest(const QUrl& url) const override;
    QJsonObject buildConversationRequest() const override;
    QJsonObject buildQueryRequest(const QString& systemText, const QString& text) const override;
    QString parseText(const QJsonObject& reply) const override;
    QStringList parseModels(const QJsonObject& reply) const override;
    QList<toolCall> parseToolCalls(const QJsonObject& reply) const override;
    // "function_call" when the first candidate calls a function, "STOP"
    // for a finished answer, max_tokens at the token limit and incomplete
    // for any other finish reason or a reply without candidates.
    QString stopReason(const QJsonObject& reply) const override;
    void addTools(QJsonObject& request, const QList<llmTool*>& tools) const override;
    QJsonObject appendToolResults(const QJsonObject& previous, const QJsonObject& reply,
                                  const QList<toolResult>& results) const override;
};

} // namespace zuv
