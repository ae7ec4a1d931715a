import QtQuick
import Styles
import Components as Components

// One tag of the user-information page; a click looks for it.
Rectangle {
    id: tagChip

    property string text: ""
    readonly property TagStyle __style: CurrentStyle.object.tag

    signal clicked()

    implicitWidth: tagLabel.implicitWidth + 20
    implicitHeight: 26
    radius: 13
    color: tagArea.containsMouse ? __style.backgroundHoveredColor : __style.backgroundNormalColor
    border.color: __style.borderColor

    Components.Label {
        id: tagLabel
        anchors.centerIn: parent
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        text: tagChip.text
        color: tagChip.__style.textNormalColor
    }

    MouseArea {
        id: tagArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: tagChip.clicked()
    }
}
