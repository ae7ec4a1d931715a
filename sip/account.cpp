/*
 * Turns the engine's account callbacks into Qt signals; a registration result is unpacked into
 * status, code, expiration and reason, so its receivers need no engine type.
 */
#include "sip/account.h"

namespace zuv::worker {

account::account(engine::endpoint& ep)
    : engine::account(ep)
{
}

account::~account() = default;

void account::onIncomingCall(const engine::incomingCallParam& param)
{
    Q_EMIT incomingCall(param);
}

void account::onRegStarted(bool renew)
{
    Q_EMIT registrationStarted(renew);
}

void account::onRegState(const engine::regStateInfo& info)
{
    Q_EMIT registrationState(info.status, info.code, info.expiration, info.reason);
}

} // namespace zuv::worker
