pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles
import Components as Components

// The transfer dialog's number step: one choice per number the target can
// be reached on. Without a choice made, the first number is taken.
Column {
    id: numberStep

    // The number typed or dropped elsewhere, or the target's extension; may be empty.
    property string firstNumber: ""
    // The target's further numbers: a list of fields with their "value"; may be null.
    property var otherNumbers: null

    signal transferChosen(string number)

    readonly property string firstOffered: firstNumber !== "" ? firstNumber
                                         : otherNumberChoices.count > 0 ? (otherNumberChoices.itemAt(0) as NumberChoice).number : ""

    // The checked number, else the first one offered; empty when none is.
    function chosenNumber() {
        return numberChoices.checkedButton?.number ?? firstOffered
    }

    width: 360
    spacing: 10

    Controls.ButtonGroup { id: numberChoices }

    Components.RadioButton {
        objectName: "firstNumberChoice"
        readonly property string number: numberStep.firstNumber
        width: numberStep.width
        visible: number !== ""
        text: number
        Controls.ButtonGroup.group: numberChoices
    }

    Repeater {
        id: otherNumberChoices
        model: numberStep.otherNumbers

        NumberChoice {
            width: numberStep.width
            Controls.ButtonGroup.group: numberChoices
        }
    }

    Components.RectButton {
        objectName: "transferButton"
        width: numberStep.width
        enabled: numberStep.firstOffered !== ""
        text: qsTr("Transfer")
        onClicked: numberStep.transferChosen(numberStep.chosenNumber())
    }
}
