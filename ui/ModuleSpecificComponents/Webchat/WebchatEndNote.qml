import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components
import zuv.contactcentre

// Below an ended chat's messages: who ended it and when, and a button that
// closes it. Made outside the details panel's document (see
// WebchatTakeButton); the panel sets the chat and the note.
Component {
    Item {
        id: endNote

        property ZUVWebchatSession session: null
        property string text: ""

        width: ListView.view.width
        height: session?.isEnded ? 92 : 0
        visible: height > 0

        Column {
            anchors.centerIn: parent
            spacing: 8

            Text {
                objectName: "endNote"
                anchors.horizontalCenter: parent.horizontalCenter
                text: endNote.text
                textFormat: Text.PlainText
                font.family: Fonts.regular
                font.pixelSize: 12
                color: CurrentStyle.object.module.headerTextColor
            }

            Components.RoundButton {
                objectName: "closeChatButton"
                anchors.horizontalCenter: parent.horizontalCenter
                size: 36
                iconSource: ZUVUtility.getImage("close.svg")
                iconSize: 18
                tip: qsTr("Close the chat")
                onClicked: endNote.session?.terminate()
            }
        }
    }
}
