#pragma once

#include "bridges/sdk/jabra/jabrakit.h"
#include "deviceinfo.h"

#include <QObject>
#include <QString>

Q_DECLARE_METATYPE(Jabra_HidInput)

namespace zuv {

// The Jabra kit's one caller: its slots run on the bridge's worker thread
// and make the kit calls there. The kit's callbacks arrive on the kit's own
// threads and leave as this object's signals, which reach the main thread
// through queued connections. One for the process, until its thread ends.
class apiWorker : public QObject
{
    Q_OBJECT

public:
    static apiWorker* instance();

Q_SIGNALS:
    void finished();
    void error(const QString& errorString);
    void deviceAttached(const zuv::deviceInfo& info);
    void deviceRemoved(ushort deviceID);
    void buttonInDataTranslated(ushort deviceId, Jabra_HidInput translatedInData, bool buttonInData);

public Q_SLOTS:
    void init();
    // Ends the kit, then says finished.
    void shutdown();
    void setMute(ushort deviceID, bool mute);
    void setOnline(ushort deviceID, bool online);
    void setOffHook(ushort deviceID, bool offHook);
    void setRinger(ushort deviceID, bool ringer);

private:
    apiWorker() = default;

    // The kit's callbacks, on the kit's threads.
    static void onDeviceAttached(Jabra_DeviceInfo record);
    static void onDeviceRemoved(unsigned short deviceId);
    static void onButtonInDataTranslated(unsigned short deviceId, Jabra_HidInput translatedInData, bool buttonInData);
};

} // namespace zuv
