// Manual-reset events on eventfd: set stays set until reset, and any number
// of them can be waited for with poll() beside a device's file.
#include "platform.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

struct os_platform_event {
    int fd;
};

namespace {

int64_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Milliseconds left until the deadline, as poll() takes them (-1: no limit).
int remainingMs(uint32_t timeoutMs, int64_t deadline)
{
    if (timeoutMs == OS_PLATFORM_WAIT_FOREVER)
        return -1;
    const int64_t left = deadline - nowMs();
    return left <= 0 ? 0 : int(left);
}

} // namespace

os_platform_event* os_platform_create_event(void)
{
    auto* created = static_cast<os_platform_event*>(calloc(1, sizeof(os_platform_event)));
    if (!created)
        return nullptr;
    created->fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (created->fd < 0) {
        free(created);
        return nullptr;
    }
    return created;
}

void os_platform_destroy_event(os_platform_event* event)
{
    if (!event)
        return;
    close(event->fd);
    free(event);
}

int os_platform_set_event(os_platform_event* event)
{
    const uint64_t one = 1;
    if (!event)
        return -2;
    // A full counter (EAGAIN) is still a set event.
    if (write(event->fd, &one, sizeof one) != ssize_t(sizeof one) && errno != EAGAIN)
        return -2;
    return 0;
}

int os_platform_reset_event(os_platform_event* event)
{
    uint64_t value = 0;
    if (!event)
        return -2;
    if (read(event->fd, &value, sizeof value) < 0 && errno != EAGAIN)
        return -2;
    return 0;
}

int os_platform_event_fd(const os_platform_event* event)
{
    return event ? event->fd : -1;
}

int os_platform_wait_events(os_platform_event* const* events, uint32_t count, uint8_t wait_all, uint32_t timeout_ms)
{
    if (!events || count == 0)
        return -2;
    std::vector<pollfd> fds(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!events[i])
            return -2;
        fds[i] = pollfd{events[i]->fd, POLLIN, 0};
    }
    const int64_t deadline = nowMs() + (timeout_ms == OS_PLATFORM_WAIT_FOREVER ? 0 : timeout_ms);
    uint32_t pending = count;
    for (;;) {
        const int ready = poll(fds.data(), fds.size(), remainingMs(timeout_ms, deadline));
        if (ready < 0 && errno != EINTR)
            return -2;
        for (uint32_t i = 0; ready > 0 && i < count; ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            if (!wait_all)
                return int(i);
            // Waited for once: a manual-reset event stays set, so it is not polled again.
            fds[i].fd = -1;
            --pending;
        }
        if (wait_all && pending == 0)
            return 0;
        if (ready == 0 && remainingMs(timeout_ms, deadline) == 0)
            return -1;
    }
}
