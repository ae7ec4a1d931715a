#include "sip/call.h"

#include "app/base/logger.h"
#include "sip/account.h"
#include "sip/calltones.h"
#include "sip/engine/engineerror.h"

namespace zuv {

using engine::callInfo;
using engine::callRole;
using engine::callState;

call::call(account& acc, const callAudioSetup& setup, callTones& tones)
    : engine::call(acc, setup.slot)
    , m_setup(setup)
    , m_tones(tones)
{
}

call::~call() = default;

void call::warn(const QString& text) const
{
    logger::instance()->warning(logger::classModule(this), text);
}

void call::onCallState()
{
    try {
        const callInfo info = getInfo();
        const bool isOutgoing = info.role == callRole::caller;
        switch (info.state) {
        case callState::early:
            if (info.lastStatusCode == 180 && isOutgoing)
                m_tones.playRinging(m_setup.speakerDevice, m_setup.microphoneDevice);
            else if (info.lastStatusCode == 183)
                m_tones.stopAll(); // the far end's early media replaces our ring-back
            break;
        case callState::confirmed:
            m_tones.stopAll();
            Q_EMIT answered(isOutgoing);
            break;
        case callState::disconnected:
            onDisconnected(info, isOutgoing);
            break;
        default:
            break;
        }
    } catch (const engine::error& e) {
        warn(QStringLiteral("call error: %1 %2").arg(e.title(), e.reason()));
    }
}

void call::onDisconnected(const callInfo& info, bool isOutgoing)
{
    m_tones.stopAll();
    if (info.connectDurationMs != 0) {
        m_tones.playDisconnect(m_setup.speakerDevice, m_setup.microphoneDevice);
        Q_EMIT ended(isOutgoing, false);
        return;
    }
    // Every call that never connected counts as rejected; only a caller refused as busy hears it.
    if (isOutgoing && info.lastStatusCode == 486)
        m_tones.playBusy(m_setup.speakerDevice, m_setup.microphoneDevice);
    Q_EMIT ended(isOutgoing, true);
}

void call::answerWith(const engine::callOpParam& param)
{
    try {
        engine::call::answer(param);
    } catch (const engine::error& e) {
        warn(QStringLiteral("answer error: %1").arg(e.reason()));
    }
}

void call::answer()
{
    try {
        if (getInfo().role != callRole::callee)
            throw engine::error(0, QStringLiteral("answer error"), QStringLiteral("not an incoming call"));
        engine::call::answer(engine::callOpParam{200, {}, false});
    } catch (const engine::error& e) {
        warn(QStringLiteral("answer error: %1").arg(e.reason()));
    }
}

void call::hangup()
{
    try {
        engine::call::hangup();
    } catch (const engine::error& e) {
        warn(QStringLiteral("hangup error: %1").arg(e.reason()));
    }
}

void call::setHold(bool hold)
{
    if (hold == m_held)
        return;
    try {
        if (getInfo().state != callState::confirmed)
            return;
        if (hold)
            engine::call::setHold();
        else
            reinvite(engine::callOpParam{0, {}, true});
        m_held = hold;
    } catch (const engine::error& e) {
        warn(QStringLiteral("call hold/unhold error: %1 reason: %2").arg(e.title(), e.reason()));
    }
}

void call::dtmf(const QString& digits)
{
    try {
        dialDtmf(digits);
    } catch (const engine::error& e) {
        warn(QStringLiteral("dtmf error: %1").arg(e.reason()));
    }
}

void call::xfer(const QString& number)
{
    try {
        engine::call::xfer(number);
    } catch (const engine::error& e) {
        warn(QStringLiteral("transfer to: %1 error: %2").arg(number, e.reason()));
    }
}

void call::setActive(bool active)
{
    m_active = active;
}

} // namespace zuv
