// hidlink, button to event: the time from an input report written by the
// simulated headset to the library's event callback, against the time from
// the same kind of report to the hidraw transport's own data callback (the
// baseline: what the receive thread costs alone, so the ratio is what the
// device manager and the call-control core add). Then the idle cost: the
// wake-ups of the library's threads (the platform thread, the timer thread,
// the receive thread) while a connected headset is left alone.
// Run by hand: build/bench/bench_hidlink [presses] [idle seconds]
#include "fakeheadset.h"
#include "headsetdescriptors.h"
#include "hidlink/hidlink.h"

#include "benchfigures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <QThread>

#include <map>
#include <set>

namespace {

os_platform_semaphore* arrived = nullptr;

void onEvent(int event)
{
    if (event == EVENT_FLASH)
        os_platform_give_semaphore(arrived);
}

void onData(hid_handle*, usage_value* values)
{
    for (const usage_value* value = values; value; value = value->next) {
        if (value->usage_page == 0x0B && value->usage == 0x21 && value->data[0] == 1)
            os_platform_give_semaphore(arrived);
    }
}

void onException(hid_handle*, int32_t) {}

fakeHeadset::identity telephonyHeadset(const char* node, const char* serial)
{
    fakeHeadset::identity who;
    who.node = QString::fromLatin1(node);
    who.serial = QString::fromLatin1(serial);
    who.descriptor = telephonyCollection();
    return who;
}

// A press of flash (report 1, bit 2), timed until it is reported, then its
// release.
double pressUs(fakeHeadset& headset)
{
    const double us = elapsedUs([&headset] {
        headset.sendInput(bytesOf({0x01, 0x04}));
        os_platform_take_semaphore(arrived, OS_PLATFORM_WAIT_FOREVER);
    });
    headset.sendInput(bytesOf({0x01, 0x00}));
    return us;
}

std::set<QString> threadsNow()
{
    const QStringList tasks = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return {tasks.cbegin(), tasks.cend()};
}

qint64 switchesOf(const std::set<QString>& threads)
{
    qint64 switches = 0;
    for (const QString& thread : threads) {
        QFile status("/proc/self/task/" + thread + "/status");
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.contains("ctxt_switches:"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return switches;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int presses = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int idleSeconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;
    QTextStream out(stdout);
    arrived = os_platform_create_semaphore(0, 0);
    const std::set<QString> before = threadsNow();

    fakeHeadset program(telephonyHeadset("hidraw0", "SN-PROGRAM"));
    fakeHeadset baseline(telephonyHeadset("hidraw1", "SN-BASELINE"));
    register_event_handler(onEvent);
    if (!connect_headset("SN-PROGRAM")) {
        out << "the simulated headset did not connect\n";
        return 1;
    }
    hid_device* devices = get_device_list(0, 0, L"SN-BASELINE", nullptr, 0, nullptr, 0);
    hid_handle* direct = devices ? open_device(devices, onData, onException) : nullptr;
    free_hid_device_list(devices);
    if (!direct) {
        out << "the baseline headset did not open\n";
        return 1;
    }

    benchFigure figure(QStringLiteral("input report to event"), QStringLiteral("µs"));
    interleave(
        presses, [&] { figure.addProgram(pressUs(program)); }, [&] { figure.addBaseline(pressUs(baseline)); });
    figure.print(out);
    close_device(direct);

    std::set<QString> library;
    for (const QString& thread : threadsNow()) {
        if (!before.count(thread))
            library.insert(thread);
    }
    // Let the last release settle, then count.
    QThread::msleep(500);
    const qint64 start = switchesOf(library);
    QThread::sleep(unsigned(idleSeconds));
    out << "idle: " << (switchesOf(library) - start) << " wake-ups of the library's " << library.size()
        << " threads in " << idleSeconds << " s\n";
    disconnect_headset();
    // The headset goes only once the library has closed it.
    while (program.openFiles() > 0)
        QThread::msleep(10);
    os_platform_destroy_semaphore(arrived);
    return 0;
}
