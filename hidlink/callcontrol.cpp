/*
 * Turns headset reports into call events, and call and mute states into headset outputs. A connect
 * attaches a device to an application context; the connection event then picks how the headset is
 * driven (exclusive, replicant or telephony), and later reports are routed by device handle and,
 * for call-control data, by app id. Contexts form one list, and several may share one device in
 * replicant mode. Entry points and platform callbacks take coreLock before they touch the list,
 * and it is taken again in nested calls. Events and handle removals are passed to coreLock to be
 * carried out later.
 */
#include "callcontrol.h"
#include "corelock.h"
#include "devicemanager.h"
#include "platform.h"
#include "texthelpers.h"
#include "usagetables.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t maxSerialLength = 200;
constexpr size_t maxAddressLength = 17;
// With the delay below, a headset that stays in transition is asked again for about five seconds:
// 25 times 200 ms.
constexpr uint8_t maxMuteRetries = 25;
constexpr uint32_t muteRetryDelayMs = 200;
constexpr uint32_t hookDelayMs = 2;
constexpr int reRequestSpreadMs = 5000;

// Bits of app_context::output_bits. An active call with another one ringing is 1 | 2 = 3, and 11
// when it is also muted.
enum outputBit : uint8_t { OUTPUT_RING = 1, OUTPUT_OFF_HOOK = 2, OUTPUT_HOLD = 4, OUTPUT_MUTE = 8 };

// The second byte of a call-control report, between the app id and the value. The codes up to 4
// manage the id and the connection; those from 10 on carry buttons and outputs.
enum opcode : uint8_t {
    OPCODE_ASSIGN = 0,
    OPCODE_REREGISTER = 1,
    OPCODE_STATUS = 2,
    OPCODE_PING = 3,
    OPCODE_RELEASE = 4,
    OPCODE_HOOK = 10,
    OPCODE_MUTE = 11,
    OPCODE_FLASH = 12,
    OPCODE_REDIAL = 13,
    OPCODE_REJECT = 14,
    OPCODE_RING = 15,
    OPCODE_HOLD = 16
};

// Values of OPCODE_STATUS. The first two answer a context that is waiting for an app id;
// STATUS_DROP ends the connection of one that is not.
enum statusValue : uint8_t { STATUS_TELEPHONY = 1, STATUS_EXCLUSIVE = 2, STATUS_DROP = 3 };

// The values 0 and 2 are settled states. 1 and 3 mean the headset is still changing over, so
// muteFeatureRule asks again.
enum muteFeatureValue : uint8_t {
    MUTE_FEATURE_UNMUTED = 0,
    MUTE_FEATURE_UNMUTING = 1,
    MUTE_FEATURE_MUTED = 2,
    MUTE_FEATURE_MUTING = 3
};

} // namespace

// One headset, owned jointly by the contexts that point to it. It is freed when the last of them
// disconnects or when the headset is lost.
struct device_context {
    // Set when exclusive use is lost during a call, so that the telephony buttons keep working in
    // replicant mode until the hook output goes off.
    uint8_t keep_telephony_input;
    // Once set it stays set for the life of this struct.
    uint8_t legacy_button_seen;
    uint8_t mute_retry_count;
    uint16_t connection_flags;
    uint32_t connection_state;
    uint32_t device_handle;
    uint32_t mode;
    // An own copy of the id given to connect; other contexts are matched against it when they want
    // to share the headset.
    char* serial;
    uint8_t use_ble;
};

// One application's view of a headset. device is null while it has none.
struct app_context {
    // Set while an id request is open. It also makes this context the receiver of reports that
    // carry app id 0.
    uint8_t waiting_for_app_id;
    // The mute state last told to or set by the application. The mute bit in output_bits follows
    // the headset and can differ from it for a while.
    uint8_t muted;
    uint8_t app_id;
    uint32_t application_id;
    uint32_t call_state;
    // The outputs as last brought to the headset; updateOutputs compares against them to send just
    // what changed.
    uint8_t output_bits;
    headset_event_handler handler;
    device_context* device;
    app_context* next;
};

namespace {

// Guarded by coreLock.
app_context* contexts = nullptr;

// Takes the handler along now, so the event does not need the context to exist when it is
// delivered.
void fireEvent(const app_context* context, int event)
{
    coreLock::deferEvent(context->handler, event);
}

void freeDevice(device_context* device)
{
    free(device->serial);
    free(device);
}

bool holdsHandle(const app_context* context, uint32_t handle)
{
    return context->device && context->device->device_handle == handle;
}

// Needs a context that holds a device: with null it would match any other context that has none.
bool sharedByOthers(const app_context* context)
{
    for (const app_context* other = contexts; other; other = other->next) {
        if (other != context && other->device == context->device)
            return true;
    }
    return false;
}

// Relies on the order of the states: outgoing, active, active and incoming, and active and held
// pass, while incoming and held lie outside the range.
bool isActive(uint32_t state)
{
    return state >= STATE_OUTGOING && state <= STATE_ACTIVE_AND_HELD;
}

// Both parts are needed: a drop status or a release from the headset clears the mode but leaves
// connection_state as it was.
bool isConnected(const device_context* device)
{
    return device->connection_state == CONNECTION_CONNECTED && device->mode != MODE_NONE;
}

void sendValue(const app_context* context, uint32_t usage, uint8_t value, uint32_t delayMs = 0)
{
    platform_send_report(context->device->device_handle, usage, &value, 1, delayMs, nullptr, nullptr);
}

// Sends no data. The headset's answer comes back through handleInput under the same usage.
void requestFeature(const app_context* context, uint32_t usage, uint32_t delayMs = 0)
{
    platform_send_report(context->device->device_handle, usage, nullptr, 0, delayMs, nullptr, nullptr);
}

void sendCcData(const app_context* context, uint8_t code, uint8_t value)
{
    if (!context->device) {
        platform_log(OS_LOG_ERROR, "Failed to send usage: Invalid context");
        return;
    }
    const uint8_t report[3] = {context->app_id, code, value};
    platform_send_report(context->device->device_handle, USAGE_CC_DATA, report, sizeof report, 0, nullptr, nullptr);
}

// Settles a pending connect once. It moves the device out of the connecting state, so later calls
// for the same connect find another state and fire nothing. Without a device a failure can still
// be told, a success cannot.
void sendConnectionResult(app_context* context, bool ok)
{
    device_context* device = context->device;
    if (!device) {
        if (ok)
            platform_log(OS_LOG_ERROR, "Failed to send a successful connection result: Missing the device");
        else
            fireEvent(context, EVENT_CONNECT_FAILED);
        return;
    }
    if (device->connection_state != CONNECTION_CONNECTING)
        return;
    device->connection_state = ok ? CONNECTION_CONNECTED : CONNECTION_FAILED;
    fireEvent(context, ok ? EVENT_CONNECT_SUCCESS : EVENT_CONNECT_FAILED);
}

// The mode turns to replicant before the answer arrives; the connect itself is settled by the
// assign or status report.
void requestAppId(app_context* context)
{
    if (!context->device) {
        platform_log(OS_LOG_ERROR, "Failed to request app ID: Invalid context");
        return;
    }
    context->device->mode = MODE_REPLICANT;
    context->waiting_for_app_id = 1;
    sendCcData(context, OPCODE_ASSIGN, 0);
}

void releaseAppId(app_context* context)
{
    if (!context->device) {
        platform_log(OS_LOG_ERROR, "Failed to release the app ID: Invalid context");
    } else if (context->device->mode == MODE_REPLICANT && context->app_id != 0) {
        sendCcData(context, OPCODE_RELEASE, 0);
        context->waiting_for_app_id = 0;
    }
    // Cleared after the release report, because sendCcData puts this id into its first byte.
    context->app_id = 0;
}

// Runs on the platform thread just before a delayed request goes out. The
// context is named by its id and its device's handle: it may be gone by
// then, or hold another headset, whose state the request must not touch.
void markWaiting(void* argument)
{
    // The upper 32 bits hold the application id and the lower 32 the device handle, as packed in
    // reRequestAppId.
    const auto named = uint64_t(reinterpret_cast<uintptr_t>(argument));
    coreLock lock;
    app_context* context = find_app_context(uint32_t(named >> 32));
    if (!context || !holdsHandle(context, uint32_t(named))) {
        platform_log(OS_LOG_ERROR, "Failed to mark context as waiting for an app ID: Invalid context");
        return;
    }
    context->waiting_for_app_id = 1;
}

// Gives up the old id and asks for a new one after a random delay. Until the request goes out the
// context does not count as waiting, so an assign report in between is not taken for its answer.
void reRequestAppId(app_context* context)
{
    context->app_id = 0;
    context->waiting_for_app_id = 0;
    const uint8_t report[3] = {0, OPCODE_ASSIGN, 0};
    // Between 0 and 4999 ms, which spreads out contexts that are told to register again at the
    // same moment.
    const auto delayMs = uint32_t(os_platform_random() % reRequestSpreadMs);
    const uint32_t handle = context->device->device_handle;
    // Application id 5 and handle 7 give 0x0000000500000007. The value travels as a pointer, so a
    // pointer must have 64 bits to carry both halves.
    const uint64_t named = uint64_t(context->application_id) << 32 | handle;
    platform_send_report(handle, USAGE_CC_DATA, report, sizeof report, delayMs, markWaiting,
                         reinterpret_cast<void*>(uintptr_t(named)));
}

// Fires on a change alone, so repeated reports of the same state give one event.
void setMuted(app_context* context, bool muted)
{
    if (context->muted == muted)
        return;
    context->muted = muted;
    fireEvent(context, muted ? EVENT_MUTE : EVENT_UNMUTE);
}

// Records the bit and sends nothing to the headset.
void setMuteBit(app_context* context, bool muted)
{
    context->output_bits = uint8_t(muted ? context->output_bits | OUTPUT_MUTE : context->output_bits & ~OUTPUT_MUTE);
}

// Starts from the headset's mute bit, not from context->muted, and leaves the bit as it is. It
// changes once the application sets the mute state or the headset reports it.
void toggleMute(app_context* context)
{
    setMuted(context, !(context->output_bits & OUTPUT_MUTE));
}

// An absolute value is the state of the hook, a relative one a key press. In STATE_ACTIVE an
// absolute 0 ends the call and an absolute 1 does nothing; a relative 1 ends it and the relative 0
// of the key's release does nothing. With a call incoming, 1 answers in both cases.
void hookRule(app_context* context, uint8_t value, bool absolute)
{
    const bool incoming = context->call_state == STATE_INCOMING;
    if (value == 1) {
        if (incoming)
            fireEvent(context, EVENT_ANSWER);
        else if (!absolute && isActive(context->call_state))
            fireEvent(context, EVENT_TERMINATE);
    } else if (value == 0 && absolute && isActive(context->call_state)) {
        fireEvent(context, EVENT_TERMINATE);
    }
}

// Takes over a settled state and resets the retry count. For a state in transition it tells the
// application the coming state at once and asks the headset again later.
void muteFeatureRule(app_context* context, uint8_t value)
{
    device_context* device = context->device;
    if (value == MUTE_FEATURE_UNMUTED || value == MUTE_FEATURE_MUTED) {
        const bool muted = value == MUTE_FEATURE_MUTED;
        setMuteBit(context, muted);
        device->mute_retry_count = 0;
        setMuted(context, muted);
        return;
    }
    // Without this limit a headset stuck in transition would be asked for ever. The count starts
    // anew with a settled value or a mute-changed input.
    if (device->mute_retry_count >= maxMuteRetries) {
        platform_log(OS_LOG_ERROR, "USAGE_HID2_MUTE_FEATURE_REPORT failed to set mute after 25 attempts.");
        return;
    }
    ++device->mute_retry_count;
    requestFeature(context, USAGE_HID2_MUTE_FEATURE_REPORT, muteRetryDelayMs);
    if (value == MUTE_FEATURE_UNMUTING)
        setMuted(context, false);
    else if (value == MUTE_FEATURE_MUTING)
        setMuted(context, true);
}

// A legacy button on a headset that has the legacy page: from then on the
// standard hook and flash are that headset's echoes of it.
void noteLegacyButton(device_context* device)
{
    if (device->connection_flags & CONNECTION_LEGACY)
        device->legacy_button_seen = 1;
}

// absolute says whether value is a state or a key press, which decides how hook and mute are read.
// The caller has already checked that the button fits the device's mode.
void handleButton(app_context* context, uint32_t usage, uint8_t value, bool absolute)
{
    device_context* device = context->device;
    if (!device) {
        platform_log(OS_LOG_ERROR, "Unable to send event from usage: device not found.");
        return;
    }
    switch (usage) {
    case USAGE_HID_LEGACY_TALK_BTN:
        noteLegacyButton(device);
        hookRule(context, value, absolute);
        break;
    case USAGE_TEL_HOOK:
        if (!device->legacy_button_seen)
            hookRule(context, value, absolute);
        break;
    case USAGE_HID2_TALK_BTN:
        hookRule(context, value, absolute);
        break;
    case USAGE_TEL_MUTE:
        // In exclusive mode the mute feature report is what decides about mute.
        if (device->mode == MODE_EXCLUSIVE)
            break;
        // An absolute value is taken as the new state, and values above 1 are ignored; a relative
        // 1 toggles, and the release is ignored.
        if (absolute && value <= 1)
            setMuted(context, value == 1);
        else if (!absolute && value == 1)
            toggleMute(context);
        break;
    case USAGE_HID2_MUTE_FEATURE_REPORT:
        if (absolute)
            muteFeatureRule(context, value);
        else if (value == 1)
            toggleMute(context);
        break;
    case USAGE_HID_LEGACY_FLASH:
        noteLegacyButton(device);
        if (value == 1)
            fireEvent(context, EVENT_FLASH);
        break;
    case USAGE_TEL_FLASH:
        if (!device->legacy_button_seen && value == 1)
            fireEvent(context, EVENT_FLASH);
        break;
    case USAGE_HID2_FLASH:
        if (value == 1)
            fireEvent(context, EVENT_FLASH);
        break;
    case USAGE_REDIAL:
        if (value == 1)
            fireEvent(context, EVENT_REDIAL);
        break;
    case USAGE_REJECT:
    case USAGE_HID2_REJECT:
        // A reject needs a call that is ringing, alone or beside an active one.
        if (value == 1 && (context->call_state == STATE_INCOMING || context->call_state == STATE_ACTIVE_AND_INCOMING))
            fireEvent(context, EVENT_REJECT);
        break;
    case USAGE_HOLD:
        // Hold is told whatever the call state is; values above 1 are dropped.
        if (value <= 1)
            fireEvent(context, value == 1 ? EVENT_HOLD : EVENT_RESUME);
        break;
    default:
        break;
    }
}

// Acts on the headset's answer about exclusive use. A grant completes a pending connect or takes
// over from telephony or replicant mode without an event. A refusal falls back to call-control
// data first and to plain telephony second.
void handleExclusiveState(app_context* context, bool granted)
{
    device_context* device = context->device;
    if (granted) {
        if (device->mode == MODE_NONE) {
            device->mode = MODE_EXCLUSIVE;
            requestFeature(context, USAGE_HID2_MUTE_FEATURE_REPORT);
            sendConnectionResult(context, true);
        } else if (device->mode == MODE_TELEPHONY || device->mode == MODE_REPLICANT) {
            // The id must go back before the mode changes, because releaseAppId sends its report
            // in replicant mode only.
            if (device->mode == MODE_REPLICANT)
                releaseAppId(context);
            device->mode = MODE_EXCLUSIVE;
        }
        return;
    }
    // In telephony or replicant mode there is no exclusive use to lose, so a refusal changes
    // nothing.
    if (device->mode != MODE_NONE && device->mode != MODE_EXCLUSIVE)
        return;
    if (device->connection_flags & CONNECTION_CC_DATA) {
        // The call is still off hook on the headset, so its telephony buttons must go on working
        // after the change of mode.
        if (device->mode == MODE_EXCLUSIVE && (context->output_bits & OUTPUT_OFF_HOOK))
            device->keep_telephony_input = 1;
        requestAppId(context);
    } else if (device->connection_flags & CONNECTION_TELEPHONY) {
        // Read before the mode is overwritten, since MODE_NONE is what marks a connect in progress
        // here.
        const bool connecting = device->mode == MODE_NONE;
        device->mode = MODE_TELEPHONY;
        if (connecting)
            sendConnectionResult(context, true);
    }
}

// App id 0 stands for a context that has none yet: the first one in the list that is waiting on
// this headset gets the report. Any other id must match exactly.
app_context* contextForAppId(uint32_t handle, uint8_t appId)
{
    for (app_context* context = contexts; context; context = context->next) {
        if (!holdsHandle(context, handle))
            continue;
        if (appId == 0 ? context->waiting_for_app_id != 0 : context->app_id == appId)
            return context;
    }
    return nullptr;
}

// While the context waits for an id, the status is the answer to its request; otherwise only a
// drop matters.
void handleStatus(app_context* context, uint8_t value)
{
    device_context* device = context->device;
    if (!context->waiting_for_app_id) {
        if (value == STATUS_DROP) {
            // The context keeps its device after a drop, but with the mode cleared isConnected
            // refuses further call and mute states.
            fireEvent(context, EVENT_DISCONNECT);
            device->mode = MODE_NONE;
        }
        return;
    }
    context->waiting_for_app_id = 0;
    if (value == STATUS_EXCLUSIVE) {
        device->mode = MODE_EXCLUSIVE;
        sendConnectionResult(context, true);
        device->mute_retry_count = 0;
        requestFeature(context, USAGE_HID2_MUTE_FEATURE_REPORT);
    } else if (value == STATUS_TELEPHONY && device->connection_state == CONNECTION_CONNECTING) {
        device->mode = MODE_TELEPHONY;
        sendConnectionResult(context, true);
    } else {
        // A drop while waiting ends here, as does a telephony status for a device that is no
        // longer connecting. The failure is told only if the connect is still pending.
        sendConnectionResult(context, false);
    }
}

// The buttons that the call-control data report carries, by opcode.
uint32_t buttonOfOpcode(uint8_t code)
{
    switch (code) {
    case OPCODE_HOOK:
        return USAGE_TEL_HOOK;
    case OPCODE_MUTE:
        return USAGE_TEL_MUTE;
    case OPCODE_FLASH:
        return USAGE_TEL_FLASH;
    case OPCODE_REDIAL:
        return USAGE_REDIAL;
    case OPCODE_REJECT:
        return USAGE_REJECT;
    case OPCODE_HOLD:
        return USAGE_HOLD;
    // OPCODE_RING ends here too: it is an output and has no button.
    default:
        return USAGE_INVALID;
    }
}

// Expects exactly three bytes, which handleInput has checked. Management opcodes are dealt with in
// the switch and return; what is left is tried as a button.
void handleCcData(uint32_t handle, const uint8_t* report)
{
    const uint8_t appId = report[0];
    const uint8_t code = report[1];
    const uint8_t value = report[2];
    app_context* context = contextForAppId(handle, appId);
    if (!context) {
        platform_log(OS_LOG_ERROR, "Failed to handle opcode %u for device %u: valid context not found", code, handle);
        return;
    }
    switch (code) {
    case OPCODE_ASSIGN:
        // An assign report that nobody waits for is ignored, so it cannot replace an id in use.
        if (context->waiting_for_app_id) {
            context->app_id = value;
            context->waiting_for_app_id = 0;
            sendConnectionResult(context, true);
        }
        return;
    case OPCODE_REREGISTER:
        reRequestAppId(context);
        return;
    case OPCODE_STATUS:
        handleStatus(context, value);
        return;
    case OPCODE_PING:
        sendCcData(context, OPCODE_PING, 0);
        return;
    case OPCODE_RELEASE:
        // The headset has taken the id back. No event is fired and the device stays attached, but
        // it no longer counts as connected.
        context->device->mode = MODE_NONE;
        context->app_id = 0;
        return;
    default:
        break;
    }
    const uint32_t button = buttonOfOpcode(code);
    if (button != USAGE_INVALID) {
        // Call-control values are states, not key presses, hence absolute.
        handleButton(context, button, value, true);
    } else if (context->waiting_for_app_id) {
        platform_log(OS_LOG_ERROR, "Received unrecognized opcode %u while waiting for app ID response, failing connection",
                     code);
        context->waiting_for_app_id = 0;
        sendConnectionResult(context, false);
    }
}

// Returns the first match, so on a shared headset one-byte input goes to the context that was
// created earliest among those holding it.
app_context* contextForInput(uint32_t handle)
{
    for (app_context* context = contexts; context; context = context->next) {
        if (holdsHandle(context, handle)
            && (context->device->connection_state == CONNECTION_CONNECTING
                || context->device->connection_state == CONNECTION_CONNECTED))
            return context;
    }
    return nullptr;
}

// Lets a button through only in the mode it belongs to, so a headset that reports one press on
// several usage pages is not counted twice.
void handleOneByteInput(uint32_t handle, uint32_t usage, uint8_t value, bool absolute)
{
    app_context* context = contextForInput(handle);
    if (!context) {
        platform_log(OS_LOG_ERROR, "Failed to notify callback of input: context not found for device %u", handle);
        return;
    }
    const device_context* device = context->device;
    const bool telephonyInput = device->mode == MODE_TELEPHONY || device->keep_telephony_input;
    switch (usage) {
    case USAGE_TEL_HOOK:
    case USAGE_TEL_MUTE:
    case USAGE_TEL_FLASH:
    case USAGE_REDIAL:
    case USAGE_REJECT:
    case USAGE_HID_LEGACY_TALK_BTN:
    case USAGE_HID_LEGACY_FLASH:
        // The value is reduced to 1 or 0 here, whereas the mute feature report below is passed on
        // whole because it has four values.
        if (telephonyInput)
            handleButton(context, usage, value == 1, absolute);
        break;
    // This input is a mere notice; the feature report requested here brings the actual state and
    // ends in handleExclusiveState.
    case USAGE_HID2_EXCLUSIVE:
        requestFeature(context, USAGE_HID2_EXCLUSIVE_FEATURE_REPORT);
        break;
    case USAGE_HID2_TALK_BTN:
    case USAGE_HID2_FLASH:
    case USAGE_HID2_REJECT:
        if (device->mode == MODE_EXCLUSIVE)
            handleButton(context, usage, value == 1, absolute);
        break;
    case USAGE_HID2_MUTE_CHANGED:
        // A new change of mute gets its full number of retries.
        context->device->mute_retry_count = 0;
        requestFeature(context, USAGE_HID2_MUTE_FEATURE_REPORT);
        break;
    case USAGE_HID2_MUTE_FEATURE_REPORT:
        if (device->mode == MODE_EXCLUSIVE)
            handleButton(context, usage, value, absolute);
        break;
    case USAGE_HID2_EXCLUSIVE_FEATURE_REPORT:
        handleExclusiveState(context, value != 0);
        break;
    default:
        break;
    }
}

// Three bytes are accepted for call-control data and one byte for other usages. Other sizes and
// null data are dropped without a log entry.
void handleInput(uint32_t handle, uint32_t usage, const uint8_t* data, uint16_t size, uint8_t absolute)
{
    coreLock lock;
    if (!data)
        return;
    if (size == 3 && usage == USAGE_CC_DATA)
        handleCcData(handle, data);
    else if (size == 1)
        handleOneByteInput(handle, usage, data[0], absolute != 0);
}

// Every context on a lost or failed device lets it go, with the event that
// says which; the device goes once nothing holds it.
void dropDevice(device_context* device, int event)
{
    for (app_context* context = contexts; context; context = context->next) {
        if (context->device != device)
            continue;
        context->device = nullptr;
        fireEvent(context, event);
    }
    // Copied out first, because the struct is freed before the removal is requested.
    const uint32_t handle = device->device_handle;
    freeDevice(device);
    coreLock::deferRemoval(handle);
}

// oldFlags is passed in because connection_flags already holds zero here. While a reconnect is
// under way the mode stays cleared, so call and mute states are refused.
void handleConnectionLoss(device_context* device, uint16_t oldFlags)
{
    device->mode = MODE_NONE;
    // A headset with only the exclusive page is tried again: it drops off
    // while another application takes it over.
    if (oldFlags == CONNECTION_EXCLUSIVE && platform_reconnect(device->device_handle))
        return;
    // A headset with only the exclusive page that cannot be tried again reports a failed connect,
    // even if it had been connected before.
    if (oldFlags == CONNECTION_EXCLUSIVE || device->connection_state == CONNECTION_CONNECTING)
        dropDevice(device, EVENT_CONNECT_FAILED);
    else if (device->connection_state == CONNECTION_CONNECTED)
        dropDevice(device, EVENT_DISCONNECT);
}

// Starts the step that fits the best page on offer: exclusive, then call-control data, then
// telephony. With exclusive and telephony both present it asks for exclusive use, and telephony
// remains the fallback in handleExclusiveState. Zero flags mean the headset is gone.
void handleConnectionEvent(uint32_t handle, uint32_t flags)
{
    coreLock lock;
    app_context* context = contexts;
    while (context && !holdsHandle(context, handle))
        context = context->next;
    if (!context) {
        platform_log(OS_LOG_ERROR, "Failed to handle connection event: Invalid context for handle %u", handle);
        return;
    }
    device_context* device = context->device;
    // Saved before it is overwritten, because the handling of a loss depends on what the headset
    // offered before.
    const uint16_t oldFlags = device->connection_flags;
    device->connection_flags = uint16_t(flags);
    if (flags == 0)
        handleConnectionLoss(device, oldFlags);
    else if (flags & CONNECTION_EXCLUSIVE)
        requestFeature(context, USAGE_HID2_EXCLUSIVE_FEATURE_REPORT);
    else if (flags & CONNECTION_CC_DATA)
        requestAppId(context);
    else if (flags & CONNECTION_TELEPHONY) {
        device->mode = MODE_TELEPHONY;
        sendConnectionResult(context, true);
    }
}

device_context* sharedDevice(const app_context* context, const char* id, size_t length)
{
    // A comparison over zero characters would match the first device found, so an empty id shares
    // nothing.
    if (length == 0)
        return nullptr;
    for (const app_context* other = contexts; other; other = other->next) {
        if (other != context && other->device && strncmp(other->device->serial, id, length) == 0)
            return other->device;
    }
    return nullptr;
}

// Sharing needs replicant mode, where app ids tell the contexts on one headset apart. A return of
// true means that an id was requested, not that it was granted.
bool joinShared(app_context* context, device_context* device, const char* id, bool useBle)
{
    const char* refusal = nullptr;
    if (device->mode != MODE_REPLICANT)
        refusal = "Device with device_id %s is already connected in a non REPLICANT mode.";
    else if (device->use_ble != useBle)
        refusal = "Device with device_id %s has use_ble mismatch.";
    else if (device->connection_state != CONNECTION_CONNECTED)
        refusal = "Device with device_id %s is in use but not connected, we cannot yet connect to it.";
    if (refusal) {
        platform_log(OS_LOG_ERROR, refusal, id);
        fireEvent(context, EVENT_CONNECT_FAILED);
        return false;
    }
    // Attached after the checks, so a refused context is left without a device.
    context->device = device;
    requestAppId(context);
    return true;
}

bool connectNew(app_context* context, const char* id, bool useBle)
{
    auto* device = static_cast<device_context*>(calloc(1, sizeof(device_context)));
    char* serial = device ? text_duplicate(id) : nullptr;
    if (!serial) {
        // Serves both failures: device is null if its own allocation failed, and free accepts
        // null.
        free(device);
        platform_log(OS_LOG_ERROR, "Failed to allocate memory for device context");
        fireEvent(context, EVENT_CONNECT_FAILED);
        return false;
    }
    device->serial = serial;
    device->use_ble = useBle;
    device->connection_state = CONNECTION_CONNECTING;
    // Must be attached before platform_connect, because the callbacks find the context through its
    // device.
    context->device = device;
    // The handle is written before any callback names it.
    return platform_connect(handleConnectionEvent, handleInput, id, useBle, &device->device_handle) != 0;
}

// Needs a context that holds a device. It fires no event; the device is freed and its handle
// removed only when no other context uses it.
void disconnectLocked(app_context* context)
{
    // The release report goes out through the device, so it comes before the device is detached.
    releaseAppId(context);
    device_context* device = context->device;
    // Asked while the context still points to the device, since the comparison uses that pointer.
    const bool shared = sharedByOthers(context);
    context->device = nullptr;
    if (shared)
        return;
    const uint32_t handle = device->device_handle;
    freeDevice(device);
    coreLock::deferRemoval(handle);
}

// Leaves out the mute bit, which the caller carries over.
uint8_t outputBitsFor(const app_context* context, int32_t state)
{
    switch (state) {
    case STATE_INCOMING:
        return OUTPUT_RING;
    case STATE_OUTGOING:
    case STATE_ACTIVE:
        return OUTPUT_OFF_HOOK;
    case STATE_ACTIVE_AND_INCOMING:
        return OUTPUT_RING | OUTPUT_OFF_HOOK;
    case STATE_ACTIVE_AND_HELD:
        // Replicant mode shows the held call beside the active one; in the other modes only the
        // hook output is on.
        return context->device->mode == MODE_REPLICANT ? OUTPUT_OFF_HOOK | OUTPUT_HOLD : OUTPUT_OFF_HOOK;
    case STATE_HELD:
        return OUTPUT_HOLD;
    default:
        return 0;
    }
}

// Leaves output_bits and context->muted to the callers.
void updateMuteOutput(app_context* context, bool muted)
{
    if (!context->device) {
        platform_log(OS_LOG_ERROR, "Failed to update OLED Mute: Invalid context");
        return;
    }
    switch (context->device->mode) {
    case MODE_REPLICANT:
        sendCcData(context, OPCODE_MUTE, muted);
        break;
    case MODE_TELEPHONY:
        sendValue(context, USAGE_TEL_MUTE, muted);
        break;
    case MODE_EXCLUSIVE:
        // Compares with the old state, so core_set_mute_state must call this before it stores the
        // new one. The request value is 2 for mute and 1 for unmute.
        if (context->muted != muted)
            sendValue(context, USAGE_HID2_MUTE_REQ, muted ? 2 : 1);
        break;
    default:
        break;
    }
}

// Sends one changed output the way the mode drives it.
void sendOutput(app_context* context, uint32_t telephonyUsage, uint32_t exclusiveUsage, uint8_t exclusiveValue,
                uint8_t code, bool bit, uint32_t delayMs = 0)
{
    // Exclusive outputs take their own value, since some use 1 and 2 instead of 1 and 0. The delay
    // does not apply to call-control data.
    switch (context->device->mode) {
    case MODE_TELEPHONY:
        sendValue(context, telephonyUsage, bit, delayMs);
        break;
    case MODE_EXCLUSIVE:
        sendValue(context, exclusiveUsage, exclusiveValue, delayMs);
        break;
    case MODE_REPLICANT:
        sendCcData(context, code, bit);
        break;
    default:
        break;
    }
}

// Takes bits by reference because it may add the off-hook bit, which updateOutputs then stores.
void updateHook(app_context* context, uint8_t& bits, uint32_t delayMs)
{
    device_context* device = context->device;
    // In exclusive mode a held call keeps its off-hook bit without a hook report: bits arrives as
    // 4 and leaves as 6.
    if (device->mode == MODE_EXCLUSIVE && context->call_state == STATE_HELD) {
        bits |= OUTPUT_OFF_HOOK;
        return;
    }
    const bool hook = bits & OUTPUT_OFF_HOOK;
    const bool changed = hook != bool(context->output_bits & OUTPUT_OFF_HOOK);
    // On the way back from held to active the hook bit has not changed, because it was kept above,
    // so the active call is sent again on this ground.
    const bool activeAgain = device->mode == MODE_EXCLUSIVE && hook && context->call_state == STATE_ACTIVE;
    if (!changed && !activeAgain)
        return;
    sendOutput(context, USAGE_TEL_HOOK, USAGE_HID2_ACTIVE_CALL, hook, OPCODE_HOOK, hook, delayMs);
    if (device->mode == MODE_EXCLUSIVE)
        sendValue(context, USAGE_HID2_ROUTING, hook ? 1 : 2);
    // The call that kept the telephony buttons alive is over.
    if (device->mode == MODE_REPLICANT && !hook)
        device->keep_telephony_input = 0;
}

// Sends the difference between the old and the new outputs. From incoming (1) to active (2) both
// bits differ: ring off goes out first and the hook follows with a delay of 2 ms. The delay
// applies when ring or hold was sent before the hook.
void updateOutputs(app_context* context, uint8_t bits)
{
    if (!context->device) {
        platform_log(OS_LOG_ERROR, "Failed to update OLED values: Invalid parameters");
        return;
    }
    const uint8_t changed = context->output_bits ^ bits;
    uint32_t hookDelay = 0;
    if (changed & OUTPUT_RING) {
        const bool ring = bits & OUTPUT_RING;
        sendOutput(context, USAGE_TEL_RING, USAGE_HID2_RING, ring, OPCODE_RING, ring);
        hookDelay = hookDelayMs;
    }
    if (changed & OUTPUT_HOLD) {
        const bool hold = bits & OUTPUT_HOLD;
        sendOutput(context, USAGE_HOLD, USAGE_HID2_HOLD, hold ? 1 : 2, OPCODE_HOLD, hold);
        hookDelay = hookDelayMs;
    }
    updateHook(context, bits, hookDelay);
    if (changed & OUTPUT_MUTE)
        updateMuteOutput(context, bits & OUTPUT_MUTE);
    // Stored last, because updateHook still compares with the old bits.
    context->output_bits = bits;
}

// Appends at the end, so the list keeps the order of creation that contextForInput goes by. calloc
// leaves the other fields zero.
app_context* appendContext(uint32_t id)
{
    auto* context = static_cast<app_context*>(calloc(1, sizeof(app_context)));
    if (!context) {
        platform_log(OS_LOG_ERROR, "Failed to allocate memory for the app context");
        return nullptr;
    }
    context->application_id = id;
    app_context** link = &contexts;
    while (*link)
        link = &(*link)->next;
    *link = context;
    return context;
}

// Skips 0, which asks get_app_context for a new context, the reserved API id and ids in use.
uint32_t unusedRandomId()
{
    for (;;) {
        const auto id = uint32_t(os_platform_random());
        if (id != 0 && id != APP_CONTEXT_API && !find_app_context(id))
            return id;
    }
}

} // namespace

// The API id gives the one shared context, created on first use. 0 gives a new context with a
// random id, and any other id gives null.
app_context* get_app_context(uint32_t id)
{
    coreLock lock;
    if (id == APP_CONTEXT_API) {
        app_context* existing = find_app_context(APP_CONTEXT_API);
        return existing ? existing : appendContext(APP_CONTEXT_API);
    }
    return id == 0 ? appendContext(unusedRandomId()) : nullptr;
}

// Takes the lock itself, so it can be called with or without the lock held. An id of 0 finds
// nothing.
app_context* find_app_context(uint32_t id)
{
    coreLock lock;
    if (id == 0)
        return nullptr;
    app_context* context = contexts;
    while (context && context->application_id != id)
        context = context->next;
    return context;
}

// The headset must be disconnected first; a context that still has a device is refused and stays
// in the list.
uint8_t release_app_context(app_context* context)
{
    coreLock lock;
    if (!context)
        return 0;
    if (context->device) {
        platform_log(OS_LOG_ERROR, "Failed to release context: the device is still connected");
        return 0;
    }
    // The API context is not freed but reset, so pointers to it stay valid. Its handler is kept.
    if (context->application_id == APP_CONTEXT_API) {
        context->waiting_for_app_id = 0;
        context->muted = 0;
        context->app_id = 0;
        context->call_state = 0;
        context->output_bits = 0;
        return 1;
    }
    for (app_context** link = &contexts; *link; link = &(*link)->next) {
        if (*link == context) {
            *link = context->next;
            free(context);
            return 1;
        }
    }
    return 0;
}

// Needs no lock: the id is written once, before the context enters the list. Null gives 0, which
// is no context's id.
uint32_t app_context_id(const app_context* context)
{
    return context ? context->application_id : 0;
}

// Null is accepted, but headset_connect then refuses to start.
void app_context_set_handler(app_context* context, headset_event_handler handler)
{
    coreLock lock;
    if (context)
        context->handler = handler;
}

// A return of 1 means the connect is under way; its outcome comes later as an event. A missing
// context or handler returns 0 without an event, whereas the other refusals in here also fire
// EVENT_CONNECT_FAILED.
uint8_t headset_connect(app_context* context, const char* id, uint8_t use_ble)
{
    coreLock lock;
    if (!context) {
        platform_log(OS_LOG_ERROR, "Connect: Invalid context provided.");
        return 0;
    }
    if (!context->handler) {
        platform_log(OS_LOG_ERROR, "Error: No event handler registered.");
        return 0;
    }
    const char* text = id ? id : "";
    // Bounded: a text longer than any limit is refused without reading on.
    const size_t length = strnlen(text, maxSerialLength + 1);
    if (use_ble && length > maxAddressLength) {
        platform_log(OS_LOG_ERROR, "Invalid Bluetooth address length");
        fireEvent(context, EVENT_CONNECT_FAILED);
        return 0;
    }
    if (!use_ble && length > maxSerialLength) {
        platform_log(OS_LOG_ERROR, "Invalid serial number");
        fireEvent(context, EVENT_CONNECT_FAILED);
        return 0;
    }
    // An established headset is replaced without a disconnect event, but one still connecting is
    // not, as its result is still due.
    if (context->device) {
        if (context->device->connection_state == CONNECTION_CONNECTING) {
            platform_log(OS_LOG_ERROR,
                         "The current headset must not be in a connecting state when connect is requested.");
            fireEvent(context, EVENT_CONNECT_FAILED);
            return 0;
        }
        disconnectLocked(context);
    }
    // Nothing of the previous headset or call may carry over to the next one.
    context->waiting_for_app_id = 0;
    context->muted = 0;
    context->app_id = 0;
    context->call_state = 0;
    // A headset that comes (back) starts with its lights off.
    context->output_bits = 0;
    if (device_context* device = sharedDevice(context, text, length))
        return joinShared(context, device, text, use_ble != 0);
    return connectNew(context, text, use_ble != 0);
}

// Returns 1 also when no headset was attached, so it may be called twice.
uint8_t headset_disconnect(app_context* context)
{
    coreLock lock;
    if (!context) {
        platform_log(OS_LOG_ERROR, "Disconnect headset: Invalid handle.");
        return 0;
    }
    if (context->device)
        disconnectLocked(context);
    return 1;
}

// Needs a connected device with a mode, because the outputs are driven by mode. Returns 0 if
// nothing was done.
uint8_t core_set_call_state(uint32_t application_id, int32_t state)
{
    coreLock lock;
    app_context* context = find_app_context(application_id);
    if (!context || !context->device) {
        platform_log(OS_LOG_ERROR, "set_call_state: Invalid handle provided.");
        return 0;
    }
    if (!isConnected(context->device)) {
        platform_log(OS_LOG_ERROR, "Failed to set call state to %s, the device is not connected",
                     call_state_name(state));
        return 0;
    }
    if (state < STATE_IDLE || state > STATE_HELD)
        return 0;
    context->call_state = uint32_t(state);
    // The mute bit is carried over because it does not depend on the call: muted and then active
    // gives 8 | 2 = 10.
    updateOutputs(context, uint8_t((context->output_bits & OUTPUT_MUTE) | outputBitsFor(context, state)));
    return 1;
}

uint8_t core_set_mute_state(uint32_t application_id, uint8_t muted)
{
    coreLock lock;
    app_context* context = find_app_context(application_id);
    if (!context || !context->device) {
        platform_log(OS_LOG_ERROR, "Set mute state: Invalid handle provided.");
        return 0;
    }
    if (!isConnected(context->device)) {
        platform_log(OS_LOG_ERROR, "Failed to set mute to %d, the device is not connected", muted);
        return 0;
    }
    if (muted > 1)
        return 0;
    // Compared with the headset's bit, so a headset that already has the wanted state gets no
    // report.
    if (muted != bool(context->output_bits & OUTPUT_MUTE))
        updateMuteOutput(context, muted);
    // In exclusive mode the bit waits for the headset's own mute report, which muteFeatureRule
    // records.
    if (context->device->mode != MODE_EXCLUSIVE)
        setMuteBit(context, muted);
    // Stored without an event: the application asked for this state itself, and when the headset
    // confirms it, setMuted finds nothing changed.
    context->muted = muted;
    return 1;
}

// The names are indexed by state, so their order must match the state numbers. A value out of
// range is allowed and gives a fixed text.
const char* call_state_name(int32_t state)
{
    static const char* const names[] = {"STATE_IDLE",   "STATE_INCOMING", "STATE_OUTGOING",
                                        "STATE_ACTIVE", "STATE_ACTIVE_AND_INCOMING", "STATE_ACTIVE_AND_HELD",
                                        "STATE_HELD"};
    return state >= STATE_IDLE && state <= STATE_HELD ? names[state] : "UNKNOWN_STATE";
}
