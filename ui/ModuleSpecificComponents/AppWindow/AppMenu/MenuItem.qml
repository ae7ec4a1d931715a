import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components

// One row of the call-settings menu: an optional icon, a text, and either a
// button at the right or, when clickable, the whole row as a button.
Rectangle {
    id: menuItem

    property string iconName: ""
    property alias text: __text.text
    property string buttonText: ""
    property bool clickable: false
    property string tip: ""

    readonly property ButtonStyle __style: CurrentStyle.object.popupListForLightBackground.buttonStyle

    signal clicked()
    signal buttonClicked()

    implicitWidth: 280
    implicitHeight: 40
    radius: 6
    color: clickable && __area.containsMouse ? __style.backgroundHoveredColor : "transparent"

    MouseArea {
        id: __area
        anchors.fill: parent
        enabled: menuItem.clickable || menuItem.tip !== ""
        hoverEnabled: true
        cursorShape: menuItem.clickable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: {
            if (menuItem.clickable)
                menuItem.clicked()
        }
    }

    Components.SvgIcon {
        id: __icon
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        visible: menuItem.iconName !== ""
        source: menuItem.iconName !== "" ? ZUVUtility.getImage(menuItem.iconName) : ""
        iconSize: 18
        color: menuItem.__style.iconNormalColor
    }

    Text {
        id: __text
        anchors.left: __icon.visible ? __icon.right : parent.left
        anchors.leftMargin: 10
        anchors.right: __button.visible ? __button.left : parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.family: Fonts.regular
        font.pixelSize: 13
        color: menuItem.__style.textNormalColor
    }

    Components.RectButton {
        id: __button
        objectName: "__menuItemButton"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        height: 28
        leftRightPadding: 10
        fontPixelSize: 12
        visible: menuItem.buttonText !== ""
        text: menuItem.buttonText
        style: CurrentStyle.object.button5
        onClicked: menuItem.buttonClicked()
    }

    Components.ToolTip {
        visible: __area.containsMouse && menuItem.tip !== ""
        text: menuItem.tip
    }
}
