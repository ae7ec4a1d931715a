#include "tests/fakecrm/fakecrmprocess.h"

#include "tests/support/waitfor.h"

#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslCertificate>

fakeCrmProcess::fakeCrmProcess(QObject* parent)
    : QObject(parent)
{
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_process.setProgram(QStringLiteral(FAKECRM_EXECUTABLE));
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

fakeCrmProcess::~fakeCrmProcess()
{
    stop();
}

bool fakeCrmProcess::start(const QString& certificateFolder, const QStringList& extraArguments, int timeoutMs)
{
    stop();
    m_stdout.clear();
    m_ports.clear();
    m_adminPort = 0;
    m_error.clear();
    QString folder = certificateFolder;
    if (folder.isEmpty()) {
        m_ownFolder.emplace();
        folder = m_ownFolder->path();
    }
    m_process.setArguments(QStringList{"--cert-dir", folder, "--exit-with-stdin"} + extraArguments);
    m_process.start();
    waitFor(timeoutMs, [this](QEventLoop& loop) {
        connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [this, &loop] {
            if (readReadyLine())
                loop.quit();
        });
        connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
        connect(&m_process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    });
    if (m_adminPort)
        return true;
    m_error = m_process.state() == QProcess::NotRunning
                  ? QStringLiteral("fakecrm did not start: ") + m_process.errorString()
                  : QStringLiteral("fakecrm reported no ports in time");
    stop();
    return false;
}

bool fakeCrmProcess::readReadyLine()
{
    m_stdout += m_process.readAllStandardOutput();
    static const QRegularExpression ready(QStringLiteral(R"(fakecrm ready admin=(\d+) (.*) ca=(\S+))"));
    const QRegularExpressionMatch match = ready.match(QString::fromUtf8(m_stdout));
    if (!match.hasMatch())
        return false;
    for (const QString& pair : match.captured(2).split(' ', Qt::SkipEmptyParts))
        m_ports.insert(pair.section('=', 0, 0), pair.section('=', 1).toUShort());
    m_caPath = match.captured(3);
    m_adminPort = match.captured(1).toUShort();
    return true;
}

void fakeCrmProcess::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Closing its standard input ends the program; signals only when it hangs.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(scaledMs(3000))) {
            m_process.terminate();
            if (!m_process.waitForFinished(scaledMs(3000)))
                m_process.kill();
            m_process.waitForFinished(scaledMs(3000));
        }
    }
    m_adminPort = 0;
}

bool fakeCrmProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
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
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(QSslCertificate::fromPath(m_caPath));
    return tls;
}

bool fakeCrmProcess::reset()
{
    return admin("POST", "/reset").has_value();
}

bool fakeCrmProcess::setRecords(const QJsonArray& people)
{
    return admin("PUT", "/records", QJsonDocument(people).toJson()).has_value();
}

QJsonArray fakeCrmProcess::records()
{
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
    if (family.isEmpty())
        return all;
    QJsonArray matching;
    for (const QJsonValue& request : all) {
        if (request["family"].toString() == family)
            matching.append(request);
    }
    return matching;
}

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
    return answer && QJsonDocument::fromJson(*answer)["matches"].toBool();
}

std::optional<QByteArray> fakeCrmProcess::admin(const QByteArray& verb, const QString& path, const QByteArray& body)
{
    if (!m_adminPort) {
        m_error = QStringLiteral("fakecrm is not running");
        return std::nullopt;
    }
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_adminPort).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
    waitFor(adminTimeoutMs, [reply](QEventLoop& loop) {
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    });
    if (!reply->isFinished())
        reply->abort();
    const QByteArray answer = reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (!ok)
        m_error = QStringLiteral("admin %1 %2: %3 %4").arg(QString::fromLatin1(verb), path, reply->errorString(),
                                                            QString::fromUtf8(answer));
    reply->deleteLater();
    return ok ? std::optional<QByteArray>(answer) : std::nullopt;
}
