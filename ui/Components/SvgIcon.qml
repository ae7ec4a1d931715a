import QtQuick
import zuv.components 1.0

// A monochrome icon file drawn in any colour. Hidden while it has no source,
// so that it takes no room in a positioner.
Item {
    id: svgIcon

    property string source: ""
    property color color: "#000000"
    property int iconSize: 24
    property real iconRotation: 0

    implicitWidth: iconSize
    implicitHeight: iconSize
    visible: source !== ""

    LocalSvgIcon {
        anchors.centerIn: parent
        width: svgIcon.iconSize
        height: svgIcon.iconSize
        rotation: svgIcon.iconRotation
        source: svgIcon.source
        color: svgIcon.color
    }
}
