#pragma once

#include "base/contactstatus.h"
#include "base/listitem.h"

namespace zuv {

// What the softphone reads of a directory entry, a layer above it, which
// implements it: its presence, which the busy light follows for the own user.
class presenceEntry : public zuv::listItem
{
    Q_OBJECT

public:
    virtual ContactStatus::Enum status() const = 0;
};

} // namespace zuv
