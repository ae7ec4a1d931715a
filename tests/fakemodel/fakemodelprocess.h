#pragma once

#include "tests/support/fakeserviceprocess.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>

// Runs the fake model service for a test: starts the program on free
// loopback ports, waits for its ready line, scripts it through its admin
// interface and stops it (also when the object goes away).
//
//     fakeModelProcess model;
//     QVERIFY2(model.start(), qPrintable(model.errorString()));
//     model.addTurns("openai", {QJsonObject{{"toolCalls", ...}}, QJsonObject{{"text", "Done."}}});
//     ... point the client at model.baseUrl("openai")
//     const QJsonArray seen = model.requests("openai");
//     QVERIFY(model.keyWas(seen.last()["seq"].toInteger(), key));
//
// Providers: "openai", "anthropic", "gemini", "ollama". The admin calls wait
// for their answer in a local event loop.
class fakeModelProcess : public QObject
{
    Q_OBJECT

public:
    explicit fakeModelProcess(QObject* parent = nullptr);

    // False (see errorString) when the service did not report ready.
    bool start(const QStringList& extraArguments = {}, int timeoutMs = 20000);
    void stop() { m_program.stop(); }
    bool isRunning() const { return m_program.isRunning(); }
    QString errorString() const { return m_program.errorString(); }

    quint16 adminPort() const { return m_adminPort; }
    quint16 port(const QString& provider) const { return m_ports.value(provider); }
    // What the engine's base URL of the provider takes ("/v1" for OpenAI,
    // "/v1beta" for Gemini, the bare host for the others).
    QString baseUrl(const QString& provider) const;

    // No turns, keys or log; the default models.
    bool reset();
    // Appends turns (see tests/fakemodel/README.md) for provider ("*": all).
    bool addTurns(const QString& provider, const QJsonArray& turns);
    // {provider: turns not yet used}
    QJsonObject pendingTurns();
    // The only key the provider takes ("": any key it needs).
    bool setKey(const QString& provider, const QString& key);
    bool setModels(const QString& provider, const QStringList& models);
    // The models, each provider's "urls" and which keys are set.
    QJsonObject configuration();

    // The log (keys masked), of one provider when given.
    QJsonArray requests(const QString& provider = {});
    bool clearRequests();
    // Whether recorded request seq carried exactly that key.
    bool keyWas(qint64 seq, const QString& expected);

private:
    bool readReadyLine(const QString& output);
    bool configure(const QJsonObject& options);

    fakeServiceProcess m_program;
    quint16 m_adminPort = 0;
    QHash<QString, quint16> m_ports;
};
