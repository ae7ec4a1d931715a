/*
 * Runs one TLS server per family and sends their requests through a common path: receive logs the
 * request and looks for a failure rule, handle picks a set reply or the family's routes, and send
 * records the status and answers. The families share m_context, which holds people, grants and
 * addresses, and they share one request log, with m_familyOf telling whose request each entry was.
 * The control methods change this same state, so their effect shows from the next reply on. listen
 * has to succeed before the base URLs are complete.
 */
#include "tests/fakecrm/fakecrm.h"

#include "tests/fakecrm/crmrequest.h"
#include "tests/fakecrm/helpdeskroutes.h"
#include "tests/fakecrm/hubspotroutes.h"
#include "tests/fakecrm/pipedriveroutes.h"
#include "tests/fakecrm/salesforceroutes.h"

#include <QJsonDocument>

namespace {

// Pairs are written as two-element arrays because an object would lose repeated keys and their
// order.
QJsonArray itemsToJson(const crmRequest::items& items)
{
    QJsonArray array;
    for (const auto& [name, value] : items)
        array.append(QJsonArray{name, value});
    return array;
}

} // namespace

// The order sets the ports in listen, so inserting a family in the middle shifts those after it.
const QStringList fakeCrm::families{"hubspot", "pipedrive", "salesforce", "supportpal", "freshdesk", "zendesk"};

fakeCrm::fakeCrm(const QSslConfiguration& tls, QObject* parent)
    : QObject(parent)
{
    auto hubspot = std::make_shared<hubspotRoutes>(m_context);
    auto pipedrive = std::make_shared<pipedriveRoutes>(m_context);
    auto salesforce = std::make_shared<salesforceRoutes>(m_context);
    // The lambda holds a shared pointer to the routes, which keeps them alive for as long as the
    // handler exists.
    m_handlers.insert("hubspot", [hubspot](const crmRequest& request) { return hubspot->handle(request); });
    m_handlers.insert("pipedrive", [pipedrive](const crmRequest& request) { return pipedrive->handle(request); });
    m_handlers.insert("salesforce", [salesforce](const crmRequest& request) { return salesforce->handle(request); });
    for (const QString helpdesk : {"supportpal", "freshdesk", "zendesk"}) {
        auto routes = std::make_shared<helpdeskRoutes>(m_context, helpdesk);
        // Kept by type as well, because reset and configure need the credentials. Being in this
        // map is also what tells a helpdesk from an OAuth family.
        m_helpdesks.insert(helpdesk, routes);
        m_handlers.insert(helpdesk, [routes](const crmRequest& request) { return routes->handle(request); });
    }
    for (const QString& family : families) {
        auto* server = new QHttpServer(this);
        server->sslSetup(tls);
        // No routes are registered on these servers, so the missing handler gets the requests for
        // all paths.
        server->setMissingHandler([this, family](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
            receive(family, request, std::move(responder));
        });
        m_servers.insert(family, server);
    }
    // Comes last because it sets the default credentials on the helpdesks created above.
    reset();
}

bool fakeCrm::listen(quint16 firstPort, QString* error)
{
    for (qsizetype i = 0; i < families.size(); ++i) {
        const QString& family = families.at(i);
        // With a first port of 9000, hubspot gets 9000 and zendesk 9005. With 0 each family picks
        // its own free port, so the real one is stored below.
        const quint16 wanted = firstPort == 0 ? 0 : quint16(firstPort + i);
        const quint16 port = m_servers.value(family)->listen(QHostAddress::LocalHost, wanted);
        if (port == 0) {
            *error = QStringLiteral("%1 cannot listen on port %2").arg(family).arg(wanted);
            return false;
        }
        m_ports.insert(family, port);
        m_context.baseUrls.insert(family, QStringLiteral("https://127.0.0.1:%1").arg(port));
    }
    return true;
}

// Restores the starting state but keeps the base URLs, since the servers go on listening on the
// same ports.
void fakeCrm::reset()
{
    m_context.records.set(crmRecords::demoPeople());
    m_context.grants.reset();
    m_context.apiDomainOverride.clear();
    for (auto it = m_helpdesks.begin(); it != m_helpdesks.end(); ++it)
        it.value()->setCredentials(helpdeskRoutes::defaultCredentials(it.key()));
    m_replies.clear();
    m_failures.clear();
    clearRequests();
}

// The new list is parsed in full first, so a refused one leaves the current people in place.
bool fakeCrm::setRecords(const QJsonArray& people, QString* error)
{
    const std::optional<QList<crmRecords::person>> parsed = crmRecords::parse(people, error);
    if (parsed)
        m_context.records.set(*parsed);
    return parsed.has_value();
}

// Checks come first and changes after, so a refused request changes nothing. An option that is
// absent keeps its present value.
bool fakeCrm::configure(const QJsonObject& options, QString* error)
{
    const QJsonObject clients = options.value("clients").toObject();
    const QJsonObject credentials = options.value("credentials").toObject();
    for (auto it = clients.begin(); it != clients.end(); ++it) {
        // A client is accepted only for a family that has a handler and is not a helpdesk:
        // "hubspot" passes, "zendesk" does not.
        if (!m_handlers.contains(it.key()) || m_helpdesks.contains(it.key())) {
            *error = "no OAuth family " + it.key();
            return false;
        }
    }
    for (auto it = credentials.begin(); it != credentials.end(); ++it) {
        if (!m_helpdesks.contains(it.key())) {
            *error = "no helpdesk " + it.key();
            return false;
        }
    }
    // The default of -1 makes a value that is not a whole number fail together with the negative
    // ones. The text "3600" is refused, while 0 is allowed.
    if (options.contains("tokenLifetime") && options.value("tokenLifetime").toInt(-1) < 0) {
        *error = "tokenLifetime must be a number of seconds";
        return false;
    }
    oauthGrants& grants = m_context.grants;
    if (options.contains("autoApprove"))
        grants.setAutoApprove(options.value("autoApprove").toBool());
    if (options.contains("deviceAnswers"))
        grants.setDeviceAnswers(options.value("deviceAnswers").toVariant().toStringList());
    if (options.contains("tokenLifetime"))
        grants.setLifetimeSeconds(options.value("tokenLifetime").toInt());
    if (options.contains("apiDomain"))
        m_context.apiDomainOverride = options.value("apiDomain").toString();
    // Id and secret are passed on together, so giving only an id passes an empty secret.
    for (auto it = clients.begin(); it != clients.end(); ++it)
        grants.setClient(it.key(), {it.value().toObject()["id"].toString(), it.value().toObject()["secret"].toString()});
    for (auto it = credentials.begin(); it != credentials.end(); ++it)
        m_helpdesks.value(it.key())->setCredentials(it.value().toString());
    return true;
}

QJsonObject fakeCrm::configuration() const
{
    const oauthGrants& grants = m_context.grants;
    QJsonObject clients;
    for (const QString family : {"hubspot", "pipedrive", "salesforce"})
        clients[family] = QJsonObject{{"id", grants.clientOf(family).id}, {"secret", grants.clientOf(family).secret}};
    QJsonObject credentials;
    QJsonObject urls;
    for (auto it = m_helpdesks.begin(); it != m_helpdesks.end(); ++it)
        credentials[it.key()] = it.value()->credentials();
    for (const QString& family : families)
        urls[family] = baseUrl(family);
    // apiDomain is the override itself, so it is empty while the families use their own addresses.
    return QJsonObject{{"autoApprove", grants.autoApprove()},
                       {"deviceAnswers", QJsonArray::fromStringList(grants.deviceAnswers())},
                       {"tokenLifetime", grants.lifetimeSeconds()},
                       {"apiDomain", m_context.apiDomainOverride},
                       {"clients", clients},
                       {"credentials", credentials},
                       {"urls", urls}};
}

bool fakeCrm::addFailure(const QJsonObject& rule, QString* error)
{
    return m_failures.add(rule, error);
}

bool fakeCrm::setReply(const QJsonObject& route, QString* error)
{
    const QString family = route.value("family").toString();
    if (!families.contains(family)) {
        *error = "no family " + family;
        return false;
    }
    const std::optional<routeTable::route> value = routeTable::parse(route, error);
    if (!value)
        return false;
    // The route table also knows routes that name a handler, which have no meaning here. A missing
    // status counts as 200, the same default that fromReplyObject uses.
    if (!value->handler.isEmpty() || !fakeAnswer::isSendableStatus(value->reply.value("status").toInt(200))) {
        *error = QStringLiteral("a reply route needs a reply object with a sendable status");
        return false;
    }
    m_replies[family].set(*value);
    return true;
}

// Works on copies of the log entries, so the masking never reaches the log and authorizationWas
// can still compare the full header.
QJsonArray fakeCrm::requests() const
{
    QJsonArray masked;
    for (const QJsonValue& value : m_log.toJson()) {
        QJsonObject entry = value.toObject();
        const qint64 seq = entry["seq"].toInteger();
        entry["family"] = m_familyOf.value(seq);
        QJsonObject headers = entry["headers"].toObject();
        // Keeps the scheme and hides the rest: "Bearer abc" becomes "Bearer ***".
        if (headers.contains("authorization"))
            headers["authorization"] = headers["authorization"].toString().section(' ', 0, 0) + " ***";
        entry["headers"] = headers;
        QString query = entry["query"].toString();
        entry["queryItems"] = itemsToJson(crmRequest::decodeForm(query.toUtf8()));
        if (headers["content-type"].toString().startsWith("application/x-www-form-urlencoded"))
            entry["formItems"] = itemsToJson(crmRequest::decodeForm(entry["body"].toString().toUtf8()));
        masked.append(entry);
    }
    return masked;
}

// Both are cleared together because m_familyOf is keyed by the log's seq numbers.
void fakeCrm::clearRequests()
{
    m_log.clear();
    m_familyOf.clear();
}

// A request without the header compares as an empty text, so an empty expected value asks whether
// none was sent. The result is empty only when no entry has that seq.
std::optional<bool> fakeCrm::authorizationWas(qint64 seq, const QString& expected) const
{
    for (const QJsonValue& value : m_log.toJson()) {
        if (value["seq"].toInteger() == seq)
            return value["headers"]["authorization"].toString() == expected;
    }
    return std::nullopt;
}

void fakeCrm::receive(const QString& family, const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    const fakeRequest copy = m_log.add(request, QString());
    m_familyOf.insert(copy.seq, family);
    // The rule is looked up on arrival, but the normal reply is built after the delay and so sees
    // any state changed meanwhile. The lambda captures the logged copy by value because it may run
    // after this method has returned.
    const std::optional<failureRules::rule> failure = m_failures.take(family, copy.method, copy.path);
    fakeAnswer::later(this, std::move(responder), failure ? failure->delayMs : 0,
                      [this, family, copy, failure](QHttpServerResponder& ready) {
                          // A rule with status 0 only delays: with delayMs 500 the normal reply
                          // goes out half a second later.
                          send(ready,
                               failure && failure->status ? fakeAnswer::text(failure->status, failure->body)
                                                          : handle(family, copy),
                               copy.seq);
                      });
}

// A set reply wins over the family's own routes, which then never see the request.
fakeAnswer fakeCrm::handle(const QString& family, const fakeRequest& request)
{
    const routeTable::route* set = m_replies[family].find(request.method, request.path);
    if (set)
        return fromReplyObject(set->reply);
    // The temporary crmRequest refers to request, which lives until the handler returns.
    return m_handlers.value(family)(crmRequest(request));
}

fakeAnswer fakeCrm::fromReplyObject(const QJsonObject& reply)
{
    fakeAnswer result;
    result.status = reply.value("status").toInt(200);
    if (reply.contains("json")) {
        const QJsonValue json = reply.value("json");
        // A value that is neither an array nor an object is sent as an empty object.
        QJsonDocument document = json.isArray() ? QJsonDocument(json.toArray()) : QJsonDocument(json.toObject());
        const qsizetype pad = reply.value("padBytes").toInteger();
        // Adds a text of pad characters under "padding", so the body ends up somewhat larger than
        // padBytes. An array has no place for the key and stays as it is.
        if (pad > 0 && document.isObject()) {
            QJsonObject padded = document.object();
            padded["padding"] = QString(pad, QLatin1Char('x'));
            document = QJsonDocument(padded);
        }
        result = fakeAnswer::json(result.status, document);
    } else {
        result.body = reply.value("body").toString().toUtf8();
        result.contentType = "text/plain";
    }
    // Must follow the branches above, because the JSON one replaces result as a whole and would
    // discard headers set earlier.
    result.applyReplyHeaders(reply);
    return result;
}

void fakeCrm::send(QHttpServerResponder& responder, const fakeAnswer& reply, qint64 seq)
{
    // Recorded before sending, so a client that has its answer finds the status in the log.
    m_log.setStatus(seq, reply.status);
    reply.sendTo(responder);
}
