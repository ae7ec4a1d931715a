import QtQuick
import zuv.settings

// Darkens what lies under an overlay and takes the clicks and wheel turns
// meant for it. Enable it to show it, disable it to fade it out.
Rectangle {
    id: dimRect
    objectName: "dimRect"

    property int animationDuration: 300
    property bool __created: false

    signal hideFinished()
    signal clicked()

    color: "black"
    opacity: enabled ? 0.5 : 0
    visible: opacity > 0

    Behavior on opacity {
        enabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
        NumberAnimation { duration: dimRect.animationDuration; easing.type: Easing.InOutQuad }
    }

    // One created hidden has hidden nothing: no report for it.
    Component.onCompleted: __created = true
    onVisibleChanged: {
        if (!visible && __created)
            hideFinished()
    }

    MouseArea {
        anchors.fill: parent
        onClicked: dimRect.clicked()
        onWheel: wheel => wheel.accepted = true
    }
}
