import QtQuick
import Styles

// A one-line plain text that slides sideways to show what does not fit, a
// few rounds each time the mouse comes over it (or, always, each time it
// shows), then rests elided.
MouseArea {
    id: textSlider

    property alias text: __text.text
    property alias font: __text.font
    property alias color: __text.color
    property alias verticalAlignment: __text.verticalAlignment
    property alias contentWidth: __text.contentWidth
    property bool animateAlways: false
    // Slides there and back this often, then rests.
    property int rounds: 2

    readonly property int scrollSpeed: 60
    readonly property int minAnimateDuration: 600
    readonly property real scrollDistance: __text.implicitWidth - width
    readonly property int animateDuration: Math.max(minAnimateDuration, scrollDistance / scrollSpeed * 1000)

    readonly property bool __sliding: __slide.playing

    implicitWidth: __text.implicitWidth
    implicitHeight: __text.implicitHeight
    clip: true
    hoverEnabled: true

    Text {
        id: __text
        textFormat: Text.PlainText
        // Elided while at rest; at full width while it slides, so the hidden
        // part can come into view.
        width: textSlider.__sliding ? implicitWidth : textSlider.width
        height: textSlider.height
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        font.family: Fonts.regular
        font.pixelSize: 14
        color: "black"
    }

    SteppedAnimation {
        id: __slide
        active: (textSlider.containsMouse || textSlider.animateAlways) && textSlider.scrollDistance > 0
        loops: false
        playsOnShow: true
        rounds: textSlider.rounds
        duration: 3000 + 2 * textSlider.animateDuration

        // Holds stand for pauses, which the controller cannot take.
        SequentialAnimation {
            NumberAnimation { target: __text; property: "x"; from: 0; to: 0; duration: 1500 }
            NumberAnimation {
                target: __text
                property: "x"
                from: 0
                to: -textSlider.scrollDistance
                duration: textSlider.animateDuration
                easing.type: Easing.InOutQuad
            }
            NumberAnimation { target: __text; property: "x"; from: -textSlider.scrollDistance; to: -textSlider.scrollDistance; duration: 1500 }
            NumberAnimation {
                target: __text
                property: "x"
                from: -textSlider.scrollDistance
                to: 0
                duration: textSlider.animateDuration
                easing.type: Easing.InOutQuad
            }
        }
    }
}
