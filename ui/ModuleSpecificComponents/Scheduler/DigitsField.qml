import QtQuick
import Components as Components

// A number typed as digits within a range; the arrow keys step it. Hours
// and minutes show two digits.
Components.LineEdit {
    id: digitsField

    property int minimum: 0
    property int maximum: 99
    property bool twoDigits: false
    // -1 while the field is empty.
    readonly property int value: text === "" ? -1 : parseInt(text, 10)
    readonly property bool acceptable: acceptableInput && value >= minimum && value <= maximum

    function setValue(number) {
        text = twoDigits && number < 10 ? "0" + number : "" + number
    }

    function __step(by) {
        const next = value < 0 ? minimum : value + by
        setValue(Math.max(minimum, Math.min(maximum, next)))
    }

    implicitWidth: 56
    horizontalAlignment: TextInput.AlignHCenter
    inputMethodHints: Qt.ImhDigitsOnly
    maximumLength: ("" + maximum).length
    validator: RegularExpressionValidator { regularExpression: /^\d+$/ }

    Keys.onUpPressed: __step(1)
    Keys.onDownPressed: __step(-1)
}
