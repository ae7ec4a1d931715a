import QtQuick
import zuv.messaging
import Components as Components

// The one-line field that renames a room; Enter renames it and closes.
Components.Popup {
    id: roomNameEditor

    // The zuv::chat renamed.
    property ZUVChat room: null
    readonly property alias field: nameField

    function rename() {
        if (room && nameField.text.trim() !== "")
            room.changeName(nameField.text)
        nameField.clear()
        close()
    }

    modal: false
    onOpened: nameField.forceActiveFocus()

    // Another room makes what was typed for this one meaningless.
    Connections {
        target: ZUVMessaging

        function onSelectedChatChanged() {
            nameField.clear()
            roomNameEditor.close()
        }
    }

    Components.LineEdit {
        id: nameField
        objectName: "roomNameField"
        width: 260
        placeholderText: qsTr("Room name...")
        Keys.onReturnPressed: roomNameEditor.rename()
        Keys.onEnterPressed: roomNameEditor.rename()
    }
}
