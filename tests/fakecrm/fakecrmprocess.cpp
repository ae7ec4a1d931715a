/*
 * Launches the service program and turns method calls into JSON requests on its admin interface.
 * start() has to succeed first, because the ready line it waits for supplies the family ports, the
 * CA path and the admin port that later calls use. Commands report only whether an answer came
 * back, while queries parse the answer and fall back to an empty array or object. Records, options
 * and the log stay in the program, so each query fetches them anew.
 */
#include "tests/fakecrm/fakecrmprocess.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSslCertificate>

fakeCrmProcess::fakeCrmProcess(QObject* parent)
    : QObject(parent)
    , m_program(QStringLiteral(FAKECRM_EXECUTABLE), QStringLiteral("fakecrm"))
{
}

bool fakeCrmProcess::start(const QString& certificateFolder, const QStringList& extraArguments, int timeoutMs)
{
    // Ports of an earlier run are dropped first, so port() and adminPort() give 0 until a new
    // ready line has been read.
    m_ports.clear();
    m_adminPort = 0;
    QString folder = certificateFolder;
    if (folder.isEmpty()) {
        // The folder is a member because the program needs it after this call returns. A second
        // start() without a folder replaces it, and destroying the old QTemporaryDir removes the
        // earlier folder.
        m_ownFolder.emplace();
        folder = m_ownFolder->path();
    }
    return m_program.start(QStringList{"--cert-dir", folder} + extraArguments, timeoutMs,
                           [this](const QString& output) { return readReadyLine(output); });
}

// Returns false while the output holds no complete ready line. From "fakecrm ready admin=4000
// hubspot=4001 zendesk=4002 ca=/tmp/ca.pem" it takes admin port 4000, two family ports and the CA
// path.
bool fakeCrmProcess::readReadyLine(const QString& output)
{
    static const QRegularExpression ready(QStringLiteral(R"(fakecrm ready admin=(\d+) (.*) ca=(\S+))"));
    const QRegularExpressionMatch match = ready.match(output);
    if (!match.hasMatch())
        return false;
    for (const QString& pair : match.captured(2).split(' ', Qt::SkipEmptyParts))
        m_ports.insert(pair.section('=', 0, 0), pair.section('=', 1).toUShort());
    m_caPath = match.captured(3);
    m_adminPort = match.captured(1).toUShort();
    // m_program sends the admin requests, so it must know the port before start() returns and the
    // first admin() call is made.
    m_program.setAdminPort(m_adminPort);
    return true;
}

QString fakeCrmProcess::host(const QString& family) const
{
    return QStringLiteral("127.0.0.1:%1").arg(port(family));
}

QString fakeCrmProcess::baseUrl(const QString& family) const
{
    return QStringLiteral("https://") + host(family);
}

QSslConfiguration fakeCrmProcess::sslConfiguration() const
{
    // Works on a copy, so the process-wide default configuration keeps its own CA list. The CA
    // path comes from the ready line, so call this after start().
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(m_caPath));
    return tls;
}

bool fakeCrmProcess::reset()
{
    // An empty answer body still counts as success; only a missing answer gives false.
    return admin("POST", "/reset").has_value();
}

bool fakeCrmProcess::setRecords(const QJsonArray& people)
{
    return admin("PUT", "/records", QJsonDocument(people).toJson()).has_value();
}

QJsonArray fakeCrmProcess::records()
{
    // Without an answer the empty text parses to a null document, whose array() is empty, so a
    // failed call looks like an empty list.
    return QJsonDocument::fromJson(admin("GET", "/records").value_or(QByteArray())).array();
}

bool fakeCrmProcess::configure(const QJsonObject& options)
{
    return admin("PUT", "/config", QJsonDocument(options).toJson()).has_value();
}

QJsonObject fakeCrmProcess::configuration()
{
    return QJsonDocument::fromJson(admin("GET", "/config").value_or(QByteArray())).object();
}

bool fakeCrmProcess::setAutoApprove(bool on)
{
    return configure(QJsonObject{{"autoApprove", on}});
}

bool fakeCrmProcess::setDeviceAnswers(const QStringList& answers)
{
    return configure(QJsonObject{{"deviceAnswers", QJsonArray::fromStringList(answers)}});
}

bool fakeCrmProcess::setApiDomain(const QString& url)
{
    return configure(QJsonObject{{"apiDomain", url}});
}

QString fakeCrmProcess::clientId(const QString& family)
{
    // A missing key yields an undefined value and then an empty string, so an unknown family and a
    // failed call both give "".
    return configuration()["clients"][family]["id"].toString();
}

QString fakeCrmProcess::clientSecret(const QString& family)
{
    return configuration()["clients"][family]["secret"].toString();
}

QString fakeCrmProcess::credentials(const QString& helpdesk)
{
    return configuration()["credentials"][helpdesk].toString();
}

bool fakeCrmProcess::setFailure(const QString& family, const QString& method, const QString& path, int status,
                                int delayMs, int times)
{
    const QJsonObject rule{{"family", family}, {"method", method},   {"path", path},
                           {"status", status}, {"delayMs", delayMs}, {"times", times}};
    return admin("POST", "/failures", QJsonDocument(rule).toJson()).has_value();
}

bool fakeCrmProcess::clearFailures()
{
    return admin("DELETE", "/failures").has_value();
}

bool fakeCrmProcess::setReply(const QString& family, const QString& method, const QString& path,
                              const QJsonObject& reply)
{
    const QJsonObject route{{"family", family}, {"method", method}, {"path", path}, {"reply", reply}};
    return admin("POST", "/replies", QJsonDocument(route).toJson()).has_value();
}

QJsonArray fakeCrmProcess::requests(const QString& family)
{
    const QJsonArray all = QJsonDocument::fromJson(admin("GET", "/requests").value_or(QByteArray())).array();
    // The whole log is fetched each time and narrowed here, keeping its order.
    if (family.isEmpty())
        return all;
    QJsonArray matching;
    for (const QJsonValue& request : all) {
        if (request["family"].toString() == family)
            matching.append(request);
    }
    return matching;
}

// Method and path are compared exactly, so "*" and patterns, which setFailure() takes, match
// nothing special here. An empty family searches the whole log.
QJsonArray fakeCrmProcess::requestsTo(const QString& family, const QString& method, const QString& path)
{
    QJsonArray matching;
    for (const QJsonValue& request : requests(family)) {
        if (request["method"].toString() == method && request["path"].toString() == path)
            matching.append(request);
    }
    return matching;
}

bool fakeCrmProcess::clearRequests()
{
    return admin("DELETE", "/requests").has_value();
}

bool fakeCrmProcess::authorizationWas(qint64 seq, const QString& expected)
{
    const QJsonObject body{{"seq", seq}, {"expected", expected}};
    const std::optional<QByteArray> answer = admin("POST", "/requests/authorization", QJsonDocument(body).toJson());
    // The log masks the header, so the program does the comparison. False can also mean that no
    // answer came back.
    return answer && QJsonDocument::fromJson(*answer)["matches"].toBool();
}
