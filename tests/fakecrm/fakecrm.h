#pragma once

#include "tests/support/fakeanswer.h"
#include "tests/fakecrm/crmcontext.h"
#include "tests/fakeplatform/requestlog.h"
#include "tests/fakeplatform/routetable.h"
#include "tests/support/failurerules.h"

#include <QHash>
#include <QHttpServer>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSslConfiguration>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class crmRequest;
class helpdeskRoutes;

// The outside CRM and helpdesk services that the connectors talk to, one
// HTTPS server per family on 127.0.0.1: HubSpot, Pipedrive, Salesforce,
// SupportPal, Freshdesk and Zendesk. They share the people they know, the
// OAuth state and one request log; tests script them through adminServer.
class fakeCrm : public QObject
{
    Q_OBJECT

public:
    static const QStringList families;

    explicit fakeCrm(const QSslConfiguration& tls, QObject* parent = nullptr);

    // Starts every family on 127.0.0.1: on firstPort and the ports after it,
    // or on free ports when firstPort is 0.
    bool listen(quint16 firstPort, QString* error);
    quint16 port(const QString& family) const { return m_ports.value(family); }
    // "https://127.0.0.1:<port>"
    QString baseUrl(const QString& family) const { return m_context.baseUrl(family); }

    // Demo people, default clients and credentials, nothing granted, no
    // failures or replies set, an empty log.
    void reset();
    bool setRecords(const QJsonArray& people, QString* error);
    QJsonArray records() const { return m_context.records.toJson(); }
    // {"autoApprove", "deviceAnswers": [...], "tokenLifetime" (s), "apiDomain"
    // (text; empty: the fake's own), "clients": {family: {"id", "secret"}},
    // "credentials": {helpdesk: "user:password"}}, each optional.
    bool configure(const QJsonObject& options, QString* error);
    QJsonObject configuration() const;
    // {"family" ("*": any), "method", "path" (pattern), "status" (0: answer
    // normally), "delayMs", "times" (0: until cleared), "body"}.
    bool addFailure(const QJsonObject& rule, QString* error);
    // {"family", "method", "path", "reply": {"status", "json" | "body",
    // "contentType", "headers", "padBytes", "chunked", "contentLength"}}:
    // answered so until reset, before the family's own handling
    // ("padBytes" pads a JSON object's "padding" to that many bytes;
    // "chunked" sends it in chunks, "contentLength" under that length).
    bool setReply(const QJsonObject& route, QString* error);
    void clearFailures() { m_failures.clear(); }
    // The log, the Authorization header masked: [{"seq", "family", "method",
    // "path", "query" (as sent), "queryItems" ([[name, value]] decoded),
    // "formItems", "headers", "body", "status"}].
    QJsonArray requests() const;
    void clearRequests();
    // Whether the recorded request seq carried exactly that Authorization
    // header; nothing when seq is unknown.
    std::optional<bool> authorizationWas(qint64 seq, const QString& expected) const;

private:
    void receive(const QString& family, const QHttpServerRequest& request, QHttpServerResponder&& responder);
    fakeAnswer handle(const QString& family, const fakeRequest& request);
    void send(QHttpServerResponder& responder, const fakeAnswer& reply, qint64 seq);
    static fakeAnswer fromReplyObject(const QJsonObject& reply);

    crmContext m_context;
    QHash<QString, QHttpServer*> m_servers;
    QHash<QString, quint16> m_ports;
    QHash<QString, std::function<fakeAnswer(const crmRequest&)>> m_handlers;
    QHash<QString, std::shared_ptr<helpdeskRoutes>> m_helpdesks;
    QHash<QString, routeTable> m_replies;
    failureRules m_failures{families};
    requestLog m_log;
    QHash<qint64, QString> m_familyOf;
};
