/*
 * Caps the size of network replies twice: while they arrive, by aborting, and once more when the
 * finished body is read.
 */
#include "integrations/replysizelimit.h"

#include <QNetworkReply>

namespace zuv {

namespace {

bool declaresMore(const QNetworkReply& reply, qint64 maxBytes)
{
    // Without a Content-Length the header is invalid and nothing is declared; only the bytes
    // received then count.
    const QVariant declared = reply.header(QNetworkRequest::ContentLengthHeader);
    return declared.isValid() && declared.toLongLong() > maxBytes;
}

} // namespace

void limitReplySize(QNetworkReply& reply, qint64 maxBytes)
{
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &reply, [&reply, maxBytes] {
        if (declaresMore(reply, maxBytes))
            reply.abort();
    });
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &reply, [&reply, maxBytes](qint64 received, qint64) {
        if (received > maxBytes)
            reply.abort();
    });
}

std::optional<QByteArray> readWithinLimit(QNetworkReply& reply, qint64 maxBytes)
{
    // An aborted reply has nothing left to read.
    if (!reply.isOpen())
        return QByteArray();
    if (declaresMore(reply, maxBytes) || reply.bytesAvailable() > maxBytes)
        return std::nullopt;
    // One byte past the limit is asked for: with a limit of 10, reading 11 bytes proves the body
    // too long.
    QByteArray body = reply.read(maxBytes + 1);
    if (body.size() > maxBytes)
        return std::nullopt;
    return body;
}

} // namespace zuv
