#pragma once

#include "modelserver.h"

#include "ai/llmclient.h"

#include <QSignalSpy>

// A provider client with its reply readers and continuation in reach of
// the tests.
template <class client>
class providerProbe : public client
{
public:
    providerProbe(const QString& model = QStringLiteral("test-model"))
        : client(QStringLiteral("http://127.0.0.1:9"), QString(), model)
    {
    }

    using client::appendToolResults;
    using client::buildConversationRequest;
    using client::parseModels;
    using client::parseText;
    using client::parseToolCalls;
    using client::stopReason;
};

// A provider client on a loopback service of its own, with the base path,
// the key and the model chosen by the test, and spies on its turns.
template <class client>
struct providerRig
{
    providerRig(const QString& basePath, const QString& apiKey, const QString& model)
        : provider(server.url(basePath), apiKey, model)
    {
    }

    modelServer server;
    client provider;
    QSignalSpy finished{&provider, &zuv::llmClient::promptFinished};
    QSignalSpy failed{&provider, &zuv::llmClient::promptFailed};
    QSignalSpy queried{&provider, &zuv::llmClient::queryFinished};
    QSignalSpy queryFailed{&provider, &zuv::llmClient::queryFailed};
    QSignalSpy listed{&provider, &zuv::llmClient::listModelsFinished};
};
