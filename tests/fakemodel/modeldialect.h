#pragma once

#include "tests/fakemodel/conversationview.h"
#include "tests/fakemodel/modelturn.h"
#include "tests/fakeplatform/fakerequest.h"
#include "tests/support/fakeanswer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How one provider's API speaks: its routes, where its key travels, the
// request shape it accepts and the errors it gives for the rest, and how its
// answers and model list look. The fake service runs every provider through
// this one interface.
class modelDialect
{
public:
    enum class route { chat, models, unknown };

    virtual ~modelDialect() = default;

    // "openai", "anthropic", "gemini", "ollama"
    virtual QString name() const = 0;
    virtual route routeOf(const fakeRequest& request) const = 0;
    // The key the request carries where this provider looks for it; empty
    // when none.
    virtual QString keyOf(const fakeRequest& request) const = 0;
    // The provider's refusal of the request's headers and key: expected
    // empty takes any key the provider needs; nothing when they pass.
    virtual std::optional<fakeAnswer> headerRefusal(const fakeRequest& request, const QString& expected) const = 0;
    // The model a chat request names (in its body or its path).
    virtual QString modelOf(const fakeRequest& request, const QJsonObject& body) const;
    // The provider's refusal of a chat body that is not as its API wants
    // it; nothing when it passes.
    virtual std::optional<fakeAnswer> shapeRefusal(const QJsonObject& body) const = 0;
    virtual conversationView conversation(const QJsonObject& body) const = 0;
    // The answer to a chat request.
    virtual QJsonObject reply(const modelTurn& turn, const QString& model, const QJsonObject& body) const = 0;
    // Its model list reply.
    virtual QJsonObject modelList(const QStringList& models) const = 0;
    // An error object as the provider sends it.
    virtual fakeAnswer error(int status, const QString& message) const = 0;
    virtual fakeAnswer invalidJson() const;
    virtual fakeAnswer unknownModel(const QString& model) const;
    virtual fakeAnswer notFound(const fakeRequest& request) const;
    // Whether the model list request is well formed; nothing when it is.
    virtual std::optional<fakeAnswer> modelsRefusal(const fakeRequest& request) const;
    // The headers the provider puts on every answer (request ids).
    virtual QList<QPair<QByteArray, QByteArray>> replyHeaders() const { return {}; }

    // The turn's answer for this provider, its status, headers and body.
    virtual fakeAnswer answer(const modelTurn& turn, const QString& model, const QJsonObject& body) const;
    // Whether a model the service knows is meant by this name.
    virtual bool knows(const QStringList& models, const QString& model) const { return models.contains(model); }

protected:
    // A random id after prefix, as the providers make them.
    static QString newId(const QString& prefix);
    // The tool names of a tools array, each read by name.
    static QStringList toolNames(const QJsonArray& tools, const std::function<QString(const QJsonObject&)>& name);
};
