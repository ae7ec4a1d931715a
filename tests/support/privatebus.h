#pragma once

#include <QProcess>
#include <QString>

// A D-Bus daemon of the test's own, started with start() and stopped with
// the object; any client may own any name on it, as on a session bus.
//
//     privateBus bus;
//     QVERIFY2(bus.start(), qPrintable(bus.errorString()));
//     qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
class privateBus
{
public:
    privateBus() = default;
    ~privateBus();
    privateBus(const privateBus&) = delete;
    privateBus& operator=(const privateBus&) = delete;

    // False (see errorString) when dbus-daemon is missing or did not give
    // its address in time.
    bool start();
    // start(), then the process's session bus is this one; a failure is
    // reported as a critical message. For a test's main(), before the
    // application object connects to any bus.
    bool startAsSessionBus();
    // What DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS takes.
    QString address() const { return m_address; }
    QString errorString() const { return m_error; }

private:
    QProcess m_daemon;
    QString m_address;
    QString m_error;
};
