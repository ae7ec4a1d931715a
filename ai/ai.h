#pragma once

#include "ai/llmclient.h"
#include "settings/aisettings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace zuv {

class llmTool;

// The one way the program uses a language model. It builds the provider's
// client when the platform's provisioning hands over a key, chooses
// provider, model and limits from the account's AI settings, gives the
// assistant its system prompt and tools, and relays the client's results.
// It also answers four one-shot chat functions (translation, summary,
// reply suggestion, language detection) beside the conversation.
//
// The provisioned key is decrypted with the build's key passphrase and goes
// only to the provider it was provisioned for; another provider gets the key
// the user gave for it (setProviderKey), Ollama none unless given. A build
// without passphrase cannot decrypt provisioned keys: the instance then
// stays without client and is not ready.
//
// Every request returns an id at once ("" when refused: no client, busy or
// empty input); answers and failures arrive later with the same id.
class ai : public QObject
{
    Q_OBJECT
    // A client is set up: requests are sent.
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    // The service the current client speaks to, as users know it; empty
    // before the first set-up.
    Q_PROPERTY(QString providerName READ providerName NOTIFY providerNameChanged)

public:
    enum class queryKind { translation, summary, replySuggestion, languageDetection };

    // The account's AI settings as they are at the moment; null: none.
    using settingsReader = std::function<const zuvPref::aiSettings*()>;

    static constexpr auto reprovisionedError = "The assistant was set up again; this request was ended";

    explicit ai(settingsReader readSettings = {}, QObject* parent = nullptr);
    // Frees the tools still queued for a client that never came.
    ~ai() override;

    // Builds the client from a provisioned key (encrypted) and model. The
    // provisioning names the provider the key is for (OpenAI when it does
    // not). A new client keeps the registered tools; what the old one had
    // outstanding fails.
    void setupClient(const QString& encryptedKey, const QString& provisionedModel,
                     zuvPref::aiSettings::LLMProvider provisionedFor = zuvPref::aiSettings::OpenAI);
    // The key the user gave for a provider that was not provisioned; read
    // at the next set-up. Never stored here beyond memory.
    void setProviderKey(zuvPref::aiSettings::LLMProvider provider, const QString& key);
    // The interface language's name the system prompt asks for; read at the next set-up.
    void setInterfaceLanguage(const QString& name) { m_languageName = name; }
    // Marks this the assistant instance: its clients get the system prompt.
    void setAssistant(bool assistant) { m_isAssistant = assistant; }
    // Registers the tool on the client, or keeps it for the first one; null is ignored.
    void addTool(llmTool* tool);

    bool ready() const { return m_client != nullptr; }
    QString providerName() const { return m_providerName; }
    // The current client; null before the first set-up.
    llmClient* client() const { return m_client; }

    Q_INVOKABLE QString prompt(const QString& text);
    Q_INVOKABLE QString translate(const QString& text, const QString& targetLang, const QString& sourceLang);
    Q_INVOKABLE QString translate(const QString& text, const QString& targetLang);
    Q_INVOKABLE QString summary(const QString& text);
    Q_INVOKABLE QString answerHint(const QString& conversation);
    Q_INVOKABLE QString detectLanguage(const QString& text);
    Q_INVOKABLE void clearConversation();
    Q_INVOKABLE void confirmToolCall(const QString& callId, bool approved);

Q_SIGNALS:
    void promptFinished(const QString& promptId, const QString& answer);
    void promptFailed(const QString& promptId, const QString& error);
    void toolFinished(const QString& promptId, const QString& callId, const QString& name, const QString& result);
    void toolConfirmationRequested(const QString& callId, const QString& name, const QString& confirmationText);
    void translateFinished(const QString& requestId, const QString& result);
    void translateFailed(const QString& requestId, const QString& error);
    void summaryFinished(const QString& requestId, const QString& result);
    void summaryFailed(const QString& requestId, const QString& error);
    void answerHintFinished(const QString& requestId, const QString& result);
    void answerHintFailed(const QString& requestId, const QString& error);
    void detectLanguageFinished(const QString& requestId, const QString& isoCode);
    void detectLanguageFailed(const QString& requestId, const QString& error);
    void readyChanged();
    void providerNameChanged();

private Q_SLOTS:
    void clientQueryFinished(const QString& requestId, const QString& answer);
    void clientQueryFailed(const QString& requestId, const QString& error);

private:
    QString decryptKey(const QString& encryptedKey) const;
    // The key and model for the provider, or an empty key when it has none.
    QString keyFor(zuvPref::aiSettings::LLMProvider provider, zuvPref::aiSettings::LLMProvider provisionedFor,
                   const QString& provisionedKey) const;
    static QString modelFor(zuvPref::aiSettings::LLMProvider provider, zuvPref::aiSettings::LLMProvider provisionedFor,
                            const QString& provisionedModel, const zuvPref::aiSettings* settings);
    // The provider's client, or null for a provider this build has none of.
    llmClient* createClient(zuvPref::aiSettings::LLMProvider provider, const QString& key, const QString& model);
    void connectClient(llmClient* client);
    // Ends what the old client had outstanding and hands its tools on.
    QList<llmTool*> retire(llmClient* old);
    void failPendingQueries(const QString& error);
    QString sendQuery(queryKind kind, const QString& systemText, const QString& text);
    void emitQueryOutcome(queryKind kind, const QString& requestId, const QString& text, bool failed);

    settingsReader m_readSettings;
    QHash<QString, queryKind> m_pendingQueries;
    QPointer<llmClient> m_client;
    QString m_keyPassphrase;
    QHash<int, QString> m_providerKeys;
    QString m_languageName;
    QString m_providerName;
    QList<llmTool*> m_queuedTools;
    bool m_isAssistant = false;
};

} // namespace zuv
