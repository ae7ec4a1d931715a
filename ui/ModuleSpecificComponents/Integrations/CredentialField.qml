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
    // Why the text is refused (empty: it is not), shown under the field;
    // for a rule that lies in C++, which no validator can hold.
    property string problem
    // Filled in, acceptable to the validator and without a problem.
    readonly property bool acceptable: edit.text !== "" && edit.acceptableInput && problem === ""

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

    Components.Label {
        objectName: "problem"
        Layout.fillWidth: true
        visible: text !== ""
        error: true
        text: credentialField.problem
    }
}
