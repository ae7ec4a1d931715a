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
    // Nobody sees the dots while the window is hidden or minimised: they rest.
    readonly property bool __windowShown: Window.visibility !== Window.Hidden
                                          && Window.visibility !== Window.Minimized

    implicitWidth: 38
    implicitHeight: 38
    visible: typing

    function __follow() {
        if (typingIndicator.typing && typingIndicator.__windowShown) {
            cycleTimer.start()
        } else if (!typingIndicator.__windowShown) {
            cycleTimer.stop()
            typingIndicator.litDots = 0
        }
    }

    onTypingChanged: __follow()
    on__WindowShownChanged: __follow()
    Component.onCompleted: __follow()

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
