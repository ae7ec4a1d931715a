/*
 * Serves each user's CRM records and the look-up of callers, and relays a browser redirect to a
 * port on the local machine. The admin side replaces or clears records and callers in the same
 * data, which is generated when first needed. Records belong to the user of the bearer token,
 * whereas the callers are shared and kept by CRM type. Look-ups and relays are also logged, and
 * state() returns these logs with the data so that a test can see what a client asked for.
 */
#include "tests/fakeplatform/crmroutes.h"

#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

namespace {

using answer = fakePlatform::answer;

// Both the test for a relay path and the cut that leaves the encoded target use this text.
const QString relayPrefix = QStringLiteral("/redirect/");

// The loopback address a relay may send the browser to, rebuilt from its
// parts so that nothing else of the text reaches the Location header; an
// invalid URL for any other target.
QUrl loopbackTarget(const QString& text)
{
    const QUrl target(text, QUrl::StrictMode);
    const bool loopback = target.host() == QLatin1String("localhost") || target.host() == QLatin1String("127.0.0.1");
    // port() is -1 when the text names none, so a target without an explicit port is refused. A
    // query or fragment is refused as well, because relay appends the request's own query.
    if (!target.isValid() || target.scheme() != QLatin1String("http") || !loopback || target.port() <= 0
        || !target.userInfo().isEmpty() || target.hasQuery() || target.hasFragment())
        return {};
    QUrl rebuilt;
    rebuilt.setScheme(QStringLiteral("http"));
    rebuilt.setHost(target.host());
    rebuilt.setPort(target.port());
    rebuilt.setPath(target.path());
    return rebuilt;
}

} // namespace

crmRoutes::crmRoutes(std::function<QString(const QString&)> userOf, QObject* parent)
    : QObject(parent)
    , m_userOf(std::move(userOf))
{
}

void crmRoutes::addHandlers(handlerTable& handlers)
{
    const QList<QPair<const char*, answer (crmRoutes::*)(const fakeRequest&)>> table{
        {"crmRecords", &crmRoutes::records},
        {"crmRecordCreate", &crmRoutes::createRecord},
        {"crmRecordUpdate", &crmRoutes::changeRecord},
        {"crmCaller", &crmRoutes::caller},
        {"redirectRelay", &crmRoutes::relay}};
    for (const auto& [name, method] : table)
        handlers.insert(name, [this, method](const fakeRequest& request) { return (this->*method)(request); });
}

void crmRoutes::reset()
{
    // The demo records and callers come back at the next use, while both logs are empty at once.
    m_data.reset();
    m_lookups = {};
    m_relays = {};
}

demoCrm& crmRoutes::data()
{
    if (!m_data)
        m_data = demoCrm::generate();
    return *m_data;
}

// Replaces the user's whole list, and only after every element has passed; an error leaves the old
// list in place. Numbers already given to new records before the error stay used.
bool crmRoutes::setRecords(const QString& user, const QJsonArray& records, QString* error)
{
    if (user.isEmpty()) {
        *error = QStringLiteral("records need a user");
        return false;
    }
    QList<QJsonObject> stored;
    for (const QJsonValue& element : records) {
        QJsonObject body = element.toObject();
        // Taken out of the body so that the check sees the record's fields alone; the id has its
        // own test below.
        const QJsonValue id = body.take("id");
        *error = demoCrm::recordProblem(body, {});
        // toInt(-1) gives -1 for a text or a fraction, so those are refused together with 0 and
        // negative numbers.
        if (error->isEmpty() && !id.isUndefined() && id.toInt(-1) <= 0)
            *error = QStringLiteral("a record id is a positive number");
        if (!error->isEmpty())
            return false;
        // If the next id is 5 and a record brings id 9, the next id becomes 10, and a following
        // record without an id gets 10.
        const int recordId = id.isUndefined() ? data().nextRecordId++ : id.toInt();
        // A later new record must not take a given id.
        data().nextRecordId = std::max(data().nextRecordId, recordId + 1);
        stored.append(demoCrm::storedForm(body, body.value("crm_type").toString(), recordId));
    }
    data().records[user] = stored;
    return true;
}

void crmRoutes::clearRecords()
{
    // Empties the lists but keeps the data object, for dropping that would bring the demo records
    // back. Callers and the next id stay.
    data().records.clear();
}

bool crmRoutes::setCallers(const QJsonObject& table, QString* error)
{
    *error = demoCrm::callersProblem(table);
    if (!error->isEmpty())
        return false;
    // Reached only with a table that passed the check, so a refused one leaves the callers as they
    // were.
    data().setCallers(table);
    return true;
}

void crmRoutes::clearCallers()
{
    data().callers.clear();
}

QJsonObject crmRoutes::state()
{
    QJsonObject users;
    for (auto it = data().records.cbegin(); it != data().records.cend(); ++it) {
        QJsonArray list;
        for (const QJsonObject& row : it.value())
            list.append(row);
        users[it.key()] = list;
    }
    return {{"records", users}, {"callers", data().callersJson()}, {"lookups", m_lookups}, {"relays", m_relays}};
}

answer crmRoutes::records(const fakeRequest& request)
{
    // A user without records gets an empty array, not an error.
    QJsonArray list;
    for (const QJsonObject& row : data().records.value(m_userOf(request.bearerToken())))
        list.append(row);
    return answer::json(200, QJsonDocument(list));
}

// Nothing returned means the request may go on. The body is filled as soon as it parses as an
// object, even if the check then refuses it. storedType is empty for a new record and the existing
// type for a change.
std::optional<answer> crmRoutes::refusal(const fakeRequest& request, const QString& storedType, QJsonObject* body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
    if (!document.isObject())
        return answer::error(400, QStringLiteral("the body must be a JSON object"));
    *body = document.object();
    const QString problem = demoCrm::recordProblem(*body, storedType);
    return problem.isEmpty() ? std::nullopt : std::optional<answer>(answer::error(400, problem));
}

answer crmRoutes::createRecord(const fakeRequest& request)
{
    QJsonObject body;
    if (const std::optional<answer> refused = refusal(request, {}, &body))
        return *refused;
    // Taken after the check, so a refused request uses up no id.
    const int id = data().nextRecordId++;
    data().records[m_userOf(request.bearerToken())].append(
        demoCrm::storedForm(body, body.value("crm_type").toString(), id));
    return answer::json(200, QJsonDocument(QJsonObject{{"id", id}}));
}

answer crmRoutes::changeRecord(const fakeRequest& request)
{
    const QString user = m_userOf(request.bearerToken());
    const qsizetype row = data().rowOf(user, request.segment(3));
    if (row < 0)
        return answer::error(404, QStringLiteral("no such CRM record"));
    QJsonObject& stored = data().records[user][row];
    // Type and id are copied out because the assignment below overwrites the record they come
    // from. The new form is built from the body with these two; the old fields are not carried
    // over.
    const QString type = stored.value("crm_type").toString();
    QJsonObject body;
    if (const std::optional<answer> refused = refusal(request, type, &body))
        return *refused;
    const int id = stored.value("id").toInt();
    stored = demoCrm::storedForm(body, type, id);
    return answer::json(200, QJsonDocument(QJsonObject{{"id", id}}));
}

answer crmRoutes::caller(const fakeRequest& request)
{
    const QString user = m_userOf(request.bearerToken());
    const QString recordId = request.segment(3);
    const qsizetype row = data().rowOf(user, recordId);
    if (row < 0)
        return answer::error(404, QStringLiteral("no such CRM record"));
    const std::optional<QString> number = request.queryField("number");
    if (!number)
        return answer::error(400, QStringLiteral("a look-up needs a number"));
    // Logged once the record and the number are known to be there, so an unknown caller is logged
    // but a refused request is not.
    m_lookups.append(QJsonObject{{"user", user}, {"record", recordId}, {"number", *number}});
    // The record only selects the type: two records of one type find the same callers.
    const QString type = data().records[user][row].value("crm_type").toString();
    // An unknown caller is an empty object, as the platform answers it.
    return answer::json(200, QJsonDocument(data().callers.value(type).value(*number)));
}

answer crmRoutes::relay(const fakeRequest& request)
{
    const QString text = QUrl::fromPercentEncoding(request.routePath.mid(relayPrefix.size()).toUtf8());
    const QUrl target = request.routePath.startsWith(relayPrefix) ? loopbackTarget(text) : QUrl();
    QJsonObject entry{{"target", text}, {"query", request.query}};
    // Starts as the refusal and is replaced only for an accepted target, so the log entry below is
    // written in both cases. A refused one has status 400 and no "location".
    answer reply = answer::error(400, QStringLiteral("the relay sends only to http://localhost:<port> or "
                                                     "http://127.0.0.1:<port>"));
    if (target.isValid()) {
        // The query goes on as it came: the client checks "state" and decodes "code" itself.
        const QString location =
            target.toString(QUrl::FullyEncoded) + (request.query.isEmpty() ? QString() : '?' + request.query);
        reply = answer::text(302, {});
        reply.headers.append({"Location", location.toUtf8()});
        entry["location"] = location;
    }
    entry["status"] = reply.status;
    m_relays.append(entry);
    return reply;
}
