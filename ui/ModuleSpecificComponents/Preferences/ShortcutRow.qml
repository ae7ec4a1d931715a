import QtQuick
import Styles
import zuv.objects 1.0
import Components as Components

// One shortcut of the Keyboard page: its keys, what it does, and "Change"
// for the shortcuts the user may edit.
Item {
    id: shortcutRow

    // A zuvPref::shortcut of the user's table.
    property ZUVShortcut shortcutItem: null
    // Where the function's column starts, as in the category's heading.
    property real descriptionX: Math.round(width * 0.35)

    signal changeClicked()

    height: 24

    Text {
        objectName: "keysText"
        x: 14
        width: shortcutRow.descriptionX - x - 8
        anchors.verticalCenter: parent.verticalCenter
        text: shortcutRow.shortcutItem?.displayText ?? ""
        elide: Text.ElideRight
        font.family: Fonts.medium
        font.weight: Font.Medium
        font.pixelSize: 13
        color: CurrentStyle.object.module.defaultTextColor
    }

    Text {
        objectName: "descriptionText"
        anchors.left: parent.left
        anchors.leftMargin: shortcutRow.descriptionX
        anchors.right: __changeButton.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: shortcutRow.shortcutItem?.description ?? ""
        elide: Text.ElideRight
        font.family: Fonts.regular
        font.pixelSize: 13
        color: CurrentStyle.object.module.defaultTextColor
    }

    Components.RectButton {
        id: __changeButton
        objectName: "changeButton"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        height: 22
        leftRightPadding: 12
        fontPixelSize: 12
        visible: shortcutRow.shortcutItem?.editable ?? false
        style: CurrentStyle.object.button2
        text: qsTr("Change")
        onClicked: shortcutRow.changeClicked()
    }
}
