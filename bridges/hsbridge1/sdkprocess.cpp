/*
 * Program commands and headset actions meet in one set of command methods, which pass through
 * carryOut or muteKit to update the active call, call the kit and log. The listener's signals
 * start on the kit's thread; as their receiver lives on the main thread, Qt queues them there.
 * init makes a new kit connection for each accepted client, and finish releases it before it ends
 * the event loop.
 */
#include "sdkprocess.h"

#include <QCoreApplication>

namespace zuv {

using dsea::callcontrol::sdk::ICallControl;

sdkProcess::sdkProcess(int& argc, char** argv, const QString& serverName)
    : abstractSdkProcess(argc, argv, serverName)
{
    connect(&m_listener, &callListener::sendLog, this, &sdkProcess::sendLog);
    connect(&m_listener, &callListener::sendError, this, &sdkProcess::sendError);
    connect(&m_listener, &callListener::sendHeadsetConnected, this, &sdkProcess::sendHeadsetConnected);
    connect(&m_listener, &callListener::sendHeadsetRemoved, this, &sdkProcess::sendHeadsetRemoved);
    connect(&m_listener, &callListener::sendHeadsetAvailable, this, &sdkProcess::sendHeadsetAvailable);
    // The headset has muted itself already: its mute goes to the program
    // only, since setting it on the kit again would echo it back.
    connect(&m_listener, &callListener::sendCallMuted, this, &sdkProcess::sendCallMuted);
    connect(&m_listener, &callListener::sendCallUnmuted, this, &sdkProcess::sendCallUnmuted);
    // A call action taken on the headset is reported, then carried out on
    // the kit like the matching command.
    connect(&m_listener, &callListener::sendCallHold, this, &sdkProcess::sendCallHold);
    // Connected second and so run second: Qt calls a signal's slots in the order of connection,
    // which keeps the report ahead of the kit call and its log line.
    connect(&m_listener, &callListener::sendCallHold, this, &sdkProcess::setCallHold);
    connect(&m_listener, &callListener::sendCallUnhold, this, &sdkProcess::sendCallUnhold);
    connect(&m_listener, &callListener::sendCallUnhold, this, &sdkProcess::setCallUnhold);
    connect(&m_listener, &callListener::sendCallRejected, this, &sdkProcess::sendCallRejected);
    // Reject and disconnect share the hangup command: a reject of call 4 sends the event, then
    // calls endCall("4") on the kit.
    connect(&m_listener, &callListener::sendCallRejected, this, &sdkProcess::setCallLocalHangup);
    connect(&m_listener, &callListener::sendCallDisconnected, this, &sdkProcess::sendCallDisconnected);
    connect(&m_listener, &callListener::sendCallDisconnected, this, &sdkProcess::setCallLocalHangup);
    connect(&m_listener, &callListener::sendCallAccepted, this, &sdkProcess::sendCallAccepted);
    connect(&m_listener, &callListener::sendCallAccepted, this, &sdkProcess::setCallActivate);
}

void sdkProcess::setCallActivate(int callId)
{
    // No kit operation: this makes the call the owner of later mutes and logs it, which is also
    // what follows an answer on the headset.
    carryOut(callId, current, nullptr, "Set call active: ");
}

void sdkProcess::setCallHold(int callId)
{
    carryOut(callId, asItIs, &ICallControl::hold, "Set call hold: ");
}

void sdkProcess::setCallUnhold(int callId)
{
    // Resuming uses the same kit operation as answering, but leaves the current call as it was.
    carryOut(callId, asItIs, &ICallControl::callActive, "Set call unhold: ");
}

void sdkProcess::setCallIncoming(int callId)
{
    carryOut(callId, current, &ICallControl::incomingCall, "Set call incoming: ");
}

void sdkProcess::setCallOutgoing(int callId)
{
    carryOut(callId, current, &ICallControl::outgoingCall, "Set call outgoing: ");
}

void sdkProcess::setCallMicrophoneMute(int callId)
{
    muteKit(callId, true, "Set call mic mute: ");
}

void sdkProcess::setCallMicrophoneUnmute(int callId)
{
    muteKit(callId, false, "Set call mic unmute: ");
}

void sdkProcess::setCallLocalAnswer(int callId)
{
    carryOut(callId, current, &ICallControl::callActive, "Set call local answer: ");
}

void sdkProcess::setCallLocalHangup(int callId)
{
    carryOut(callId, asItIs, &ICallControl::endCall, "Set call local hangup: ");
}

void sdkProcess::setCallLocalReject(int callId)
{
    carryOut(callId, asItIs, &ICallControl::endCall, "Set call local reject: ");
}

void sdkProcess::setCallRemoteAnswer(int callId)
{
    carryOut(callId, current, &ICallControl::callActive, "Set call remote answer: ");
}

void sdkProcess::setCallRemoteHangup(int callId)
{
    carryOut(callId, asItIs, &ICallControl::endCall, "Set call remote hangup: ");
}

void sdkProcess::setCallRemoteReject(int callId)
{
    carryOut(callId, asItIs, &ICallControl::endCall, nullptr);
}

void sdkProcess::setTest(int /*number*/)
{
}

void sdkProcess::init()
{
    // init runs for each accepted connection, so the previous client's kit is let go first; this
    // also sets the active call id back to 0.
    m_listener.releaseKit();
    if (!m_listener.connectKit())
        sendError(QStringLiteral("The EPOS kit gave no call control"));
}

void sdkProcess::finish()
{
    // The kit is stopped while the application object still exists; the listener's destructor
    // calls releaseKit once more and finds nothing left to stop.
    m_listener.releaseKit();
    QCoreApplication::quit();
}

void sdkProcess::carryOut(int callId, currentCall makes, callOperation operation, const char* logText)
{
    // Set before the kit operation, so a mute the kit reports as a result of it already belongs to
    // this call.
    if (makes == current)
        m_listener.setActiveCallId(callId);
    // Without a kit the operation is skipped, yet the log line still goes out: it records the
    // command, not its success. For call 5, setCallHold leads to hold("5") and the log "Set call
    // hold: 5".
    ICallControl* control = m_listener.callControl();
    if (operation && control)
        (control->*operation)(callListener::callIdText(callId));
    if (logText)
        sendLog(QLatin1String(logText) + QString::number(callId));
}

void sdkProcess::muteKit(int callId, bool muted, const char* logText)
{
    // The kit's mute takes a flag and no call id, so the call is made current first; a mute change
    // the headset reports later is then attributed to it.
    m_listener.setActiveCallId(callId);
    if (ICallControl* control = m_listener.callControl())
        control->mute(muted);
    sendLog(QLatin1String(logText) + QString::number(callId));
}

} // namespace zuv
