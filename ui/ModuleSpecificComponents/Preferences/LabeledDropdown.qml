import QtQuick
import Components as Components

// A drop-down of the preference pages under its label.
Column {
    id: labeledDropdown

    property alias label: labelText.text
    property alias popupModel: dropdown.popupModel
    property alias currentIndex: dropdown.currentIndex
    readonly property alias displayText: dropdown.displayText
    readonly property alias dropdown: dropdown

    signal clicked(string itemId, int index, string text)

    spacing: 4

    Components.Label {
        id: labelText
        width: labeledDropdown.width
    }

    Components.Dropdown {
        id: dropdown
        width: labeledDropdown.width
        onClicked: (itemId, index, text) => labeledDropdown.clicked(itemId, index, text)
    }
}
