/*
 * Makes turns in two ways: shorthands for a plain text or a single tool call, and a parser for
 * scripted JSON. The parser fills in defaults first and checks afterwards; at the first failure it
 * writes the reason to error and returns nothing.
 */
#include "tests/fakemodel/modelturn.h"

modelTurn modelTurn::answer(const QString& text)
{
    modelTurn turn;
    turn.text = text;
    return turn;
}

modelTurn modelTurn::calling(const QString& tool, const QJsonObject& arguments)
{
    modelTurn turn;
    turn.calls.append({tool, arguments});
    return turn;
}

std::optional<modelTurn> modelTurn::fromJson(const QJsonObject& object, QString* error)
{
    modelTurn turn;
    turn.text = object.value("text").toString();
    turn.truncated = object.value("truncated").toBool();
    // The default also covers a value of the wrong type: "429" as a string gives 200.
    turn.status = object.value("status").toInt(200);
    turn.error = object.value("error").toString(QStringLiteral("scripted failure"));
    turn.delayMs = object.value("delayMs").toInt();
    turn.contentType = object.value("contentType").toString("text/plain").toUtf8();
    // Presence counts, not content: an empty "body" still makes a raw answer, with no bytes.
    if (object.contains("body"))
        turn.rawBody = object.value("body").toString().toUtf8();
    for (const QJsonValue& call : object.value("toolCalls").toArray()) {
        // An entry that is not an object has no name either and is refused here.
        if (call["name"].toString().isEmpty()) {
            *error = QStringLiteral("a tool call needs a name");
            return std::nullopt;
        }
        turn.calls.append({call["name"].toString(), call["arguments"].toObject()});
    }
    if (turn.status < 200 || turn.status > 599) {
        *error = QStringLiteral("status %1 is not an answer's").arg(turn.status);
        return std::nullopt;
    }
    if (turn.delayMs < 0 || turn.delayMs > 600000) {
        *error = QStringLiteral("delayMs must be 0 to 600000");
        return std::nullopt;
    }
    return turn;
}
