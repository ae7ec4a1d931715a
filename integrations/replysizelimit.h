#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

class QNetworkReply;

namespace zuv {

// Refuses a reply longer than maxBytes: aborts it as soon as its declared
// length (Content-Length) or the bytes received so far pass the limit, so
// that it cannot fill memory. No answer a connector reads is that large.
void limitReplySize(QNetworkReply& reply, qint64 maxBytes);

// The body of a finished reply; nullopt when it declared or brought more
// than maxBytes. The abort above comes too late for a reply that arrived
// whole at once, so its reader checks here, before anything is parsed.
std::optional<QByteArray> readWithinLimit(QNetworkReply& reply, qint64 maxBytes);

} // namespace zuv
