#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One answer of the fake model, as a test scripts it or the demo
// conversation makes it. A JSON object:
//   {"text": "...", "toolCalls": [{"name", "arguments": {...}}], "truncated": true,
//    "status": 429, "error": "...", "body": "<raw bytes>", "contentType": "...", "delayMs": 1500}
// "status" (other than 200) answers with the provider's error object carrying
// "error"; "body" answers with those bytes as they are (a body that is not
// JSON); "truncated" ends the answer at the token limit; "delayMs" holds the
// answer back.
struct modelTurn
{
    struct toolCall
    {
        QString name;
        QJsonObject arguments;
    };

    QString text;
    QList<toolCall> calls;
    bool truncated = false;
    int status = 200;
    QString error;
    std::optional<QByteArray> rawBody;
    QByteArray contentType;
    int delayMs = 0;

    static modelTurn answer(const QString& text);
    static modelTurn calling(const QString& tool, const QJsonObject& arguments = {});
    // Nothing, and why, when the object is not a turn.
    static std::optional<modelTurn> fromJson(const QJsonObject& object, QString* error);
};
