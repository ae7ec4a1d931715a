import QtQuick
import zuv.utility 1.0
import Styles

// The "back to top" strip, a list's header or footer: it appears once the
// list is scrolled far from its beginning.
Rectangle {
    id: moveTopButton

    property ButtonStyle style: CurrentStyle.object.button5
    // The strip's own height counts, so that showing it cannot hide it again.
    readonly property bool show: __list !== null && __list.contentY - __list.originY > 500 + height

    readonly property ListView __list: ListView.view as ListView

    width: __list ? __list.width : 0
    height: show ? 30 : 0
    opacity: show ? 1 : 0
    visible: height > 0
    z: 2
    color: style.backgroundNormalColor

    Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }

    SvgIcon {
        anchors.centerIn: parent
        iconSize: 16
        source: ZUVUtility.getImage("arrow_upward.svg")
        color: !moveTopButton.enabled ? moveTopButton.style.textDisabledColor
             : mouseArea.pressed ? moveTopButton.style.textPressedColor
             : mouseArea.containsMouse ? moveTopButton.style.textHoveredColor
             : moveTopButton.style.textNormalColor
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: moveTopButton.__list.positionViewAtBeginning()
    }
}
