import QtQuick
import Styles

// "+N" at a room's avatar: how many members there are besides the first.
// Shown only for rooms of more than one member.
Rectangle {
    id: membersCounter

    // The room's member count.
    property int count: 0
    readonly property CounterStyle __style: CurrentStyle.object.counter4

    visible: count > 1
    implicitWidth: Math.max(height, counterText.implicitWidth + 8)
    implicitHeight: 18
    radius: height / 2
    color: __style.backgroundColor
    border.width: 1
    border.color: __style.borderColor

    Text {
        id: counterText
        objectName: "membersCounterText"
        anchors.centerIn: parent
        textFormat: Text.PlainText
        text: "+" + (membersCounter.count - 1)
        font.family: Fonts.medium
        font.pixelSize: 10
        color: membersCounter.__style.textColor
    }
}
