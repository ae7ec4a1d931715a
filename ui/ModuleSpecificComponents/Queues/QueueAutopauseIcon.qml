import QtQuick
import Styles
import zuv.utility 1.0
import zuv.contactcentre
import Components as Components

// Shown while the agent was paused by the system rather than by hand.
Components.SvgIcon {
    id: autopauseIcon

    property ZUVQueueMember member: null

    objectName: "autopauseIcon"
    visible: (member?.pausedReason ?? "") !== ""
    source: ZUVUtility.getImage("autopause.svg")
    iconSize: 16
    color: CurrentStyle.object.listDelegate.iconNormalColor

    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
    }

    Components.ToolTip {
        visible: hoverArea.containsMouse
        text: qsTr("Autopaused")
    }
}
