#include "sdkprocess.h"

#include "hidinputname.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace zuv {

sdkProcess::sdkProcess(int& argc, char** argv, const QString& serverName)
    : callListProcess(argc, argv, serverName)
    , m_workerThread(*apiWorker::instance())
{
    qRegisterMetaType<deviceInfo>();
    qRegisterMetaType<Jabra_HidInput>();
    apiWorker* worker = apiWorker::instance();
    // The worker goes on its own thread as that ends: the one thread that used it.
    connect(&m_workerThread.thread(), &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &apiWorker::error, this, &sdkProcess::sendError, Qt::QueuedConnection);
    connect(worker, &apiWorker::deviceAttached, this, &sdkProcess::deviceAttached, Qt::QueuedConnection);
    connect(worker, &apiWorker::deviceRemoved, this, &sdkProcess::deviceRemoved, Qt::QueuedConnection);
    connect(worker, &apiWorker::buttonInDataTranslated, this, &sdkProcess::buttonInDataTranslated,
            Qt::QueuedConnection);
}

void sdkProcess::init()
{
    m_workerThread.startWorker();
}

void sdkProcess::finish()
{
    QCoreApplication::quit();
}

void sdkProcess::setCallIncomingSilent(int callId)
{
    setCallIncoming(callId);
    newestCall().ringer = false;
    logCommand(QStringLiteral("Ringer disabled for call: "), callId);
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
    switch (translatedInData) {
    case Online:
        for (ushort device : std::as_const(m_attachedDevices))
            callWorker("setOnline", device, buttonInData);
        break;
    case OffHook: hookFromHeadset(buttonInData); break;
    case Mute: muteFromHeadset(); break;
    case RejectCall: rejectFromHeadset(); break;
    default: break;
    }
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

void sdkProcess::callWorker(const char* slot, ushort device, bool flag)
{
    // By name: Qt makes and frees the queued call, so no object of ours
    // crosses to the worker thread.
    QMetaObject::invokeMethod(apiWorker::instance(), slot, Qt::QueuedConnection, Q_ARG(ushort, device), Q_ARG(bool, flag));
}

} // namespace zuv
