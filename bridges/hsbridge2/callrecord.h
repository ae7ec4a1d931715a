#pragma once

namespace zuv {

// One call the program announced, with what the headset should show for it.
struct callRecord
{
    int callId = -1;
    bool offHook = false;
    bool ringer = false;
    bool mute = false;
    bool outgoing = false;
};

} // namespace zuv
