/*
 * Keeps the attached devices and the log of kit calls, both under one mutex that the public
 * methods take for the length of a single access. Each device's flags are stored as the JSON
 * object that state() hands out, so a newly set flag shows up there without further code. Results
 * are copies, which stay valid after the lock is released.
 */
#include "kitdevices.h"

#include <algorithm>

namespace zuv {

namespace {
// A kit can record any number of calls; a test reads them often, a demo may never.
constexpr qsizetype keptCalls = 10000;
}

bool kitDevices::attach(int id, const QString& name)
{
    std::lock_guard lock(m_mutex);
    if (find(id) != m_devices.end())
        return false;
    // New devices go to the end, so first() gives the one attached longest.
    m_devices.push_back({id, QJsonObject{{QStringLiteral("id"), id},
                                         {QStringLiteral("name"), name},
                                         {QStringLiteral("ringer"), false},
                                         {QStringLiteral("hook"), false},
                                         {QStringLiteral("mute"), false},
                                         {QStringLiteral("online"), false}}});
    return true;
}

bool kitDevices::detach(int id)
{
    std::lock_guard lock(m_mutex);
    const auto it = find(id);
    if (it == m_devices.end())
        return false;
    m_devices.erase(it);
    return true;
}

bool kitDevices::contains(int id) const
{
    std::lock_guard lock(m_mutex);
    return find(id) != m_devices.end();
}

std::optional<int> kitDevices::first() const
{
    std::lock_guard lock(m_mutex);
    if (m_devices.empty())
        return std::nullopt;
    return m_devices.front().id;
}

QString kitDevices::name(int id) const
{
    // Takes no lock itself: value() does, and m_mutex cannot be locked twice by one thread.
    return value(id, QStringLiteral("name")).toString();
}

bool kitDevices::set(int id, const QString& flag, const QJsonValue& value)
{
    std::lock_guard lock(m_mutex);
    const auto it = find(id);
    if (it == m_devices.end())
        return false;
    // Replaces the flag's value or adds a flag the device did not have yet.
    it->flags.insert(flag, value);
    return true;
}

QJsonValue kitDevices::value(int id, const QString& flag) const
{
    std::lock_guard lock(m_mutex);
    const auto it = find(id);
    // An unknown device gives a null value, an unknown flag on a known device an undefined one.
    return it == m_devices.end() ? QJsonValue() : it->flags.value(flag);
}

QJsonArray kitDevices::state() const
{
    std::lock_guard lock(m_mutex);
    QJsonArray devices;
    for (const device& entry : m_devices)
        devices.append(entry.flags);
    return devices;
}

void kitDevices::recordText(const QString& call)
{
    std::lock_guard lock(m_mutex);
    // When 10000 calls are kept, the oldest makes room for the new one.
    if (m_calls.size() >= keptCalls)
        m_calls.removeFirst();
    m_calls.append(call);
}

QStringList kitDevices::calls(bool clear)
{
    std::lock_guard lock(m_mutex);
    // Copying and clearing under one lock means no call recorded in between is lost.
    QStringList calls = m_calls;
    if (clear)
        m_calls.clear();
    return calls;
}

// The caller must hold m_mutex, and keep holding it while it uses the iterator.
std::vector<kitDevices::device>::iterator kitDevices::find(int id)
{
    return std::find_if(m_devices.begin(), m_devices.end(), [id](const device& entry) { return entry.id == id; });
}

std::vector<kitDevices::device>::const_iterator kitDevices::find(int id) const
{
    return std::find_if(m_devices.begin(), m_devices.end(), [id](const device& entry) { return entry.id == id; });
}

} // namespace zuv
