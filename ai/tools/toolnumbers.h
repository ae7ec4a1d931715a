#pragma once

#include <QJsonValue>
#include <QString>

namespace zuv {

// Numbers from the model as the managers will take them, so a tool can
// tell beforehand whether anything will happen and reports no success for
// a number the manager drops.
class toolNumbers
{
public:
    // The form the calls manager dials (scheme and host gone, "+" as "00",
    // digits and "*" only); empty when it would not dial it.
    static QString dialable(const QString& number);
    // Whether the SMS manager sends to the recipient.
    static bool isSmsRecipient(const QJsonValue& recipient);
};

} // namespace zuv
