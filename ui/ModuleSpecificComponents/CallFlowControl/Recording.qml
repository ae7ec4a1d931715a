import QtQuick
import QtQuick.Layouts
import Components as Components

// A new sound recorded with the microphone: its name, its description and
// the recorder. It can be saved once a recording was stopped and it has a
// name.
ColumnLayout {
    id: recording

    readonly property string name: nameLine.text
    readonly property string description: descriptionArea.text
    readonly property string fileName: recorder.fileName
    readonly property bool canSave: recorded && name !== ""
    // Why the last save failed; empty while none did.
    property string errorText: ""
    property bool recorded: false
    readonly property alias recorder: recorder
    readonly property alias nameLine: nameLine
    readonly property alias descriptionArea: descriptionArea

    function reset() {
        nameLine.text = ""
        descriptionArea.text = ""
        recorded = false
        errorText = ""
    }

    spacing: 8

    Components.Label {
        text: qsTr("Name")
        font.pixelSize: 12
    }

    Components.LineEdit {
        id: nameLine
        objectName: "nameLine"
        Layout.fillWidth: true
    }

    Components.Label {
        text: qsTr("Description")
        font.pixelSize: 12
    }

    Components.TextArea {
        id: descriptionArea
        objectName: "descriptionArea"
        Layout.fillWidth: true
        Layout.preferredHeight: 120
        charactersLimit: 1000
    }

    Components.Recorder {
        id: recorder
        objectName: "recorder"
        Layout.fillWidth: true
        onRecordingStopped: recording.recorded = true
    }

    Components.Label {
        objectName: "saveError"
        Layout.fillWidth: true
        visible: text !== ""
        error: true
        wrapMode: Text.Wrap
        text: recording.errorText
    }

    Item {
        Layout.fillHeight: true
    }
}
