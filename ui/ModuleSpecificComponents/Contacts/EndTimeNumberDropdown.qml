import QtQuick
import Components as Components

// An editable drop-down of the whole numbers 0 to last, shown with two
// digits; a typed number outside the range leaves no valid value (-1).
Components.Dropdown {
    id: numberDropdown

    property int last: 59
    readonly property int value: {
        const number = Number(displayText)
        return displayText !== "" && Number.isInteger(number) && number >= 0 && number <= last ? number : -1
    }

    function __text(number) {
        return number < 10 ? "0" + number : String(number)
    }

    function setValue(number) {
        currentIndex = number
        displayText = __text(number)
    }

    editable: true
    maxVisibleItems: 6
    validator: IntValidator { bottom: 0; top: numberDropdown.last }
    popupModel: Array.from({ length: last + 1 }, (_, number) => ({ id: String(number), text: __text(number) }))
    onClicked: (itemId, index) => setValue(index)
}
