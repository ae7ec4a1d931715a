pragma ComponentBehavior: Bound

import QtQuick

// Three dots that rise in turn, like a wave passing through them, while the
// assistant is working on an answer.
Item {
    id: thinkingIndicator

    property color dotColor: "#888888"

    readonly property real __restOpacity: 0.45

    implicitWidth: dots.implicitWidth
    implicitHeight: 18

    // One clock for the three dots, so that they move in the same steps.
    SteppedAnimation {
        id: __wave
        objectName: "__wave"
        duration: 950
    }

    Row {
        id: dots
        anchors.centerIn: parent
        spacing: 6

        Repeater {
            model: 3

            Rectangle {
                id: dot

                required property int index

                objectName: "__dot" + index
                width: 7
                height: 7
                radius: 3.5
                color: thinkingIndicator.dotColor
                opacity: thinkingIndicator.__restOpacity

                // At the end of the wave, which is its start, when the clock
                // stops: a controller left short of its end keeps Qt's
                // animation timer drawing (see SteppedAnimation).
                AnimationController {
                    progress: __wave.playing ? __wave.progress : 1

                    // Holds at rest stand for pauses, which the controller cannot take.
                    SequentialAnimation {
                        NumberAnimation { target: dot; property: "y"; from: 0; to: 0; duration: dot.index * 150 }
                        ParallelAnimation {
                            NumberAnimation { target: dot; property: "y"; from: 0; to: -6; duration: 250; easing.type: Easing.OutQuad }
                            NumberAnimation {
                                target: dot
                                property: "scale"
                                from: 1
                                to: 1.5
                                duration: 250
                                easing.type: Easing.OutBack
                                easing.overshoot: 2
                            }
                            NumberAnimation { target: dot; property: "opacity"; from: thinkingIndicator.__restOpacity; to: 1; duration: 250 }
                        }
                        ParallelAnimation {
                            NumberAnimation { target: dot; property: "y"; from: -6; to: 0; duration: 250; easing.type: Easing.InQuad }
                            NumberAnimation { target: dot; property: "scale"; from: 1.5; to: 1; duration: 250; easing.type: Easing.InQuad }
                            NumberAnimation { target: dot; property: "opacity"; from: 1; to: thinkingIndicator.__restOpacity; duration: 250 }
                        }
                        NumberAnimation { target: dot; property: "y"; from: 0; to: 0; duration: 450 - dot.index * 150 }
                    }
                }
            }
        }
    }
}
