/*
 * Holds what a provider dialect inherits unless it overrides it: common error texts, the model
 * name lookup and the assembly of an answer. The answer method chooses between raw bytes, an error
 * object and a normal reply, and builds them through the virtual error, reply and replyHeaders, so
 * a subclass shapes the output without repeating the choice.
 */
#include "tests/fakemodel/modeldialect.h"

#include <QJsonArray>
#include <QUuid>

QString modelDialect::modelOf(const fakeRequest&, const QJsonObject& body) const
{
    return body.value("model").toString();
}

fakeAnswer modelDialect::invalidJson() const
{
    return error(400, QStringLiteral("We could not parse the JSON body of your request."));
}

fakeAnswer modelDialect::unknownModel(const QString& model) const
{
    return error(404, QStringLiteral("The model '%1' does not exist.").arg(model));
}

fakeAnswer modelDialect::notFound(const fakeRequest& request) const
{
    return error(404, QStringLiteral("Invalid URL (%1 %2)").arg(request.method, request.path));
}

std::optional<fakeAnswer> modelDialect::modelsRefusal(const fakeRequest&) const
{
    return std::nullopt;
}

fakeAnswer modelDialect::answer(const modelTurn& turn, const QString& model, const QJsonObject& body) const
{
    fakeAnswer result;
    // The raw body is tested first: a turn with both a body and status 500 sends those bytes with
    // status 500, not an error object.
    if (turn.rawBody)
        result = fakeAnswer{turn.status, *turn.rawBody, turn.contentType, {}};
    else if (turn.status != 200)
        result = error(turn.status, turn.error);
    else
        result = fakeAnswer::json(200, reply(turn, model, body));
    // Appended after the choice, so raw and error answers carry these headers too.
    result.headers += replyHeaders();
    return result;
}

QString modelDialect::newId(const QString& prefix)
{
    // Id128 yields 32 hex digits without braces or dashes; 24 are kept, so "msg_" gives an id of
    // 28 characters.
    return prefix + QUuid::createUuid().toString(QUuid::Id128).left(24);
}

QStringList modelDialect::toolNames(const QJsonArray& tools, const std::function<QString(const QJsonObject&)>& name)
{
    QStringList names;
    for (const QJsonValue& tool : tools)
        names.append(name(tool.toObject()));
    return names;
}
