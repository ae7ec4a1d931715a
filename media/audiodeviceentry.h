#pragma once

#include "base/listitem.h"

#include <QString>

namespace zuv {

// What the media items read of an audio device of the softphone's device
// lists, a layer above, which implements it: the name the user chose it by.
class audioDeviceEntry : public zuv::listItem
{
    Q_OBJECT

public:
    virtual QString name() const = 0;
};

} // namespace zuv
