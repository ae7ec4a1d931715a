import QtQuick
import QtQuick.Layouts
import Components as Components

// A label over a line edit for one credential of a connector.
ColumnLayout {
    id: credentialField

    required property string label
    property alias placeholder: edit.placeholderText
    property alias text: edit.text
    property alias validator: edit.validator
    property bool password: false
    // Filled in and, with a validator, acceptable to it.
    readonly property bool acceptable: edit.text !== "" && edit.acceptableInput

    signal textEdited()

    spacing: 4

    Components.Label {
        text: credentialField.label
    }

    Components.LineEdit {
        id: edit
        objectName: "edit"
        Layout.fillWidth: true
        echoMode: credentialField.password ? TextInput.Password : TextInput.Normal
        onTextEdited: credentialField.textEdited()
    }
}
