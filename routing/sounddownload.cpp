#include "routing/sounddownload.h"

#include "backend/networkrequest.h"
#include "contacts/directoryrequest.h"
#include "messaging/downloadfile.h"
#include "routing/routingcontext.h"

#include <QDir>
#include <QObject>

namespace zuv {

void soundDownload::start(const QObject* caller, const routingContext& context, const QStringList& segments,
                          const QString& target, const writtenHandler& written, const failedHandler& failed)
{
    const QString data = QStringLiteral("fileName: ") + target;
    const QString cacheDir = context.cacheDir();
    networkRequest* sent = directoryRequest::send(
        caller, context.rest(), QStringLiteral("download"), QNetworkAccessManager::GetOperation, segments, {},
        [cacheDir, target, data, written, failed](networkRequest& reply) {
            QDir().mkpath(cacheDir);
            const QString error = downloadFile::write(target, reply.readAll());
            if (error.isEmpty())
                written();
            else
                failed(true, data + QStringLiteral(", ") + error);
        });
    if (!sent) {
        failed(false, data);
        return;
    }
    QObject::connect(sent, &networkRequest::errorOccurred, caller, [data, failed] { failed(false, data); });
}

} // namespace zuv
