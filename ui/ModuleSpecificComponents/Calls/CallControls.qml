import QtQuick
import Styles
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.calls
import Components as Components
import zuv.shell
import zuv.settings
import zuv.contacts

// Hold, answer and hang-up of one call row. Hold and answer select the call
// first, so that what follows (details, shortcuts) is about this call.
Row {
    id: callControls

    required property ZUVCall call
    property int buttonSize: 32
    readonly property BasicsStyle __basicsStyle: CurrentStyle.object.basics

    function __select() {
        ZUVCalls.selectedCall = call
    }

    spacing: 8

    Components.RoundButton {
        objectName: "holdButton"
        size: callControls.buttonSize
        iconSize: 18
        dropShadow: false
        visible: callControls.call ? callControls.call.activeChannel !== null : false
        enabled: callControls.call ? !callControls.call.holdBlocked && !callControls.call.unholdBlocked : false
        style: CurrentStyle.object.button2
        iconSource: ZUVUtility.getImage(callControls.call && callControls.call.hold ? "play.svg" : "pause.svg")
        tip: callControls.call && callControls.call.hold ? qsTr("Resume") : qsTr("Hold")
        onClicked: {
            callControls.__select()
            callControls.call.toggleHold()
        }
    }

    Components.RoundButton {
        objectName: "answerButton"
        size: callControls.buttonSize
        iconSize: 18
        dropShadow: false
        visible: callControls.call ? callControls.call.ringChannels.count > 0 : false
        iconSource: ZUVUtility.getImage("call.svg")
        iconNormalColor: "#FFFFFF"
        iconPressedColor: "#FFFFFF"
        iconHoveredColor: "#FFFFFF"
        backgroundNormalColor: callControls.__basicsStyle.answerColor
        backgroundHoveredColor: Qt.lighter(callControls.__basicsStyle.answerColor, 1.15)
        backgroundPressedColor: Qt.darker(callControls.__basicsStyle.answerColor, 1.15)
        tip: qsTr("Answer")
        onClicked: {
            const answered = callControls.call
            callControls.__select()
            answered.answer()
            Components.Shell.globalSignals?.activateSearchBar()
            if (answered.showUserDetails) {
                ZUVDirectory.selectedContact = answered.userToShow
                ZUVShell.navigateTo("userDetails")
                const local = ZUVSettings.selectedUserLocal
                if (local)
                    local.windowSlim = false
            }
        }
    }

    Components.RoundButton {
        objectName: "hangupButton"
        size: callControls.buttonSize
        iconSize: 18
        dropShadow: false
        iconSource: ZUVUtility.getImage("call_end.svg")
        iconNormalColor: "#FFFFFF"
        iconPressedColor: "#FFFFFF"
        iconHoveredColor: "#FFFFFF"
        backgroundNormalColor: callControls.__basicsStyle.hangupColor
        backgroundHoveredColor: Qt.lighter(callControls.__basicsStyle.hangupColor, 1.15)
        backgroundPressedColor: Qt.darker(callControls.__basicsStyle.hangupColor, 1.15)
        tip: qsTr("Hang up")
        onClicked: callControls.call.hangup()
    }
}
