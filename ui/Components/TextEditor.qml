import QtQuick
import Styles

// The one note editor of the window; shares the message box's way of letting
// only the caller that opened it hear its answer.
Popup {
    id: textEditor

    property QtObject connector: null

    signal okClicked(string text)
    signal cancelClicked()

    function show(hdr, txt, connection) {
        connector = __takeConnection(connector, connection)
        title = hdr
        noteArea.text = txt
        open()
    }

    onClosed: {
        cancelClicked()
        if (connector)
            connector.enabled = false
        noteArea.text = ""
    }

    Column {
        width: 400
        spacing: 16

        TextArea {
            id: noteArea
            width: parent.width
            height: 200
            focus: true
            charactersLimit: 255
            wrapMode: TextEdit.Wrap
            backgroundColor: CurrentStyle.object.messageInput.backgroundColor
            color: CurrentStyle.object.messageInput.textColor
            placeholderTextColor: CurrentStyle.object.messageInput.input.placeholderTextColor
            placeholderText: qsTr("Enter note (max characters 255)")
        }

        Row {
            width: parent.width
            layoutDirection: Qt.RightToLeft
            spacing: 16

            RectButton {
                style: CurrentStyle.object.button2
                text: qsTr("Cancel")
                onClicked: textEditor.close()
            }

            RectButton {
                style: CurrentStyle.object.button3
                text: qsTr("OK")
                onClicked: {
                    textEditor.okClicked(noteArea.text)
                    textEditor.close()
                }
            }
        }
    }
}
