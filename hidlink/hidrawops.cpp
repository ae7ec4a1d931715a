/*
 * Keeps the table of system calls that the hidraw transport goes through, so that a simulated
 * headset can replace the machine without changes above it. The table is chosen at the first
 * hidraw_current_ops call and held in one atomic pointer, which hidraw_set_ops can replace later.
 * The machine's own entries return -1 with errno on failure, and hidraw_log_error turns such an
 * errno into a log line.
 */
#include "hidrawops.h"
#include "hidrawsimulator.h"
#include "transportlog.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int systemOpen(const char* path, int flags)
{
    return ::open(path, flags);
}

int systemIoctl(int fd, unsigned long request, void* argument)
{
    return ::ioctl(fd, request, argument);
}

int systemListDirectory(const char* path, hidraw_entry_callback entry, void* context)
{
    DIR* folder = opendir(path);
    if (!folder)
        return -1;
    while (const dirent* item = readdir(folder)) {
        if (strcmp(item->d_name, ".") != 0 && strcmp(item->d_name, "..") != 0)
            entry(item->d_name, context);
    }
    closedir(folder);
    return 0;
}

ssize_t systemReadFile(const char* path, char* buffer, size_t size)
{
    if (!buffer || size == 0) {
        errno = EINVAL;
        return -1;
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t used = 0;
    // One byte is held back for the terminator, so a longer file is cut at size - 1 bytes; with
    // size 1 nothing is read and the result is 0.
    while (used < size - 1) {
        const ssize_t got = ::read(fd, buffer + used, size - 1 - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0) {
                // close may change errno, so the read's error is saved across it.
                const int error = errno;
                ::close(fd);
                errno = error;
                return -1;
            }
            break;
        }
        used += size_t(got);
    }
    ::close(fd);
    buffer[used] = '\0';
    return ssize_t(used);
}

const hidraw_ops systemOps{systemOpen, ::close, ::read, ::write, ::poll, systemIoctl, systemListDirectory,
                           systemReadFile};

// The machine's calls, or the simulator's when the environment names one.
const hidraw_ops* defaultOps()
{
    const hidraw_ops* simulated = hidraw_simulator_ops();
    return simulated ? simulated : &systemOps;
}

// Null until first used: the environment is read then, not at load.
std::atomic<const hidraw_ops*> currentOps{nullptr};

} // namespace

const hidraw_ops* hidraw_current_ops(void)
{
    const hidraw_ops* ops = currentOps.load();
    if (ops)
        return ops;
    const hidraw_ops* chosen = defaultOps();
    // If another thread stored a table first, the failed exchange loads that one into ops, so both
    // threads use the same calls.
    return currentOps.compare_exchange_strong(ops, chosen) ? chosen : ops;
}

const hidraw_ops* hidraw_system_ops(void)
{
    return &systemOps;
}

void hidraw_set_ops(const hidraw_ops* ops)
{
    currentOps.store(ops ? ops : defaultOps());
}

void hidraw_log_error(int level, const char* message, const char* path, int error)
{
    char text[256];
    transport_log(level, "%s, for %s -> errno(%d): %s", message, path ? path : "(null)", error,
                  strerror_r(error, text, sizeof text));
}
