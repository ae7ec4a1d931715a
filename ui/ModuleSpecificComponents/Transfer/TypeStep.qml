import QtQuick
import Styles
import Components as Components

// The transfer dialog's first step: attended or blind, and for a colleague
// as target also waiting on them and (in the operator layout) their voicemail.
Column {
    id: typeStep

    property bool colleagueTarget: false
    property bool voicemailOffered: false
    // The call has the platform channel that every transfer names.
    property bool transferPossible: true

    signal attendedChosen()
    signal blindChosen()
    signal waitOnUserChosen()
    signal voicemailChosen()

    width: 360
    spacing: 10

    Text {
        width: typeStep.width
        bottomPadding: 6
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Fonts.regular
        font.pixelSize: 13
        color: CurrentStyle.object.popupWindow.defaultTextColor
        text: typeStep.transferPossible
              ? qsTr("Decide if you want to stay on the line after the call being transferred (Attended transfer)")
              : qsTr("The call cannot be transferred until the platform lists it.")
    }

    Components.RectButton {
        objectName: "attendedTransferButton"
        width: typeStep.width
        enabled: typeStep.transferPossible
        text: qsTr("Attended transfer")
        onClicked: typeStep.attendedChosen()
    }

    Components.RectButton {
        objectName: "blindTransferButton"
        width: typeStep.width
        enabled: typeStep.transferPossible
        text: qsTr("Blind transfer")
        onClicked: typeStep.blindChosen()
    }

    Components.RectButton {
        objectName: "waitOnUserButton"
        width: typeStep.width
        enabled: typeStep.transferPossible
        visible: typeStep.colleagueTarget
        text: qsTr("Wait on user")
        onClicked: typeStep.waitOnUserChosen()
    }

    Components.RectButton {
        objectName: "voicemailTransferButton"
        width: typeStep.width
        enabled: typeStep.transferPossible
        visible: typeStep.colleagueTarget && typeStep.voicemailOffered
        text: qsTr("Transfer to voicemail")
        onClicked: typeStep.voicemailChosen()
    }
}
