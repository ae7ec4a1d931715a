#pragma once

#include <QtGlobal>

class QNetworkReply;

namespace zuv {

// Aborts the reply as soon as more than maxBytes of it have come: no answer
// a connector reads is that large, and a longer one must not fill memory.
// The reader still refuses an answer that came whole and too long.
void limitReplySize(QNetworkReply& reply, qint64 maxBytes);

} // namespace zuv
