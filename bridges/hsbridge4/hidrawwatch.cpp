/*
 * Merges two sources, udev's monitor socket and a watch on the simulated folder, into one signal.
 * changed() does not say which device came or went, so the receiver has to enumerate again.
 */
#include "hidrawwatch.h"

#include "hidlink/hidrawsimulator.h"

#include <QDebug>
#include <QDir>

#include <libudev.h>

namespace zuv {

hidrawWatch::hidrawWatch(QObject* parent)
    : QObject(parent)
{
    watchUdev();
    const QString simulated = qEnvironmentVariable(HIDRAW_SIMULATOR_VARIABLE);
    if (!simulated.isEmpty()) {
        const QString nodes = QDir(simulated).filePath(QStringLiteral("sys/class/hidraw"));
        if (!m_simulated.addPath(nodes))
            qWarning().noquote() << "hsbridge4: cannot watch the simulated headsets in" << nodes;
        connect(&m_simulated, &QFileSystemWatcher::directoryChanged, this, &hidrawWatch::changed);
    }
}

hidrawWatch::~hidrawWatch()
{
    // The notifier goes first, since the descriptor it watches belongs to the monitor released
    // next.
    m_notifier.reset();
    udev_monitor_unref(m_monitor);
    udev_unref(m_udev);
}

void hidrawWatch::watchUdev()
{
    m_udev = udev_new();
    m_monitor = m_udev ? udev_monitor_new_from_netlink(m_udev, "udev") : nullptr;
    // The filter is set before receiving starts, so that other subsystems' events do not queue up.
    if (!m_monitor || udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "hidraw", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor) < 0) {
        qWarning() << "hsbridge4: udev cannot be listened to: headsets plugged in later are not seen";
        // Without a notifier the udev side stays silent; the simulated folder can still be
        // watched.
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &hidrawWatch::readUdev);
}

void hidrawWatch::readUdev()
{
    bool any = false;
    // Empties the socket, so several announcements waiting together lead to a single changed().
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        udev_device_unref(device);
        any = true;
    }
    if (any)
        Q_EMIT changed();
}

} // namespace zuv
