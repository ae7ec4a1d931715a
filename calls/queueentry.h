#pragma once

#include "base/listitem.h"

#include <QString>

namespace zuv {

// What the calls layer reads of a queue of the contact centre, a layer above
// it, which implements it.
class queueEntry : public zuv::listItem
{
    Q_OBJECT

public:
    // The waiting time, in seconds, that the queue's service level aims at.
    virtual int serviceLevelTime() const = 0;
    // The queue's dial number.
    virtual QString number() const = 0;
};

} // namespace zuv
