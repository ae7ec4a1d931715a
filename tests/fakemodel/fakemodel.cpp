/*
 * Runs one local HTTP server per provider, all sharing one request log and tables of turns, keys
 * and models looked up by provider. A server hands each request to answer, which records it, lets
 * the provider's dialect choose the route and refuse what is wrong, and passes chats to
 * answerChat. There a scripted turn, or the demo conversation when none waits, becomes the reply.
 * Ports are known only after listen, so base URLs and configuration are of use from then on.
 */
#include "tests/fakemodel/fakemodel.h"

#include "tests/fakemodel/anthropicdialect.h"
#include "tests/fakemodel/democonversation.h"
#include "tests/fakemodel/geminidialect.h"
#include "tests/fakemodel/modelhttpserver.h"
#include "tests/fakemodel/ollamadialect.h"
#include "tests/fakemodel/openaidialect.h"

#include <QJsonDocument>
#include <QUrlQuery>

namespace {

// reset copies this table, so models set through configure leave the defaults as they are.
const QHash<QString, QStringList>& defaultModels()
{
    static const QHash<QString, QStringList> models{
        {"openai", {"gpt-5.4-mini", "gpt-5-mini", "gpt-4.1-mini", "gpt-4o-mini", "o4-mini"}},
        {"anthropic", {"claude-sonnet-4-5", "claude-haiku-4-5", "claude-opus-4-1", "claude-3-5-haiku-latest"}},
        {"gemini", {"gemini-2.5-flash", "gemini-2.5-pro", "gemini-2.0-flash"}},
        {"ollama", {"llama3.2:latest", "qwen2.5:latest"}}};
    return models;
}

// The headers that carry keys, shown masked in the log.
const QList<QByteArray> keyHeaders{"authorization", "x-api-key", "x-goog-api-key"};

// Works on a copy: the log keeps the real keys, which keyWas has to compare. JSON lookups are
// case-sensitive, so only header names in lower case are found.
QJsonObject masked(QJsonObject entry)
{
    QJsonObject headers = entry["headers"].toObject();
    for (const QByteArray& name : keyHeaders) {
        const QString key = QString::fromLatin1(name);
        if (headers.contains(key)) {
            const QString value = headers[key].toString();
            // The scheme word stays readable: "Bearer abc" becomes "Bearer ***", while a plain
            // "abc" becomes "***".
            headers[key] = value.contains(' ') ? value.section(' ', 0, 0) + " ***" : QStringLiteral("***");
        }
    }
    entry["headers"] = headers;
    QUrlQuery query(entry["query"].toString());
    if (query.hasQueryItem("key")) {
        // Several "key" items are replaced by a single masked one. A query without any is left
        // exactly as it was received.
        query.removeAllQueryItems("key");
        query.addQueryItem("key", "***");
        entry["query"] = query.query(QUrl::FullyEncoded);
    }
    return entry;
}

} // namespace

// The order counts: listen adds a provider's position here to the first port.
const QStringList fakeModel::providers{"openai", "anthropic", "gemini", "ollama"};

fakeModel::fakeModel(QObject* parent)
    : QObject(parent)
{
    m_dialects.insert("openai", std::make_shared<openaiDialect>());
    m_dialects.insert("anthropic", std::make_shared<anthropicDialect>());
    m_dialects.insert("gemini", std::make_shared<geminiDialect>());
    m_dialects.insert("ollama", std::make_shared<ollamaDialect>());
    for (const QString& provider : providers) {
        // Each callback holds its own provider name, which is how the one answer method tells the
        // servers apart.
        m_servers.insert(provider, new modelHttpServer(
                                       [this, provider](const fakeRequest& request, int* delayMs) {
                                           return answer(provider, request, delayMs);
                                       },
                                       this));
    }
    reset();
}

fakeModel::~fakeModel() = default;

// With firstPort 9000 the providers get 9000 to 9003 in list order; with 0 each asks for 0 and the
// port really given is stored. A returned port of 0 means failure and ends the loop, with error
// naming the provider.
bool fakeModel::listen(quint16 firstPort, QString* error)
{
    for (qsizetype i = 0; i < providers.size(); ++i) {
        const QString& provider = providers.at(i);
        const quint16 wanted = firstPort == 0 ? 0 : quint16(firstPort + i);
        const quint16 port = m_servers.value(provider)->listen(wanted);
        if (port == 0) {
            *error = QStringLiteral("%1 cannot listen on port %2").arg(provider).arg(wanted);
            return false;
        }
        m_ports.insert(provider, port);
    }
    return true;
}

QString fakeModel::baseUrl(const QString& provider) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port(provider)).arg(basePath(provider));
}

QString fakeModel::basePath(const QString& provider)
{
    if (provider == "openai")
        return QStringLiteral("/v1");
    return provider == "gemini" ? QStringLiteral("/v1beta") : QString();
}

// Servers, ports and m_nextSeq are left alone. As numbering goes on, a seq from before the reset
// can't come to mean a later request.
void fakeModel::reset()
{
    m_turns.clear();
    m_keys.clear();
    m_models = defaultModels();
    clearRequests();
}

void fakeModel::clearRequests()
{
    m_log.clear();
    m_loggedBytes = 0;
}

// Returns the log's own entry, so that answer can add the status later. The reference holds only
// until the log changes again.
fakeRequest& fakeModel::record(const QString& provider, const fakeRequest& received)
{
    m_loggedBytes += received.body.size();
    m_log.append({provider, received});
    // The oldest entries go first. The size limit never removes the last one left, so a single
    // body above the limit is still logged and last() below has an entry to return.
    while (m_log.size() > maxLoggedRequests || (m_loggedBytes > maxLoggedBytes && m_log.size() > 1)) {
        m_loggedBytes -= m_log.first().request.body.size();
        m_log.removeFirst();
    }
    fakeRequest& request = m_log.last().request;
    request.seq = m_nextSeq++;
    return request;
}

// All or nothing: every turn is parsed and every queue's limit checked before anything is
// appended. With "*", one provider that has 1000 turns waiting makes a further turn fail for all
// of them.
bool fakeModel::addTurns(const QString& provider, const QJsonArray& turns, QString* error)
{
    if (provider != "*" && !providers.contains(provider)) {
        *error = "no provider " + provider;
        return false;
    }
    QList<modelTurn> parsed;
    for (const QJsonValue& value : turns) {
        const std::optional<modelTurn> turn = modelTurn::fromJson(value.toObject(), error);
        if (!turn)
            return false;
        parsed.append(*turn);
    }
    const QStringList to = provider == "*" ? providers : QStringList{provider};
    for (const QString& name : to) {
        if (m_turns.value(name).size() + parsed.size() > maxScriptedTurns) {
            *error = QStringLiteral("more than %1 turns waiting").arg(maxScriptedTurns);
            return false;
        }
    }
    for (const QString& name : to)
        m_turns[name] += parsed;
    return true;
}

bool fakeModel::configure(const QJsonObject& options, QString* error)
{
    const QJsonObject keys = options.value("keys").toObject();
    const QJsonObject models = options.value("models").toObject();
    // Names from both objects are checked before either is applied, so an unknown provider changes
    // nothing.
    for (const QString& provider : keys.keys() + models.keys()) {
        if (!providers.contains(provider)) {
            *error = "no provider " + provider;
            return false;
        }
    }
    for (auto it = keys.begin(); it != keys.end(); ++it)
        m_keys.insert(it.key(), it.value().toString());
    // A given list replaces the provider's models instead of adding to them; providers not named
    // keep theirs.
    for (auto it = models.begin(); it != models.end(); ++it)
        m_models.insert(it.key(), it.value().toVariant().toStringList());
    return true;
}

QJsonObject fakeModel::configuration() const
{
    QJsonObject models;
    QJsonObject urls;
    QJsonObject keysSet;
    for (const QString& provider : providers) {
        models[provider] = QJsonArray::fromStringList(m_models.value(provider));
        urls[provider] = baseUrl(provider);
        // Tells only whether a key is set, not the key itself.
        keysSet[provider] = !m_keys.value(provider).isEmpty();
    }
    return QJsonObject{{"models", models}, {"urls", urls}, {"keysSet", keysSet}};
}

QJsonArray fakeModel::requests() const
{
    QJsonArray entries;
    for (const logged& entry : m_log) {
        QJsonObject json = masked(entry.request.toJson());
        json["provider"] = entry.provider;
        entries.append(json);
    }
    return entries;
}

// Null when seq was never given out, has been dropped by the log's limits or was cleared. The
// pointer is good only until the log changes.
const fakeModel::logged* fakeModel::find(qint64 seq) const
{
    for (const logged& entry : m_log) {
        if (entry.request.seq == seq)
            return &entry;
    }
    return nullptr;
}

std::optional<bool> fakeModel::keyWas(qint64 seq, const QString& expected) const
{
    const logged* entry = find(seq);
    if (!entry)
        return std::nullopt;
    return m_dialects.value(entry->provider)->keyOf(entry->request) == expected;
}

// The order decides which refusal wins: an unknown path comes before a wrong key, and a wrong key
// before any fault in the body.
fakeAnswer fakeModel::answer(const QString& provider, const fakeRequest& received, int* delayMs)
{
    fakeRequest& request = record(provider, received);
    const modelDialect& dialect = *m_dialects.value(provider);
    fakeAnswer result;
    const modelDialect::route route = dialect.routeOf(request);
    if (route == modelDialect::route::unknown) {
        result = dialect.notFound(request);
    } else if (const std::optional<fakeAnswer> refused = dialect.headerRefusal(request, m_keys.value(provider))) {
        result = *refused;
    } else if (route == modelDialect::route::models) {
        result = dialect.modelsRefusal(request).value_or(fakeAnswer::json(200, dialect.modelList(m_models.value(provider))));
    } else {
        result = answerChat(dialect, request, delayMs);
    }
    // request refers to the logged entry, so this is what puts the status into the log.
    request.status = result.status;
    return result;
}

// The turn is taken only after every check has passed. A refused request therefore uses up no
// scripted turn and leaves delayMs untouched.
fakeAnswer fakeModel::answerChat(const modelDialect& dialect, const fakeRequest& request, int* delayMs)
{
    QJsonParseError parsed;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject())
        return dialect.invalidJson();
    const QJsonObject body = document.object();
    if (const std::optional<fakeAnswer> refused = dialect.shapeRefusal(body))
        return *refused;
    const QString model = dialect.modelOf(request, body);
    // Models and turns are looked up by the dialect's name, which must therefore equal the
    // provider name they were stored under.
    if (!dialect.knows(m_models.value(dialect.name()), model))
        return dialect.unknownModel(model);
    QList<modelTurn>& turns = m_turns[dialect.name()];
    const modelTurn turn = turns.isEmpty() ? demoConversation::turnFor(dialect.conversation(body)) : turns.takeFirst();
    *delayMs = turn.delayMs;
    return dialect.answer(turn, model, body);
}
