/*
 * Applies one action to the call selected in the call list. invoke first finds that call and takes
 * shared ownership of it, then lets act choose the operation, and answers from the text act
 * returns. The call's own operations do the work, and the answer does not wait for their outcome.
 */
#include "ai/tools/callcontroltool.h"

#include "ai/tools/toolnumbers.h"
#include "ai/tools/toolschema.h"
#include "calls/call.h"
#include "calls/callsfeature.h"

namespace zuv {

namespace {

const QString actionKey = QStringLiteral("action");
const QString transferNumberKey = QStringLiteral("number");

} // namespace

callControlTool::callControlTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("call_control"), parent)
    , m_context(context)
{
}

QString callControlTool::description() const
{
    return QStringLiteral(
        "Controls the currently active/selected call. Requires `action`: one of `hangup`, `hold`, `unhold`, `mute`, "
        "`unmute`, `transfer`. For `transfer` also pass `number` (the call is blind-transferred to it). There must "
        "be an active call. Returns a status object.");
}

QJsonObject callControlTool::parameters() const
{
    return toolSchema::object(
        {{actionKey, toolSchema::choice({QStringLiteral("hangup"), QStringLiteral("hold"), QStringLiteral("unhold"),
                                         QStringLiteral("mute"), QStringLiteral("unmute"), QStringLiteral("transfer")},
                                        QStringLiteral("Action to perform on the active call."))},
         {transferNumberKey, toolSchema::property(QStringLiteral("string"),
                                          QStringLiteral("Destination number, required only for `transfer`."))}},
        {actionKey});
}

QSharedPointer<call> callControlTool::currentCall() const
{
    if (!m_context.calls)
        return {};
    // The selection is a plain pointer, so the list is searched for the same address to get the
    // shared pointer that keeps the call alive. With nothing selected the loop does not start, and
    // the result is null.
    const listItem* selected = m_context.calls->selectedCall();
    const zuv::list* listed = m_context.calls->calls();
    for (int row = 0; selected && row < listed->count(); ++row) {
        if (listed->itemAt(row) == selected)
            return listed->getAt(row).objectCast<call>();
    }
    return {};
}

void callControlTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    // " Hold " from the model becomes "hold". The normalised form is also what the answer repeats.
    const QString action = trimmedText(arguments, actionKey).toLower();
    // Held for the whole call: the list may drop it meanwhile.
    const QSharedPointer<call> target = currentCall();
    // Tested before the action, so an unknown action without a selected call reports the missing
    // call.
    if (!target) {
        Q_EMIT failed(callId, QStringLiteral("There is no active call to control"));
        return;
    }
    if (const QString failure = act(*target, action, arguments); !failure.isEmpty()) {
        Q_EMIT failed(callId, failure);
        return;
    }
    // "done" means that the operation was asked for, not that the other side or the server
    // confirmed it.
    finishWith(callId, QJsonObject{{QStringLiteral("status"), QStringLiteral("done")}, {actionKey, action}});
}

QString callControlTool::act(call& target, const QString& action, const QJsonObject& arguments)
{
    // The paired actions pass the wanted state instead of toggling: "unhold" calls setHold(false).
    // Past the "transfer" test the chain deals only with the number, first empty, then not
    // dialable, and the transfer starts in the last branch with the converted number, not the
    // model's text.
    if (action == QLatin1String("hangup"))
        target.hangup();
    else if (action == QLatin1String("hold") || action == QLatin1String("unhold"))
        target.setHold(action == QLatin1String("hold"));
    else if (action == QLatin1String("mute") || action == QLatin1String("unmute"))
        target.setMicrophoneMuted(action == QLatin1String("mute"));
    else if (action != QLatin1String("transfer"))
        return QStringLiteral("Unknown action '%1'").arg(action);
    else if (const QString number = trimmedText(arguments, transferNumberKey); number.isEmpty())
        return QStringLiteral("Action 'transfer' requires a 'number'");
    else if (const QString dialled = toolNumbers::dialable(number); dialled.isEmpty())
        return QStringLiteral("'%1' is not a number that can be dialled; the call was not transferred").arg(number);
    else
        target.startBlindTransfer(dialled);
    // Reached only after an operation was called; the branches that refuse return their text
    // earlier.
    return QString();
}

} // namespace zuv
