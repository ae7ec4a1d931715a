/*
 * Both checks clean the number with the same settings first and then put the cleaned form to the
 * test.
 */
#include "ai/tools/toolnumbers.h"

#include "base/utility.h"

#include <QVariant>

namespace zuv {

QString toolNumbers::dialable(const QString& number)
{
    const QString dialled = QString::fromLatin1(utility::sanitizePhoneNumber(number, true, false));
    return utility::isDialableNumber(dialled) ? dialled : QString();
}

bool toolNumbers::isSmsRecipient(const QJsonValue& recipient)
{
    // Read through a variant, so a JSON number is accepted like a text.
    const QByteArray cleaned = utility::sanitizePhoneNumber(recipient.toVariant().toString(), true, false);
    return utility::isPhoneNumber(QString::fromLatin1(cleaned));
}

} // namespace zuv
