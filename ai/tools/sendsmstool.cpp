/*
 * Checks the three arguments, sorts out recipients that cannot receive an SMS and hands the
 * message to the SMS manager. confirmationText() shows sender, recipients and body from the same
 * arguments that invoke() later reads. Failures found before the request are emitted at once and
 * say what is wrong, while the outcome of the request itself is answered through answerFrom(). The
 * argument check has to come first, because the recipient count below relies on a list that is not
 * empty.
 */
#include "ai/tools/sendsmstool.h"

#include "ai/tools/toolnumbers.h"
#include "ai/tools/toolschema.h"
#include "backend/networkrequest.h"
#include "messaging/sms.h"

#include <QVariant>

namespace zuv {

namespace {

const QString fromKey = QStringLiteral("from");
const QString toKey = QStringLiteral("to");
const QString bodyKey = QStringLiteral("body");

// Goes through a variant because QJsonValue::toString() gives an empty text for a JSON number;
// this way 112 and "112" both read as 112.
QStringList textsOf(const QJsonArray& values)
{
    QStringList texts;
    for (const QJsonValue& value : values)
        texts.append(value.toVariant().toString());
    return texts;
}

} // namespace

sendSmsTool::sendSmsTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("send_sms"), parent)
    , m_context(context)
{
}

QString sendSmsTool::description() const
{
    return QStringLiteral(
        "Sends an SMS. It needs three things: `from` (the number/sender ID to send from), `to` (an array of "
        "recipient phone numbers) and `body` (the message text). Before every send you MUST call sms_senders and "
        "verify that `from` matches one of the returned senders (its `number` or `label`); if it does not match, do "
        "NOT send — show the user the available senders and let them pick one. ALWAYS ask the user which number to "
        "send FROM — never choose, assume or default it yourself — unless they have already stated it. Also ask for "
        "any other of the three you are still missing. If you have a recipient's name but not the number, use "
        "contacts_search to resolve it. The user is asked to confirm the message in the assistant panel before it "
        "is sent. Returns a status object; recipients that are not valid phone numbers are listed under `skipped`.");
}

QJsonObject sendSmsTool::parameters() const
{
    return toolSchema::object(
        {{fromKey, toolSchema::property(QStringLiteral("string"),
                                        QStringLiteral("The number to send from. Must match one of the user's senders "
                                                       "from sms_senders — verify before sending. Always ask the "
                                                       "user; never guess or default it."))},
         {toKey, toolSchema::arrayOf(toolSchema::property(QStringLiteral("string")),
                                     QStringLiteral("Recipient phone numbers."))},
         {bodyKey, toolSchema::property(QStringLiteral("string"), QStringLiteral("Message text."))}},
        {fromKey, toKey, bodyKey});
}

QString sendSmsTool::confirmationText(const QJsonObject& arguments) const
{
    // The three values are filled in by one arg() call, so a "%1" or "%2" typed in the body is
    // shown literally. With chained calls it would be replaced by a later value.
    return tr("Send an SMS from %1 to %2?\n\n%3")
        .arg(trimmedText(arguments, fromKey), textsOf(array(arguments, toKey)).join(QStringLiteral(", ")),
             text(arguments, bodyKey));
}

// Checks in the order sender, recipients, body and stops at the first gap, so with several missing
// the model hears of one per call.
QString sendSmsTool::missingArgument(const QJsonObject& arguments)
{
    if (trimmedText(arguments, fromKey).isEmpty())
        return QStringLiteral("Missing required argument 'from' (the sender number or ID to send from — ask the user)");
    if (array(arguments, toKey).isEmpty())
        return QStringLiteral("Missing required argument 'to' (recipient numbers)");
    // Trimming serves this test only: a body of nothing but spaces counts as missing, while
    // invoke() reads the text to send with text().
    if (trimmedText(arguments, bodyKey).isEmpty())
        return QStringLiteral("Missing required argument 'body'");
    return QString();
}

void sendSmsTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    if (const QString missing = missingArgument(arguments); !missing.isEmpty()) {
        Q_EMIT failed(callId, missing);
        return;
    }
    const QString from = trimmedText(arguments, fromKey);
    const QJsonArray to = array(arguments, toKey);
    QJsonArray skipped;
    for (const QJsonValue& recipient : to) {
        // The original JSON value is kept, so the answer lists a skipped recipient just as the
        // model wrote it.
        if (!toolNumbers::isSmsRecipient(recipient))
            skipped.append(recipient);
    }
    // Equal sizes mean that no recipient is left. With three recipients and one skipped, 1 differs
    // from 3 and the message goes on; an empty list would also be equal, but missingArgument() has
    // already refused it.
    if (skipped.size() == to.size()) {
        Q_EMIT failed(callId, QStringLiteral("Invalid input data: no recipient is a valid phone number (%1); "
                                             "no SMS was sent")
                                  .arg(textsOf(to).join(QStringLiteral(", "))));
        return;
    }
    // The manager receives the full list, skipped recipients included.
    networkRequest* request = m_context.sms ? m_context.sms->qmlSendRequest(from, text(arguments, bodyKey), to) : nullptr;
    if (!request) {
        Q_EMIT failed(callId, QStringLiteral("SMS sending is not available; no SMS was sent"));
        return;
    }
    // Captured by value, since the reply comes after invoke() has returned. In the answer, toKey
    // holds the full list and "skipped" the part of it that was left out.
    answerFrom(callId, request, QStringLiteral("SMS send failed"), [from, to, skipped](networkRequest&) {
        QJsonObject sent{{QStringLiteral("status"), QStringLiteral("sent")}, {fromKey, from}, {toKey, to}};
        // The key is present only when something was skipped, so its absence means that every
        // recipient passed the check.
        if (!skipped.isEmpty())
            sent.insert(QStringLiteral("skipped"), skipped);
        return sent;
    });
}

} // namespace zuv
