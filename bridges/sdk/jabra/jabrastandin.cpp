#include "jabrastandin.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zuv {

namespace {

QString callbackName(bool given, const char* name)
{
    return given ? QString::fromLatin1(name) : QStringLiteral("none");
}

// A whole number from 0 to 65535 in a control command's key, or fallback.
unsigned short shortValue(const QJsonObject& command, const char* key, unsigned short fallback)
{
    const QJsonValue value = command.value(QLatin1String(key));
    // A missing key or a value that is no number reads as -1 and so ends in the fallback.
    const double number = value.toDouble(-1);
    // The range is tested first, so the conversion to int cannot overflow. 12.5 becomes 12,
    // differs from itself and gives the fallback; 65535 passes.
    if (number < 0 || number > 65535 || number != double(int(number)))
        return fallback;
    return static_cast<unsigned short>(number);
}

} // namespace

jabraStandIn& jabraStandIn::instance()
{
    // Never destroyed: a kit still running at exit keeps its threads on a
    // live object, and one that was stopped has nothing left to free.
    static jabraStandIn* const kit = new jabraStandIn;
    return *kit;
}

jabraStandIn::jabraStandIn()
    : m_kit(QStringLiteral("jabra"))
{
}

bool jabraStandIn::initialize(Jabra_FirstScanDone firstScanDone, Jabra_DeviceAttached deviceAttached,
                              Jabra_DeviceRemoved deviceRemoved, Jabra_ButtonInDataRaw buttonInDataRaw,
                              Jabra_ButtonInDataTranslated buttonInDataTranslated, bool nonJabraDeviceDetection)
{
    // Recorded before the check below, so a refused call shows up too.
    m_kit.devices().record(QStringLiteral("InitializeV2"), callbackName(firstScanDone != nullptr, "firstScanDone"),
                           callbackName(deviceAttached != nullptr, "deviceAttached"),
                           callbackName(deviceRemoved != nullptr, "deviceRemoved"),
                           callbackName(buttonInDataRaw != nullptr, "buttonInDataRaw"),
                           callbackName(buttonInDataTranslated != nullptr, "buttonInDataTranslated"),
                           nonJabraDeviceDetection);
    {
        // A second initialize is refused before the assignment, which leaves the running kit's
        // callbacks as they were.
        std::lock_guard lock(m_mutex);
        if (m_kit.isRunning())
            return false;
        // Set before the control opens, so its first order finds them. The raw button callback is
        // recorded but not kept, as buttons are reported only in translated form.
        m_callbacks = {firstScanDone, deviceAttached, deviceRemoved, buttonInDataTranslated};
    }
    // Headsets still plugged in from an earlier run are found again, then the
    // scan is done. The list is taken before the control opens: a headset
    // attached through it from then on is announced by its own attach, once.
    const QJsonArray plugged = m_kit.devices().state();
    if (!m_kit.start(*this))
        return false;
    // Only the id is taken from the saved state; connection, parent, dongle and error status are
    // reported as zero or false.
    for (const QJsonValue& device : plugged)
        announce({static_cast<unsigned short>(device.toObject().value(QStringLiteral("id")).toInt()), 0, 0, false, 0});
    // Posted behind the attach callbacks of the headsets found, so the scan is reported as done
    // after them.
    if (firstScanDone)
        m_kit.callbacks().post(firstScanDone);
    return true;
}

bool jabraStandIn::uninitialize()
{
    m_kit.devices().record(QStringLiteral("Uninitialize"));
    if (!m_kit.isRunning())
        return false;
    // Without the lock: a callback still running may call into the kit.
    m_kit.stop();
    std::lock_guard lock(m_mutex);
    // From here on current() hands out null pointers, and orders find nobody to call.
    m_callbacks = {};
    return true;
}

Jabra_ReturnCode jabraStandIn::setSoftphoneReady(bool isReady)
{
    m_kit.devices().record(QStringLiteral("SetSoftphoneReady"), isReady);
    return m_kit.isRunning() ? Return_Ok : Not_Initialized;
}

Jabra_ReturnCode jabraStandIn::setHidWorkingState(unsigned short deviceId, Jabra_HidState state)
{
    m_kit.devices().record(QStringLiteral("SetHidWorkingState"), deviceId, int(state));
    // An unknown device or a stopped kit leaves the device states alone, though the call is
    // already recorded.
    const Jabra_ReturnCode code = deviceCall(deviceId);
    if (code == Return_Ok)
        m_kit.devices().set(deviceId, QStringLiteral("hidWorkingState"), int(state));
    return code;
}

void jabraStandIn::freeDeviceInfo(const Jabra_DeviceInfo& deviceInfo)
{
    m_kit.devices().record(QStringLiteral("FreeDeviceInfo"), deviceInfo.deviceId);
}

// Does the work of the four flag setters: function is the name written to the record, flag the
// device state that is set when the device is known.
Jabra_ReturnCode jabraStandIn::setFlag(const char* function, const char* flag, unsigned short deviceId, bool value)
{
    m_kit.devices().record(QString::fromLatin1(function), deviceId, value);
    const Jabra_ReturnCode code = deviceCall(deviceId);
    if (code == Return_Ok)
        m_kit.devices().set(deviceId, QString::fromLatin1(flag), value);
    return code;
}

const char* jabraStandIn::errorString(unsigned short errorStatus)
{
    m_kit.devices().record(QStringLiteral("GetErrorString"), errorStatus);
    switch (errorStatus) {
    case 0: return "No error";
    case 1: return "The device could not be opened";
    case 2: return "The device's firmware must be updated";
    default: return "Unknown device error";
    }
}

// Optional keys fill in the details: a "connection" of 2 is passed on, while 70000 is out of range
// and becomes 0.
QString jabraStandIn::attached(int id, const QJsonObject& command)
{
    announce({static_cast<unsigned short>(id), shortValue(command, "connection", 0), shortValue(command, "parent", 0),
              command.value(QStringLiteral("dongle")).toBool(), shortValue(command, "errorStatus", 0)});
    return {};
}

QString jabraStandIn::detached(int id)
{
    // Only the pointer is copied, so the posted call does not depend on m_callbacks, which
    // uninitialize clears.
    const Jabra_DeviceRemoved removed = current().deviceRemoved;
    if (removed)
        m_kit.callbacks().post([removed, id] { removed(static_cast<unsigned short>(id)); });
    return {};
}

QString jabraStandIn::press(int id, const QString& button, bool value, const QJsonObject& command)
{
    struct mapping
    {
        const char* button;
        Jabra_HidInput input;
        int pressed; // -1: as the command says
    };
    // "answer" and "hangup" are one input, OffHook, told apart by a fixed state: "hangup" sends
    // false whatever value says. With -1, as for "mute", value itself is sent.
    static const mapping buttons[] = {{"answer", OffHook, 1},      {"hangup", OffHook, 0}, {"mute", Mute, -1},
                                      {"reject", RejectCall, -1},  {"online", Online, -1}, {"flash", Flash, -1},
                                      {"redial", Redial, -1}};
    for (const mapping& entry : buttons) {
        if (button == QLatin1String(entry.button))
            return translated(id, entry.input, entry.pressed < 0 ? value : entry.pressed == 1);
    }
    // Sends an input by number, for those that have no name in the table: 28 arrives as VolumeUp.
    if (button == QLatin1String("input")) {
        const QJsonValue input = command.value(QStringLiteral("input"));
        if (!input.isDouble() || input.toDouble() < 0 || input.toDouble() > 65535)
            return QStringLiteral("\"input\" must be a number from 0 to 65535");
        return translated(id, input.toInt(), value);
    }
    return QStringLiteral("no button \"%1\" on a Jabra headset").arg(button);
}

// Only the first character counts, so the text must not be empty. Digits rely on Key0 to Key9
// being consecutive: "7" gives 5 + 7 = 12, which is Key7. Just the press is sent, with no release
// after it.
QString jabraStandIn::key(int id, const QString& key)
{
    const QChar character = key.at(0);
    if (character == QLatin1Char('*'))
        return translated(id, KeyStar, true);
    if (character == QLatin1Char('#'))
        return translated(id, KeyPound, true);
    return translated(id, Key0 + character.digitValue(), true);
}

// Returns a copy, so callers use the pointers without holding the lock while they post.
jabraStandIn::callbacks jabraStandIn::current() const
{
    std::lock_guard lock(m_mutex);
    return m_callbacks;
}

Jabra_ReturnCode jabraStandIn::deviceCall(unsigned short deviceId) const
{
    // Tested first, so a stopped kit answers Not_Initialized even for a device it does not know.
    if (!m_kit.isRunning())
        return Not_Initialized;
    return m_kit.devices().contains(deviceId) ? Return_Ok : Device_Unknown;
}

void jabraStandIn::announce(const Jabra_DeviceInfo& deviceInfo)
{
    const Jabra_DeviceAttached attach = current().deviceAttached;
    // The structure is copied into the posted call, since the reference may be gone when it runs.
    // Without an attach callback the device goes unannounced and no error results.
    if (attach)
        m_kit.callbacks().post([attach, deviceInfo] { attach(deviceInfo); });
}

QString jabraStandIn::translated(int id, int input, bool pressed)
{
    const Jabra_ButtonInDataTranslated button = current().buttonInDataTranslated;
    // Unlike a missing attach or remove callback, this one is reported to the control as an error.
    if (!button)
        return QStringLiteral("the bridge takes no buttons");
    // Values outside the list travel as they are, as a newer kit's may.
    m_kit.callbacks().post([button, id, input, pressed] {
        button(static_cast<unsigned short>(id), static_cast<Jabra_HidInput>(input), pressed);
    });
    return {};
}

} // namespace zuv
