/*
 * Reports the voicemails the messaging context has loaded as a JSON array, shortening long
 * transcripts on the way. The list is read afresh at each invoke and the result is passed to
 * finishWith before invoke returns. Without a messaging context the array is empty and no failure
 * is raised.
 */
#include "ai/tools/voicemailslisttool.h"

#include "ai/tools/toolschema.h"
#include "base/list.h"
#include "messaging/messagingcontext.h"
#include "messaging/voicemail.h"

namespace zuv {

namespace {

// A transcript longer than this is cut, so that one message cannot fill the model's window.
constexpr int longestTranscript = 800;

} // namespace

voicemailsListTool::voicemailsListTool(const assistantToolContext& context, QObject* parent)
    : assistantTool(QStringLiteral("voicemails_list"), parent)
    , m_context(context)
{
}

QString voicemailsListTool::description() const
{
    return QStringLiteral(
        "Returns the voicemails the client has loaded. Takes no arguments. Returns a JSON array of objects with "
        "fields: `name` and `number` (the caller), `durationSec`, `unread` (true if still in the inbox), and "
        "`transcript` (the speech-to-text of the message, empty when not transcribed). Use this to answer what "
        "voicemails are waiting and what they are about.");
}

QJsonObject voicemailsListTool::parameters() const
{
    return toolSchema::object({});
}

void voicemailsListTool::invoke(const QString& callId, const QJsonObject& arguments)
{
    Q_UNUSED(arguments)
    QJsonArray messages;
    const list* loaded = m_context.messaging ? m_context.messaging->voicemails() : nullptr;
    // The test of loaded comes first, so count is not called on a null list.
    for (int row = 0; loaded && row < loaded->count(); ++row) {
        const auto* message = qobject_cast<const voicemail*>(loaded->itemAt(row));
        if (!message)
            continue;
        QString transcript = message->transcriptText();
        // Lengths are in UTF-16 units: a transcript of 1000 becomes its first 800 plus an
        // ellipsis, 801 in all, while one of exactly 800 stays whole. The ellipsis shows the model
        // that text was cut.
        if (transcript.size() > longestTranscript)
            transcript = transcript.left(longestTranscript) + QChar(0x2026);
        // The unread flag follows from the folder name alone, compared without regard to case, so
        // "Inbox" and "INBOX" both count as unread.
        messages.append(QJsonObject{
            {QStringLiteral("name"), message->name()},
            {QStringLiteral("number"), message->number()},
            {QStringLiteral("durationSec"), message->duration()},
            {QStringLiteral("unread"), message->folder().compare(QLatin1String("INBOX"), Qt::CaseInsensitive) == 0},
            {QStringLiteral("transcript"), transcript}});
    }
    finishWith(callId, messages);
}

} // namespace zuv
