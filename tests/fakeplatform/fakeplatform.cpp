/*
 * Serves a configurable HTTP platform on loopback, with answers that come from a route table,
 * fixture files and handler objects. receive() logs each request, looks for a failure rule and,
 * after the rule's delay if there is one, sends either the rule's answer or that of handle(). The
 * constructor builds the handler objects, which add their functions to m_handlers by name; a route
 * refers to such a name or carries a fixed reply. reset() loads routes and accounts from the
 * fixtures folder and activates the initial tokens, so it has to succeed before those can be used.
 */
#include "tests/fakeplatform/fakeplatform.h"

#include "tests/fakeplatform/callroutes.h"
#include "tests/fakeplatform/chatroutes.h"
#include "tests/fakeplatform/crmroutes.h"
#include "tests/fakeplatform/directoryroutes.h"
#include "tests/fakeplatform/historyroutes.h"
#include "tests/fakeplatform/provisioningroute.h"
#include "tests/fakeplatform/queuecallbridge.h"
#include "tests/fakeplatform/queueroutes.h"
#include "tests/fakeplatform/recordingroutes.h"
#include "tests/fakeplatform/routingroutes.h"
#include "tests/fakeplatform/signinroutes.h"
#include "tests/fakeplatform/sipcalls.h"
#include "tests/fakeplatform/smsroutes.h"
#include "tests/fakeplatform/voicemailroutes.h"
#include "tests/fakeplatform/webchatroutes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTimer>

namespace {

QByteArray contentTypeOf(const QString& fileName)
{
    // The last suffix counts, whatever its case: "Logo.PNG" is image/png. A name without a known
    // suffix falls through to the generic binary type.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == "json")
        return "application/json";
    if (suffix == "png")
        return "image/png";
    if (suffix == "svg")
        return "image/svg+xml";
    if (suffix == "txt")
        return "text/plain";
    return "application/octet-stream";
}

} // namespace

// The folder is made absolute and cleaned once, because fixturePath() compares cleaned paths with
// it as plain strings. The tokens are only stored here; setTokens() makes them valid during
// reset().
fakePlatform::fakePlatform(const QString& fixturesDir, const QString& basePath, const QStringList& tokens,
                           QObject* parent)
    : QObject(parent)
    , m_fixturesDir(QDir::cleanPath(QDir(fixturesDir).absolutePath()))
    , m_basePath(basePath)
    , m_initialTokens(tokens)
{
    m_handlers.insert("echo", [this](const fakeRequest& request) { return echo(request); });
    // A token passed to this callback is accepted by authorized() from then on, until setTokens()
    // replaces the whole set.
    m_signin = new signinRoutes([this](const QString& token) { m_tokens.insert(token); }, this);
    m_signin->addHandlers(m_handlers);
    // Takes the same path as a route with a "file" reply: status 200, the type from the suffix,
    // and a 500 answer when the file cannot be read.
    const auto fixture = [this](const QString& file) { return fromReplyObject(QJsonObject{{"file", file}}); };
    // The objects below receive each other as plain pointers, so each must be created after the
    // ones it is given. Moving a line up could pass on a pointer that is not set yet.
    m_calls = new callRoutes([this](const QString& token) { return userOf(token); }, fixture, this);
    m_calls->addHandlers(m_handlers);
    m_directory = new directoryRoutes([this](const QString& token) { return userOf(token); }, fixture, this);
    m_directory->addHandlers(m_handlers);
    m_provisioning = new provisioningRoute([this](const QString& token) { return userOf(token); }, fixture, this);
    m_provisioning->addHandlers(m_handlers);
    m_sip = new sipCalls(m_calls, m_provisioning, this);
    m_queueCalls = new queueCallBridge(m_calls, m_provisioning, [this](const QString& token) { return userOf(token); },
                                       this);
    // After the directory: the queues answer their part of its "combifetch".
    m_queues = new queueRoutes(m_directory, m_queueCalls, this);
    m_queues->addHandlers(m_handlers);
    // m_calls exists before m_queues, so it gets a function instead of a pointer; m_queues is read
    // when the function is called.
    m_calls->setQueueOfTranscript([this](const QString& id) { return m_queues->queueOfTranscript(id); });
    m_webchats = new webchatRoutes(m_directory, m_queues, this);
    m_webchats->addHandlers(m_handlers);
    // The web chats need the queues and the queues ask for the web chats' sessions. The
    // constructor argument covers one direction, this setter the other.
    m_queues->setWebchats([this](const QString& omnigroupId) { return m_webchats->liveSessionsOf(omnigroupId); });
    m_chats = new chatRoutes(m_directory, fixture, this);
    m_chats->addHandlers(m_handlers);
    m_voicemail = new voicemailRoutes(m_directory, this);
    m_voicemail->addHandlers(m_handlers);
    m_recordings = new recordingRoutes(m_voicemail, this);
    m_recordings->addHandlers(m_handlers);
    m_sms = new smsRoutes(m_directory, [this](const QString& token) { return userOf(token); }, this);
    m_sms->addHandlers(m_handlers);
    m_history = new historyRoutes(m_directory, [this](const QString& token) { return userOf(token); }, this);
    m_history->addHandlers(m_handlers);
    m_routing = new routingRoutes(this);
    m_routing->addHandlers(m_handlers);
    m_crm = new crmRoutes([this](const QString& token) { return userOf(token); }, this);
    m_crm->addHandlers(m_handlers);
    connect(m_calls, &callRoutes::callEnded, m_history, &historyRoutes::callEnded);
    // Voicemail and history add their counts to the same object, which is passed by reference, so
    // neither may replace what is already in it.
    m_chats->setOtherUnreadCounts([this](QJsonObject& counters) {
        m_voicemail->addUnreadCounts(counters);
        m_history->addUnreadCounts(counters);
    });
    // The constructor registers no rules with m_server, so requests end up here and m_routes
    // decides. That lets setRoute() change routes while the server runs.
    m_server.setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        receive(request, std::move(responder));
    });
}

bool fakePlatform::listen(quint16 port, QString* error)
{
    m_port = listenOnLoopback(m_server, port, error);
    // The origin needs the real port, which is known only after listening: when port 0 is asked
    // for, the system picks one.
    m_chats->setOrigin(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
    return m_port != 0;
}

quint16 fakePlatform::listenOnLoopback(QHttpServer& server, quint16 port, QString* error)
{
    // The parent frees the socket server together with the HTTP server. On failure it is deleted
    // at once, after its error text has been copied.
    auto* tcpServer = new QTcpServer(&server);
    if (!tcpServer->listen(QHostAddress::LocalHost, port)) {
        *error = tcpServer->errorString();
        delete tcpServer;
        return 0;
    }
    server.bind(tcpServer);
    return tcpServer->serverPort();
}

bool fakePlatform::reset(QString* error)
{
    QJsonArray routes;
    QJsonArray accounts;
    // Whatever can fail comes first. The routes are checked in a local table, and nothing is
    // replaced until both files and all routes have passed, so a failed reset leaves the running
    // state as it was.
    if (!loadJsonFile("routes.json", &routes, error) || !loadJsonFile("accounts.json", &accounts, error))
        return false;
    routeTable loaded;
    const auto check = [this](const routeTable::route& value, QString* problem) { return checkRoute(value, problem); };
    if (!loaded.load(routes, check, error))
        return false;
    m_routes = loaded;
    m_signin->reset(accounts);
    m_calls->reset();
    m_directory->reset(accounts);
    m_sip->reset();
    m_queues->reset();
    m_webchats->reset();
    m_chats->reset();
    m_voicemail->reset();
    m_sms->reset();
    m_history->reset();
    m_routing->reset();
    m_crm->reset();
    // The demo web chats and the queues they come from are made a turn
    // after the reset, not in the first request that needs them, which a
    // client's start would wait for.
    QTimer::singleShot(0, m_webchats, [webchats = m_webchats] { webchats->webchats(); });
    // Replaces the whole set, so tokens added by sign-ins since the last reset stop being
    // accepted.
    setTokens(m_initialTokens);
    m_failures.clear();
    m_log.clear();
    m_ingest.clear();
    return true;
}

bool fakePlatform::setRoute(const QJsonObject& route, QString* error)
{
    const std::optional<routeTable::route> value = routeTable::parse(route, error);
    // The same check as for routes.json, so a route set at run time cannot name an unknown handler
    // or fixture either. It lasts until the next reset(), which overwrites the table.
    if (!value || !checkRoute(*value, error))
        return false;
    m_routes.set(*value);
    return true;
}

QString fakePlatform::userOf(const QString& token) const
{
    const QString login = m_signin->loginOf(token);
    // A token without a login stands for its own user: "t1" from the initial tokens acts as user
    // "t1". Two tokens with the same login share one user.
    return login.isEmpty() ? token : login;
}

// Finds mistakes when a route is set instead of at its first request. It looks names up in
// m_handlers, so the handlers must have been added before. A "file" that is empty or not a string
// resolves to no fixture and is refused, and a missing status counts as 200.
bool fakePlatform::checkRoute(const routeTable::route& value, QString* error) const
{
    if (!value.handler.isEmpty() && !m_handlers.contains(value.handler)) {
        *error = QStringLiteral("unknown handler: ") + value.handler;
        return false;
    }
    if (value.reply.contains("file") && fixturePath(value.reply.value("file").toString()).isEmpty()) {
        *error = QStringLiteral("no such fixture: ") + value.reply.value("file").toString();
        return false;
    }
    if (!fakeAnswer::isSendableStatus(value.reply.value("status").toInt(200))) {
        *error = QStringLiteral("status cannot be sent: ") + value.path;
        return false;
    }
    return true;
}

bool fakePlatform::addFailure(const QJsonObject& rule, QString* error)
{
    return m_failures.add(rule, error);
}

void fakePlatform::clearFailures()
{
    m_failures.clear();
}

void fakePlatform::setTokens(const QStringList& tokens)
{
    m_tokens = QSet<QString>(tokens.begin(), tokens.end());
}

void fakePlatform::receive(const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    // The answer may be sent after a delay, when the request object is gone, so the callback works
    // on this copy. Its seq ties the status to the log entry later.
    const fakeRequest copy = m_log.add(request, m_basePath);
    // Failures apply below the base path only.
    const std::optional<failureRules::rule> failure =
        copy.routePath.isNull() ? std::nullopt : m_failures.take(QString(), copy.method, copy.routePath);
    fakeAnswer::later(this, std::move(responder), failure ? failure->delayMs : 0,
                      [this, copy, failure](QHttpServerResponder& ready) {
                          // A rule with a status replaces the answer, and handle() is not run, so
                          // no handler changes its state. A rule with status 0 only delays: with
                          // delayMs 500 the normal answer comes half a second later, worked out at
                          // that time.
                          send(ready, failure && failure->status ? answer::text(failure->status, failure->body)
                                                                 : handle(copy),
                               copy.seq);
                      });
}

fakePlatform::answer fakePlatform::handle(const fakeRequest& request)
{
    // Tested on the full path before the route table, so the ingest endpoint needs neither a route
    // nor a bearer token.
    if (ingestEndpoint::matches(request.path)) {
        const ingestEndpoint::answer reply = m_ingest.receive(request);
        return {reply.status, reply.body, "application/json", {}};
    }
    // A null routePath means the request is outside the base path, which ends in the same 404 as
    // an unknown route. The route is looked up before the token, so an unknown path gives 404 even
    // without one.
    const routeTable::route* route =
        request.routePath.isNull() ? nullptr : m_routes.find(request.method, request.routePath);
    if (!route)
        return answer::text(404, "no such route");
    if (route->auth && !authorized(request))
        return answer::text(401, "unauthorized");
    // A handler wins over a fixed reply when a route has both.
    if (!route->handler.isEmpty())
        return m_handlers.value(route->handler)(request);
    return fromReplyObject(route->reply);
}

void fakePlatform::send(QHttpServerResponder& responder, const answer& reply, qint64 seq)
{
    m_log.setStatus(seq, reply.status);
    reply.sendTo(responder);
}

bool fakePlatform::authorized(const fakeRequest& request) const
{
    const QString token = request.bearerToken();
    // The explicit test keeps a request without a bearer token out even if the set were to contain
    // an empty string.
    return !token.isEmpty() && m_tokens.contains(token);
}

fakePlatform::answer fakePlatform::fromReplyObject(const QJsonObject& reply) const
{
    answer result;
    result.status = reply.value("status").toInt(200);
    // The first key present decides, in the order json, file, body; the others are ignored. A
    // "json" value that is neither array nor object is sent as {}, because toObject() returns an
    // empty object for it.
    if (reply.contains("json")) {
        const QJsonValue json = reply.value("json");
        const QJsonDocument document = json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
        result = answer::json(result.status, document);
    } else if (reply.contains("file")) {
        const QString path = fixturePath(reply.value("file").toString());
        QFile file(path);
        // The file is looked up and read for each answer, so an edited fixture shows without a
        // reset. It may also have vanished since checkRoute() saw it, hence the test here.
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return answer::text(500, "fixture not readable: " + reply.value("file").toString().toUtf8());
        result.body = file.readAll();
        result.contentType = contentTypeOf(file.fileName());
    } else if (reply.contains("body")) {
        result.body = reply.value("body").toString().toUtf8();
        result.contentType = "text/plain";
    }
    // Applied last, so the reply's headers work with each kind of body; the 500 answer above
    // returns before this.
    result.applyReplyHeaders(reply);
    return result;
}

QString fakePlatform::fixturePath(const QString& name) const
{
    // Cleaning resolves ".." before the comparison: "a/../routes.json" is accepted,
    // "../routes.json" is not. The / in the comparison also keeps out a sibling folder whose name
    // merely begins like this one.
    const QString path = QDir::cleanPath(m_fixturesDir + '/' + name);
    // Fixture names come from tests; keep them inside the fixtures folder.
    if (!path.startsWith(m_fixturesDir + '/') || !QFileInfo(path).isFile())
        return QString();
    return path;
}

bool fakePlatform::loadJsonFile(const QString& name, QJsonArray* array, QString* error) const
{
    const QString path = fixturePath(name);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + m_fixturesDir + '/' + name;
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse failure gives a null document, so this one test covers both broken JSON and valid
    // JSON of another kind. The output array is written only on success.
    if (!document.isArray()) {
        *error = name + QStringLiteral(": not a JSON array ") + parseError.errorString();
        return false;
    }
    *array = document.array();
    return true;
}

fakePlatform::answer fakePlatform::echo(const fakeRequest& request) const
{
    return answer::json(200, QJsonDocument(request.toJson()));
}
