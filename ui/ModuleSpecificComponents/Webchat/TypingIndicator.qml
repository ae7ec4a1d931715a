pragma ComponentBehavior: Bound

import QtQuick

// The visitor is typing: three dots on the typing picture light up one after
// another, then go out together. When typing stops the picture goes at once;
// the cycle runs to its end, so it starts from the first dot next time.
Item {
    id: typingIndicator

    property bool typing: false
    // 0: no dot; 1 to 3: that many dots lit.
    property int litDots: 0
    readonly property alias cycleTimer: cycleTimer

    implicitWidth: 38
    implicitHeight: 38
    visible: typing

    onTypingChanged: {
        if (typing)
            cycleTimer.start()
    }
    Component.onCompleted: {
        if (typing)
            cycleTimer.start()
    }

    Timer {
        id: cycleTimer
        objectName: "cycleTimer"
        interval: 375
        repeat: true
        triggeredOnStart: true
        onTriggered: {
            typingIndicator.litDots = (typingIndicator.litDots + 1) % 4
            if (typingIndicator.litDots === 0 && !typingIndicator.typing)
                stop()
        }
    }

    Image {
        anchors.fill: parent
        source: "qrc:///ui/Images/TypingIndicator.png"
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    Row {
        anchors.centerIn: parent
        spacing: 3

        Repeater {
            model: 3

            Rectangle {
                required property int index
                objectName: "typingDot" + index
                width: 4
                height: 4
                radius: 2
                color: "#606060"
                visible: typingIndicator.litDots > index
            }
        }
    }
}
