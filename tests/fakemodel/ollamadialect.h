#pragma once

#include "tests/fakemodel/modeldialect.h"

// Ollama's API: POST /api/chat and GET /api/tags, with no key of its own (a
// bearer token is only checked when the service was given one). It streams
// unless the request says "stream": false; tool call arguments are objects,
// and "llama3.2" names the model "llama3.2:latest".
class ollamaDialect : public modelDialect
{
public:
    QString name() const override { return QStringLiteral("ollama"); }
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
    fakeAnswer answer(const modelTurn& turn, const QString& model, const QJsonObject& body) const override;
    bool knows(const QStringList& models, const QString& model) const override;

private:
    std::optional<fakeAnswer> messageRefusal(const QJsonObject& message, int index) const;
};
