import QtQuick
import Components as Components
import zuv.shell

// A presence profile's icon on a round background of the profile's colour.
// Icons named by the platform are relative to its address; cached ones are
// local files.
Rectangle {
    id: profileIcon

    property string source: ""
    property string tip: ""
    property int size: 28
    property int padding: 2

    readonly property string imageSource: source === "" || source.startsWith("file://")
                                          ? source : ZUVShell.serverHost + source

    implicitWidth: size
    implicitHeight: size
    radius: 14

    Image {
        anchors.fill: parent
        anchors.margins: profileIcon.padding
        source: profileIcon.imageSource
        sourceSize.width: Math.max(1, width * 2)
        sourceSize.height: Math.max(1, height * 2)
        fillMode: Image.PreserveAspectFit
    }

    HoverHandler {
        id: iconHover
    }

    Components.ToolTip {
        visible: iconHover.hovered && profileIcon.tip !== ""
        text: profileIcon.tip
    }
}
