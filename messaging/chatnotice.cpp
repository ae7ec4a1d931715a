#include "messaging/chatnotice.h"

#include "messaging/messagingcontext.h"

#include <QJsonObject>

namespace zuv {

void chatNotice::showFailure(const messagingContext& context, const QString& headerText)
{
    const QJsonObject data{
        {QStringLiteral("itemId"), QString()},
        {QStringLiteral("itemType"), QStringLiteral("notification")},
        {QStringLiteral("headerText"), headerText},
        {QStringLiteral("subHeaderText"), QString()},
        {QStringLiteral("iconName"), QStringLiteral("error.svg")},
        {QStringLiteral("buttonName"), QString()},
    };
    context.showNotification(QString(), QStringLiteral("default"), timeoutMs, data);
}

} // namespace zuv
