/*
 * A recursive mutex with a per-thread depth count; what is deferred under it gathers in a
 * per-thread list, which the outermost destructor empties and runs after unlocking.
 */
#include "corelock.h"
#include "devicemanager.h"

#include <mutex>
#include <vector>

namespace {

struct deferredAction {
    headset_event_handler handler;
    int event;
    // 0: an event; otherwise the device to remove
    uint32_t removal;
};

std::recursive_mutex coreMutex;
thread_local int depth = 0;
thread_local std::vector<deferredAction> pending;

} // namespace

coreLock::coreLock()
{
    coreMutex.lock();
    ++depth;
}

coreLock::~coreLock()
{
    std::vector<deferredAction> actions;
    // Swapped out first, so a handler that takes the lock again works on a fresh list and these
    // actions run once.
    if (--depth == 0)
        actions.swap(pending);
    coreMutex.unlock();
    for (const deferredAction& action : actions) {
        if (action.removal)
            platform_disconnect(action.removal);
        else
            action.handler(action.event);
    }
}

void coreLock::deferEvent(headset_event_handler handler, int event)
{
    if (handler)
        pending.push_back({handler, event, 0});
}

void coreLock::deferRemoval(uint32_t deviceHandle)
{
    pending.push_back({nullptr, 0, deviceHandle});
}
