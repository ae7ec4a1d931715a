import QtQuick
import zuv.utility 1.0
import Styles
import Components as Components
import zuv.settings

// One ended web chat of the user's own history: the visitor, when the chat
// started and through which channel, and a button that opens its messages.
Item {
    id: webchatHistoryDelegate

    // The zuv::webchatHistory row shown.
    property var history: null
    // The own history offers the messages; other lists may hide the button.
    property bool ownCallHistory: true

    readonly property bool __fullscreen: ZUVSettings.selectedUserShared.fullscreenMode ?? false
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    signal infoClicked()

    implicitHeight: 60

    Row {
        id: contentRow
        anchors {
            left: parent.left
            right: infoButton.visible ? infoButton.left : parent.right
            leftMargin: 14
            rightMargin: 14
            verticalCenter: parent.verticalCenter
        }
        spacing: 14

        Components.CircleIcon {
            id: chatIcon
            objectName: "chatIcon"
            anchors.verticalCenter: parent.verticalCenter
            source: ZUVUtility.getImage("chat.svg")
            color: webchatHistoryDelegate.__style.iconNormalColor
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: contentRow.width - chatIcon.width - contentRow.spacing
            spacing: 4

            Text {
                id: nameText
                objectName: "nameText"
                width: parent.width
                elide: Text.ElideRight
                textFormat: Text.PlainText
                font.family: Fonts.regular
                font.pixelSize: 14
                color: webchatHistoryDelegate.__style.textNormalColor
                text: webchatHistoryDelegate.history?.haveName ? webchatHistoryDelegate.history.name : qsTr("Anonymous")
            }

            Row {
                spacing: 14

                Components.LabeledIcon {
                    objectName: "createdWhen"
                    iconSource: ZUVUtility.getImage("event.svg")
                    text: Qt.formatTime(webchatHistoryDelegate.history?.createdWhen ?? new Date(NaN), "hh:mm")
                }

                Components.LabeledIcon {
                    objectName: "channelName"
                    iconSource: ZUVUtility.getImage("group.svg")
                    text: webchatHistoryDelegate.history?.channelName ?? ""
                }
            }
        }
    }

    Components.ToolButton {
        id: infoButton
        objectName: "infoButton"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        visible: webchatHistoryDelegate.ownCallHistory
        style: webchatHistoryDelegate.__fullscreen ? CurrentStyle.object.fullscreenButtonStyle
                                                   : CurrentStyle.object.toolButton5
        iconSource: ZUVUtility.getImage("info.svg")
        iconSize: 20
        tip: qsTr("Show chat")
        onClicked: webchatHistoryDelegate.infoClicked()
    }
}
