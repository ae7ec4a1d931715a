import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components

// "Show all callers" with a right arrow, on a pill.
Rectangle {
    id: showAllCallersButton

    readonly property ButtonStyle __style: CurrentStyle.object.button5

    signal clicked()

    // Implicit, not fixed: a layout sizes by it, and one that hides and shows
    // the button again would otherwise leave it 0 px high and deaf to clicks.
    implicitWidth: label.implicitWidth + arrow.width + 32
    implicitHeight: 28
    radius: height / 2
    color: tapArea.pressed ? __style.backgroundPressedColor
         : tapArea.containsMouse ? __style.backgroundHoveredColor : __style.backgroundNormalColor
    border.color: __style.borderNormalColor

    Row {
        anchors.centerIn: parent
        spacing: 6

        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Show all callers")
            font.family: Fonts.medium
            font.pixelSize: 12
            color: tapArea.containsMouse ? showAllCallersButton.__style.textHoveredColor
                                         : showAllCallersButton.__style.textNormalColor
        }

        Components.SvgIcon {
            id: arrow
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            iconSize: 16
            source: ZUVUtility.getImage("arrow_forward.svg")
            color: tapArea.containsMouse ? showAllCallersButton.__style.iconHoveredColor
                                         : showAllCallersButton.__style.iconNormalColor
        }
    }

    MouseArea {
        id: tapArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: showAllCallersButton.clicked()
    }
}
