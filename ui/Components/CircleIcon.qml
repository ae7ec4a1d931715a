import QtQuick
import Styles

// An icon in a thin circle.
Item {
    id: circleIcon

    property LineStyle style: CurrentStyle.object.lineStyle
    property alias color: icon.color
    property alias source: icon.source

    implicitWidth: 36
    implicitHeight: 36

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: "transparent"
        border.width: 1
        border.color: circleIcon.style.normalColor
    }

    SvgIcon {
        id: icon
        anchors.centerIn: parent
        iconSize: 16
        color: circleIcon.style.normalColor
    }
}
