/*
 * Picks the number to dial for a target chosen without one. The first source given decides, in the
 * order entry, queue, typed text: an entry or queue without a number gives the empty text and does
 * not fall through to the next.
 */
#include "calls/dialtarget.h"

#include "base/utility.h"
#include "calls/queueentry.h"

namespace zuv {

namespace {

// Dialled after an extension, the PBX answers with that user's voicemail.
constexpr QLatin1String voicemailCode("**1");

} // namespace

QString dialTarget::defaultNumber(QObject* entry)
{
    // An object of another class casts to null, which numberOf answers with the empty text.
    return numberOf(qobject_cast<const directoryEntry*>(entry));
}

QString dialTarget::numberOf(const directoryEntry* entry)
{
    if (!entry)
        return QString();
    return entry->id().endsWith(QLatin1String("_user")) ? entry->extension() : entry->firstNumber();
}

QString dialTarget::voicemailNumber(const QString& extension)
{
    // Extension "23" gives "23**1".
    return extension.isEmpty() ? QString() : extension + voicemailCode;
}

QString dialTarget::shortcutNumber(QObject* entry, QObject* queue, const QString& typed)
{
    if (entry)
        return defaultNumber(entry);
    if (queue) {
        const auto* typedQueue = qobject_cast<const queueEntry*>(queue);
        return typedQueue ? typedQueue->number() : QString();
    }
    const QString cleaned = QString::fromLatin1(utility::sanitizePhoneNumber(typed));
    return utility::isPhoneNumber(cleaned) ? cleaned : QString();
}

} // namespace zuv
