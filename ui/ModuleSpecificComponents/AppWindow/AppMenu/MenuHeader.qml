import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components

// A page's or a section's title; a page below the first has a back button.
Item {
    id: menuHeader

    property alias text: __title.text
    property bool backVisible: false

    readonly property ButtonStyle __style: CurrentStyle.object.popupListForLightBackground.buttonStyle

    signal backClicked()

    implicitWidth: 280
    implicitHeight: 32

    Components.ToolButton {
        id: __back
        objectName: "__backButton"
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        visible: menuHeader.backVisible
        style: menuHeader.__style
        iconSource: ZUVUtility.getImage("arrow_back.svg")
        iconSize: 16
        onClicked: menuHeader.backClicked()
    }

    Text {
        id: __title
        anchors.left: __back.visible ? __back.right : parent.left
        anchors.leftMargin: __back.visible ? 6 : 10
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        font.family: Fonts.medium
        font.weight: Font.Medium
        font.pixelSize: 13
        color: menuHeader.__style.textNormalColor
    }
}
