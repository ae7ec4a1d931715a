import QtQuick
import Styles
import Components as Components
import zuv.enums 1.0
import zuv.utility 1.0

// An incoming call: answer (when the call can be answered) and hang up.
Notification {
    id: withCall

    contentHeight: 150

    NotificationBody {
        anchors.top: withCall.frame.top
        anchors.left: withCall.frame.left
        anchors.right: withCall.frame.right
        anchors.topMargin: 13
        anchors.leftMargin: 13
        anchors.rightMargin: 36
        entryData: withCall.entryData
        style: withCall.style
    }

    Row {
        anchors.bottom: withCall.frame.bottom
        anchors.bottomMargin: 13
        anchors.horizontalCenter: withCall.frame.horizontalCenter
        spacing: 24

        Components.RoundButton {
            objectName: "answerButton"
            size: 36
            iconSize: 20
            visible: withCall.entryData.canAnswer === true
            iconSource: ZUVUtility.getImage("call.svg")
            iconNormalColor: "#FFFFFF"
            iconPressedColor: "#FFFFFF"
            iconHoveredColor: "#FFFFFF"
            backgroundNormalColor: "#4BAA50"
            backgroundPressedColor: "#388E3C"
            backgroundHoveredColor: "#66BB6A"
            onClicked: withCall.sendEvent(NotificationAction.Answer)
        }

        Components.RoundButton {
            objectName: "hangupButton"
            size: 36
            iconSize: 20
            iconSource: ZUVUtility.getImage("call_end.svg")
            iconNormalColor: "#FFFFFF"
            iconPressedColor: "#FFFFFF"
            iconHoveredColor: "#FFFFFF"
            backgroundNormalColor: CurrentStyle.object.basics.hangupColor
            backgroundPressedColor: "#F0ACAB"
            backgroundHoveredColor: "#F0ACAB"
            onClicked: withCall.sendEvent(NotificationAction.Hangup)
        }
    }
}
