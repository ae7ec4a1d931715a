/*
 * Shows the program's calls on one headset through hidlink, and turns hidlink's events into
 * protocol events. Commands go through setCallState and setMuteState, which remember what they set
 * so that a headset connected later can show it. Events enter at eventCallback, cross to this
 * object's thread by a queued signal and end in handleSdkEvent. m_callIds holds the answered
 * calls, while m_activeCallId names the call that headset events are reported for, answered or
 * not.
 */
#include "sdkprocess.h"

#include "hidlink/hidlink.h"

#include <QCoreApplication>

#include <mutex>

namespace zuv {

namespace {

// The one sdkProcess, for eventCallback; the lock keeps it from going
// while a library thread emits on it.
std::mutex currentLock;
sdkProcess* current = nullptr;

// What one hidlink event of a call does: the log line's name, the state or
// mute set (none: -1), the protocol event sent while a call is active.
struct callEvent {
    int event;
    const char* name;
    int state;
    int mute;
    void (abstractSdkProcess::*send)(int);
};

// Each row sets either a state or a mute: EVENT_HOLD sets STATE_ACTIVE_AND_HELD, leaves the mute
// alone and sends sendCallHold.
constexpr callEvent callEvents[] = {
    {EVENT_ANSWER, "EVENT_ANSWER", STATE_ACTIVE, -1, &abstractSdkProcess::sendCallAccepted},
    {EVENT_TERMINATE, "EVENT_TERMINATE", STATE_IDLE, -1, &abstractSdkProcess::sendCallDisconnected},
    {EVENT_REJECT, "EVENT_REJECT", STATE_IDLE, -1, &abstractSdkProcess::sendCallRejected},
    {EVENT_HOLD, "EVENT_HOLD", STATE_ACTIVE_AND_HELD, -1, &abstractSdkProcess::sendCallHold},
    {EVENT_RESUME, "EVENT_RESUME", STATE_ACTIVE, -1, &abstractSdkProcess::sendCallUnhold},
    {EVENT_MUTE, "EVENT_MUTE", -1, 1, &abstractSdkProcess::sendCallMuted},
    {EVENT_UNMUTE, "EVENT_UNMUTE", -1, 0, &abstractSdkProcess::sendCallUnmuted},
};

} // namespace

sdkProcess::sdkProcess(int& argc, char** argv, const QString& serverName)
    : abstractSdkProcess(argc, argv, serverName)
{
    {
        std::lock_guard guard(currentLock);
        current = this;
    }
    connect(&m_hid, &hid::deviceAttached, this, &sdkProcess::deviceAttached, Qt::QueuedConnection);
    connect(&m_hid, &hid::deviceDetached, this, &sdkProcess::deviceDetached, Qt::QueuedConnection);
    // Queued, so the handler runs on this object's thread and the callback gives up currentLock
    // without waiting for it.
    connect(this, &sdkProcess::sdkEventReceived, this, &sdkProcess::handleSdkEvent, Qt::QueuedConnection);
}

sdkProcess::~sdkProcess()
{
    {
        // Waits for a callback that is emitting; later ones find null and do nothing.
        std::lock_guard guard(currentLock);
        current = nullptr;
    }
    // Done outside the lock: should hidlink call back during the disconnect, eventCallback can
    // still take it.
    if (m_isConnected)
        disconnect_headset();
}

void sdkProcess::eventCallback(int event)
{
    std::lock_guard guard(currentLock);
    if (current)
        Q_EMIT current->sdkEventReceived(event);
}

void sdkProcess::logCommand(const char* text, int callId)
{
    sendLog(QString::fromLatin1(text) + QString::number(callId));
}

void sdkProcess::setCallState(int state)
{
    // Kept even with no headset connected, for EVENT_CONNECT_SUCCESS to send again.
    m_callState = state;
    set_call_state(state);
}

void sdkProcess::setMuteState(bool muted)
{
    m_muted = muted;
    set_mute_state(muted ? 1 : 0);
}

void sdkProcess::setCallActivate(int callId)
{
    logCommand("Set call active: ", callId);
    // Only chooses the call that headset events are reported for; the state shown stays as it is.
    m_activeCallId = callId;
}

void sdkProcess::setCallHold(int callId)
{
    logCommand("Set call hold: ", callId);
    setCallState(STATE_ACTIVE_AND_HELD);
}

void sdkProcess::setCallUnhold(int callId)
{
    logCommand("Set call unhold: ", callId);
    setCallState(STATE_ACTIVE);
}

void sdkProcess::setCallIncoming(int callId)
{
    logCommand("Set call incoming: ", callId);
    m_activeCallId = callId;
    // Only answered calls are in m_callIds, so this call is not counted. With none answered it is
    // STATE_INCOMING; with call 5 answered, an incoming 6 gives STATE_ACTIVE_AND_INCOMING.
    setCallState(m_callIds.empty() ? STATE_INCOMING : STATE_ACTIVE_AND_INCOMING);
}

void sdkProcess::setCallOutgoing(int callId)
{
    logCommand("Set call outgoing: ", callId);
    m_activeCallId = callId;
    setCallState(STATE_OUTGOING);
}

void sdkProcess::setCallMicrophoneMute(int callId)
{
    logCommand("Set call mic mute: ", callId);
    setMuteState(true);
}

void sdkProcess::setCallMicrophoneUnmute(int callId)
{
    logCommand("Set call mic unmute: ", callId);
    setMuteState(false);
}

void sdkProcess::answerCall(int callId)
{
    // From here on the call counts as ongoing for setCallIncoming and removeCall. The active call
    // is not changed: it was set when the call came in, went out or was activated.
    m_callIds.insert(callId);
    setCallState(STATE_ACTIVE);
}

void sdkProcess::setCallLocalAnswer(int callId)
{
    logCommand("Set call local answer: ", callId);
    answerCall(callId);
}

void sdkProcess::setCallRemoteAnswer(int callId)
{
    logCommand("Set call remote answer: ", callId);
    answerCall(callId);
}

void sdkProcess::setCallLocalHangup(int callId)
{
    logCommand("Set call local hangup: ", callId);
    removeCall(callId);
}

void sdkProcess::setCallLocalReject(int callId)
{
    logCommand("Set call local reject: ", callId);
    removeCall(callId);
}

void sdkProcess::setCallRemoteHangup(int callId)
{
    logCommand("Set call remote hangup: ", callId);
    removeCall(callId);
}

void sdkProcess::setCallRemoteReject(int callId)
{
    logCommand("Set call remote reject: ", callId);
    removeCall(callId);
}

void sdkProcess::removeCall(int callId)
{
    // A call that was never answered is not in the set, and erasing it does nothing. With 5
    // answered and 6 ringing, rejecting 6 leaves {5}: the active call goes from 6 back to 5 and
    // the state to STATE_ACTIVE.
    m_callIds.erase(callId);
    if (m_callIds.empty()) {
        m_activeCallId = -1;
        setCallState(STATE_IDLE);
        return;
    }
    if (callId == m_activeCallId)
        m_activeCallId = *m_callIds.begin();
    setCallState(STATE_ACTIVE);
}

void sdkProcess::setTest(int number)
{
    // Calls hidlink directly and not through setCallState, so the test number does not replace the
    // remembered state.
    const bool applied = set_call_state(number);
    sendLog(QStringLiteral("setTest: set_call_state(%1) -> %2")
                .arg(number)
                .arg(applied ? QStringLiteral("ok") : QStringLiteral("FAILED")));
}

void sdkProcess::init()
{
    // Registered before any headset is connected, so that the outcome of the connect is not
    // missed. If it fails, none is connected here.
    if (!register_event_handler(&sdkProcess::eventCallback)) {
        sendError(QStringLiteral("register_event_handler failed"));
        return;
    }
    // A headset found while m_hid was being built was never signalled to this object, so it is
    // taken up here.
    if (!m_hid.currentSerial().isEmpty())
        deviceAttached(m_hid.currentSerial());
}

void sdkProcess::finish()
{
    // Also clears m_isConnected, which keeps the destructor from disconnecting a second time.
    disconnectHeadset();
    m_connectedSerial.clear();
    QCoreApplication::quit();
}

void sdkProcess::disconnectHeadset()
{
    if (m_isConnected)
        disconnect_headset();
    m_isConnected = false;
}

void sdkProcess::deviceAttached(const QString& serialNumber)
{
    sendLog(QStringLiteral("headset attached: ") + serialNumber);
    // Kept even when the connect fails, so that the later detach still matches.
    m_connectedSerial = serialNumber;
    // Success here only means there is a connection to undo; the program hears of the headset at
    // EVENT_CONNECT_SUCCESS.
    if (connect_headset(serialNumber.toUtf8().constData()))
        m_isConnected = true;
    else
        sendError(QStringLiteral("connect_headset failed for ") + serialNumber);
}

void sdkProcess::deviceDetached(const QString& serialNumber)
{
    sendLog(QStringLiteral("headset detached: ") + serialNumber);
    // The detach of a headset other than the one last attached must not cut the current
    // connection.
    if (serialNumber != m_connectedSerial)
        return;
    disconnectHeadset();
    m_connectedSerial.clear();
    // hidlink reports no event for a disconnect it was asked for: the
    // program hears of the headset here, by its name.
    headsetRemoved(serialNumber);
}

// Once per connection: a loss that hidlink reports after the headset was
// let go names nobody.
void sdkProcess::headsetRemoved(const QString& name)
{
    if (std::exchange(m_announced, false))
        sendHeadsetRemoved(name);
}

void sdkProcess::handleSdkEvent(int event)
{
    for (const callEvent& call : callEvents) {
        if (call.event != event)
            continue;
        sendLog(QStringLiteral("%1, callId: %2").arg(QLatin1String(call.name)).arg(m_activeCallId));
        // The headset's state is set even with no active call. EVENT_MUTE has state -1 and mute 1,
        // so it skips this step and only sets the mute.
        if (call.state >= 0)
            setCallState(call.state);
        if (call.mute >= 0)
            setMuteState(call.mute == 1);
        // The protocol event needs a call id. The call lists are left alone here: they change only
        // when the program sends its own command.
        if (m_activeCallId != -1)
            (this->*call.send)(m_activeCallId);
        return;
    }
    switch (event) {
    case EVENT_DISCONNECT:
        sendLog(QStringLiteral("EVENT_DISCONNECT"));
        headsetRemoved(m_connectedSerial);
        break;
    case EVENT_CONNECT_SUCCESS:
        sendLog(QStringLiteral("EVENT_CONNECT_SUCCESS"));
        // Allows one removal report for this connection; headsetRemoved takes the flag back,
        // whether the detach or EVENT_DISCONNECT comes first.
        m_announced = true;
        sendHeadsetConnected(m_connectedSerial);
        // A headset plugged in again during a call shows it again.
        set_call_state(m_callState);
        if (m_muted)
            set_mute_state(1);
        break;
    case EVENT_CONNECT_FAILED:
        sendError(QStringLiteral("EVENT_CONNECT_FAILED"));
        break;
    default:
        sendLog(QStringLiteral("unknown (%1)").arg(event));
        break;
    }
}

} // namespace zuv
