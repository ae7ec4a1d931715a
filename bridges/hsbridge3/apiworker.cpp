/*
 * Drives the Yealink kit from a worker thread and turns its callbacks into Qt signals. The
 * program's flags arrive through setOffHook, setRinger and setMute and go to the device held in
 * m_currentDevice. Headset inputs take the other way: they gather in m_buttonCache, each one
 * restarts the timer, and processCache sends the whole burst as one buttonPressed. The mutex
 * guards the device and the cache, and is let go before the kit is called or a signal is emitted.
 */
#include "apiworker.h"

#include <QMutexLocker>
#include <QTimer>

#include <vector>

namespace zuv {

namespace {

// The burst ends when no input came for this long.
constexpr int inputPause = 100;

} // namespace

apiWorker& apiWorker::instance()
{
    // Lives as long as the process: nothing is left to release once the
    // worker thread has ended, and the kit may still call back until then.
    static apiWorker* const worker = new apiWorker;
    return *worker;
}

void apiWorker::init()
{
    {
        // Cleared before the kit starts: from then on its callbacks may set the device, and a
        // later reset would lose it.
        QMutexLocker lock(&m_mutex);
        m_currentDevice = -1;
    }
    Yealink_Initialize(&apiWorker::firstScanDone, &apiWorker::deviceAttached, &apiWorker::deviceRemoved, nullptr,
                       &apiWorker::buttonTranslated, nullptr);
    Yealink_SetStdHidEventsFromYealinkDevices(true);
    Yealink_SetSoftphoneReady(true);
    // Made here and not in a constructor, so that the timer belongs to the thread that runs init.
    m_cacheTimer = new QTimer;
    m_cacheTimer->setInterval(inputPause);
    m_cacheTimer->setSingleShot(true);
    connect(m_cacheTimer, &QTimer::timeout, this, &apiWorker::processCache, Qt::QueuedConnection);
}

void apiWorker::shutdown()
{
    // Deleted on the thread that made it; the null tells a restart still queued that there is no
    // timer any more.
    delete m_cacheTimer;
    m_cacheTimer = nullptr;
    if (const int device = currentDevice(); device != -1) {
        Yealink_SetOffHook(device, false);
        Yealink_SetRing(device, false);
    }
    Yealink_Uninitialize();
    // Comes last, because sdkProcess connects it directly to the quit of this thread.
    Q_EMIT finished();
}

void apiWorker::setRinger(bool value)
{
    setFlag(&Yealink_SetRing, value);
}

void apiWorker::setOffHook(bool value)
{
    setFlag(&Yealink_SetOffHook, value);
}

void apiWorker::setMute(bool value)
{
    setFlag(&Yealink_SetMute, value);
}

// The id is copied under the lock and the kit called after it, so a callback that needs the mutex
// is not held up.
void apiWorker::setFlag(int (*function)(int, bool), bool value)
{
    // Without a device the push is dropped.
    if (const int device = currentDevice(); device != -1)
        function(device, value);
}

int apiWorker::currentDevice() const
{
    QMutexLocker lock(&m_mutex);
    return m_currentDevice;
}

void apiWorker::firstScanDone()
{
    instance().useFirstAttached();
}

void apiWorker::deviceAttached(Yealink_DeviceInfo* device)
{
    // The id is copied out first, as the info is given back to the kit on the next line.
    const int deviceId = device->deviceId;
    Yealink_FreeDeviceInfo(device);
    instance().attach(deviceId);
}

void apiWorker::deviceRemoved(int deviceId)
{
    instance().remove(deviceId);
}

void apiWorker::buttonTranslated(int deviceId, Yealink_HidInput input, bool pressed)
{
    instance().cacheInput(deviceId, input, pressed);
}

void apiWorker::useFirstAttached()
{
    const int count = Yealink_GetAttachedYealinkDeviceNumber();
    // A negative count would become a huge size for the vector below.
    if (count <= 0)
        return;
    std::vector<Yealink_DeviceInfo> devices(size_t(count), Yealink_DeviceInfo{-1, nullptr});
    const int filled = Yealink_GetAttachedYealinkDevices(count, devices.data());
    if (filled > 0) {
        QMutexLocker lock(&m_mutex);
        m_currentDevice = devices.front().deviceId;
    }
    for (Yealink_DeviceInfo& device : devices)
        Yealink_FreeDeviceInfo(&device);
}

// The device attached last takes over. If its working state cannot be set, the one in use before
// stays and headsetConnected is not emitted.
void apiWorker::attach(int deviceId)
{
    int state = 0;
    Yealink_GetHidWorkingState(deviceId, &state);
    if (state != 1 && Yealink_SetHidWorkingState(deviceId, 1) != 0) {
        Q_EMIT notification(QStringLiteral("SetHidWorkingState failed"));
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_currentDevice = deviceId;
    }
    Yealink_SetOffHook(deviceId, false);
    Yealink_SetRing(deviceId, false);
    Q_EMIT headsetConnected(QString::number(deviceId));
}

void apiWorker::remove(int deviceId)
{
    {
        QMutexLocker lock(&m_mutex);
        // Removing a device that is not in use leaves the current one alone; the signal goes out
        // in both cases.
        if (m_currentDevice == deviceId)
            m_currentDevice = -1;
    }
    Q_EMIT headsetRemoved(QString::number(deviceId));
}

void apiWorker::cacheInput(int deviceId, Yealink_HidInput input, bool pressed)
{
    {
        QMutexLocker lock(&m_mutex);
        if (deviceId != m_currentDevice) {
            lock.unlock();
            Q_EMIT notification(QStringLiteral("problem in buttonInDataTranslated"));
            return;
        }
        // A full cache drops the input, yet the timer is still restarted, so the burst ends only
        // at a real pause.
        if (m_buttonCache.size() < maxCachedInputs)
            m_buttonCache.append({input, pressed});
    }
    // The timer lives on the worker thread, so it is restarted there.
    QMetaObject::invokeMethod(this, "restartCacheTimer", Qt::QueuedConnection);
}

void apiWorker::restartCacheTimer()
{
    if (m_cacheTimer)
        m_cacheTimer->start();
}

void apiWorker::processCache()
{
    QList<cachedInput> inputs;
    {
        QMutexLocker lock(&m_mutex);
        inputs.swap(m_buttonCache);
    }
    // An input cached between a timeout and this slot leaves with that batch; the timeout of its
    // own restart then finds nothing.
    if (inputs.isEmpty())
        return;
    // The first input names the button, the rest only add digits: OffHook, Key1, Key2, all
    // pressed, gives OffHook with "12".
    Q_EMIT buttonPressed(inputs.front().input, inputs.front().pressed, dialled(inputs));
}

QString apiWorker::dialled(const QList<cachedInput>& inputs)
{
    QString number;
    for (const cachedInput& entry : inputs) {
        // Releases are skipped so that a key counts once: Key1 down, Key1 up, KeyPound down gives
        // "1#".
        if (!entry.pressed)
            continue;
        if (entry.input >= Yealink_Key0 && entry.input <= Yealink_Key9)
            number.append(QChar(u'0' + (entry.input - Yealink_Key0)));
        else if (entry.input == Yealink_KeyStar)
            number.append(QLatin1Char('*'));
        else if (entry.input == Yealink_KeyPound)
            number.append(QLatin1Char('#'));
    }
    return number;
}

} // namespace zuv
