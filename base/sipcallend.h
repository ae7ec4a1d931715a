#pragma once

#include <QObject>

namespace zuv {

// Why a softphone call ended, as the user is told it.
class SipCallEnd : public QObject
{
    Q_OBJECT

public:
    enum Enum {
        // This program ended or refused it, or another device took it: nothing to tell.
        Local = 0,
        // The far end hung up an established call (BYE).
        RemoteHangup = 1,
        // The caller gave up before the call was answered (CANCEL).
        RemoteCancel = 2,
        // The far end or the server answered the call with a final 4xx, 5xx or 6xx.
        Refused = 3,
        // No audio arrived for too long: the engine ended the call.
        NoMedia = 4,
        // The signalling was lost: a transport error or a request without an answer.
        Network = 5,
    };
    Q_ENUM(Enum)
};

} // namespace zuv
