/*
 * Keeps a record of the announced calls and turns the program's commands and the headset's buttons
 * into changes of those records. A command looks up its call, changes the flags and hands them to
 * pushHeadsetState, which a derived class supplies. Headset inputs go the other way: they act on
 * the record under m_activeCallId, update the headset, then tell the program. A button therefore
 * has an effect only once its call is both announced and active.
 */
#include "calllistprocess.h"

#include <algorithm>

namespace zuv {

void callListProcess::setCallActivate(int callId)
{
    logCommand(QStringLiteral("Set call active: "), callId);
    // A negative id means that no call is active. It is not looked up, because a command without a
    // callId arrives as -1 and may have left a record under that number.
    if (const callRecord* call = callId >= 0 ? findCall(callId) : nullptr)
        pushCall(*call);
    // Stored even when no record matches; the headset inputs then return false until a call with
    // this id is announced.
    m_activeCallId = callId;
}

void callListProcess::setCallHold(int callId)
{
    logCommand(QStringLiteral("(not implemented) Set call hold: "), callId);
}

void callListProcess::setCallUnhold(int callId)
{
    logCommand(QStringLiteral("(not implemented) Set call unhold: "), callId);
}

void callListProcess::setCallIncoming(int callId)
{
    logCommand(QStringLiteral("Set call incoming: "), callId);
    // Nothing is pushed here: the ringer flag reaches the headset with the next push for this
    // call, such as the one in setCallActivate.
    m_calls.append({callId, false, true, false, false});
}

void callListProcess::setCallOutgoing(int callId)
{
    logCommand(QStringLiteral("Set call outgoing: "), callId);
    // Starts off hook, so picking up the headset changes nothing and putting it down ends the
    // call.
    m_calls.append({callId, true, false, false, true});
}

void callListProcess::setCallMicrophoneMute(int callId)
{
    logCommand(QStringLiteral("Set call mic mute: "), callId);
    setCallMute(callId, true);
}

void callListProcess::setCallMicrophoneUnmute(int callId)
{
    logCommand(QStringLiteral("Set call mic unmute: "), callId);
    setCallMute(callId, false);
}

void callListProcess::setCallLocalAnswer(int callId)
{
    logCommand(QStringLiteral("Set call local answer: "), callId);
    answerCall(callId);
}

void callListProcess::setCallLocalHangup(int callId)
{
    logCommand(QStringLiteral("Set call local hangup: "), callId);
    removeCall(callId);
}

void callListProcess::setCallLocalReject(int callId)
{
    logCommand(QStringLiteral("Set call local reject: "), callId);
    removeCall(callId);
}

void callListProcess::setCallRemoteAnswer(int callId)
{
    logCommand(QStringLiteral("Set call remote answer: "), callId);
    answerCall(callId);
}

void callListProcess::setCallRemoteHangup(int callId)
{
    logCommand(QStringLiteral("Set call remote hangup: "), callId);
    removeCall(callId);
}

void callListProcess::setCallRemoteReject(int callId)
{
    logCommand(QStringLiteral("Set call remote reject: "), callId);
    removeCall(callId);
}

void callListProcess::setTest(int)
{
}

bool callListProcess::hookFromHeadset(bool offHook)
{
    callRecord* call = findCall(m_activeCallId);
    if (!call)
        return false;
    // The headset reports a state the record already has, for instance after the program answered
    // the call itself; telling the program again would be redundant.
    if (offHook == call->offHook)
        return true;
    if (offHook && !call->outgoing) {
        call->offHook = true;
        call->ringer = false;
        call->mute = false;
        pushHeadsetState(true, false, false);
        sendCallAccepted(m_activeCallId);
        sendLog(QStringLiteral("Accept from headset"));
        return true;
    }
    endActiveCall();
    // The record is gone and call dangles by now, but endActiveCall leaves m_activeCallId as it
    // was, so the id can still be sent.
    sendCallDisconnected(m_activeCallId);
    sendLog(QStringLiteral("Hangup from headset"));
    return true;
}

bool callListProcess::muteFromHeadset()
{
    callRecord* call = findCall(m_activeCallId);
    if (!call)
        return false;
    // The record decides the new state, as the headset only reports a press. setCallMute assigns
    // instead of toggling, so a mute command sent back by the program does no harm.
    call->mute = !call->mute;
    pushCall(*call);
    if (call->mute) {
        sendCallMuted(m_activeCallId);
        sendLog(QStringLiteral("Muted from headset"));
    } else {
        sendCallUnmuted(m_activeCallId);
        sendLog(QStringLiteral("Unmuted from headset"));
    }
    return true;
}

bool callListProcess::rejectFromHeadset()
{
    if (!findCall(m_activeCallId))
        return false;
    endActiveCall();
    sendCallRejected(m_activeCallId);
    sendLog(QStringLiteral("Reject from headset"));
    return true;
}

void callListProcess::logCommand(const QString& text, int callId)
{
    sendLog(text + QString::number(callId));
}

QList<callRecord>::iterator callListProcess::callAt(int callId)
{
    return std::find_if(m_calls.begin(), m_calls.end(), [callId](const callRecord& call) { return call.callId == callId; });
}

// The pointer leads into m_calls and is valid only until a record is added or removed.
callRecord* callListProcess::findCall(int callId)
{
    auto it = callAt(callId);
    return it == m_calls.end() ? nullptr : &*it;
}

void callListProcess::answerCall(int callId)
{
    if (callRecord* call = findCall(callId)) {
        call->offHook = true;
        call->ringer = false;
        pushCall(*call);
    }
}

void callListProcess::setCallMute(int callId, bool mute)
{
    if (callRecord* call = findCall(callId)) {
        call->mute = mute;
        pushCall(*call);
    }
}

void callListProcess::pushCall(const callRecord& call)
{
    pushHeadsetState(call.offHook, call.ringer, call.mute);
}

// While other calls remain, the headset keeps its state: with calls 1 and 2, removing 1 pushes
// nothing and removing 2 switches everything off.
void callListProcess::removeCall(int callId)
{
    if (auto it = callAt(callId); it != m_calls.end())
        m_calls.erase(it);
    if (m_calls.isEmpty())
        pushHeadsetState(false, false, false);
}

void callListProcess::endActiveCall()
{
    pushHeadsetState(false, false, false);
    // Needs an existing record, since erasing the end iterator is undefined; the callers check
    // with findCall first.
    m_calls.erase(callAt(m_activeCallId));
}

} // namespace zuv
