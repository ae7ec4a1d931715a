pragma ComponentBehavior: Bound

import QtQuick
import Styles

// Shown while a recording is being transcribed: a moving voice wave and
// encouraging messages in a random order.
Column {
    id: transcriptionLoader

    property list<string> messages: [
        qsTr("AI is thinking"),
        qsTr("Just give it some time"),
        qsTr("Trying to recognize voices"),
        qsTr("Hang tight, we're almost there"),
        qsTr("AI is diving deep into the audio")
    ]

    readonly property color __color: CurrentStyle.object.listDelegate.iconNormalColor

    function __shuffled(list) {
        const result = Array.from(list)
        for (let i = result.length - 1; i > 0; --i) {
            const j = Math.floor(Math.random() * (i + 1))
            const swap = result[i]
            result[i] = result[j]
            result[j] = swap
        }
        return result
    }

    spacing: 16

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 36
        height: 24

        Row {
            objectName: "__bars"
            anchors.centerIn: parent
            height: parent.height
            spacing: 3

            Repeater {
                // Unequal periods and phases keep the bars from moving in step.
                model: [
                    { period: 720, phase: 0 },
                    { period: 560, phase: 180 },
                    { period: 640, phase: 90 },
                    { period: 800, phase: 270 },
                    { period: 600, phase: 45 }
                ]

                Rectangle {
                    required property var modelData

                    anchors.verticalCenter: parent.verticalCenter
                    width: 4
                    // Up and down with a sine easing each way is one cosine
                    // wave, begun once the bar's phase has passed.
                    height: {
                        const time = __wave.elapsed - modelData.phase
                        return time <= 0 ? 6 : 6 + 18 * (1 - Math.cos(2 * Math.PI * time / modelData.period)) / 2
                    }
                    radius: 2
                    color: transcriptionLoader.__color
                }
            }
        }

        // One clock for the bars, so that they move in the same steps.
        SteppedAnimation {
            id: __wave
            objectName: "__wave"
        }
    }

    RotatingPlaceholder {
        objectName: "__message"
        anchors.horizontalCenter: parent.horizontalCenter
        texts: transcriptionLoader.messages.length > 0 ? transcriptionLoader.__shuffled(transcriptionLoader.messages)
                                                       : [qsTr("Loading...")]
        interval: 5000
        fadeDuration: 500
        font.pixelSize: 14
        color: transcriptionLoader.__color
    }
}
