#include "tests/fakeplatform/sipcalls.h"

#include "tests/fakeplatform/callroutes.h"
#include "tests/fakeplatform/fakerequest.h"
#include "tests/fakeplatform/provisioningroute.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The states of a softphone leg before it is answered: the far end rings
// (outgoing), the softphone rings (incoming).
constexpr int ringingState = 4;
constexpr int ringState = 5;

// A display name as a From header carries it: a quoted string with
// backslash escapes, or bare words.
QString displayName(const QString& sent)
{
    const QString text = sent.trimmed();
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"')))
        return text;
    QString name;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size() - 1)
            ++i;
        name += text[i];
    }
    return name;
}

// The leg the SIP call is on: the one its X-ChannelID names, else the first.
QString channelOf(const QJsonObject& call, const QString& named)
{
    const QJsonArray local = call["local"].toArray();
    for (const QJsonValue& leg : local) {
        if (!named.isEmpty() && leg["id"].toString() == named)
            return named;
    }
    return local.first()["id"].toString();
}

} // namespace

sipCalls::sipCalls(callRoutes* calls, const provisioningRoute* provisioning, QObject* parent)
    : QObject(parent)
    , m_calls(calls)
    , m_provisioning(provisioning)
{
}

std::optional<int> sipCalls::report(const fakeRequest& form, QString* error)
{
    const QString event = form.formValue("event");
    const QString callId = form.formValue("callId");
    if (callId.isEmpty()) {
        *error = QStringLiteral("a SIP call event needs its callId");
        return std::nullopt;
    }
    if (event == "invite")
        return invite(form, callId, error);
    if (event == "answered")
        return answered(callId, error);
    if (event == "ended")
        return ended(callId, error);
    *error = QStringLiteral("event must be invite, answered or ended");
    return std::nullopt;
}

std::optional<int> sipCalls::invite(const fakeRequest& form, const QString& callId, QString* error)
{
    const QString softphone = m_provisioning->sipUser();
    const QString user = m_provisioning->owner();
    const bool outgoing = form.formValue("from") == softphone;
    if (softphone.isEmpty() || user.isEmpty() || m_dialogs.contains(callId)
        || (!outgoing && form.formValue("to") != softphone))
        return 0;
    QString guid = form.formValue("guid");
    const QString channel = form.formValue("channel");
    if (!outgoing && !guid.isEmpty()) {
        const QJsonObject known = m_calls->callOf(user, guid);
        if (!known.isEmpty()) {
            m_dialogs.insert(callId, {user, guid, channelOf(known, channel)});
            return 0;
        }
    }
    // The leg carries the SIP call's Call-ID, as the platform lists it: a
    // call without the platform's headers is known by nothing else.
    QJsonObject leg{{"pbx_account_id", m_provisioning->accountId()},
                    {"state", outgoing ? ringingState : ringState},
                    {"sip_callid", callId}};
    QJsonObject remote{{"number", form.formValue(outgoing ? "to" : "from")}};
    bool numeric = false;
    const int programCallId = form.formValue("pjsipCallId").toInt(&numeric);
    if (outgoing && numeric)
        leg["pjsip_callid"] = programCallId;
    if (!outgoing && !channel.isEmpty())
        leg["id"] = channel;
    if (!outgoing)
        remote["name"] = displayName(form.formValue("fromName"));
    QJsonObject request{{"user", user},
                        {"call", QJsonObject{{"direction", outgoing ? "OUT" : "IN"},
                                             {"local", QJsonArray{leg}},
                                             {"remote", QJsonArray{remote}}}}};
    if (!guid.isEmpty())
        request["guid"] = guid;
    const std::optional<int> reached = m_calls->putCall(request, &guid, error);
    if (reached)
        m_dialogs.insert(callId, {user, guid, channelOf(m_calls->callOf(user, guid), {})});
    return reached;
}

std::optional<int> sipCalls::answered(const QString& callId, QString* error)
{
    const auto dialog = m_dialogs.constFind(callId);
    if (dialog == m_dialogs.cend() || m_calls->callOf(dialog->user, dialog->guid).isEmpty())
        return 0;
    return m_calls->connectChannel(dialog->user, dialog->channel, error);
}

// A call the user already left (hung up, transferred) is gone from the list.
std::optional<int> sipCalls::ended(const QString& callId, QString* error)
{
    const listed dialog = m_dialogs.take(callId);
    if (dialog.user.isEmpty() || m_calls->callOf(dialog.user, dialog.guid).isEmpty())
        return 0;
    return m_calls->endCall(QJsonObject{{"user", dialog.user}, {"guid", dialog.guid}}, error);
}
