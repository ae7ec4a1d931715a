import QtQuick
import Styles
import Components as Components

// An icon button of the sign-in screen. It looks as the tool button of the
// components does, but is made of plain items: the sign-in screen, the first
// to show, does not wait for Qt Quick Controls. Where Tab reaches it, Space
// presses it.
Item {
    id: button

    property ButtonStyle style: CurrentStyle.object.defaultToolButton
    property string iconSource: ""
    property int iconSize: 24
    property string tip: ""

    readonly property bool __pressed: __mouseArea.pressed
    readonly property bool __hovered: __mouseArea.containsMouse

    signal clicked()

    implicitWidth: 50
    implicitHeight: 50
    activeFocusOnTab: true

    Keys.onSpacePressed: clicked()

    Rectangle {
        anchors.fill: parent
        radius: button.style.radius
        color: !button.enabled ? button.style.backgroundDisabledColor
             : button.__pressed ? button.style.backgroundPressedColor
             : button.__hovered ? button.style.backgroundHoveredColor
             : button.style.backgroundNormalColor
    }

    Components.SvgIcon {
        anchors.centerIn: parent
        iconSize: button.iconSize
        source: button.iconSource
        color: !button.enabled ? button.style.iconDisabledColor
             : button.__pressed ? button.style.iconPressedColor
             : button.__hovered ? button.style.iconHoveredColor
             : button.style.iconNormalColor
    }

    MouseArea {
        id: __mouseArea

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    Components.ToolTipLoader {
        shown: button.__hovered && button.tip !== ""
        text: button.tip
    }
}
