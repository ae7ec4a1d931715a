/*
 * Turns a number from the model into an outgoing call. The question put to the user and the call
 * itself both start from the same `number` argument. invoke checks in turn that a number was
 * given, that it can be dialled and that a phone device is selected, and the first check that
 * fails answers the call id and returns before the calls manager is reached.
 */
#include "ai/tools/calltool.h"

#include "ai/tools/toolnumbers.h"
#include "ai/tools/toolschema.h"
#include "calls/callsfeature.h"

namespace zuv {

namespace {

const QString dialNumberKey = QStringLiteral("number");

} // namespace

callTool::callTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("call"), parent)
    , m_context(context)
{
}

QString callTool::description() const
{
    return QStringLiteral(
        "Starts an outgoing phone call. Requires `number` — a phone number or internal extension to dial. If you "
        "only have a name, use contacts_search first to get the number. The user is asked to confirm the call in "
        "the assistant panel; once confirmed it is placed on the user's selected device. Returns a status object.");
}

QJsonObject callTool::parameters() const
{
    return toolSchema::object(
        {{dialNumberKey, toolSchema::property(QStringLiteral("string"), QStringLiteral("Phone number or extension to call."))}},
        {dialNumberKey});
}

// The user confirms the number as it will be dialled.
QString callTool::confirmationText(const QJsonObject& arguments) const
{
    const QString dialled = toolNumbers::dialable(text(arguments, dialNumberKey));
    // When nothing in the argument can be dialled, the trimmed text is shown instead, so that the
    // question does not read "Call ?" for an argument that holds some text.
    return tr("Call %1?").arg(dialled.isEmpty() ? trimmedText(arguments, dialNumberKey) : dialled);
}

void callTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    const QString number = trimmedText(arguments, dialNumberKey);
    if (number.isEmpty()) {
        failMissing(callId, dialNumberKey);
        return;
    }
    if (toolNumbers::dialable(number).isEmpty()) {
        Q_EMIT failed(callId, QStringLiteral("'%1' is not a number that can be dialled; no call was placed").arg(number));
        return;
    }
    if (!m_context.calls || !m_context.calls->selectedPhoneDevice()) {
        Q_EMIT failed(callId, QStringLiteral("No phone device is selected to call from; no call was placed"));
        return;
    }
    m_context.calls->callsManager()->call(number);
    m_context.closeAssistant();
    // The "calling" status means that the number was handed to the calls manager; nothing here
    // waits to learn whether the other side answers.
    finishWith(callId, QJsonObject{{QStringLiteral("status"), QStringLiteral("calling")}, {dialNumberKey, number}});
}

} // namespace zuv
