import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components
import Effects as Effects

// The call sign at a picture's corner: a handset, or a handset in talk
// while the call rings. Hovering it tells what the call is.
Effects.RoundRect {
    id: badge

    property bool shown: false
    property bool animated: false
    property bool isRinging: false
    property int iconSize: 14
    property string tip: ""

    radius: 5
    visible: opacity > 0
    opacity: shown ? 1 : 0
    scale: shown ? 1 : 0

    Behavior on opacity {
        enabled: badge.animated
        NumberAnimation { duration: 150 }
    }
    Behavior on scale {
        enabled: badge.animated
        NumberAnimation { duration: 250 }
    }

    Components.SvgIcon {
        anchors.centerIn: parent
        iconSize: badge.iconSize
        source: ZUVUtility.getImage("call.svg")
        color: "#FFFFFF"
        opacity: badge.isRinging ? 0 : 1

        Behavior on opacity {
            enabled: badge.animated
            NumberAnimation { duration: 250 }
        }
    }

    Components.SvgIcon {
        objectName: "__ringingIcon"
        anchors.centerIn: parent
        iconSize: badge.iconSize
        source: ZUVUtility.getImage("call_in_talk.svg")
        color: "#FFFFFF"
        opacity: badge.isRinging ? 1 : 0

        Behavior on opacity {
            enabled: badge.animated
            NumberAnimation { duration: 250 }
        }
    }

    HoverHandler {
        id: badgeHover
    }

    Components.ToolTip {
        visible: badgeHover.hovered && badge.tip !== ""
        text: badge.tip
        y: -height - 4
    }
}
