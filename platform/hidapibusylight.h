#pragma once

#include "platform/busylightbackend.h"

#include <memory>
#include <vector>

struct hid_device_;

namespace zuv {

// The Blynclight lamps attached to the machine, driven through hidapi's
// hidraw back end. A lamp that cannot be opened (no access to its hidraw
// node) or stops taking reports (unplugged) is reported once and left out
// until the lamps are opened again.
class hidapiBusylight : public busylightBackend
{
    Q_OBJECT

public:
    explicit hidapiBusylight(QObject* parent = nullptr);
    ~hidapiBusylight() override;

    int openLamps() override;
    void closeLamps() override;
    void switchOff(int lamp) override;
    void setColour(int lamp, const QColor& colour, bool flashing) override;

private:
    struct closer
    {
        void operator()(hid_device_* device) const;
    };
    using lampHandle = std::unique_ptr<hid_device_, closer>;

    void openModel(unsigned short vendorId, unsigned short productId);
    void write(int lamp, const QByteArray& report);

    // A null entry is a lamp that failed; indexes stay as they were found.
    std::vector<lampHandle> m_lamps;
};

} // namespace zuv
