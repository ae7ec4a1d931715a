#pragma once

#include "tests/fakemodel/modelturn.h"
#include "tests/fakeplatform/fakerequest.h"
#include "tests/support/fakeanswer.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>

class modelDialect;
class modelHttpServer;

// The language-model services the AI engine talks to, faked for tests and
// the local demo: OpenAI, Anthropic, Gemini and Ollama, each on a loopback
// port of its own with its own paths. Requests are checked as the service
// checks them and recorded; answers come from the turns a test scripted for
// the provider, in order, and without any from the demo conversation.
class fakeModel : public QObject
{
    Q_OBJECT

public:
    static const QStringList providers;
    // The log keeps the latest requests only, up to a count and a size.
    static constexpr int maxLoggedRequests = 500;
    static constexpr qsizetype maxLoggedBytes = 64 * 1024 * 1024;
    static constexpr int maxScriptedTurns = 1000;

    explicit fakeModel(QObject* parent = nullptr);
    ~fakeModel() override;

    // Starts every provider on 127.0.0.1: on firstPort and the ports after
    // it, or on free ports when firstPort is 0.
    bool listen(quint16 firstPort, QString* error);
    quint16 port(const QString& provider) const { return m_ports.value(provider); }
    // The base URL a client takes: "http://127.0.0.1:<port>" and the
    // provider's version path ("/v1" for OpenAI, "/v1beta" for Gemini).
    QString baseUrl(const QString& provider) const;
    // The path of the provider's base URL: "/v1", "/v1beta" or "".
    static QString basePath(const QString& provider);

    // No turns, keys or log; the default models.
    void reset();
    // Appends turns (see modelTurn) for provider ("*": every provider).
    bool addTurns(const QString& provider, const QJsonArray& turns, QString* error);
    // The scripted turns not yet used.
    int pendingTurns(const QString& provider) const { return int(m_turns.value(provider).size()); }
    // {"keys": {provider: key ("": any key)}, "models": {provider: [names]}}, each optional.
    bool configure(const QJsonObject& options, QString* error);
    QJsonObject configuration() const;

    // The log, keys masked: [{"seq", "provider", "method", "path", "query",
    // "headers", "body", "status"}].
    QJsonArray requests() const;
    void clearRequests();
    // Whether request seq carried exactly this key where its provider looks
    // for one; nothing when seq is unknown.
    std::optional<bool> keyWas(qint64 seq, const QString& expected) const;

private:
    struct logged
    {
        QString provider;
        fakeRequest request;
    };

    fakeAnswer answer(const QString& provider, const fakeRequest& request, int* delayMs);
    fakeAnswer answerChat(const modelDialect& dialect, const fakeRequest& request, int* delayMs);
    const logged* find(qint64 seq) const;
    fakeRequest& record(const QString& provider, const fakeRequest& received);

    QHash<QString, std::shared_ptr<modelDialect>> m_dialects;
    QHash<QString, modelHttpServer*> m_servers;
    QHash<QString, quint16> m_ports;
    QHash<QString, QList<modelTurn>> m_turns;
    QHash<QString, QString> m_keys;
    QHash<QString, QStringList> m_models;
    QList<logged> m_log;
    qsizetype m_loggedBytes = 0;
    qint64 m_nextSeq = 1;
};
