/*
 * Turns conversation state into small JSON requests and reads equally small JSON replies. The
 * static helpers build the replies a test scripts, and the parse overrides read the same keys
 * back, so both sides must change together. The overrides are const and keep nothing between
 * calls; a continuation carries its past turns inside the request itself.
 */
#pragma once

#include "ai/llmclient.h"
#include "ai/llmtool.h"

#include <QJsonArray>

// A provider of the tests' own, with a wire format that shows what the base
// hands it: the request holds the history, the system prompt and the tool
// names; a continuation appends each reply and its results under "turns".
// A reply is {"stop", "text", "calls": [{"id", "name", "args"}]}.
class scriptedClient : public zuv::llmClient
{
public:
    scriptedClient(const QString& baseUrl, const QString& apiKey = QString())
        : llmClient(baseUrl, apiKey, QStringLiteral("test-model"))
    {
    }

    // Puts the key into the URL as well, as a careless provider would, to
    // show that the log masks it even there.
    bool keyInQuery = false;

    // Has no "calls" key, so parseToolCalls reads an empty list from it.
    static QJsonObject answer(const QString& text, const QString& stop = QStringLiteral("end"))
    {
        return {{QStringLiteral("stop"), stop}, {QStringLiteral("text"), text}};
    }
    // One call per (id, name) pair, each with the argument {"n": its index}.
    static QJsonObject calls(const QList<std::pair<QString, QString>>& idsAndNames)
    {
        QJsonArray list;
        for (const auto& [id, name] : idsAndNames) {
            // The size is taken before the append, so two pairs get n = 0 and n = 1. This lets a
            // test tell apart calls to the same tool.
            list.append(QJsonObject{{QStringLiteral("id"), id},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("args"), QJsonObject{{QStringLiteral("n"), int(list.size())}}}});
        }
        return {{QStringLiteral("stop"), QStringLiteral("tool_use")}, {QStringLiteral("calls"), list}};
    }

protected:
    QUrl endpointUrl(const QJsonObject&) const override
    {
        // The flag is read on each call, so a test can set it after construction. With the key "k"
        // the URL ends in "/chat?key=k".
        return QUrl(baseUrl() + "/chat" + (keyInQuery ? "?key=" + apiKey() : QString()));
    }
    QUrl modelsUrl() const override { return QUrl(baseUrl() + "/models"); }
    QNetworkRequest createRequest(const QUrl& url) const override
    {
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        // Without a key the header is left out altogether rather than sent empty.
        if (!apiKey().isEmpty())
            request.setRawHeader("X-Key", apiKey().toUtf8());
        return request;
    }
    // Writes the history in order under "messages". Tool names and finished tool rounds are not
    // put in here: addTools and appendToolResults add them to the object.
    QJsonObject buildConversationRequest() const override
    {
        QJsonArray messages;
        for (const message& entry : history())
            messages.append(QJsonObject{{QStringLiteral("role"), entry.role}, {QStringLiteral("content"), entry.content}});
        return {{QStringLiteral("messages"), messages}, {QStringLiteral("system"), systemPrompt()}};
    }
    // Carries no history, so a query's body differs from a conversation's by having "query" in
    // place of "messages".
    QJsonObject buildQueryRequest(const QString& systemText, const QString& text) const override
    {
        return {{QStringLiteral("system"), systemText}, {QStringLiteral("query"), text}};
    }
    QString parseText(const QJsonObject& reply) const override { return reply.value(QLatin1String("text")).toString(); }
    QStringList parseModels(const QJsonObject& reply) const override
    {
        // {"models": ["a", "b"]} gives a and b; a missing key gives an empty list.
        return reply.value(QLatin1String("models")).toVariant().toStringList();
    }
    QList<toolCall> parseToolCalls(const QJsonObject& reply) const override
    {
        QList<toolCall> found;
        for (const QJsonValue& call : reply.value(QLatin1String("calls")).toArray()) {
            const QJsonObject object = call.toObject();
            // A call lacking a field is kept, with an empty string or object in its place, and the
            // order of the reply is preserved.
            found.append({object.value(QLatin1String("id")).toString(), object.value(QLatin1String("name")).toString(),
                          object.value(QLatin1String("args")).toObject()});
        }
        return found;
    }
    QString stopReason(const QJsonObject& reply) const override { return reply.value(QLatin1String("stop")).toString(); }
    void addTools(QJsonObject& request, const QList<zuv::llmTool*>& tools) const override
    {
        QJsonArray names;
        for (const zuv::llmTool* tool : tools)
            names.append(tool->name());
        // An empty tool list still writes "tools" as an empty array.
        request.insert(QStringLiteral("tools"), names);
    }
    QJsonObject appendToolResults(const QJsonObject& previous, const QJsonObject& reply,
                                  const QList<toolResult>& results) const override
    {
        QJsonArray sent;
        for (const toolResult& result : results) {
            sent.append(QJsonObject{{QStringLiteral("id"), result.callId},
                                    {QStringLiteral("name"), result.name},
                                    {QStringLiteral("content"), result.content},
                                    {QStringLiteral("error"), result.isError}});
        }
        // Works on a copy, leaving the previous request as it was. The array is read out, extended
        // and inserted again because value() returns a copy. The first round finds no "turns" and
        // starts from an empty array; after a second round it holds two entries, while "messages"
        // is unchanged.
        QJsonObject next = previous;
        QJsonArray turns = next.value(QLatin1String("turns")).toArray();
        turns.append(QJsonObject{{QStringLiteral("reply"), reply}, {QStringLiteral("results"), sent}});
        next.insert(QStringLiteral("turns"), turns);
        return next;
    }
};
