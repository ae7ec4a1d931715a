#pragma once

namespace zuv {

// What the headset should show for one of the main program's calls.
struct callRecord
{
    int callId = -1;
    bool offHook = false;
    bool ringer = false;
    bool mute = false;
    bool outgoing = false;
};

} // namespace zuv
