#pragma once

#include "tests/fakemodel/modeldialect.h"

// The Anthropic Messages API: POST /v1/messages and GET /v1/models, the key
// in "x-api-key" (or as a bearer token, as newer clients send it) beside a
// required "anthropic-version" (a date from 2023-01-01 on). Every "tool_use" of
// an assistant turn must be answered by a "tool_result" in the next user
// turn, and every "tool_result" must answer one.
class anthropicDialect : public modelDialect
{
public:
    QString name() const override { return QStringLiteral("anthropic"); }
    route routeOf(const fakeRequest& request) const override;
    QString keyOf(const fakeRequest& request) const override;
    std::optional<fakeAnswer> headerRefusal(const fakeRequest& request, const QString& expected) const override;
    std::optional<fakeAnswer> shapeRefusal(const QJsonObject& body) const override;
    conversationView conversation(const QJsonObject& body) const override;
    QJsonObject reply(const modelTurn& turn, const QString& model, const QJsonObject& body) const override;
    QJsonObject modelList(const QStringList& models) const override;
    fakeAnswer error(int status, const QString& message) const override;
    fakeAnswer invalidJson() const override;
    fakeAnswer unknownModel(const QString& model) const override;
    fakeAnswer notFound(const fakeRequest& request) const override;
    std::optional<fakeAnswer> modelsRefusal(const fakeRequest& request) const override;
    QList<QPair<QByteArray, QByteArray>> replyHeaders() const override;

private:
    std::optional<fakeAnswer> messagesRefusal(const QJsonValue& messages) const;
    std::optional<fakeAnswer> blocksRefusal(const QJsonArray& blocks, const QString& at) const;
    std::optional<fakeAnswer> toolsRefusal(const QJsonValue& tools) const;
};
