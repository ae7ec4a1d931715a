/*
 * Drives the lamps through hidapi, which is loaded at run time on first use. openLamps fills
 * m_lamps with one owning handle per lamp opened, and the later calls address a lamp by its place
 * in that vector. Switching off and colouring both build a report and pass it to write, which
 * drops a lamp's handle once a write to it fails.
 */
#include "platform/hidapibusylight.h"

#include "platform/blynclightreport.h"
#include "platform/platformlog.h"

#include <QLibrary>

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

// hidapi's functions, from its hidraw library loaded when lamps are first
// looked for: a start that never looks for one loads neither it nor udev.
// Loaded once and kept for the process's life.
struct hidapiLibrary
{
    // The types come from hidapi's header through decltype, which uses no function, so the program
    // needs no link to the library.
    decltype(&hid_init) init = nullptr;
    decltype(&hid_error) error = nullptr;
    decltype(&hid_enumerate) enumerate = nullptr;
    decltype(&hid_free_enumeration) freeEnumeration = nullptr;
    decltype(&hid_open_path) openPath = nullptr;
    decltype(&hid_write) write = nullptr;
    decltype(&hid_close) close = nullptr;
    // Empty when every function is there, else what the loader said.
    QString failure;

    bool complete() const
    {
        return init && error && enumerate && freeEnumeration && openPath && write && close;
    }
};

template<typename Function>
void resolve(QLibrary& library, const char* name, Function& function)
{
    // A missing function leaves a null pointer, which complete() then finds.
    function = reinterpret_cast<Function>(library.resolve(name));
}

const hidapiLibrary& hidapi()
{
    // Runs on the first call only, and a failure is kept too: later calls report it again without
    // another try at loading.
    static const hidapiLibrary loaded = [] {
        hidapiLibrary entries;
        // The 0 is the library's major version, so libhidapi-hidraw.so.0 is loaded. QLibrary does
        // not unload when it is destroyed, so the pointers outlive this local object.
        QLibrary library(QStringLiteral("hidapi-hidraw"), 0);
        resolve(library, "hid_init", entries.init);
        resolve(library, "hid_error", entries.error);
        resolve(library, "hid_enumerate", entries.enumerate);
        resolve(library, "hid_free_enumeration", entries.freeEnumeration);
        resolve(library, "hid_open_path", entries.openPath);
        resolve(library, "hid_write", entries.write);
        resolve(library, "hid_close", entries.close);
        if (!entries.complete())
            entries.failure = library.errorString();
        return entries;
    }();
    return loaded;
}

QString hidError(hid_device* device)
{
    // A null device asks for hidapi's last general error, as needed when opening failed and there
    // is no handle. The text belongs to hidapi and is copied.
    const wchar_t* text = hidapi().error(device);
    return text ? QString::fromWCharArray(text) : QString();
}

} // namespace

void hidapiBusylight::closer::operator()(hid_device_* device) const
{
    // unique_ptr calls this for non-null handles only, and those come from openPath, so the
    // library is loaded by then.
    hidapi().close(device);
}

hidapiBusylight::hidapiBusylight(QObject* parent)
    : busylightBackend(parent)
{
}

hidapiBusylight::~hidapiBusylight() = default;

int hidapiBusylight::openLamps()
{
    // Old handles go first, so that indexes start again at 0 and no lamp is held twice.
    closeLamps();
    if (const QString failure = hidapi().failure; !failure.isEmpty()) {
        platformLog::warning(this, QStringLiteral("busy light: HID access unavailable"), failure);
        return 0;
    }
    if (hidapi().init() != 0) {
        platformLog::warning(this, QStringLiteral("busy light: HID access unavailable"), hidError(nullptr));
        return 0;
    }
    // Indexes follow the table: the lamps of its first model come first, and within a model they
    // keep hidapi's order.
    for (const lampModel& model : lampModels)
        openModel(model.vendorId, model.productId);
    return static_cast<int>(m_lamps.size());
}

void hidapiBusylight::openModel(unsigned short vendorId, unsigned short productId)
{
    // A linked list, null when no such lamp is attached; the loop then does nothing.
    hid_device_info* const found = hidapi().enumerate(vendorId, productId);
    for (const hid_device_info* info = found; info; info = info->next) {
        lampHandle lamp(hidapi().openPath(info->path));
        if (lamp)
            m_lamps.push_back(std::move(lamp));
        else
            platformLog::warning(this, QStringLiteral("busy light: lamp cannot be opened"),
                                 QString::fromLocal8Bit(info->path) + QStringLiteral(" ") + hidError(nullptr));
    }
    // Freed only after the loop, since the paths used for opening and for the warning belong to
    // the list.
    hidapi().freeEnumeration(found);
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
    // Besides a bad index, this passes over a lamp whose handle was dropped after a failure.
    if (lamp < 0 || static_cast<size_t>(lamp) >= m_lamps.size() || !m_lamps[lamp])
        return;
    lampHandle& handle = m_lamps[lamp];
    const int written = hidapi().write(handle.get(), reinterpret_cast<const unsigned char*>(report.constData()),
                                  static_cast<size_t>(report.size()));
    // The error text is fetched while the handle is still open. Resetting it closes the lamp but
    // keeps its place: if lamp 1 of three fails, lamp 2 is still lamp 2.
    if (written < 0) {
        platformLog::warning(this, QStringLiteral("busy light: lamp stopped taking reports"), hidError(handle.get()));
        handle.reset();
    }
}

} // namespace zuv
