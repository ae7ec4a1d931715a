#pragma once

#include "base/sipcallend.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace zuv::engine {

enum class callState { null, calling, incoming, early, connecting, confirmed, disconnected };
enum class callRole { caller, callee };
// The audio stream: none before the media is agreed, else active or held by
// either side.
enum class mediaStatus { none, active, localHold, remoteHold };

struct callInfo
{
    int id = -1;
    callState state = callState::null;
    callRole role = callRole::caller;
    // The last SIP status of the INVITE (180, 183, 200, 486...).
    int lastStatusCode = 0;
    QString lastReason;
    // Once disconnected: who or what ended the call.
    SipCallEnd::Enum endReason = SipCallEnd::Local;
    qint64 connectDurationMs = 0;
    mediaStatus media = mediaStatus::none;
    QString remoteUri;
};

// The parameters of one call operation: a status code where the operation
// answers, extra headers of the outgoing request, and the unhold flag of a
// re-INVITE.
struct callOpParam
{
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool unhold = false;
};

// A new incoming INVITE. callId is its slot; the From header is given as
// its display name and its URI as written ("sip:...", "tel:...").
struct incomingCallParam
{
    int callId = -1;
    QString fromName;
    QString fromUri;
};

} // namespace zuv::engine
