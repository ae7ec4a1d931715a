/*
 * Builds the notification's data with only the headline and icon filled in; the other keys are
 * present but empty.
 */
#include "base/failurenotice.h"

namespace zuv {

QJsonObject failureNotice::data(const QString& headerText)
{
    return {
        {QStringLiteral("itemId"), QString()},
        {QStringLiteral("headerText"), headerText},
        {QStringLiteral("subHeaderText"), QString()},
        {QStringLiteral("iconName"), QStringLiteral("error.svg")},
        {QStringLiteral("buttonName"), QString()},
    };
}

} // namespace zuv
