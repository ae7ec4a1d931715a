#include "contactcentre/queuenotice.h"

#include "contactcentre/contactcentrecontext.h"

#include <QJsonObject>

namespace zuv {

void queueNotice::showFailure(const contactCentreContext& context, const QString& headerText)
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
