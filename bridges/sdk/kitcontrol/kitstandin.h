#pragma once

#include "kitcallbackthread.h"
#include "kitdevices.h"

#include <QString>

#include <memory>
#include <mutex>

namespace zuv {

class kitControl;
class kitControlServer;
class kitDriver;

// What every stand-in kit is made of: its devices, the thread it calls back
// from and its control socket. A kit starts it when it is initialised and
// stops it when it is uninitialised; the kit's callbacks are posted to
// callbacks() and run there.
class kitStandIn
{
public:
    // vendor: the last part of the control socket's default name.
    explicit kitStandIn(const QString& vendor);
    ~kitStandIn();
    kitStandIn(const kitStandIn&) = delete;
    kitStandIn& operator=(const kitStandIn&) = delete;

    // False when it runs already. A control socket that cannot be listened
    // on only costs the control (a warning says so).
    bool start(kitDriver& driver);
    // Stops the callbacks and the control; the devices stay, as headsets
    // stay plugged in while a kit is shut down.
    void stop();
    bool isRunning() const;

    kitDevices& devices() { return m_devices; }
    const kitDevices& devices() const { return m_devices; }
    kitCallbackThread& callbacks() { return m_callbacks; }
    // Where the control listens; empty while it does not.
    QString controlPath() const;

private:
    const QString m_vendor;
    kitDevices m_devices;
    kitCallbackThread m_callbacks;
    mutable std::mutex m_mutex;
    std::unique_ptr<kitControl> m_control;
    std::unique_ptr<kitControlServer> m_server;
};

} // namespace zuv
