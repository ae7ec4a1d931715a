#pragma once

#include "bridges/sdk/yealink/yealinkkit.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

class QTimer;

namespace zuv {

// The one object that calls the Yealink kit (on the worker thread, and in
// the kit's callbacks on the kit's threads). It keeps the device in use and
// collects headset inputs until they pause for 100 ms; the keypad keys among
// them become a dialled number.
class apiWorker : public QObject
{
    Q_OBJECT

public:
    static apiWorker& instance();

    // At most this many inputs wait for a pause; more are dropped, so a
    // headset that never pauses cannot grow the cache without end.
    static constexpr qsizetype maxCachedInputs = 256;

public Q_SLOTS:
    void init();
    void shutdown();
    void setRinger(bool value);
    void setOffHook(bool value);
    void setMute(bool value);

Q_SIGNALS:
    void finished();
    void notification(QString text);
    void headsetConnected(QString name);
    void headsetRemoved(QString name);
    // translatedInData: a Yealink_HidInput, as its number (a type of Qt's
    // own, whose copy between the threads Qt makes).
    void buttonPressed(int translatedInData, bool buttonInData, QString number);

private Q_SLOTS:
    void processCache();
    void restartCacheTimer();

private:
    struct cachedInput
    {
        int input;
        bool pressed;
    };

    apiWorker() = default;

    static void firstScanDone();
    static void deviceAttached(Yealink_DeviceInfo* device);
    static void deviceRemoved(int deviceId);
    static void buttonTranslated(int deviceId, Yealink_HidInput input, bool pressed);

    void useFirstAttached();
    void attach(int deviceId);
    void remove(int deviceId);
    void cacheInput(int deviceId, Yealink_HidInput input, bool pressed);
    int currentDevice() const;
    void setFlag(int (*function)(int, bool), bool value);
    static QString dialled(const QList<cachedInput>& inputs);

    // The kit's callbacks and the worker thread both reach these.
    mutable QMutex m_mutex;
    int m_currentDevice = -1;
    QList<cachedInput> m_buttonCache;

    QTimer* m_cacheTimer = nullptr;
};

} // namespace zuv
