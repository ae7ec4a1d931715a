#pragma once

#include "tests/fakemodel/modeldialect.h"

// The OpenAI Responses API: POST /v1/responses and GET /v1/models, the key
// as a bearer token. Reasoning models (o1, o3, o4, gpt-5...) take no
// temperature and answer with a reasoning item first, which a request with
// "store": false can only send back when it asked for its encrypted content.
class openaiDialect : public modelDialect
{
public:
    QString name() const override { return QStringLiteral("openai"); }
    route routeOf(const fakeRequest& request) const override;
    QString keyOf(const fakeRequest& request) const override;
    std::optional<fakeAnswer> headerRefusal(const fakeRequest& request, const QString& expected) const override;
    std::optional<fakeAnswer> shapeRefusal(const QJsonObject& body) const override;
    conversationView conversation(const QJsonObject& body) const override;
    QJsonObject reply(const modelTurn& turn, const QString& model, const QJsonObject& body) const override;
    QJsonObject modelList(const QStringList& models) const override;
    fakeAnswer error(int status, const QString& message) const override;
    fakeAnswer unknownModel(const QString& model) const override;

    static bool isReasoningModel(const QString& model);

private:
    // A 400 of the API's own form, naming the parameter and a code.
    fakeAnswer invalid(const QString& message, const QString& param, const QString& code) const;
    std::optional<fakeAnswer> inputRefusal(const QJsonObject& body) const;
    std::optional<fakeAnswer> itemRefusal(const QJsonObject& item, const QString& at, bool stored,
                                          QStringList* calls, QStringList* answered) const;
    std::optional<fakeAnswer> toolsRefusal(const QJsonValue& tools) const;
};
