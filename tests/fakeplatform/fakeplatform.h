#pragma once

#include "tests/fakeplatform/fakerequest.h"
#include "tests/fakeplatform/ingestendpoint.h"
#include "tests/fakeplatform/requestlog.h"
#include "tests/fakeplatform/routetable.h"

#include <QHash>
#include <QHttpServer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class callRoutes;
class chatRoutes;
class crmRoutes;
class directoryRoutes;
class historyRoutes;
class provisioningRoute;
class queueCallBridge;
class queueRoutes;
class recordingRoutes;
class routingRoutes;
class signinRoutes;
class sipCalls;
class smsRoutes;
class voicemailRoutes;
class webchatRoutes;

// The platform's REST API as the client sees it: routes answered from JSON
// fixtures or by built-in handlers, the bearer token checked where the real
// platform checks it, every request recorded, and failures or delays that a
// test asks for. Listens on 127.0.0.1 only.
class fakePlatform : public QObject
{
    Q_OBJECT

public:
    // What the stand-in sends back.
    struct answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType;
        QList<QPair<QByteArray, QByteArray>> headers;
        // When not negative: only this many bytes of the body are sent, under
        // a Content-Length of the whole body, and the connection closes.
        qsizetype cutAfter = -1;

        static answer text(int status, const QByteArray& text);
        static answer json(int status, const QJsonDocument& document);
        // {"error": text}, as the platform refuses a request.
        static answer error(int status, const QString& text);
    };

    // fixturesDir holds "routes.json", "accounts.json" and the reply files;
    // basePath is the API base path ("/v1"); tokens are the valid bearer tokens.
    fakePlatform(const QString& fixturesDir, const QString& basePath, const QStringList& tokens,
                 QObject* parent = nullptr);

    // Starts listening on 127.0.0.1 (port 0 picks a free one).
    bool listen(quint16 port, QString* error);
    quint16 port() const { return m_port; }
    QString basePath() const { return m_basePath; }

    // Back to the fixtures as on disk: routes, accounts and tokens reloaded,
    // failures and the request log cleared.
    bool reset(QString* error);
    // Adds or replaces a route (see routeTable); checks its handler and file.
    bool setRoute(const QJsonObject& route, QString* error);
    // {"method", "path" (pattern below the base path), "status" (0: answer
    // normally), "delayMs", "times" (0: until cleared), "body"}.
    bool addFailure(const QJsonObject& rule, QString* error);
    void clearFailures();
    QJsonArray requests() const { return m_log.toJson(); }
    void clearRequests() { m_log.clear(); }
    void setTokens(const QStringList& tokens);
    // Whether token is a valid bearer token now (the event channel asks too).
    bool hasToken(const QString& token) const { return m_tokens.contains(token); }
    // The sign-in routes, which tests configure (token lifetime, single sign-on).
    signinRoutes* signin() const { return m_signin; }
    // The calls of each user and the channel operations on them.
    callRoutes* calls() const { return m_calls; }
    // The demo company's directory.
    directoryRoutes* directory() const { return m_directory; }
    // The softphone's SIP account and the server it registers with.
    provisioningRoute* provisioning() const { return m_provisioning; }
    // The calls of that account as the SIP proxy reports them.
    sipCalls* sip() const { return m_sip; }
    // The demo company's call queues, and how a picked-up caller rings the user.
    queueRoutes* queues() const { return m_queues; }
    queueCallBridge* queueCalls() const { return m_queueCalls; }
    // The web chats of the demo queues' channels and their visitors.
    webchatRoutes* webchats() const { return m_webchats; }
    // The internal chat rooms of the demo company's users.
    chatRoutes* chats() const { return m_chats; }
    // The demo user's mailbox, shared voicemail tickets and recordings.
    voicemailRoutes* voicemail() const { return m_voicemail; }
    recordingRoutes* recordings() const { return m_recordings; }
    // The demo user's sent SMS and message templates, and its own call history.
    smsRoutes* sms() const { return m_sms; }
    historyRoutes* history() const { return m_history; }
    // The company's call-flow switches, sound files and opening hours.
    routingRoutes* routing() const { return m_routing; }
    // Each user's CRM records, their callers, and the OAuth redirect relay.
    crmRoutes* crm() const { return m_crm; }
    // The user a bearer token belongs to: the login of its account, or the
    // token itself for a token of no account.
    QString userOf(const QString& token) const;
    // The crash-report service's envelope endpoint (outside the base path).
    ingestEndpoint& ingest() { return m_ingest; }

    // Whether a status code can be sent (the server only knows the named ones).
    static bool isSendableStatus(int status);
    // Binds server to 127.0.0.1 on port (0: a free one); the port, or 0 with an error text.
    static quint16 listenOnLoopback(QHttpServer& server, quint16 port, QString* error);

private:
    struct failureRule
    {
        QString method;
        QString path;
        int status = 0;
        int delayMs = 0;
        int remaining = 0;
        QByteArray body;
    };

    void receive(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    std::optional<failureRule> takeFailure(const fakeRequest& request);
    answer handle(const fakeRequest& request);
    void send(QHttpServerResponder& responder, const answer& reply, qint64 seq);
    // Whether the route's handler exists and its reply can be sent.
    bool checkRoute(const routeTable::route& value, QString* error) const;
    bool authorized(const fakeRequest& request) const;
    // The answer a route's reply object describes.
    answer fromReplyObject(const QJsonObject& reply) const;
    QString fixturePath(const QString& name) const;
    bool loadJsonFile(const QString& name, QJsonArray* array, QString* error) const;

    answer echo(const fakeRequest& request) const;

    QHttpServer m_server;
    quint16 m_port = 0;
    QString m_fixturesDir;
    QString m_basePath;
    QStringList m_initialTokens;
    QSet<QString> m_tokens;
    // The sign-in grants and single sign-on, over the accounts of "accounts.json".
    signinRoutes* m_signin = nullptr;
    callRoutes* m_calls = nullptr;
    // The demo company's directory and the actions on it.
    directoryRoutes* m_directory = nullptr;
    provisioningRoute* m_provisioning = nullptr;
    sipCalls* m_sip = nullptr;
    queueCallBridge* m_queueCalls = nullptr;
    queueRoutes* m_queues = nullptr;
    webchatRoutes* m_webchats = nullptr;
    chatRoutes* m_chats = nullptr;
    voicemailRoutes* m_voicemail = nullptr;
    recordingRoutes* m_recordings = nullptr;
    smsRoutes* m_sms = nullptr;
    historyRoutes* m_history = nullptr;
    routingRoutes* m_routing = nullptr;
    crmRoutes* m_crm = nullptr;
    routeTable m_routes;
    ingestEndpoint m_ingest;
    QList<failureRule> m_failures;
    requestLog m_log;
    // Built-in behaviours that a route names as its "handler".
    QHash<QString, std::function<answer(const fakeRequest&)>> m_handlers;
};
