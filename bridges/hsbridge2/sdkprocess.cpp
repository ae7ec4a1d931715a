/*
 * Keeps a list of announced calls with the hook, ringer and mute state each should show, and
 * copies that state to the attached devices. Commands change a record and, where the headset must
 * follow, push it through callWorker to the worker thread, which makes the kit calls. Button
 * events return by queued signals and, apart from Online, act on the active call. Both lists are
 * touched on the main thread alone, so they need no lock. Shutdown runs from quit through
 * apiWorker::shutdown to the end of the thread, which the destructor awaits.
 */
#include "sdkprocess.h"

#include "hidinputname.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace zuv {

sdkProcess::sdkProcess(int& argc, char** argv, const QString& serverName)
    : abstractSdkProcess(argc, argv, serverName)
{
    // Both types travel in queued signals, so Qt's meta-type system must know them before the
    // first emission.
    qRegisterMetaType<deviceInfo>();
    qRegisterMetaType<Jabra_HidInput>();
    apiWorker* worker = apiWorker::instance();
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, worker, &apiWorker::shutdown,
            Qt::QueuedConnection);
    // Direct, so quit runs on the worker thread itself. The QThread object belongs to the main
    // thread, whose event loop has ended by then; a queued quit would not be delivered and the
    // destructor would wait for ever.
    connect(worker, &apiWorker::finished, &m_workerThread, &QThread::quit, Qt::DirectConnection);
    // The worker goes on its own thread as that ends: the one thread that used it.
    connect(&m_workerThread, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &apiWorker::error, this, &sdkProcess::sendError, Qt::QueuedConnection);
    connect(worker, &apiWorker::deviceAttached, this, &sdkProcess::deviceAttached, Qt::QueuedConnection);
    connect(worker, &apiWorker::deviceRemoved, this, &sdkProcess::deviceRemoved, Qt::QueuedConnection);
    connect(worker, &apiWorker::buttonInDataTranslated, this, &sdkProcess::buttonInDataTranslated,
            Qt::QueuedConnection);
}

sdkProcess::~sdkProcess()
{
    // Destroying a QThread that still runs aborts the program, so the kit's shutdown is waited for
    // here. If the thread was never started, wait returns at once.
    m_workerThread.wait();
}

void sdkProcess::init()
{
    // init runs for each client, but the kit is started once and stays up until the program quits.
    if (m_workerThread.isRunning())
        return;
    apiWorker* worker = apiWorker::instance();
    // Moved from the main thread, where it was made, before the start; the queued init then runs
    // on the worker thread once its event loop does.
    worker->moveToThread(&m_workerThread);
    m_workerThread.start();
    QMetaObject::invokeMethod(worker, "init", Qt::QueuedConnection);
}

void sdkProcess::finish()
{
    QCoreApplication::quit();
}

void sdkProcess::setCallActivate(int callId)
{
    logCommand(QStringLiteral("Set call active: "), callId);
    // A negative id pushes nothing. The id is stored in either case; while no record has it,
    // headset buttons that need a call are just logged.
    if (callId >= 0) {
        if (const callRecord* call = findCall(callId))
            pushCall(*call);
    }
    m_activeCallId = callId;
}

void sdkProcess::setCallHold(int callId)
{
    logCommand(QStringLiteral("(not implemented) Set call hold: "), callId);
}

void sdkProcess::setCallUnhold(int callId)
{
    logCommand(QStringLiteral("(not implemented) Set call unhold: "), callId);
}

void sdkProcess::setCallIncoming(int callId)
{
    logCommand(QStringLiteral("Set call incoming: "), callId);
    // Recorded as ringing but not pushed: the devices start to ring when setCallActivate names
    // this call.
    m_calls.append({callId, false, true, false, false});
}

void sdkProcess::setCallIncomingSilent(int callId)
{
    setCallIncoming(callId);
    // last is the record just appended, and nothing has been pushed yet, so no ring reaches the
    // devices in between.
    m_calls.last().ringer = false;
    logCommand(QStringLiteral("Ringer disabled for call: "), callId);
}

void sdkProcess::setCallOutgoing(int callId)
{
    logCommand(QStringLiteral("Set call outgoing: "), callId);
    // An outgoing call counts as off hook from the start, so an on-hook report from the headset
    // while it is active ends it.
    m_calls.append({callId, true, false, false, true});
}

void sdkProcess::setCallMicrophoneMute(int callId)
{
    logCommand(QStringLiteral("Set call mic mute: "), callId);
    muteCall(callId, true);
}

void sdkProcess::setCallMicrophoneUnmute(int callId)
{
    logCommand(QStringLiteral("Set call mic unmute: "), callId);
    muteCall(callId, false);
}

void sdkProcess::setCallLocalAnswer(int callId)
{
    logCommand(QStringLiteral("Set call local answer: "), callId);
    answerCall(callId);
}

void sdkProcess::setCallLocalHangup(int callId)
{
    logCommand(QStringLiteral("Set call local hangup: "), callId);
    removeCall(callId);
}

void sdkProcess::setCallLocalReject(int callId)
{
    logCommand(QStringLiteral("Set call local reject: "), callId);
    removeCall(callId);
}

void sdkProcess::setCallRemoteAnswer(int callId)
{
    logCommand(QStringLiteral("Set call remote answer: "), callId);
    answerCall(callId);
}

void sdkProcess::setCallRemoteHangup(int callId)
{
    logCommand(QStringLiteral("Set call remote hangup: "), callId);
    removeCall(callId);
}

void sdkProcess::setCallRemoteReject(int callId)
{
    logCommand(QStringLiteral("Set call remote reject: "), callId);
    removeCall(callId);
}

void sdkProcess::setTest(int)
{
}

void sdkProcess::deviceAttached(const deviceInfo& info)
{
    sendLog(QStringLiteral("Device attached: ") + info.toString());
    m_attachedDevices.append(info.deviceId);
    sendHeadsetConnected(QString::number(info.deviceId));
}

void sdkProcess::deviceRemoved(ushort deviceId)
{
    sendLog(QStringLiteral("Device removed: ") + QString::number(deviceId));
    // A removed device gets no more pushes; the headset is gone for the
    // program only when the last one is.
    if (!m_attachedDevices.removeOne(deviceId) || !m_attachedDevices.isEmpty())
        return;
    sendHeadsetRemoved(QString::number(deviceId));
}

void sdkProcess::buttonInDataTranslated(ushort deviceId, Jabra_HidInput translatedInData, bool buttonInData)
{
    sendLog(QStringLiteral("Button In Data Translated: %1 translatedInData: %2 buttonInData: %3")
                .arg(deviceId)
                .arg(hidInputName(translatedInData), buttonInData ? QStringLiteral("true") : QStringLiteral("false")));
    if (translatedInData == Online) {
        // Online concerns the devices rather than a call, so the flag goes to every attached
        // device even with no active call.
        for (ushort device : std::as_const(m_attachedDevices))
            callWorker("setOnline", device, buttonInData);
        return;
    }
    callRecord* call = findCall(m_activeCallId);
    if (!call)
        return;
    switch (translatedInData) {
    case OffHook: hookFromHeadset(*call, buttonInData); break;
    case Mute: muteFromHeadset(*call); break;
    case RejectCall:
        sendCallRejected(m_activeCallId);
        endFromHeadset(QStringLiteral("Reject from headset"));
        break;
    default: break;
    }
}

void sdkProcess::hookFromHeadset(callRecord& call, bool offHook)
{
    // A report equal to the record is dropped, so a hook state pushed from here is not taken for a
    // user's action if the device reports it back.
    if (offHook == call.offHook)
        return;
    // endFromHeadset removes the record that call refers to, so the reference must not be used
    // after it.
    if (!offHook || call.outgoing) {
        sendCallDisconnected(m_activeCallId);
        endFromHeadset(QStringLiteral("Hangup from headset"));
        return;
    }
    call.offHook = true;
    call.ringer = false;
    call.mute = false;
    pushHeadsetState(true, false, false);
    sendCallAccepted(m_activeCallId);
    sendLog(QStringLiteral("Accept from headset"));
}

void sdkProcess::muteFromHeadset(callRecord& call)
{
    // Each Mute event flips the record, whatever its flag: two in a row take an unmuted call to
    // muted and back.
    call.mute = !call.mute;
    pushCall(call);
    if (call.mute) {
        sendCallMuted(m_activeCallId);
        sendLog(QStringLiteral("Muted from headset"));
    } else {
        sendCallUnmuted(m_activeCallId);
        sendLog(QStringLiteral("Unmuted from headset"));
    }
}

void sdkProcess::endFromHeadset(const QString& logText)
{
    pushHeadsetState(false, false, false);
    sendLog(logText);
    // The caller has already found the active call, so findCall is not null here; the distance
    // from the first element is the index, 2 for the third record.
    const qsizetype index = std::distance(m_calls.data(), findCall(m_activeCallId));
    m_calls.removeAt(index);
}

void sdkProcess::logCommand(const QString& text, int callId)
{
    sendLog(text + QString::number(callId));
}

// Returns the first match, or null. The pointer leads into the list's own storage, so it must not
// be kept across an append or a removal.
callRecord* sdkProcess::findCall(int callId)
{
    for (callRecord& call : m_calls) {
        if (call.callId == callId)
            return &call;
    }
    return nullptr;
}

void sdkProcess::pushHeadsetState(bool offHook, bool ringer, bool mute)
{
    // Queued, in this order for each device: the kit sees every push whole.
    for (ushort device : std::as_const(m_attachedDevices)) {
        callWorker("setOffHook", device, offHook);
        callWorker("setRinger", device, ringer);
        callWorker("setMute", device, mute);
    }
}

// slot must name an apiWorker slot that takes (ushort, bool). Qt looks it up at run time, so a
// wrong name still compiles and the call is lost with a warning.
void sdkProcess::callWorker(const char* slot, ushort device, bool flag)
{
    // By name: Qt makes and frees the queued call, so no object of ours
    // crosses to the worker thread.
    QMetaObject::invokeMethod(apiWorker::instance(), slot, Qt::QueuedConnection, Q_ARG(ushort, device), Q_ARG(bool, flag));
}

void sdkProcess::pushCall(const callRecord& call)
{
    pushHeadsetState(call.offHook, call.ringer, call.mute);
}

void sdkProcess::answerCall(int callId)
{
    callRecord* call = findCall(callId);
    if (!call)
        return;
    // Unlike an answer on the headset, this leaves a mute set earlier in place.
    call->offHook = true;
    call->ringer = false;
    pushCall(*call);
}

void sdkProcess::muteCall(int callId, bool mute)
{
    callRecord* call = findCall(callId);
    if (!call)
        return;
    call->mute = mute;
    pushCall(*call);
}

void sdkProcess::removeCall(int callId)
{
    callRecord* call = findCall(callId);
    if (!call)
        return;
    m_calls.removeAt(std::distance(m_calls.data(), call));
    // The devices go idle with the last call; while other calls remain, they keep the state last
    // pushed.
    if (m_calls.isEmpty())
        pushHeadsetState(false, false, false);
}

} // namespace zuv
