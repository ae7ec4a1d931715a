import QtQuick
import zuv.utility 1.0
import Components as Components

// A message field's emoji button: it opens and closes the emoji picker
// above itself, which writes into the field.
Components.ToolButton {
    id: emojiButton

    // The field written to: anything with insertAtCursor(text).
    property var input: null
    readonly property alias picker: picker

    objectName: "emojiButton"
    iconSource: ZUVUtility.getImage("mood.svg")
    iconSize: 20
    tip: qsTr("Emoji")
    onClicked: picker.opened ? picker.close() : picker.open()

    EmojiPicker {
        id: picker
        input: emojiButton.input
    }
}
