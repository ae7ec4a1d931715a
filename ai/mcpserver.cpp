/*
 * Offers the registered tools to outside clients as JSON-RPC over HTTP. A request to /mcp first
 * passes the checks of refusal(); handleRpc() then answers it at once or gives a tool call to
 * callTool(). That parks the HTTP responder under a fresh call id and invokes the tool. The tool's
 * signal, the timeout, the client's leaving or stop() takes the entry out of m_pending, and
 * whichever comes first settles the call. Registered tools stay over a stop() and a new start().
 */
#include "ai/mcpserver.h"

#include "ai/llmtool.h"
#include "ai/mcplistener.h"
#include "base/appinfo.h"
#include "base/logger.h"

#include <QHostInfo>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QUrl>
#include <QUuid>

namespace zuv {

namespace {

using status = QHttpServerResponder::StatusCode;

const QString protocolVersion = QStringLiteral("2025-06-18");
const QString serverName = QStringLiteral("zuv-mcp");

// The headers the checks read, in one pass: Qt 6.4's request has no
// case-insensitive look-up and copies its list on every call.
struct checkedHeaders
{
    QByteArray host;
    QByteArray origin;
    bool hasOrigin = false;
    QByteArray authorization;
};

checkedHeaders readHeaders(const QHttpServerRequest& request)
{
    checkedHeaders found;
    const auto headers = request.headers();
    // A header that comes twice leaves its last value.
    for (const auto& [key, value] : headers) {
        if (key.compare("host", Qt::CaseInsensitive) == 0)
            found.host = value;
        else if (key.compare("origin", Qt::CaseInsensitive) == 0) {
            found.origin = value;
            found.hasOrigin = true;
        } else if (key.compare("authorization", Qt::CaseInsensitive) == 0)
            found.authorization = value;
    }
    return found;
}

bool isLoopbackName(const QString& host)
{
    // Compared exactly: the callers pass the host as QUrl gives it, in lower case and without the
    // brackets of an IPv6 address.
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1");
}

// Same time whatever the texts share, so the token cannot be guessed by timing.
bool sameSecret(const QByteArray& given, const QByteArray& expected)
{
    // An empty expected token matches nothing, not even an empty given one, so a server that has
    // no token yet refuses all calls.
    if (expected.isEmpty() || given.size() != expected.size())
        return false;
    // Collects the differing bits of all positions, so the loop has no early exit at the first
    // mismatch.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return difference == 0;
}

QJsonObject rpcError(int code, const QString& message)
{
    return {{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
}

QJsonObject rpcEnvelope(const QJsonValue& id, const QJsonObject& error, const QJsonValue& result)
{
    QJsonObject envelope{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}};
    // An undefined id is left out, while a null one is written, as the answers to unreadable
    // requests need.
    if (!id.isUndefined())
        envelope.insert(QStringLiteral("id"), id);
    // An empty error object stands for success; an envelope carries either an error or a result.
    if (!error.isEmpty())
        envelope.insert(QStringLiteral("error"), error);
    else
        envelope.insert(QStringLiteral("result"), result);
    return envelope;
}

QJsonObject initializeResult()
{
    // The version answered is the same whatever the client asks for. listChanged is false because
    // clients are not told when the offered tools change.
    return {{QStringLiteral("protocolVersion"), protocolVersion},
            {QStringLiteral("capabilities"),
             QJsonObject{{QStringLiteral("tools"), QJsonObject{{QStringLiteral("listChanged"), false}}}}},
            {QStringLiteral("serverInfo"), QJsonObject{{QStringLiteral("name"), serverName},
                                                       {QStringLiteral("version"), QString::fromLatin1(appInfo::version)}}}};
}

QJsonObject toolCallResult(const QString& text, bool isError)
{
    QJsonObject result{{QStringLiteral("content"),
                        QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                               {QStringLiteral("text"), text}}}}};
    // A tool's own failure is still a JSON-RPC result, so its text reaches the model. rpcError is
    // kept for calls that are refused or time out.
    if (isError)
        result.insert(QStringLiteral("isError"), true);
    return result;
}

// Protocol errors travel with HTTP 200 unless the caller names another status.
void answer(QHttpServerResponder& responder, const QJsonValue& id, const QJsonObject& error,
            const QJsonValue& result = QJsonValue(), status code = status::Ok)
{
    responder.write(QJsonDocument(rpcEnvelope(id, error, result)), code);
}

} // namespace

mcpServer::mcpServer(QObject* parent)
    : QObject(parent)
{
}

mcpServer::~mcpServer()
{
    stop();
}

QHttpServer& mcpServer::http()
{
    // Built at the first start and kept over stop(), so the routes are set once and a later start
    // only binds a new listener.
    if (m_http)
        return *m_http;
    m_http = std::make_unique<QHttpServer>();
    m_http->route(QStringLiteral("/health"), [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        onHealthRequest(request, std::move(responder));
    });
    m_http->route(QStringLiteral("/mcp"), [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        onMcpRequest(request, std::move(responder));
    });
    return *m_http;
}

void mcpServer::registerTool(llmTool* tool)
{
    if (!tool)
        return;
    const QString name = tool->name();
    if (name.isEmpty()) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("MCP tool with empty name rejected"));
        return;
    }
    // A rejected tool is not adopted: its parent stays as it was and its signals are not
    // connected.
    if (m_tools.contains(name)) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("duplicate MCP tool name"), name);
        return;
    }
    tool->setParent(this);
    m_tools.insert(name, tool);
    // Keeps the order of registration, in which clients get the list.
    m_order.append(name);
    // The cached list lacks the new tool; the next tools/list builds it again.
    m_offered.reset();
    connect(tool, &llmTool::finished, this, &mcpServer::onToolFinished);
    connect(tool, &llmTool::failed, this, &mcpServer::onToolFailed);
}

void mcpServer::setEnabledTools(const QStringList& names)
{
    // An empty list switches all tools on, not off.
    for (llmTool* tool : std::as_const(m_tools))
        tool->setEnabled(names.isEmpty() || names.contains(tool->name()));
    m_offered.reset();
}

bool mcpServer::start(quint16 port, bool allInterfaces)
{
    // The same port and scope leave running connections and parked calls untouched, so callers may
    // repeat a start freely. Port 0, which lets the system choose, does not match the bound m_port
    // and leads to a restart.
    if (isListening() && port == m_port && allInterfaces == m_allInterfaces)
        return true;
    // The old listener has to go first, as it may hold the very port asked for with another scope.
    // If listen() then fails, the server stays stopped and m_lastError says why.
    stop();
    if (allInterfaces)
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("MCP server bound to all interfaces, bearer token required"),
                                    QString::number(port));
    auto* listener = new mcpListener(this);
    const QHostAddress address = allInterfaces ? QHostAddress(QHostAddress::Any) : QHostAddress(QHostAddress::LocalHost);
    if (!listener->listen(address, port)) {
        m_lastError = listener->errorString();
        logger::instance()->warning(logger::classModule(this), QStringLiteral("failed to start MCP server"), m_lastError);
        // This listener did not get as far as bind(), so it is still this function's to delete.
        delete listener;
        return false;
    }
    connect(listener, &mcpListener::tooLarge, this, [this](const QString& peer) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("rejected MCP request, body too large"),
                                    peer);
    });
    // Qt 6.4's bind() gives no answer and takes the listener over.
    http().bind(listener);
    m_listener = listener;
    // Read back from the listener, since a request for port 0 ends up on a port the system picked.
    m_port = listener->serverPort();
    m_allInterfaces = allInterfaces;
    m_lastError.clear();
    logger::instance()->info(logger::classModule(this), QStringLiteral("MCP server listening"),
                             QStringLiteral("%1:%2").arg(address.toString()).arg(m_port));
    return true;
}

void mcpServer::stop()
{
    if (!isListening())
        return;
    // Lets go of the parked responders and timers. A tool that answers afterwards finds no entry
    // in answerParked(), and its text is dropped.
    m_pending.clear();
    m_listener->close();
    // Deleted from the event loop, so a stop() reached from one of the listener's own signals
    // still returns into a living object.
    m_listener->deleteLater();
    m_listener = nullptr;
    m_port = 0;
    m_allInterfaces = false;
    logger::instance()->info(logger::classModule(this), QStringLiteral("MCP server stopped"));
}

void mcpServer::onHealthRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    // This route does not go through refusal(): a probe needs no token and gets nothing but "ok".
    // Methods other than GET get a 404.
    if (request.method() != QHttpServerRequest::Method::Get) {
        responder.write(status::NotFound);
        return;
    }
    responder.write(QByteArrayLiteral("ok"), QByteArrayLiteral("text/plain"));
}

void mcpServer::onMcpRequest(const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    // Zero means the request may go on; other values are the HTTP status to answer with.
    if (const int refused = refusal(request)) {
        // A 401 has to name the scheme the client should use, so it is written apart from the
        // other refusals.
        if (refused == int(status::Unauthorized))
            responder.write({{QByteArrayLiteral("WWW-Authenticate"), QByteArrayLiteral("Bearer")}}, status::Unauthorized);
        else
            responder.write(status(refused));
        return;
    }
    handleRpc(request.body(), std::move(responder));
}

int mcpServer::refusal(const QHttpServerRequest& request) const
{
    // The first check that fails decides the status, in the order host, origin, token, method,
    // size. A GET without a token gets 401, and the same GET with a token 405.
    const checkedHeaders headers = readHeaders(request);
    const QByteArray& host = headers.host;
    if (!host.isEmpty() && !isOwnHost(host)) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("rejected MCP request, foreign Host"),
                                    QString::fromUtf8(host));
        return int(status::Forbidden);
    }
    const QByteArray& origin = headers.origin;
    // Clients other than browsers mostly send no Origin, so a missing one is accepted. One that is
    // present must name the local machine, even when the server listens on all interfaces.
    if (headers.hasOrigin && !origin.isEmpty() && !isLocalOrigin(origin)) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("rejected MCP request, non-local Origin"),
                                    QString::fromUtf8(origin));
        return int(status::Forbidden);
    }
    if (!hasToken(headers.authorization)) {
        logger::instance()->warning(logger::classModule(this), QStringLiteral("rejected MCP request, no valid token"),
                                    request.remoteAddress().toString());
        return int(status::Unauthorized);
    }
    if (request.method() != QHttpServerRequest::Method::Post)
        return int(status::MethodNotAllowed);
    // The listener's total bound includes room for the head, so a body without a declared length
    // can pass it while slightly over 1 MiB. This holds the exact limit.
    if (request.body().size() > mcpListener::maxBodyBytes)
        return int(status::PayloadTooLarge);
    return 0;
}

bool mcpServer::isLocalOrigin(const QByteArray& origin) const
{
    // The port and scheme do not matter here. An Origin of "null" gives an empty host name and is
    // turned away.
    const QUrl url(QString::fromUtf8(origin));
    return isLoopbackName(url.host(QUrl::FullyDecoded));
}

// Only names of this machine: a page that rebinds its own name to this
// address is turned away.
bool mcpServer::isOwnHost(const QByteArray& host) const
{
    for (const QByteArray& loopback : {QByteArrayLiteral("127.0.0.1"), QByteArrayLiteral("localhost"),
                                       QByteArrayLiteral("[::1]")}) {
        // What follows the name must be a colon: "localhost:8080" passes, "localhost.example" does
        // not. at() stays in range because a host equal to the name was accepted just before.
        if (host == loopback || (host.startsWith(loopback) && host.at(loopback.size()) == ':'))
            return true;
    }
    // Parsing the text as a URL takes off the port and lowers the case, so "LOCALHOST:80" is
    // recognised here.
    const QString name = QUrl(QStringLiteral("http://") + QString::fromUtf8(host)).host(QUrl::FullyDecoded);
    if (isLoopbackName(name))
        return true;
    // Bound to the local host, the server goes by no other names; the machine's own name and
    // addresses count when it listens on all interfaces.
    if (!m_allInterfaces || name.isEmpty())
        return false;
    if (name.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0)
        return true;
    // Reads IP addresses in text form and looks nothing up; for another kind of name the address
    // is null and the host is refused.
    const QHostAddress named(name);
    const auto own = QNetworkInterface::allAddresses();
    // The tolerant comparison lets an IPv4 address equal its IPv4-mapped IPv6 form.
    return !named.isNull() && std::any_of(own.begin(), own.end(), [&named](const QHostAddress& address) {
        return address.isEqual(named, QHostAddress::TolerantConversion);
    });
}

bool mcpServer::hasToken(const QByteArray& header) const
{
    const QByteArray authorization = header.trimmed();
    const QByteArray scheme = QByteArrayLiteral("bearer ");
    // The scheme is compared without regard to case; the token itself is taken from the unchanged
    // text, where case counts.
    if (!authorization.toLower().startsWith(scheme))
        return false;
    return sameSecret(authorization.mid(scheme.size()).trimmed(), m_token);
}

void mcpServer::handleRpc(const QByteArray& body, QHttpServerResponder&& responder)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // The id cannot be read from broken JSON, so the answer carries a null one.
        answer(responder, QJsonValue::Null, rpcError(-32700, QStringLiteral("Parse error")), {}, status::BadRequest);
        return;
    }
    // An array is refused as a whole, so several calls in one body are not taken.
    if (!document.isObject()) {
        answer(responder, QJsonValue::Null, rpcError(-32600, QStringLiteral("Invalid Request")), {}, status::BadRequest);
        return;
    }
    const QJsonObject message = document.object();
    const QJsonValue id = message.value(QStringLiteral("id"));
    const QString method = message.value(QStringLiteral("method")).toString();
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();
    const bool notification = id.isUndefined() || id.isNull();
    if (method == QLatin1String("tools/call")) {
        callTool(params, id, std::move(responder));
        return;
    }
    // A notification expects no JSON-RPC answer and gets a bare 202. A method under
    // "notifications/" is treated so even when an id came with it.
    if (notification || method.startsWith(QLatin1String("notifications/"))) {
        responder.write(status::Accepted);
        return;
    }
    if (method == QLatin1String("initialize"))
        answer(responder, id, {}, initializeResult());
    else if (method == QLatin1String("tools/list"))
        answer(responder, id, {}, QJsonObject{{QStringLiteral("tools"), offeredTools()}});
    else if (method == QLatin1String("ping"))
        answer(responder, id, {}, QJsonObject());
    else
        answer(responder, id, rpcError(-32601, QStringLiteral("Method not found: ") + method));
}

// A tool's name, description and schema do not change while it is
// registered, so the list is made again only when the tools offered change.
QJsonArray mcpServer::offeredTools()
{
    // Emptied by registerTool() and setEnabledTools(). A tool switched through its own
    // setEnabled() would leave a stale list here, so changes have to go through the server.
    if (m_offered)
        return *m_offered;
    QJsonArray tools;
    for (const QString& name : std::as_const(m_order)) {
        const llmTool* tool = m_tools.value(name);
        if (tool->enabled())
            tools.append(QJsonObject{{QStringLiteral("name"), name},
                                     {QStringLiteral("description"), tool->description()},
                                     {QStringLiteral("inputSchema"), tool->parameters()}});
    }
    m_offered = tools;
    return tools;
}

void mcpServer::callTool(const QJsonObject& params, const QJsonValue& id, QHttpServerResponder&& responder)
{
    const QString name = params.value(QStringLiteral("name")).toString();
    llmTool* tool = m_tools.value(name);
    // A tool that is switched off gets the same answer as one that does not exist, also for a
    // client still holding an older list.
    if (!tool || !tool->enabled()) {
        answer(responder, id, rpcError(-32602, QStringLiteral("Unknown tool: ") + name));
        return;
    }
    if (tool->requiresConfirmation()) {
        logger::instance()->warning(logger::classModule(this),
                                    QStringLiteral("rejected MCP call of a tool that needs confirmation"), name);
        answer(responder, id,
               rpcError(-32602, QStringLiteral("Tool needs the user's confirmation and cannot be called from outside "
                                               "the program: ") + name));
        return;
    }
    // Checked before the responder is moved into the entry, since the refusal is written with it.
    // The bound matters because a parked call holds on to its responder and a timer until it is
    // settled.
    if (m_pending.size() >= maxParkedCalls) {
        answer(responder, id, rpcError(-32000, QStringLiteral("Too many tool calls waiting")), {},
               status::ServiceUnavailable);
        return;
    }
    // A fresh id rather than the client's own, as two clients may well use the same one; the
    // client's id is kept in the entry for the answer.
    const QString callId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    pendingCall parked{id, std::make_shared<QHttpServerResponder>(std::move(responder)), nullptr,
                       // Deleted later: a timer may be dropped from inside its own timeout.
                       std::shared_ptr<QTimer>(new QTimer, [](QTimer* timer) { timer->deleteLater(); })};
    // Asked of the parked responder, because the parameter has been moved from by now.
    parked.socket = parked.responder->socket();
    // A client that leaves takes its call with it: nothing is written to a
    // socket that is going.
    if (parked.socket)
        connect(parked.socket, &QTcpSocket::disconnected, this, [this, callId] { dropParked(callId); });
    parked.timer->setSingleShot(true);
    // The timeout settles the call for the client only. The tool is not told and may run on; its
    // late answer finds no entry.
    connect(parked.timer.get(), &QTimer::timeout, this, [this, callId] { timeOut(callId); });
    parked.timer->start(m_callTimeoutMs);
    // Parked first, so a tool that answers inside invoke is answered too.
    m_pending.insert(callId, parked);
    // Missing arguments, or ones that are not an object, reach the tool as an empty object. The
    // entry may be gone when invoke returns, so nothing after it may count on the call still being
    // parked.
    tool->invoke(callId, params.value(QStringLiteral("arguments")).toObject());
}

void mcpServer::onToolFinished(const QString& callId, const QString& result)
{
    answerParked(callId, result, false);
}

void mcpServer::onToolFailed(const QString& callId, const QString& error)
{
    answerParked(callId, QStringLiteral("Error: ") + error, true);
}

void mcpServer::answerParked(const QString& callId, const QString& text, bool isError)
{
    // Taking the entry out before writing makes the answer a single one: a later signal or timeout
    // with this id gets an empty entry, whose missing responder ends the function. Ids that were
    // not parked here end the same way.
    const pendingCall parked = m_pending.take(callId);
    if (!parked.responder || !parked.socket || parked.socket->state() != QAbstractSocket::ConnectedState)
        return;
    answer(*parked.responder, parked.id, {}, toolCallResult(text, isError));
}

void mcpServer::dropParked(const QString& callId)
{
    // The tool hears nothing of this; when it finishes, its answer is dropped for want of an
    // entry.
    m_pending.remove(callId);
}

void mcpServer::timeOut(const QString& callId)
{
    // This local copy keeps the timer and responder alive until the function returns, although the
    // map has let go of them.
    const pendingCall parked = m_pending.take(callId);
    if (!parked.responder || !parked.socket || parked.socket->state() != QAbstractSocket::ConnectedState)
        return;
    logger::instance()->warning(logger::classModule(this), QStringLiteral("MCP tool call timed out"));
    // Sent as a protocol error rather than an isError result, since the tool itself reported
    // nothing.
    answer(*parked.responder, parked.id, rpcError(-32001, QStringLiteral("Tool call timed out")));
}

} // namespace zuv
