import QtQuick
import Styles
import Components as Components

// The transfer dialog's last step, while an attended transfer runs: hand the
// call over or take it back. "T" and "R" do the same from the keyboard.
Column {
    id: optionsStep

    // An attended transfer is running.
    property bool transferRunning: false

    signal completeChosen()
    signal rejoinChosen()

    width: 360
    spacing: 10
    focus: true

    Keys.onPressed: event => {
        if (!optionsStep.transferRunning)
            return
        if (event.key === Qt.Key_T)
            optionsStep.completeChosen()
        else if (event.key === Qt.Key_R)
            optionsStep.rejoinChosen()
        else
            return
        event.accepted = true
    }

    Text {
        width: optionsStep.width
        bottomPadding: 6
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        font.family: Fonts.regular
        font.pixelSize: 13
        color: CurrentStyle.object.popupWindow.defaultTextColor
        text: qsTr("Choose if you want to transfer the call to your colleague, or rejoin the call")
    }

    Components.RectButton {
        objectName: "completeTransferButton"
        width: optionsStep.width
        enabled: optionsStep.transferRunning
        text: qsTr("Transfer")
        tip: qsTr("T")
        onClicked: optionsStep.completeChosen()
    }

    Components.RectButton {
        objectName: "rejoinButton"
        width: optionsStep.width
        enabled: optionsStep.transferRunning
        text: qsTr("Rejoin")
        tip: qsTr("R")
        onClicked: optionsStep.rejoinChosen()
    }
}
