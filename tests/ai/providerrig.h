#pragma once

#include "modelserver.h"

#include "ai/llmclient.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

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

// The columns of a reply-reading table: the reply, its text, its stop
// reason and how many tool calls are read from it.
inline void addReplyReadingColumns()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<int>("calls");
}

// Checks the current row of a reply-reading table.
template <class client>
void checkReplyReading()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, text);
    QFETCH(QString, stop);
    QFETCH(int, calls);
    const providerProbe<client> probe;
    QCOMPARE(probe.parseText(reply), text);
    QCOMPARE(probe.stopReason(reply), stop);
    QCOMPARE(probe.parseToolCalls(reply).size(), calls);
}

// A turn answered by the reply fails with the error, delivers nothing and
// leaves the client idle with its history as before.
template <class client>
void checkTurnFails(providerRig<client>& r, const QJsonObject& reply, const QString& error)
{
    const QList<zuv::llmClient::message> before = r.provider.history();
    r.server.scriptJson(reply);
    r.provider.prompt(QStringLiteral("question"));
    QTRY_COMPARE(r.failed.count(), 1);
    QCOMPARE(r.failed.first().at(1).toString(), error);
    QCOMPARE(r.finished.count(), 0);
    QCOMPARE(r.provider.history().size(), before.size());
    QVERIFY(!r.provider.busy());
}
