/*
 * A table lookup turns the button's numeric value into its name, with a fixed text for values
 * beyond the table.
 */
#include "hidinputname.h"

#include <array>

namespace zuv {

QString hidInputName(Jabra_HidInput input)
{
    // The position is the value, so the order must follow the kit's enum: index 1 is "OffHook",
    // index 10 is "Key5". The 34 names make 33 the highest value with a name.
    static constexpr std::array names{"Undefined", "OffHook", "Mute", "Flash", "Redial", "Key0", "Key1", "Key2",
                                      "Key3", "Key4", "Key5", "Key6", "Key7", "Key8", "Key9", "KeyStar", "KeyPound",
                                      "KeyClear", "Online", "SpeedDial", "VoiceMail", "LineBusy", "RejectCall",
                                      "OutOfRange", "PseudoOffHook", "Button1", "Button2", "Button3", "VolumeUp",
                                      "VolumeDown", "FireAlarm", "JackConnection", "QDConnection", "HeadsetConnection"};
    const int value = int(input);
    if (value < 0 || value >= int(names.size()))
        return QStringLiteral("Unknown value");
    return QString::fromLatin1(names[size_t(value)]);
}

} // namespace zuv
