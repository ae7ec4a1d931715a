import QtQuick
import zuv.utility 1.0
import Styles
import zuv.objects 1.0
import zuv.calls
import Components as Components

// The selected call's controls in its details: answer (one leg from the
// menu when several ring), hold, hang up (one leg from the menu) and, while
// an attended transfer runs, hand over or take back.
Row {
    id: callControls

    property ZUVCall call: null
    readonly property int buttonSize: 44

    spacing: 12

    Components.RoundDropdown {
        objectName: "answerDropdown"
        height: callControls.buttonSize
        visible: (callControls.call?.ringChannels.count ?? 0) > 0
        style: CurrentStyle.object.answerButton
        iconSource: ZUVUtility.getImage("call.svg")
        iconSize: 20
        tip: qsTr("Answer")
        popupModel: callControls.call?.ringChannels ?? null
        onDefaultClicked: {
            callControls.call.answer()
            Components.Shell.globalSignals?.activateSearchBar()
        }
        onClicked: channelId => {
            callControls.call.answer(channelId)
            Components.Shell.globalSignals?.activateSearchBar()
        }
    }

    Components.RoundButton {
        objectName: "holdButton"
        size: callControls.buttonSize
        style: CurrentStyle.object.callButton
        visible: (callControls.call?.activeChannel ?? null) !== null
        enabled: !(callControls.call?.holdBlocked ?? false) && !(callControls.call?.unholdBlocked ?? false)
        iconSource: ZUVUtility.getImage(callControls.call?.hold ? "play.svg" : "pause.svg")
        iconSize: 20
        tip: callControls.call?.hold ? qsTr("Resume") : qsTr("Hold")
        onClicked: callControls.call.toggleHold()
    }

    Components.RoundDropdown {
        objectName: "hangupDropdown"
        height: callControls.buttonSize
        visible: callControls.call !== null
        style: CurrentStyle.object.hangupButton
        iconSource: ZUVUtility.getImage("call_end.svg")
        iconSize: 20
        tip: qsTr("Hang up")
        popupModel: callControls.call?.channels ?? null
        onDefaultClicked: callControls.call.hangup()
        onClicked: channelId => callControls.call.hangup(channelId)
    }

    Components.RoundDropdown {
        objectName: "attendedTransferDropdown"
        height: callControls.buttonSize
        visible: (callControls.call?.atxferId ?? "") !== ""
        defaultButtonExpandsPopup: true
        style: CurrentStyle.object.callButton
        iconSource: ZUVUtility.getImage("call_forwarded.svg")
        iconSize: 20
        tip: qsTr("Attended transfer")
        popupModel: [
            { id: "complete", text: qsTr("Transfer") },
            { id: "retake", text: qsTr("Retake") }
        ]
        onClicked: choice => {
            if (choice === "complete")
                callControls.call.acceptTransfer()
            else
                callControls.call.cancelTransfer()
        }
    }
}
