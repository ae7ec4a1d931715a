#pragma once

#include "tests/fakemodel/modeldialect.h"

// The Gemini API: POST /v1beta/models/{model}:generateContent and GET
// /v1beta/models. The key travels in "x-goog-api-key" only: one in the URL
// ends up in logs and is refused here. Tool schemas are the API's own
// subset (no "$schema", no "additionalProperties"); a function response
// turn must follow the function call turn it answers, part for part.
class geminiDialect : public modelDialect
{
public:
    QString name() const override { return QStringLiteral("gemini"); }
    route routeOf(const fakeRequest& request) const override;
    QString keyOf(const fakeRequest& request) const override;
    std::optional<fakeAnswer> headerRefusal(const fakeRequest& request, const QString& expected) const override;
    QString modelOf(const fakeRequest& request, const QJsonObject& body) const override;
    std::optional<fakeAnswer> shapeRefusal(const QJsonObject& body) const override;
    conversationView conversation(const QJsonObject& body) const override;
    QJsonObject reply(const modelTurn& turn, const QString& model, const QJsonObject& body) const override;
    QJsonObject modelList(const QStringList& models) const override;
    fakeAnswer error(int status, const QString& message) const override;
    fakeAnswer invalidJson() const override;
    fakeAnswer unknownModel(const QString& model) const override;
    fakeAnswer notFound(const fakeRequest& request) const override;

private:
    fakeAnswer unknownName(const QString& name, const QString& at) const;
    std::optional<fakeAnswer> contentsRefusal(const QJsonValue& contents) const;
    std::optional<fakeAnswer> partsRefusal(const QJsonValue& parts, const QString& at) const;
    std::optional<fakeAnswer> toolsRefusal(const QJsonValue& tools) const;
    std::optional<fakeAnswer> schemaRefusal(const QJsonObject& schema, const QString& at, int depth) const;
};
