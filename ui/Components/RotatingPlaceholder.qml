import QtQuick
import Styles

// A hint that shows its texts in turn, fading from one to the next, a few
// rounds each time it starts to show; then it rests on the first.
Text {
    id: rotatingPlaceholder

    property PlaceholderStyle style: CurrentStyle.object.placeholder
    property list<string> texts
    property int interval: 10000
    property int fadeDuration: 500
    property int rounds: 3
    property int __current: 0
    // Fades since it started to show.
    property int __fades: 0

    function __showNext() {
        __current = (__current + 1) % texts.length
    }

    // The list may shrink while a later entry shows.
    text: texts.length > 0 ? texts[__current % texts.length] : ""
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    wrapMode: Text.WordWrap
    font.family: Fonts.regular
    color: style.textColor

    // The fade from one text to the next: out, the next text, in.
    SteppedAnimation {
        id: __fade

        property bool __swapped: false

        objectName: "__cycle"
        active: rotatingPlaceholder.texts.length > 1
        loops: false
        duration: 2 * rotatingPlaceholder.fadeDuration
        // The text changes while it is faded out; stopped mid-fade, the pass
        // is at its end and the text fully shown.
        onPlayingChanged: __swapped = false
        onRunningChanged: {
            if (!running)
                rotatingPlaceholder.__fades = 0
        }
        onProgressChanged: {
            if (playing && progress >= 0.5 && !__swapped) {
                __swapped = true
                rotatingPlaceholder.__showNext()
            }
        }

        SequentialAnimation {
            NumberAnimation {
                target: rotatingPlaceholder
                property: "opacity"
                from: 1
                to: 0
                duration: rotatingPlaceholder.fadeDuration
                easing.type: Easing.InOutQuad
            }
            NumberAnimation {
                target: rotatingPlaceholder
                property: "opacity"
                from: 0
                to: 1
                duration: rotatingPlaceholder.fadeDuration
                easing.type: Easing.InOutQuad
            }
        }
    }

    // The time each text shows, between the fades.
    Timer {
        objectName: "__wait"
        interval: rotatingPlaceholder.interval
        running: __fade.running && !__fade.playing
                 && rotatingPlaceholder.__fades < rotatingPlaceholder.rounds * rotatingPlaceholder.texts.length
        onTriggered: {
            ++rotatingPlaceholder.__fades
            __fade.restart()
        }
    }
}
