#pragma once

#include "base/listitem.h"

#include <QString>

namespace zuv {

// What the model hub reads of a presence profile of the directory: whose it
// is. The directory's profile item implements it.
class profileEntry : public zuv::listItem
{
    Q_OBJECT

public:
    // The platform id of the user the profile belongs to.
    virtual QString userId() const = 0;
};

} // namespace zuv
