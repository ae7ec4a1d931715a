#pragma once

#include <QProcess>
#include <QString>

// Runs the logind stand-in (fakelogind) for a test, on a bus of the test's
// own, and stops it with the object. Start it before the first desktop
// services object, with DBUS_SYSTEM_BUS_ADDRESS set to the same bus:
//
//     privateBus bus;
//     QVERIFY2(bus.start(), qPrintable(bus.errorString()));
//     qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().toUtf8());
//     fakeLogindProcess logind;
//     QVERIFY2(logind.start(bus.address()), qPrintable(logind.errorString()));
//     ... QVERIFY(logind.prepareForSleep(true));
class fakeLogindProcess
{
public:
    // Who sends PrepareForSleep: logind itself, a client of the bus that
    // does not own logind's name, or logind from another object path.
    enum class sender { logind, stranger, elsewhere };

    fakeLogindProcess() = default;
    ~fakeLogindProcess();
    fakeLogindProcess(const fakeLogindProcess&) = delete;
    fakeLogindProcess& operator=(const fakeLogindProcess&) = delete;

    // False (see errorString) when it did not own logind's name in time.
    bool start(const QString& busAddress);
    QString errorString() const { return m_error; }

    // Sends PrepareForSleep(start); true once the bus has passed it on.
    bool prepareForSleep(bool start, sender from = sender::logind);

    // Returns once what the bus has passed on to this process's system bus
    // connection so far has been delivered to its receivers.
    static bool settle();

private:
    // The next line of the stand-in's output is expected.
    bool expectLine(const QByteArray& expected);

    QProcess m_process;
    QString m_error;
};
