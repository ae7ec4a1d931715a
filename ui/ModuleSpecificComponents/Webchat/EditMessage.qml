import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components

// The editor of a sent message, inside its bubble: send only a changed,
// non-empty text; Escape or close leaves the message as it was.
Item {
    id: editMessage

    // The text the editor opened with.
    property string originalText: ""
    readonly property alias text: textArea.text
    readonly property bool canSend: textArea.text !== "" && textArea.text !== originalText
    readonly property alias textArea: textArea

    signal submitted(string text)
    signal cancelled()

    function open(text) {
        originalText = text
        textArea.text = text
        textArea.cursorPosition = textArea.length
        textArea.forceActiveFocus()
    }

    function send() {
        if (canSend)
            submitted(textArea.text)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: textArea.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            Components.TextArea {
                id: textArea
                objectName: "editArea"
                width: flick.width
                textFormat: TextEdit.PlainText
                onAccepted: editMessage.send()
                Keys.onEscapePressed: editMessage.cancelled()
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 4

            Components.ToolButton {
                objectName: "closeEditButton"
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                iconSource: ZUVUtility.getImage("close.svg")
                iconSize: 16
                tip: qsTr("Close..")
                onClicked: editMessage.cancelled()
            }

            Components.ToolButton {
                objectName: "sendEditButton"
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                enabled: editMessage.canSend
                iconSource: ZUVUtility.getImage("send.svg")
                iconSize: 16
                tip: qsTr("Send message")
                onClicked: editMessage.send()
            }
        }
    }
}
