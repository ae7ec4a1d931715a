import QtQuick
import Styles

// A hint that shows its texts in turn, fading from one to the next.
Text {
    id: rotatingPlaceholder

    property QtObject style: CurrentStyle.object.placeholder
    property list<string> texts
    property int interval: 10000
    property int fadeDuration: 500
    property int __current: 0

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

    SequentialAnimation {
        objectName: "__cycle"
        running: rotatingPlaceholder.visible && rotatingPlaceholder.texts.length > 1
        loops: Animation.Infinite

        // Stopped mid-fade (hidden, or down to one text), the text must not stay faded.
        onRunningChanged: {
            if (!running)
                rotatingPlaceholder.opacity = 1
        }

        PauseAnimation { duration: rotatingPlaceholder.interval }
        NumberAnimation {
            target: rotatingPlaceholder
            property: "opacity"
            to: 0
            duration: rotatingPlaceholder.fadeDuration
            easing.type: Easing.InOutQuad
        }
        ScriptAction { script: rotatingPlaceholder.__showNext() }
        NumberAnimation {
            target: rotatingPlaceholder
            property: "opacity"
            to: 1
            duration: rotatingPlaceholder.fadeDuration
            easing.type: Easing.InOutQuad
        }
    }
}
