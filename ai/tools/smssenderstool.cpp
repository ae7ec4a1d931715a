/*
 * Collects the outgoing numbers of the calls feature into a JSON array and answers before invoke()
 * returns. The list is read anew at each call, so the result follows its present content.
 */
#include "ai/tools/smssenderstool.h"

#include "ai/tools/toolschema.h"
#include "base/list.h"
#include "calls/callsfeature.h"
#include "calls/outgoingnumber.h"

namespace zuv {

smsSendersTool::smsSendersTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("sms_senders"), parent)
    , m_context(context)
{
}

QString smsSendersTool::description() const
{
    return QStringLiteral(
        "Lists the SMS sender numbers the user can send from (the valid `from` options for send_sms). Takes no "
        "arguments. Returns a JSON array of objects with `label`, `number` and `name`. Call this before every "
        "send_sms to verify the user's chosen `from` is one of these, and to show the options when it is not.");
}

QJsonObject smsSendersTool::parameters() const
{
    return toolSchema::object({});
}

void smsSendersTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    Q_UNUSED(arguments)
    QJsonArray senders;
    // Without the calls feature the loop does not run and the answer is an empty array, not a
    // failure.
    const zuv::list* numbers = m_context.calls ? m_context.calls->outgoingNumbers() : nullptr;
    for (int row = 0; numbers && row < numbers->count(); ++row) {
        const auto* number = qobject_cast<const outgoingNumber*>(numbers->itemAt(row));
        // Null for an empty row or an object of another type; such rows are left out.
        if (!number)
            continue;
        // The number is given in the form of e164Number(), under the keys description() names.
        senders.append(QJsonObject{{QStringLiteral("label"), number->label()},
                                   {QStringLiteral("number"), number->e164Number()},
                                   {QStringLiteral("name"), number->name()}});
    }
    finishWith(callId, senders);
}

} // namespace zuv
