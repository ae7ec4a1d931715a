#include "apiworker.h"

namespace zuv {

namespace {
// Buttons go to the kit's translation, which reports them as Jabra_HidInput.
constexpr int translatedWorkingState = 2;
}

apiWorker* apiWorker::instance()
{
    // Made on first use; it goes with the worker thread it runs on (see
    // sdkProcess), or, when that never started, with the process.
    static apiWorker* const worker = new apiWorker;
    return worker;
}

void apiWorker::init()
{
    Jabra_InitializeV2(nullptr, &apiWorker::onDeviceAttached, &apiWorker::onDeviceRemoved, nullptr,
                       &apiWorker::onButtonInDataTranslated, false, nullptr);
    Jabra_SetSoftphoneReady(true);
}

void apiWorker::shutdown()
{
    Jabra_Uninitialize();
    Q_EMIT finished();
}

void apiWorker::setMute(ushort deviceID, bool mute)
{
    Jabra_SetMute(deviceID, mute);
}

void apiWorker::setOnline(ushort deviceID, bool online)
{
    Jabra_SetOnline(deviceID, online);
}

void apiWorker::setOffHook(ushort deviceID, bool offHook)
{
    Jabra_SetOffHook(deviceID, offHook);
}

void apiWorker::setRinger(ushort deviceID, bool ringer)
{
    Jabra_SetRinger(deviceID, ringer);
}

void apiWorker::onDeviceAttached(Jabra_DeviceInfo record)
{
    deviceInfo info;
    info.deviceId = record.deviceId;
    info.connection = record.connection;
    info.parentDeviceId = record.parentDeviceId;
    info.isDongle = record.isDongle;
    info.errorStatus = record.errorStatus;
    Jabra_SetHidWorkingState(info.deviceId, static_cast<Jabra_HidState>(translatedWorkingState));
    Jabra_FreeDeviceInfo(record);
    // A new device starts quiet, whatever it showed before.
    Jabra_SetOffHook(info.deviceId, false);
    Jabra_SetRinger(info.deviceId, false);
    Jabra_SetMute(info.deviceId, false);
    if (info.errorStatus != 0)
        Q_EMIT instance()->error(QString::fromUtf8(Jabra_GetErrorString(info.errorStatus)));
    Q_EMIT instance()->deviceAttached(info);
}

void apiWorker::onDeviceRemoved(unsigned short deviceId)
{
    Q_EMIT instance()->deviceRemoved(deviceId);
}

void apiWorker::onButtonInDataTranslated(unsigned short deviceId, Jabra_HidInput translatedInData, bool buttonInData)
{
    Q_EMIT instance()->buttonInDataTranslated(deviceId, translatedInData, buttonInData);
}

} // namespace zuv
