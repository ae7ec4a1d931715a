/*
 * Turns the pickup of a queue caller into an incoming call for the agent. It lists the call first,
 * which yields the call's key, and then, if a command is configured, starts it with the same ids
 * so that the SIP call and the listed call match.
 */
#include "tests/fakeplatform/queuecallbridge.h"

#include "tests/fakeplatform/callroutes.h"
#include "tests/fakeplatform/provisioningroute.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTextStream>

namespace {

// The softphone leg of an incoming call before it is answered.
constexpr int ringState = 5;

} // namespace

queueCallBridge::queueCallBridge(callRoutes* calls, const provisioningRoute* provisioning,
                                 std::function<QString(const QString&)> userOf, QObject* parent)
    : QObject(parent)
    , m_calls(calls)
    , m_provisioning(provisioning)
    , m_userOf(std::move(userOf))
{
}

QString queueCallBridge::ring(const QString& token, const QString& number, const QString& name)
{
    const QString user = m_userOf(token);
    // The serial rises on every attempt, also on one that cannot be listed, so a channel id is not
    // used twice by this object.
    const QString channel = QStringLiteral("queue-ch-%1").arg(++m_serial);
    const QJsonObject leg{{"id", channel}, {"pbx_account_id", m_provisioning->accountId()}, {"state", ringState},
                          {"answer", 1}};
    const QJsonObject request{
        {"user", user},
        {"call", QJsonObject{{"direction", "IN"},
                             {"local", QJsonArray{leg}},
                             {"remote", QJsonArray{QJsonObject{{"name", name}, {"number", number}}}}}}};
    QString guid;
    QString error;
    if (!m_calls->putCall(request, &guid, &error))
        return {};
    // The SIP call only reaches a softphone registered with the demo's account.
    if (!m_command.isEmpty() && user == m_provisioning->owner()
        && !QProcess::startDetached(m_command, {"--listed", user, guid, channel, name, number}))
        QTextStream(stderr) << "fakeplatform: cannot start " << m_command << Qt::endl;
    return guid;
}
