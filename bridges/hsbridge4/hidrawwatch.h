#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSocketNotifier>

#include <memory>

struct udev;
struct udev_monitor;

namespace zuv {

// Tells when HID nodes may have come or gone: udev's announcements of
// hidraw devices, read when its socket has data (nothing wakes while
// nothing is plugged), and, when hidlink runs on simulated headsets
// (ZUV_HIDLINK_SIMULATOR), changes of the simulated sysfs folder. hidlink
// keeps its own udev monitor inside; its interface does not carry it.
class hidrawWatch : public QObject
{
    Q_OBJECT

public:
    explicit hidrawWatch(QObject* parent = nullptr);
    ~hidrawWatch() override;

Q_SIGNALS:
    void changed();

private:
    void watchUdev();
    void readUdev();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QFileSystemWatcher m_simulated;
};

} // namespace zuv
