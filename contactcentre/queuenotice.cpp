/*
 * Passes a failure heading to the context as a notification, using the display time and data
 * shared by failure notices.
 */
#include "contactcentre/queuenotice.h"

#include "base/failurenotice.h"
#include "contactcentre/contactcentrecontext.h"

namespace zuv {

void queueNotice::showFailure(contactCentreContext& context, const QString& headerText)
{
    context.showNotification(QString(), QStringLiteral("default"), failureNotice::timeoutMs,
                             failureNotice::data(headerText));
}

} // namespace zuv
