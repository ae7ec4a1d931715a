/*
 * Runs a conversation and one-shot queries through a single current client. setupClient settles
 * provider, key and model, retires the old client and puts the new one in its place with the tools
 * carried over. Conversation results pass from the client's signals straight to this object's.
 * One-shot queries go through sendQuery, which files the client's id with the kind of query in
 * m_pendingQueries; the outcome takes that entry out again and emitQueryOutcome picks the matching
 * signal.
 */
#include "ai/ai.h"

#include "ai/aideployment.h"
#include "ai/assistantprompt.h"
#include "ai/claudeclient.h"
#include "ai/googleclient.h"
#include "ai/llmclient.h"
#include "ai/llmtool.h"
#include "ai/ollamaclient.h"
#include "ai/openaiclient.h"
#include "base/aes.h"
#include "base/buildkeys.h"
#include "base/logger.h"
#include "base/xorscramble.h"

#include <QMetaEnum>

namespace zuv {

namespace {

constexpr auto aiModule = "class zuv::ai";

using provider = zuvPref::aiSettings::LLMProvider;

// The names the services go by, as the AI room's header shows them.
QString serviceName(provider which)
{
    switch (which) {
    case zuvPref::aiSettings::OpenAI: return QStringLiteral("OpenAI");
    case zuvPref::aiSettings::Claude: return QStringLiteral("Anthropic Claude");
    case zuvPref::aiSettings::Google: return QStringLiteral("Google Gemini");
    case zuvPref::aiSettings::Ollama: return QStringLiteral("Ollama");
    }
    return QString();
}

const char* const translateAutoText =
    "Translate the user message to %1 (ISO 639-1). Detect the source language automatically. "
    "Output ONLY the translation — no quotes, no commentary, no language labels.";
const char* const translateFromText =
    "Translate the user message from %1 to %2 (ISO 639-1). "
    "Output ONLY the translation — no quotes, no commentary, no language labels.";
const char* const summaryText =
    "Summarize the user's text concisely, preserving key facts and the order of events. "
    "Use the same language as the input. Output ONLY the summary — no preamble, no commentary, no headings.";
const char* const answerHintText =
    "You are suggesting a reply on behalf of the user in a chat conversation. Messages are provided newest-first, "
    "one per line, each tagged with the author's name and whether the author is the user (you) or someone else. "
    "Produce ONE concise reply the user could send next, in the same language as the conversation. "
    "Output ONLY the reply text — no quotes, no preamble, no commentary, no author tags.";
const char* const detectLanguageText =
    "Detect the language of the user's text. Output ONLY the ISO 639-1 code (e.g. \"en\", \"pl\", \"sv\") — "
    "no quotes, no commentary, no labels.";

// The passphrase the build's scrambled constant hides; empty when the build
// carries no keys.
QString buildPassphrase()
{
    const QByteArray scrambled = buildKeys::scrambledPassphrase();
    // Both constants are needed. With either one empty the passphrase is empty, which decryptKey
    // takes as a build without keys.
    if (scrambled.isEmpty() || buildKeys::scramblerKey().isEmpty())
        return QString();
    return QString::fromUtf8(xorScramble(scrambled));
}

} // namespace

ai::ai(settingsReader readSettings, QObject* parent)
    : QObject(parent)
    , m_readSettings(std::move(readSettings))
    , m_keyPassphrase(buildPassphrase())
{
}

ai::~ai()
{
    // setupClient empties this queue when it hands the tools to a client, so only tools that no
    // client has received are deleted here.
    qDeleteAll(m_queuedTools);
}

// Everything that can refuse the set-up comes before retire(), so a refused call leaves the
// current client and its outstanding requests as they were. For example, with Claude chosen, a key
// provisioned for OpenAI and no user key for Claude, the key is empty and the call returns early.
void ai::setupClient(const QString& encryptedKey, const QString& provisionedModel, provider provisionedFor)
{
    const zuvPref::aiSettings* settings = m_readSettings ? m_readSettings() : nullptr;
    const provider chosen = settings ? settings->llmProvider() : zuvPref::aiSettings::OpenAI;
    // The provisioned key is decrypted whichever provider is chosen, so a build without passphrase
    // logs its warning here even when the user's own key for another provider is then used.
    const QString key = keyFor(chosen, provisionedFor, decryptKey(encryptedKey));
    if (key.isEmpty() && chosen != zuvPref::aiSettings::Ollama)
        return;
    llmClient* fresh = createClient(chosen, key, modelFor(chosen, provisionedFor, provisionedModel, settings));
    if (!fresh) {
        logger::instance()->warning(aiModule, "no client for the chosen provider", QString::number(int(chosen)));
        return;
    }
    // Provider and model only: the key is never logged.
    logger::instance()->info(aiModule, "client set up",
                             QStringLiteral("%1 %2").arg(QLatin1String(QMetaEnum::fromType<provider>().valueToKey(chosen)),
                                                         fresh->model()));
    // Read before the swap: afterwards ready() is true in any case, and the first set-up could not
    // be told from a later one.
    const bool wasReady = ready();
    QList<llmTool*> tools = retire(m_client);
    m_client = fresh;
    // The prompt is composed once per client, which is why a changed language or assistant mark
    // shows only after another set-up.
    fresh->setSystemPrompt(m_isAssistant ? assistantPrompt::compose(m_languageName) : QString());
    connectClient(fresh);
    // Without settings the client keeps the limits it was built with.
    if (settings) {
        fresh->setMaxToolContinuations(settings->maxToolContinuations());
        fresh->setMaxHistoryMessages(settings->maxHistoryMessages());
    }
    // The old client's tools are registered first, then those queued while there was no client.
    tools += m_queuedTools;
    m_queuedTools.clear();
    for (llmTool* tool : std::as_const(tools))
        fresh->registerTool(tool);
    // Replacing one client by another emits no readyChanged; the provider's name is compared
    // separately below.
    if (!wasReady)
        Q_EMIT readyChanged();
    const QString name = serviceName(chosen);
    if (name != m_providerName) {
        m_providerName = name;
        Q_EMIT providerNameChanged();
    }
}

void ai::setProviderKey(provider which, const QString& key)
{
    // An empty key may be stored; keyFor then returns the same empty string as for a provider
    // without an entry.
    m_providerKeys.insert(int(which), key);
}

void ai::addTool(llmTool* tool)
{
    if (!tool)
        return;
    if (m_client)
        m_client->registerTool(tool);
    else
        m_queuedTools.append(tool);
}

QString ai::prompt(const QString& text)
{
    return m_client ? m_client->prompt(text) : QString();
}

QString ai::translate(const QString& text, const QString& targetLang, const QString& sourceLang)
{
    // Refused without a target, or when both codes are equal apart from case: "EN" to "en" returns
    // an empty id. "en-US" to "en" differs and is sent.
    if (targetLang.isEmpty() || (!sourceLang.isEmpty() && sourceLang.compare(targetLang, Qt::CaseInsensitive) == 0))
        return QString();
    // The two-argument arg() fills both places in one pass, so a "%2" inside the source code would
    // not be replaced by the target.
    const QString systemText = sourceLang.isEmpty()
                                   ? QString::fromUtf8(translateAutoText).arg(targetLang)
                                   : QString::fromUtf8(translateFromText).arg(sourceLang, targetLang);
    return sendQuery(queryKind::translation, systemText, text);
}

QString ai::translate(const QString& text, const QString& targetLang)
{
    return translate(text, targetLang, QString());
}

QString ai::summary(const QString& text)
{
    return sendQuery(queryKind::summary, QString::fromUtf8(summaryText), text);
}

QString ai::answerHint(const QString& conversation)
{
    return sendQuery(queryKind::replySuggestion, QString::fromUtf8(answerHintText), conversation);
}

QString ai::detectLanguage(const QString& text)
{
    return sendQuery(queryKind::languageDetection, QString::fromUtf8(detectLanguageText), text);
}

void ai::clearConversation()
{
    if (m_client)
        m_client->clearConversation();
}

void ai::confirmToolCall(const QString& callId, bool approved)
{
    if (m_client)
        m_client->onToolConfirmed(callId, approved);
}

void ai::clientQueryFinished(const QString& requestId, const QString& answer)
{
    // Ids that are not in the table are ignored. The entry is taken out before the signal goes
    // out, so a second outcome for the same id has no effect.
    if (m_pendingQueries.contains(requestId))
        emitQueryOutcome(m_pendingQueries.take(requestId), requestId, answer, false);
}

void ai::clientQueryFailed(const QString& requestId, const QString& error)
{
    if (m_pendingQueries.contains(requestId))
        emitQueryOutcome(m_pendingQueries.take(requestId), requestId, error, true);
}

QString ai::decryptKey(const QString& encryptedKey) const
{
    if (m_keyPassphrase.isEmpty()) {
        logger::instance()->warning(aiModule, "the build has no key passphrase: provisioned keys cannot be decrypted");
        return QString();
    }
    return QString::fromUtf8(aes(m_keyPassphrase).decrypt(encryptedKey));
}

QString ai::keyFor(provider which, provider provisionedFor, const QString& provisionedKey) const
{
    // For the provisioned provider only the provisioned key counts, even when it is empty; a key
    // the user gave for that same provider is not consulted.
    return which == provisionedFor ? provisionedKey : m_providerKeys.value(int(which));
}

QString ai::modelFor(provider which, provider provisionedFor, const QString& provisionedModel,
                     const zuvPref::aiSettings* settings)
{
    // The user's model wins for any provider. The provisioned model applies only to the provider
    // it came with: provisioned for OpenAI while Claude is chosen, it is passed over for Claude's
    // default.
    if (settings && !settings->model().isEmpty())
        return settings->model();
    if (which == provisionedFor && !provisionedModel.isEmpty())
        return provisionedModel;
    return aiDeployment::defaultModel(which);
}

llmClient* ai::createClient(provider which, const QString& key, const QString& model)
{
    const QString url = aiDeployment::apiUrl(which);
    switch (which) {
    case zuvPref::aiSettings::OpenAI:
        // Each client is a child of this object and so goes with it at the latest; retire()
        // deletes a replaced one earlier.
        return new OpenAIClient(url, key, model, this);
    case zuvPref::aiSettings::Claude:
        return new ClaudeClient(url, key, model, this);
    case zuvPref::aiSettings::Google:
        return new GoogleClient(url, key, model, this);
    case zuvPref::aiSettings::Ollama:
        return new OllamaClient(url, key, model, this);
    }
    return nullptr;
}

void ai::connectClient(llmClient* client)
{
    // Conversation and tool signals are forwarded unchanged. The query signals need slots, since
    // the signal to emit depends on the kind filed under the id.
    connect(client, &llmClient::promptFinished, this, &ai::promptFinished);
    connect(client, &llmClient::promptFailed, this, &ai::promptFailed);
    connect(client, &llmClient::toolFinished, this, &ai::toolFinished);
    connect(client, &llmClient::toolConfirmationRequested, this, &ai::toolConfirmationRequested);
    connect(client, &llmClient::queryFinished, this, &ai::clientQueryFinished);
    connect(client, &llmClient::queryFailed, this, &ai::clientQueryFailed);
}

// The order matters: the old client ends its work while still connected, the queries left over are
// failed, and only then is it disconnected. The tools are taken out before the deletion, and the
// caller must register them on the next client. The deferred deletion keeps the object valid if
// the set-up was reached from one of its own signals.
QList<llmTool*> ai::retire(llmClient* old)
{
    if (!old)
        return {};
    const QString reason = QString::fromLatin1(reprovisionedError);
    // Relayed still, so that whoever waits for the turn sees it end.
    old->abandon(reason);
    // Queries that abandon() already reported have left the table through clientQueryFailed, so
    // none fails twice.
    failPendingQueries(reason);
    disconnect(old, nullptr, this, nullptr);
    QList<llmTool*> tools = old->takeTools();
    old->deleteLater();
    return tools;
}

void ai::failPendingQueries(const QString& error)
{
    // The table is emptied first, so a handler that starts or ends a query does not alter the one
    // being walked.
    const QHash<QString, queryKind> waiting = std::exchange(m_pendingQueries, {});
    for (auto it = waiting.cbegin(); it != waiting.cend(); ++it)
        emitQueryOutcome(it.value(), it.key(), error, true);
}

QString ai::sendQuery(queryKind kind, const QString& systemText, const QString& text)
{
    if (!m_client || text.isEmpty())
        return QString();
    const QString id = m_client->query(systemText, text);
    // The id is filed only after query() returns, so the client must report the outcome later; one
    // emitted during the call would find no entry and be dropped.
    if (!id.isEmpty())
        m_pendingQueries.insert(id, kind);
    return id;
}

void ai::emitQueryOutcome(queryKind kind, const QString& requestId, const QString& text, bool failed)
{
    using outcome = void (ai::*)(const QString&, const QString&);
    // The finished and failed signal of each kind, in the order of queryKind.
    static const std::pair<outcome, outcome> signalsOf[] = {
        {&ai::translateFinished, &ai::translateFailed},
        {&ai::summaryFinished, &ai::summaryFailed},
        {&ai::answerHintFinished, &ai::answerHintFailed},
        {&ai::detectLanguageFinished, &ai::detectLanguageFailed},
    };
    // The kind is the index: summary is 1, so a failed summary emits summaryFailed. A new
    // queryKind needs its pair at the same position, or the index picks a wrong signal or runs
    // past the table.
    const auto& [finished, failure] = signalsOf[int(kind)];
    Q_EMIT(this->*(failed ? failure : finished))(requestId, text);
}

} // namespace zuv
