/*
 * Lists the Poly headsets through hidlink and keeps the serial number of the one followed. Each
 * change reported by hidrawWatch leads to a fresh enumeration, and comparing it with that serial
 * decides whether a detach, an attach or both are signalled.
 */
#include "hid.h"

#include "hidlink/hidlink.h"

namespace zuv {

namespace {

constexpr uint16_t polyVendorId = 0x047F;
constexpr uint16_t telephonyPage = 0x0B;
constexpr uint16_t consumerPage = 0x0C;

bool hasCallControl(const hid_device* device)
{
    for (const hid_collection* collection = device->collections; collection; collection = collection->next) {
        if (collection->usage_page == telephonyPage || collection->usage_page == consumerPage)
            return true;
    }
    return false;
}

} // namespace

hid::hid(QObject* parent)
    : QObject(parent)
{
    const QStringList present = enumerateHeadsets();
    if (!present.isEmpty())
        m_currentSerial = present.constFirst();
    connect(&m_watch, &hidrawWatch::changed, this, &hid::onDevicesChanged);
    // Catches a change that fell between the enumeration above and the connect.
    onDevicesChanged();
}

QStringList hid::enumerateHeadsets()
{
    static const uint16_t pages[] = {telephonyPage, consumerPage};
    hid_device* list = get_device_list(polyVendorId, 0, nullptr, pages, 2, nullptr, 0);
    QStringList serials;
    for (const hid_device* device = list; device; device = device->next) {
        const QString serial = QString::fromWCharArray(device->serial);
        // A headset can be listed more than once, so its serial is taken only the first time;
        // without a serial it could not be told apart.
        if (device->vendor_id == polyVendorId && hasCallControl(device) && !serial.isEmpty()
            && !serials.contains(serial))
            serials.append(serial);
    }
    free_hid_device_list(list);
    return serials;
}

void hid::onDevicesChanged()
{
    const QStringList present = enumerateHeadsets();
    // Other headsets coming or going change nothing while the followed one is present.
    if (!m_currentSerial.isEmpty() && present.contains(m_currentSerial))
        return;
    // The serial is emptied before the signal goes out. With A followed and B also present,
    // unplugging A gives deviceDetached(A), then deviceAttached(B).
    if (!m_currentSerial.isEmpty())
        Q_EMIT deviceDetached(std::exchange(m_currentSerial, QString()));
    if (!present.isEmpty()) {
        m_currentSerial = present.constFirst();
        Q_EMIT deviceAttached(m_currentSerial);
    }
}

} // namespace zuv
