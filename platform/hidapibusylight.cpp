#include "platform/hidapibusylight.h"

#include "platform/blynclightreport.h"
#include "platform/platformlog.h"

#include <hidapi.h>

#include <array>

namespace zuv {

namespace {

struct lampModel
{
    unsigned short vendorId;
    unsigned short productId;
};

// The Blynclight family: Embrava's own ids, the earlier ids of the first
// lamps, and the same lamp sold as Plantronics' status indicator.
constexpr std::array<lampModel, 6> lampModels{{
    {0x2c0d, 0x0001},
    {0x2c0d, 0x000a},
    {0x2c0d, 0x000c},
    {0x0e53, 0x2516},
    {0x0e53, 0x2517},
    {0x047f, 0xd005},
}};

QString hidError(hid_device* device)
{
    const wchar_t* text = hid_error(device);
    return text ? QString::fromWCharArray(text) : QString();
}

} // namespace

void hidapiBusylight::closer::operator()(hid_device_* device) const
{
    hid_close(device);
}

hidapiBusylight::hidapiBusylight(QObject* parent)
    : busylightBackend(parent)
{
}

hidapiBusylight::~hidapiBusylight() = default;

int hidapiBusylight::openLamps()
{
    closeLamps();
    if (hid_init() != 0) {
        platformLog::warning(this, QStringLiteral("busy light: HID access unavailable"), hidError(nullptr));
        return 0;
    }
    for (const lampModel& model : lampModels)
        openModel(model.vendorId, model.productId);
    return static_cast<int>(m_lamps.size());
}

void hidapiBusylight::openModel(unsigned short vendorId, unsigned short productId)
{
    hid_device_info* const found = hid_enumerate(vendorId, productId);
    for (const hid_device_info* info = found; info; info = info->next) {
        lampHandle lamp(hid_open_path(info->path));
        if (lamp)
            m_lamps.push_back(std::move(lamp));
        else
            platformLog::warning(this, QStringLiteral("busy light: lamp cannot be opened"),
                                 QString::fromLocal8Bit(info->path) + QStringLiteral(" ") + hidError(nullptr));
    }
    hid_free_enumeration(found);
}

void hidapiBusylight::closeLamps()
{
    m_lamps.clear();
}

void hidapiBusylight::switchOff(int lamp)
{
    write(lamp, blynclightReport::off());
}

void hidapiBusylight::setColour(int lamp, const QColor& colour, bool flashing)
{
    write(lamp, blynclightReport::lit(colour, flashing));
}

void hidapiBusylight::write(int lamp, const QByteArray& report)
{
    if (lamp < 0 || static_cast<size_t>(lamp) >= m_lamps.size() || !m_lamps[lamp])
        return;
    lampHandle& handle = m_lamps[lamp];
    const int written = hid_write(handle.get(), reinterpret_cast<const unsigned char*>(report.constData()),
                                  static_cast<size_t>(report.size()));
    if (written < 0) {
        platformLog::warning(this, QStringLiteral("busy light: lamp stopped taking reports"), hidError(handle.get()));
        handle.reset();
    }
}

} // namespace zuv
