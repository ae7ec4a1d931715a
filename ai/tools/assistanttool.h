#pragma once

#include "ai/llmtool.h"
#include "backend/apiurl.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QString>

#include <functional>

namespace zuv {

class networkRequest;
class restAPIManager;

// What every assistant tool shares: its wire name, how it reads its
// arguments (a missing key or a value of another JSON type reads as empty)
// and how it answers (compact JSON, or a fixed English sentence on failure).
// A tool never trusts the model's arguments: each one is read through these
// readers and checked before anything happens.
class assistantTool : public llmTool
{
    Q_OBJECT

public:
    using llmTool::llmTool;

    QString name() const override { return wireName(); }

protected:
    // A text argument; numbers, booleans and null read as empty.
    static QString text(const QJsonObject& arguments, const QString& key);
    // The same with white space removed at both ends.
    static QString trimmedText(const QJsonObject& arguments, const QString& key);
    // A whole-number argument; anything else, or a number beyond int, reads
    // as the fallback.
    static int integer(const QJsonObject& arguments, const QString& key, int fallback);
    // An array argument; anything else reads as an empty array.
    static QJsonArray array(const QJsonObject& arguments, const QString& key);

    // Answers the call with the compact serialisation of the object or array.
    void finishWith(const QString& callId, const QJsonValue& result);
    // Answers the call with "Missing required argument '<key>'" and the hint
    // in parentheses when one is given.
    void failMissing(const QString& callId, const QString& key, const QString& hint = QString());

    // What a reply's body becomes for the model.
    using resultBuilder = std::function<QJsonValue(zuv::networkRequest& reply)>;
    // Answers the call from the request's outcome: the built result after a
    // reply without error, otherwise failure followed by " (error N)", N the
    // reply's network error code. Connect in the pass of the event loop the
    // request was sent in.
    void answerFrom(const QString& callId, zuv::networkRequest* request, const QString& failure,
                    const resultBuilder& build);
    // Asks the platform itself and answers from the reply as answerFrom
    // does. Every path segment and query item is percent-encoded as one
    // unit, so an id or a text from the model can never add a segment or a
    // query item; a call that cannot be sent (no REST manager, a segment
    // that cannot stand) fails with failure followed by " (not sent)".
    void answerRequest(const QString& callId, zuv::restAPIManager* rest, QNetworkAccessManager::Operation verb,
                       const QStringList& segments, const zuv::apiUrl::queryItems& query, const QString& failure,
                       const resultBuilder& build);
};

} // namespace zuv
