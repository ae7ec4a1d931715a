#pragma once

#include "tests/support/fakeserviceprocess.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QSslConfiguration>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// Runs the fake CRM and helpdesk services for a test: starts the program on
// free loopback ports with a test CA, waits for its ready line, scripts it
// through its admin interface and stops it (also when the object goes away).
//
//     fakeCrmProcess crm;
//     QVERIFY2(crm.start(), qPrintable(crm.errorString()));
//     crm.setAutoApprove(true);
//     ... point the connector's host at crm.host("hubspot"), trust crm.caCertificatePath()
//     const QJsonArray seen = crm.requestsTo("hubspot", "GET", "/contacts/v1/search/query");
//     QVERIFY(crm.authorizationWas(seen.last()["seq"].toInteger(), "Bearer " + token));
//
// Families: "hubspot", "pipedrive", "salesforce", "supportpal", "freshdesk",
// "zendesk". The admin calls wait for their answer in a local event loop.
class fakeCrmProcess : public QObject
{
    Q_OBJECT

public:
    explicit fakeCrmProcess(QObject* parent = nullptr);

    // Starts the services with the CA and server certificate in
    // certificateFolder (made there when missing; empty: a folder of the
    // object's own); false (see errorString) when they did not report ready.
    bool start(const QString& certificateFolder = {}, const QStringList& extraArguments = {},
               int timeoutMs = 20000);
    void stop() { m_program.stop(); }
    bool isRunning() const { return m_program.isRunning(); }
    QString errorString() const { return m_program.errorString(); }

    quint16 adminPort() const { return m_adminPort; }
    quint16 port(const QString& family) const { return m_ports.value(family); }
    // "127.0.0.1:<port>": what a connector's host setting takes.
    QString host(const QString& family) const;
    // "https://127.0.0.1:<port>"
    QString baseUrl(const QString& family) const;
    QString caCertificatePath() const { return m_caPath; }
    // The default TLS settings plus the test CA, for a test's own requests.
    QSslConfiguration sslConfiguration() const;

    // Demo people, default clients and credentials, no grants, failures,
    // set replies or log.
    bool reset();
    // [{"id", "firstName", "lastName", "company", "companyId", "email",
    // "phone", "mobile", "kind" ("contact" | "lead")}]
    bool setRecords(const QJsonArray& people);
    QJsonArray records();
    // {"autoApprove", "deviceAnswers", "tokenLifetime", "apiDomain",
    // "clients": {family: {"id", "secret"}}, "credentials": {helpdesk:
    // "user:password"}}, each optional; see tests/fakecrm/README.md.
    bool configure(const QJsonObject& options);
    // The options in force and each family's "urls".
    QJsonObject configuration();
    // Consent pages and the device flow's connect page approve at once.
    bool setAutoApprove(bool on);
    // What the device-code polls get, in order, before the tokens
    // ("authorization_pending", "slow_down", or any other OAuth error).
    bool setDeviceAnswers(const QStringList& answers);
    // Pipedrive's api_domain and Salesforce's instance_url name url instead
    // of the fake's own address (empty: back to its own).
    bool setApiDomain(const QString& url);
    // The client id and secret of an OAuth family, and the Basic credentials
    // ("user:password") a helpdesk takes, as in force now.
    QString clientId(const QString& family);
    QString clientSecret(const QString& family);
    QString credentials(const QString& helpdesk);

    // Requests of family ("*": any) matching method ("*": any) and path
    // (pattern) fail with status (0: answer normally) after delayMs, for the
    // next times requests (0: until cleared).
    bool setFailure(const QString& family, const QString& method, const QString& path, int status,
                    int delayMs = 0, int times = 0);
    bool clearFailures();
    // Answers method and path of family with reply {"status", "json" |
    // "body", "contentType", "headers", "padBytes", "chunked",
    // "contentLength"} until reset.
    bool setReply(const QString& family, const QString& method, const QString& path, const QJsonObject& reply);

    // The log (Authorization masked), of one family when given.
    QJsonArray requests(const QString& family = {});
    QJsonArray requestsTo(const QString& family, const QString& method, const QString& path);
    bool clearRequests();
    // Whether recorded request seq carried exactly that Authorization header
    // ("Bearer <token>", "Basic <base64>").
    bool authorizationWas(qint64 seq, const QString& expected);

private:
    std::optional<QByteArray> admin(const QByteArray& verb, const QString& path, const QByteArray& body = {})
    {
        return m_program.admin(verb, path, body);
    }
    bool readReadyLine(const QString& output);

    fakeServiceProcess m_program;
    std::optional<QTemporaryDir> m_ownFolder;
    QString m_caPath;
    quint16 m_adminPort = 0;
    QHash<QString, quint16> m_ports;
};
