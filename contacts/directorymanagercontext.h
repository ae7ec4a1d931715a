#pragma once

#include <QString>

namespace zuv {

// What the directory manager changes or asks for beyond the directory's
// items: the own user once a load found it, the unread counters that each
// load fetches anew, and a dial from an idle contact's notice. The
// directory feature implements it, with the counters and the dial of its
// neighbours.
class directoryManagerContext
{
public:
    virtual ~directoryManagerContext() = default;

    // The own user becomes the directory entry with that list id; false
    // when there is none.
    virtual bool setOwnUserById(const QString& listId) const = 0;
    virtual void fetchUnreadCounts() const = 0;
    // Dials the number on the selected phone device.
    virtual void call(const QString& number) const = 0;
};

} // namespace zuv
