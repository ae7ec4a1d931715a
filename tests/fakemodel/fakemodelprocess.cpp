/*
 * Controls the fake model as a separate program. start launches it and learns its ports from the
 * ready line it prints; the other calls that reach it are admin requests with JSON bodies, so
 * start must have succeeded before them. A failed request shows as false or as an empty object or
 * array.
 */
#include "tests/fakemodel/fakemodelprocess.h"

#include "tests/fakemodel/fakemodel.h"

#include <QJsonDocument>
#include <QRegularExpression>

fakeModelProcess::fakeModelProcess(QObject* parent)
    : QObject(parent)
    , m_program(QStringLiteral(FAKEMODEL_EXECUTABLE), QStringLiteral("fakemodel"))
{
}

// Ports of an earlier run are forgotten first, so a failed start doesn't leave them behind.
// readReadyLine is handed over as the test for readiness.
bool fakeModelProcess::start(const QStringList& extraArguments, int timeoutMs)
{
    m_ports.clear();
    m_adminPort = 0;
    return m_program.start(extraArguments, timeoutMs, [this](const QString& output) { return readReadyLine(output); });
}

bool fakeModelProcess::readReadyLine(const QString& output)
{
    // The closing line break is required, so a line that has arrived only in part is not read with
    // a cut-off port. "fakemodel ready admin=4100 openai=4101" gives admin port 4100 and port 4101
    // for "openai".
    static const QRegularExpression ready(QStringLiteral(R"(fakemodel ready admin=(\d+) ([^\n]*)\n)"));
    const QRegularExpressionMatch match = ready.match(output);
    if (!match.hasMatch())
        return false;
    for (const QString& pair : match.captured(2).split(' ', Qt::SkipEmptyParts))
        m_ports.insert(pair.section('=', 0, 0), pair.section('=', 1).toUShort());
    m_adminPort = match.captured(1).toUShort();
    m_program.setAdminPort(m_adminPort);
    return true;
}

QString fakeModelProcess::baseUrl(const QString& provider) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port(provider)).arg(fakeModel::basePath(provider));
}

bool fakeModelProcess::reset()
{
    return m_program.admin("POST", "/reset").has_value();
}

bool fakeModelProcess::addTurns(const QString& provider, const QJsonArray& turns)
{
    const QJsonObject body{{"provider", provider}, {"turns", turns}};
    return m_program.admin("POST", "/turns", QJsonDocument(body).toJson()).has_value();
}

QJsonObject fakeModelProcess::pendingTurns()
{
    // A failed request becomes empty bytes, which parse to an empty object.
    return QJsonDocument::fromJson(m_program.admin("GET", "/turns").value_or(QByteArray())).object();
}

bool fakeModelProcess::configure(const QJsonObject& options)
{
    return m_program.admin("PUT", "/config", QJsonDocument(options).toJson()).has_value();
}

// Sends only this provider's key, so the other keys and the models stay as they are.
bool fakeModelProcess::setKey(const QString& provider, const QString& key)
{
    return configure(QJsonObject{{"keys", QJsonObject{{provider, key}}}});
}

bool fakeModelProcess::setModels(const QString& provider, const QStringList& models)
{
    return configure(QJsonObject{{"models", QJsonObject{{provider, QJsonArray::fromStringList(models)}}}});
}

QJsonObject fakeModelProcess::configuration()
{
    return QJsonDocument::fromJson(m_program.admin("GET", "/config").value_or(QByteArray())).object();
}

// The program sends its whole log and the selection happens here, keeping the log's order. An
// empty provider selects everything.
QJsonArray fakeModelProcess::requests(const QString& provider)
{
    const QJsonArray all = QJsonDocument::fromJson(m_program.admin("GET", "/requests").value_or(QByteArray())).array();
    if (provider.isEmpty())
        return all;
    QJsonArray matching;
    for (const QJsonValue& request : all) {
        if (request["provider"].toString() == provider)
            matching.append(request);
    }
    return matching;
}

bool fakeModelProcess::clearRequests()
{
    return m_program.admin("DELETE", "/requests").has_value();
}

bool fakeModelProcess::keyWas(qint64 seq, const QString& expected)
{
    const QJsonObject body{{"seq", seq}, {"expected", expected}};
    const std::optional<QByteArray> answer = m_program.admin("POST", "/requests/key", QJsonDocument(body).toJson());
    // False also covers a failed request and a reply without a true "matches", so it doesn't prove
    // that a different key was sent.
    return answer && QJsonDocument::fromJson(*answer)["matches"].toBool();
}
