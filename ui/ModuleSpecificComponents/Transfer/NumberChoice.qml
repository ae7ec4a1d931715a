import QtQuick
import Components as Components

// One of the transfer target's other numbers, as a choice of the number step.
Components.RadioButton {
    required property int index
    required property var model
    readonly property string number: model?.listItem?.value ?? ""

    objectName: "numberChoice" + index
    text: number
}
