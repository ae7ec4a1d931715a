#pragma once

#include "yealinkkit.h"

#include "bridges/sdk/kitcontrol/kitdriver.h"
#include "bridges/sdk/kitcontrol/kitstandin.h"

#include <QList>

#include <functional>
#include <mutex>
#include <utility>

namespace zuv {

// The Yealink stand-in kit: the kit functions' side (initialise, the flags
// the bridge sets, the device records) and the control's, which becomes the
// kit's callbacks on its own thread.
//
// The keypad works like a phone's: keys typed on hook are kept on the device
// and go out when the hook is lifted ("answer"), right behind the hook input,
// as one burst; keys typed while the bridge holds the hook off go out at once.
class yealinkStandIn : public kitDriver
{
public:
    struct callbacks
    {
        Yealink_FirstScanDoneFunc firstScanDone = nullptr;
        Yealink_DeviceAttachedFunc deviceAttached = nullptr;
        Yealink_DeviceRemovedFunc deviceRemoved = nullptr;
        Yealink_TranslatedInputFunc translatedInput = nullptr;
    };

    static yealinkStandIn& instance();

    // Non-zero when the kit runs already.
    int initialize(const callbacks& functions);
    void uninitialize();
    kitDevices& devices() { return m_standIn.devices(); }

    int fillDevices(int count, Yealink_DeviceInfo* devices);
    int hidWorkingState(int deviceId, int* state);
    int setHidWorkingState(int deviceId, int state);

    QString attached(int id, const QJsonObject& command) override;
    QString detached(int id) override;
    QString press(int id, const QString& button, bool value, const QJsonObject& command) override;
    QString key(int id, const QString& key) override;

private:
    using input = std::pair<Yealink_HidInput, bool>;

    yealinkStandIn();
    void sendInputs(int id, const QList<input>& inputs);
    QList<input> takeDialled(int id);
    void onKitThread(std::function<void(const callbacks&)> job);

    kitStandIn m_standIn;
    std::mutex m_mutex;
    callbacks m_callbacks;
};

} // namespace zuv
