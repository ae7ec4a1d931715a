#include "sdkprocess.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace zuv {

sdkProcess::sdkProcess(int& argc, char** argv, const QString& serverName)
    : abstractSdkProcess(argc, argv, serverName)
{
    m_workerThread.setObjectName(QStringLiteral("apiworker"));
    apiWorker& worker = apiWorker::instance();
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &worker, &apiWorker::shutdown,
            Qt::QueuedConnection);
    connect(&worker, &apiWorker::finished, &m_workerThread, &QThread::quit, Qt::DirectConnection);
    connect(&worker, &apiWorker::notification, this, &sdkProcess::sendLog, Qt::QueuedConnection);
    connect(&worker, &apiWorker::buttonPressed, this, &sdkProcess::buttonPressed, Qt::QueuedConnection);
    connect(&worker, &apiWorker::headsetConnected, this, &sdkProcess::sendHeadsetConnected, Qt::QueuedConnection);
    connect(&worker, &apiWorker::headsetRemoved, this, &sdkProcess::sendHeadsetRemoved, Qt::QueuedConnection);
}

sdkProcess::~sdkProcess()
{
    m_workerThread.wait();
}

void sdkProcess::init()
{
    // The kit starts once, on the first connection.
    if (m_workerThread.isRunning())
        return;
    apiWorker& worker = apiWorker::instance();
    worker.moveToThread(&m_workerThread);
    m_workerThread.start(QThread::InheritPriority);
    QMetaObject::invokeMethod(&worker, "init", Qt::QueuedConnection);
}

void sdkProcess::finish()
{
    QCoreApplication::quit();
}

void sdkProcess::setCallActivate(int callId)
{
    logCommand("Set call active: ", callId);
    if (const callRecord* call = callId >= 0 ? findCall(callId) : nullptr)
        pushCall(*call);
    m_activeCallId = callId;
}

void sdkProcess::setCallHold(int callId)
{
    logCommand("(not implemented) Set call hold: ", callId);
}

void sdkProcess::setCallUnhold(int callId)
{
    logCommand("(not implemented) Set call unhold: ", callId);
}

void sdkProcess::setCallIncoming(int callId)
{
    logCommand("Set call incoming: ", callId);
    m_calls.append({callId, false, true, false, false});
}

void sdkProcess::setCallOutgoing(int callId)
{
    logCommand("Set call outgoing: ", callId);
    m_calls.append({callId, true, false, false, true});
}

void sdkProcess::setCallMicrophoneMute(int callId)
{
    logCommand("Set call mic mute: ", callId);
    setCallMute(callId, true);
}

void sdkProcess::setCallMicrophoneUnmute(int callId)
{
    logCommand("Set call mic unmute: ", callId);
    setCallMute(callId, false);
}

void sdkProcess::setCallLocalAnswer(int callId)
{
    logCommand("Set call local answer: ", callId);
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

void sdkProcess::setCallRemoteAnswer(int callId)
{
    logCommand("Set call remote answer: ", callId);
    answerCall(callId);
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

void sdkProcess::setTest(int)
{
}

void sdkProcess::logCommand(const char* text, int callId)
{
    sendLog(QLatin1String(text) + QString::number(callId));
}

QList<callRecord>::iterator sdkProcess::callAt(int callId)
{
    return std::find_if(m_calls.begin(), m_calls.end(), [callId](const callRecord& call) { return call.callId == callId; });
}

callRecord* sdkProcess::findCall(int callId)
{
    auto it = callAt(callId);
    return it == m_calls.end() ? nullptr : &*it;
}

void sdkProcess::answerCall(int callId)
{
    if (callRecord* call = findCall(callId)) {
        call->offHook = true;
        call->ringer = false;
        pushCall(*call);
    }
}

void sdkProcess::setCallMute(int callId, bool mute)
{
    if (callRecord* call = findCall(callId)) {
        call->mute = mute;
        pushCall(*call);
    }
}

// The worker's slots are invoked by name: the queued call is then made and
// freed inside Qt on both threads.
void sdkProcess::pushHeadsetState(bool offHook, bool ringer, bool mute)
{
    apiWorker& worker = apiWorker::instance();
    QMetaObject::invokeMethod(&worker, "setOffHook", Qt::QueuedConnection, Q_ARG(bool, offHook));
    QMetaObject::invokeMethod(&worker, "setRinger", Qt::QueuedConnection, Q_ARG(bool, ringer));
    QMetaObject::invokeMethod(&worker, "setMute", Qt::QueuedConnection, Q_ARG(bool, mute));
}

void sdkProcess::pushCall(const callRecord& call)
{
    pushHeadsetState(call.offHook, call.ringer, call.mute);
}

void sdkProcess::removeCall(int callId)
{
    if (auto it = callAt(callId); it != m_calls.end())
        m_calls.erase(it);
    if (m_calls.isEmpty())
        pushHeadsetState(false, false, false);
}

void sdkProcess::buttonPressed(int translatedInData, bool buttonInData, const QString& number)
{
    sendLog(QStringLiteral("Button In Data Translated: translatedInData: %1 buttonInData: %2 number: %3")
                .arg(inputName(translatedInData), buttonInData ? QStringLiteral("true") : QStringLiteral("false"), number));
    switch (translatedInData) {
    case Yealink_OffHook:
        hookInput(buttonInData, number);
        break;
    case Yealink_Mute:
        muteInput();
        break;
    case Yealink_Reject:
        rejectInput();
        break;
    default:
        break;
    }
}

void sdkProcess::hookInput(bool pressed, const QString& number)
{
    callRecord* call = findCall(m_activeCallId);
    if (!call) {
        // Lifting the hook with a number behind it dials that number.
        if (number.size() >= 2) {
            sendCallOriginated(number);
            sendLog(QStringLiteral("Call originated from headset: ") + number);
        }
        return;
    }
    if (pressed == call->offHook)
        return;
    if (pressed && !call->outgoing) {
        call->offHook = true;
        call->ringer = false;
        call->mute = false;
        pushHeadsetState(true, false, false);
        sendCallAccepted(m_activeCallId);
        sendLog(QStringLiteral("Accept from headset"));
        return;
    }
    endActiveCall();
    sendCallDisconnected(m_activeCallId);
    sendLog(QStringLiteral("Hangup from headset"));
}

void sdkProcess::muteInput()
{
    callRecord* call = findCall(m_activeCallId);
    if (!call)
        return;
    call->mute = !call->mute;
    pushCall(*call);
    if (call->mute) {
        sendCallMuted(m_activeCallId);
        sendLog(QStringLiteral("Muted from headset"));
    } else {
        sendCallUnmuted(m_activeCallId);
        sendLog(QStringLiteral("Unmuted from headset"));
    }
}

void sdkProcess::rejectInput()
{
    if (!findCall(m_activeCallId))
        return;
    endActiveCall();
    sendCallRejected(m_activeCallId);
    sendLog(QStringLiteral("Reject from headset"));
}

void sdkProcess::endActiveCall()
{
    pushHeadsetState(false, false, false);
    m_calls.erase(callAt(m_activeCallId));
}

QString sdkProcess::inputName(int input)
{
    static const std::array<const char*, 35> names = {
        "Undefined", "OffHook", "Mute", "Flash", "Hold", "Redial", "Line", "SpeakerPhone", "Send", "Reject",
        "SpeedDial", "VoiceMail", "LedRinger", "LineBusyTone", "Key0", "Key1", "Key2", "Key3", "Key4", "Key5",
        "Key6", "Key7", "Key8", "Key9", "KeyStar", "KeyPound", "KeyDelete", "KeyVolumeUp", "KeyVolumeDown",
        "KeyFastForward", "KeyRewind", "KeyScanNextTrack", "KeyScanPreviousTrack", "KeyStop", "KeyPlayPause"};
    if (input < 0 || input >= int(names.size()))
        return QStringLiteral("Unknown");
    return QLatin1String(names[size_t(input)]);
}

} // namespace zuv
