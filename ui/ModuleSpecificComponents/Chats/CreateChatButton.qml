import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components

// "Create new chat" with an add sign, on a pill.
Rectangle {
    id: createChatButton

    readonly property ButtonStyle __style: CurrentStyle.object.button5

    signal clicked()

    implicitWidth: label.implicitWidth + icon.width + 32
    height: 28
    radius: height / 2
    color: tapArea.pressed ? __style.backgroundPressedColor
         : tapArea.containsMouse ? __style.backgroundHoveredColor : __style.backgroundNormalColor
    border.color: __style.borderNormalColor

    Row {
        anchors.centerIn: parent
        spacing: 6

        Components.SvgIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            iconSize: 16
            source: ZUVUtility.getImage("add.svg")
            color: tapArea.containsMouse ? createChatButton.__style.iconHoveredColor
                                         : createChatButton.__style.iconNormalColor
        }

        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Create new chat")
            font.family: Fonts.medium
            font.pixelSize: 12
            color: tapArea.containsMouse ? createChatButton.__style.textHoveredColor
                                         : createChatButton.__style.textNormalColor
        }
    }

    MouseArea {
        id: tapArea
        objectName: "createChatTapArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: createChatButton.clicked()
    }
}
