#pragma once

#include "bridges/sdk/kitcontrol/kitdriver.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>

namespace zuv {
class kitDevices;
}

class simulatedHeadset;

// The simulated headsets behind the kit control: "attach" plugs a headset
// in (a new one for a new id), "detach" unplugs it, "press" clicks or holds
// one of its buttons.
class simHeadsetDriver : public zuv::kitDriver
{
public:
    simHeadsetDriver(const QString& folder, zuv::kitDevices& devices);
    ~simHeadsetDriver() override;

    QString attached(int id, const QJsonObject& command) override;
    QString detached(int id) override;
    QString press(int id, const QString& button, bool value, const QJsonObject& command) override;
    QString key(int id, const QString& key) override;

private:
    simulatedHeadset* find(int id);

    const QString m_folder;
    zuv::kitDevices& m_devices;
    std::mutex m_mutex;
    std::map<int, std::unique_ptr<simulatedHeadset>> m_headsets;
};
