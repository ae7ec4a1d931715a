#include "calls/dialtarget.h"

#include "base/listitem.h"
#include "base/utility.h"

namespace zuv {

namespace {

// Dialled after an extension, the PBX answers with that user's voicemail.
constexpr QLatin1String voicemailCode("**1");

} // namespace

QString dialTarget::defaultNumber(QObject* entry)
{
    const auto* item = qobject_cast<const listItem*>(entry);
    if (!item)
        return QString();
    if (item->id().endsWith(QLatin1String("_user")))
        return entry->property("extension").toString();
    QString number;
    QMetaObject::invokeMethod(entry, "firstNumber", Qt::DirectConnection, Q_RETURN_ARG(QString, number));
    return number;
}

QString dialTarget::voicemailNumber(const QString& extension)
{
    return extension.isEmpty() ? QString() : extension + voicemailCode;
}

QString dialTarget::shortcutNumber(QObject* entry, QObject* queue, const QString& typed)
{
    if (entry)
        return defaultNumber(entry);
    if (queue)
        return queue->property("number").toString();
    const QString cleaned = QString::fromLatin1(utility::sanitizePhoneNumber(typed));
    return utility::isPhoneNumber(cleaned) ? cleaned : QString();
}

} // namespace zuv
