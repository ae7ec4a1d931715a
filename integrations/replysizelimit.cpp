#include "integrations/replysizelimit.h"

#include <QNetworkReply>

namespace zuv {

void limitReplySize(QNetworkReply& reply, qint64 maxBytes)
{
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &reply, [&reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes)
            reply.abort();
    });
}

} // namespace zuv
