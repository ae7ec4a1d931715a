#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

class QNetworkReply;

namespace zuv {

class llmTool;

// The base of the language-model provider clients. One instance holds one
// conversation with one model: the history and its window, the system
// prompt, the registered tools, the prompt in flight and the loop that runs
// the tools the model asks for (with the user's confirmation where a tool
// wants it) and sends their results back until the model answers in text.
// It also sends one-shot queries (a system text and one user text, no
// history, no tools) and fetches the provider's model list.
//
// Everything provider-specific sits behind the eleven protected hooks; the
// base owns the traffic, the routing of replies, the history, the loop, its
// limits and the texts of its failures. Failures name a category only
// ("The model service could not be reached"): the network library's own
// texts carry URLs and go to the log, with keys masked, never to the model
// or the user. GUI thread only.
class llmClient : public QObject
{
    Q_OBJECT

public:
    // One history entry: role "user" or "assistant", and its text.
    struct message
    {
        QString role;
        QString content;
    };
    // One tool call a reply asks for, in reply order.
    struct toolCall
    {
        QString callId;
        QString name;
        QJsonObject arguments;
    };
    // One tool outcome; name is empty when no call of the prompt has the id.
    struct toolResult
    {
        QString callId;
        QString name;
        QString content;
        bool isError = false;
    };
    // The conversation prompt in flight: the request last sent, the reply
    // that asked for tools, its calls, their results by call id, the calls
    // not yet answered and the continuations sent so far.
    struct pendingPrompt
    {
        QString promptId;
        QJsonObject request;
        QJsonObject response;
        QList<toolCall> calls;
        QHash<QString, toolResult> results;
        int pending = 0;
        int iterations = 0;
    };

    // Stop reasons a provider reports for an answer it cut short: at the
    // token limit, and for any other reason (a filter, an incomplete
    // status). Either fails the prompt; neither is delivered as an answer.
    static constexpr auto truncatedReason = "max_tokens";
    static constexpr auto incompleteReason = "incomplete";

    static constexpr int defaultTransferTimeout = 30000;
    // How long a tool may take to answer before its call gets an error result.
    static constexpr int defaultToolTimeout = 120000;
    // The largest reply body read; a larger one fails its request.
    static constexpr qint64 maxReplyBytes = 16 * 1024 * 1024;

    llmClient(const QString& baseUrl, const QString& apiKey, const QString& model, QObject* parent = nullptr);
    ~llmClient() override;

    // Starts a conversation turn with the user's text; returns its id, or ""
    // while a turn is in flight.
    QString prompt(const QString& text);
    // Sends a one-shot query beside the conversation; "" for an empty text.
    QString query(const QString& systemText, const QString& text);
    // Empties the history and ends the turn in flight without a signal; its
    // reply, should it still come, is ignored.
    void clearConversation();
    // Ends the turn in flight, if any: its unanswered tool calls get an
    // error result, then the turn fails with the reason.
    void abandon(const QString& reason);
    // Adopts the tool; a null pointer is ignored.
    void registerTool(llmTool* tool);
    // Gives up every registered tool (without parent, disconnected), in
    // registration order, for another client to adopt.
    QList<llmTool*> takeTools();
    // Fetches the model list; answered by listModelsFinished.
    void listModels();

    void setSystemPrompt(const QString& text) { m_systemPrompt = text; }
    // The setters of the limits take only values above 0.
    void setMaxHistoryMessages(int count);
    void setMaxToolContinuations(int count);
    void setMaxTokens(int count);
    // How long a request may go without data before it fails.
    void setTransferTimeout(int ms);
    void setToolTimeout(int ms);

    bool busy() const { return m_busy; }
    QString model() const { return m_model; }
    QString systemPrompt() const { return m_systemPrompt; }
    QList<message> history() const { return m_history; }
    QList<llmTool*> tools() const { return m_tools; }
    int maxHistoryMessages() const { return m_maxHistoryMessages; }
    int maxToolContinuations() const { return m_maxToolContinuations; }
    int maxTokens() const { return m_maxTokens; }
    int transferTimeout() const { return m_network.transferTimeout(); }
    int toolTimeout() const { return m_toolTimeout; }

public Q_SLOTS:
    // The user's answer to a confirmation; a call id that does not wait for
    // one is ignored.
    void onToolConfirmed(const QString& callId, bool approved);

Q_SIGNALS:
    void promptFinished(const QString& id, const QString& answer);
    void promptFailed(const QString& id, const QString& error);
    void queryFinished(const QString& id, const QString& answer);
    void queryFailed(const QString& id, const QString& error);
    // Empty on failure.
    void listModelsFinished(const QStringList& models);
    // Once per tool call of a reply, before it runs or is put to the user.
    void toolStarted(const QString& callId, const QString& name);
    // Once per recorded tool result, errors included.
    void toolFinished(const QString& promptId, const QString& callId, const QString& name, const QString& result);
    void toolConfirmationRequested(const QString& callId, const QString& name, const QString& confirmationText);

protected:
    // The URL a request is posted to.
    virtual QUrl endpointUrl(const QJsonObject& request) const = 0;
    virtual QUrl modelsUrl() const = 0;
    // A request for the URL with the provider's headers (content type, key).
    virtual QNetworkRequest createRequest(const QUrl& url) const = 0;
    // A conversation turn from the history, the system prompt and the model.
    virtual QJsonObject buildConversationRequest() const = 0;
    // A one-shot query without history and tools.
    virtual QJsonObject buildQueryRequest(const QString& systemText, const QString& text) const = 0;
    // The reply's answer text; "" when there is none.
    virtual QString parseText(const QJsonObject& reply) const = 0;
    virtual QStringList parseModels(const QJsonObject& reply) const = 0;
    virtual QList<toolCall> parseToolCalls(const QJsonObject& reply) const = 0;
    // Contains "tool" or "function" when the reply asks for tools;
    // truncatedReason or incompleteReason for an answer cut short.
    virtual QString stopReason(const QJsonObject& reply) const = 0;
    // Writes name, description and schema of every tool into the request.
    virtual void addTools(QJsonObject& request, const QList<llmTool*>& tools) const = 0;
    // The next request: the previous one, the reply's own turn and the
    // results, in call order.
    virtual QJsonObject appendToolResults(const QJsonObject& previous, const QJsonObject& reply,
                                          const QList<toolResult>& results) const = 0;

    QString baseUrl() const { return m_baseUrl; }
    QString apiKey() const { return m_apiKey; }

private Q_SLOTS:
    void onToolFinished(const QString& callId, const QString& result);
    void onToolFailed(const QString& callId, const QString& error);

private:
    // A reply's object, or the category of its failure.
    struct replyOutcome
    {
        QJsonObject object;
        QString error;
    };

    void sendRequest(QJsonObject request, const QString& promptId);
    QNetworkReply* post(const QJsonObject& request);
    void onPromptReply(QNetworkReply* reply, const QString& promptId, const QJsonObject& request);
    void onQueryReply(QNetworkReply* reply, const QString& id);
    void onModelsReply(QNetworkReply* reply);
    replyOutcome readReply(QNetworkReply* reply) const;
    // The failure of a cut-short answer; empty for any other stop reason.
    static QString cutShortError(const QString& reason);
    void startToolBatch(const QJsonObject& request, const QJsonObject& reply, const QList<toolCall>& calls);
    void runCall(const toolCall& call);
    void invokeTool(llmTool* tool, const toolCall& call);
    void finishPrompt(const QString& promptId, const QString& answer);
    void failPrompt(const QString& promptId, const QString& error);
    void resetPending();
    void dropUnansweredPrompt();
    void cutHistory();
    llmTool* findTool(const QString& name) const;
    const toolCall* findCall(const QString& callId) const;
    bool isCurrent(const QString& promptId) const;
    // A call of the batch in flight that has no result yet.
    bool isUnanswered(const QString& callId) const;
    void recordToolResult(const QString& callId, const QString& content, bool isError);
    void continueAfterTools();
    void abortPromptReply();

    QString m_baseUrl;
    QString m_apiKey;
    QString m_model;
    int m_maxTokens = 8192;
    QList<message> m_history;
    QString m_systemPrompt;
    pendingPrompt m_inFlight;
    // Calls of the batch in flight that wait for the user's answer.
    QSet<QString> m_awaitingConfirmation;
    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_promptReply;
    QList<llmTool*> m_tools;
    int m_maxToolContinuations = 10;
    int m_maxHistoryMessages = 100;
    int m_toolTimeout = defaultToolTimeout;
    bool m_awaitingAnswer = false;
    bool m_busy = false;
};

} // namespace zuv
