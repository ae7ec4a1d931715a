#pragma once

#include "ai/mcplistener.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;

namespace zuv {

class llmTool;

// Offers tools to outside Model Context Protocol clients: JSON-RPC 2.0 over
// a small HTTP server, one message per POST to "/mcp" and at most one JSON
// answer, no sessions, streams or batches; "/health" answers a liveness
// check. A request needs the bearer token; its Host must name this machine
// and a browser's Origin must be local. Calls wait for their tool's answer
// (parked), a bounded number at once and each for a bounded time. Tools
// that need the user's confirmation are refused: nobody outside confirms.
// GUI thread only.
class mcpServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxParkedCalls = 8;
    static constexpr int callTimeoutMs = 30000;

    explicit mcpServer(QObject* parent = nullptr);
    ~mcpServer() override;

    // Offers a tool; the server adopts it. Null, nameless and duplicate
    // tools are refused.
    void registerTool(zuv::llmTool* tool);
    // Offers the registered tools named (all of them when the list is empty).
    void setEnabledTools(const QStringList& names);
    // The registered tools' names, in the order registered.
    QStringList toolNames() const { return m_order; }
    // The bearer token every request must carry; none set refuses every request.
    void setToken(const QString& token) { m_token = token.toUtf8(); }
    // Listens on the port, on the local host or on every interface; a
    // listener already running with other values is stopped first. False
    // and a warning when the port cannot be had.
    bool start(quint16 port, bool allInterfaces);
    // Stops listening; parked calls are dropped without an answer.
    void stop();

    bool isListening() const { return m_listener != nullptr; }
    // The port listened on; 0 while stopped.
    quint16 port() const { return m_port; }
    // The listener's error text of the last failed start.
    QString lastError() const { return m_lastError; }
    // How long a parked call waits for its tool (tests shorten it).
    void setCallTimeout(int ms) { m_callTimeoutMs = ms; }
    int parkedCalls() const { return int(m_pending.size()); }

private Q_SLOTS:
    void onToolFinished(const QString& callId, const QString& result);
    void onToolFailed(const QString& callId, const QString& error);

private:
    struct pendingCall
    {
        QJsonValue id;
        std::shared_ptr<QHttpServerResponder> responder;
        QPointer<QTcpSocket> socket;
        std::shared_ptr<QTimer> timer;
    };

    // The HTTP server with its routes, made by the first start: making one
    // sets up TLS, which a program that never serves need not wait for.
    QHttpServer& http();
    void onHealthRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    void onMcpRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    // The refusal status of a request the checks turn away; 0: it may pass.
    int refusal(const QHttpServerRequest& request) const;
    bool isLocalOrigin(const QByteArray& origin) const;
    bool isOwnHost(const QByteArray& host) const;
    bool hasToken(const QByteArray& authorization) const;
    QJsonArray offeredTools();
    void handleRpc(const QByteArray& body, QHttpServerResponder&& responder);
    void callTool(const QJsonObject& params, const QJsonValue& id, QHttpServerResponder&& responder);
    void answerParked(const QString& callId, const QString& text, bool isError);
    void dropParked(const QString& callId);
    void timeOut(const QString& callId);

    std::unique_ptr<QHttpServer> m_http;
    QPointer<mcpListener> m_listener;
    quint16 m_port = 0;
    bool m_allInterfaces = false;
    QString m_lastError;
    QByteArray m_token;
    int m_callTimeoutMs = callTimeoutMs;
    QHash<QString, zuv::llmTool*> m_tools;
    QStringList m_order;
    // The tools/list answer's array while the tools offered stay the same.
    std::optional<QJsonArray> m_offered;
    QHash<QString, pendingCall> m_pending;
};

} // namespace zuv
