// The call-control exports: all of them work on the one API context.
#include "callcontrol.h"
#include "devicemanager.h"
#include "hidlink.h"

#include <mutex>

namespace {

// Only errors are logged once the host starts using call control.
void enterCallControl()
{
    static std::once_flag once;
    std::call_once(once, [] { platform_set_log_threshold(OS_LOG_ERROR); });
}

} // namespace

uint8_t register_event_handler(headset_event_handler handler)
{
    enterCallControl();
    app_context* context = get_app_context(APP_CONTEXT_API);
    if (!context)
        return 0;
    app_context_set_handler(context, handler);
    return 1;
}

uint8_t connect_headset(const char* serial)
{
    enterCallControl();
    return headset_connect(get_app_context(APP_CONTEXT_API), serial, 0);
}

uint8_t connect_bt_headset(const char* address)
{
    enterCallControl();
    return headset_connect(get_app_context(APP_CONTEXT_API), address, 1);
}

// The context stays, reset, with its handler.
uint8_t disconnect_headset(void)
{
    enterCallControl();
    app_context* context = find_app_context(APP_CONTEXT_API);
    if (!headset_disconnect(context))
        return 0;
    release_app_context(context);
    return 1;
}

uint8_t set_call_state(int32_t state)
{
    enterCallControl();
    return core_set_call_state(APP_CONTEXT_API, state);
}

uint8_t set_mute_state(uint8_t muted)
{
    enterCallControl();
    return core_set_mute_state(APP_CONTEXT_API, muted);
}
