import QtQuick
import Components

// A view for the animated loader: it fades like a module and remembers how
// far it faded.
ModuleBase {
    id: probe

    property string name
    property real lowestOpacity: 1
    readonly property alias opacityNow: face.opacity

    fadeAnimationTarget: face

    Rectangle {
        id: face
        anchors.fill: parent
        color: "steelblue"
        onOpacityChanged: probe.lowestOpacity = Math.min(probe.lowestOpacity, opacity)
    }
}
