#pragma once

#include <QtGlobal>

namespace zuv {

// Time stamps of the way from the program's start to the main window's first
// frame, in the log, when the environment variable ZUV_STARTUP_TRACE is 1.
// Each mark writes the milliseconds since the program was loaded (its static
// initialisation, after the dynamic linker), since the mark before, and the
// monotonic clock, which an outside timer can line up with its own, and the
// processor time of the process and of the GUI thread so far; switched off, a
// mark only tests a flag.
class startupTrace
{
public:
    static bool enabled();
    // Safe from any thread (the first frame is reported on the render thread).
    static void mark(const char* name);
};

} // namespace zuv
