/*
 * Starts a download into the cache and turns its single result into a call of either the success
 * or the failure handler.
 */
#include "routing/sounddownload.h"

#include "messaging/downloadfile.h"
#include "routing/routingcontext.h"

namespace zuv {

void soundDownload::start(const QObject* caller, const routingContext& context, const QStringList& segments,
                          const QString& target, const writtenHandler& written, const failedHandler& failed)
{
    downloadFile::fetch(caller, context.rest(), segments, target, context.cacheDir(), maxBytes,
                        [target, written, failed](const QString& error) {
                            // An empty error means success. The target and both handlers are
                            // captured by copy, as the callback may run after start has returned.
                            if (error.isEmpty())
                                written();
                            else
                                failed(QStringLiteral("fileName: ") + target + QStringLiteral(", ") + error);
                        });
}

} // namespace zuv
