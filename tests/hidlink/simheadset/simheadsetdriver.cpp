/*
 * Turns the kit control's commands into calls on simulatedHeadset objects, one for each id. A
 * headset is created at its first attach and kept until the driver goes; detach only unplugs it,
 * so a later attach revives the same object. The public calls that touch the map hold m_mutex,
 * which find() relies on but does not take. A returned text is an error, an empty one success.
 */
#include "simheadsetdriver.h"

#include "simulatedheadset.h"

simHeadsetDriver::simHeadsetDriver(const QString& folder, zuv::kitDevices& devices)
    : m_folder(folder)
    , m_devices(devices)
{
}

// Defined here, where simulatedHeadset is a complete type, as the unique_ptrs in the map need to
// delete it.
simHeadsetDriver::~simHeadsetDriver() = default;

simulatedHeadset* simHeadsetDriver::find(int id)
{
    const auto found = m_headsets.find(id);
    return found == m_headsets.end() ? nullptr : found->second.get();
}

QString simHeadsetDriver::attached(int id, const QJsonObject&)
{
    std::lock_guard guard(m_mutex);
    if (simulatedHeadset* headset = find(id)) {
        headset->plug();
        return {};
    }
    auto headset = std::make_unique<simulatedHeadset>(m_folder, id, m_devices);
    // A headset that fails to start is not stored, so the next attach of this id tries afresh.
    if (!headset->start())
        return QStringLiteral("cannot serve headset %1 in %2").arg(id).arg(m_folder);
    m_headsets.emplace(id, std::move(headset));
    return {};
}

QString simHeadsetDriver::detached(int id)
{
    std::lock_guard guard(m_mutex);
    if (simulatedHeadset* headset = find(id))
        headset->unplug();
    return {};
}

QString simHeadsetDriver::press(int id, const QString& button, bool value, const QJsonObject&)
{
    std::lock_guard guard(m_mutex);
    simulatedHeadset* headset = find(id);
    return headset ? headset->press(button, value) : QStringLiteral("no headset %1").arg(id);
}

QString simHeadsetDriver::key(int, const QString&)
{
    return QStringLiteral("the simulated headset has no keypad");
}
