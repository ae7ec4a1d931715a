#include "messaging/chatnotice.h"

#include "base/failurenotice.h"
#include "messaging/messagingcontext.h"

namespace zuv {

void chatNotice::showFailure(messagingContext& context, const QString& headerText)
{
    context.showNotification(QString(), QStringLiteral("default"), failureNotice::timeoutMs,
                             failureNotice::data(headerText));
}

} // namespace zuv
