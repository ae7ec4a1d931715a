/*
 * Marks the descriptors from 3 upwards close-on-exec, in one kernel call where possible and
 * otherwise one by one from the /proc listing.
 */
#include "platform/inheriteddescriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace zuv::inheritedDescriptors {

namespace {

constexpr int firstAfterStandard = 3;

bool markOne(int descriptor)
{
    // Reads the flags first so that setting the new one keeps the others.
    const int flags = ::fcntl(descriptor, F_GETFD);
    return flags >= 0 && ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC) == 0;
}

// Kernels before 5.11 know no CLOSE_RANGE_CLOEXEC: each open descriptor in turn.
bool markListed()
{
    DIR* listing = ::opendir("/proc/self/fd");
    if (!listing)
        return false;
    // The listing's own descriptor is skipped, as it is closed below.
    const int own = ::dirfd(listing);
    bool all = true;
    while (const dirent* entry = ::readdir(listing)) {
        char* end = nullptr;
        const long descriptor = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || descriptor < firstAfterStandard || descriptor == own)
            continue;
        // markOne stands first so that it still runs after an earlier failure.
        all = markOne(int(descriptor)) && all;
    }
    ::closedir(listing);
    return all;
}

} // namespace

bool closeAllOnExec()
{
    if (::close_range(firstAfterStandard, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return true;
    return markListed();
}

} // namespace zuv::inheritedDescriptors
