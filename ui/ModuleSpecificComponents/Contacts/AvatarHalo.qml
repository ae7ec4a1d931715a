import QtQuick

// One ring of a picture's halo: it waits its turn, grows past the picture
// while it fades in and out, and rests before the next round. Rings start
// one step apart, so three of them pulse in a wave; ringing is faster.
Rectangle {
    id: halo

    property int ringIndex: 0
    property bool isRinging: false

    readonly property int __step: isRinging ? 300 : 600
    readonly property int __grow: isRinging ? 800 : 1400
    readonly property int __fadeIn: isRinging ? 200 : 350
    readonly property int __fadeOut: isRinging ? 600 : 1050
    readonly property int __rest: isRinging ? 900 : 1800

    radius: width / 2
    opacity: 0
    scale: 0.8

    SequentialAnimation {
        running: halo.visible
        loops: Animation.Infinite

        PauseAnimation { duration: halo.ringIndex * halo.__step }
        ParallelAnimation {
            NumberAnimation { target: halo; property: "scale"; from: 0.8; to: 1.13; duration: halo.__grow }
            SequentialAnimation {
                NumberAnimation { target: halo; property: "opacity"; from: 0; to: 0.35; duration: halo.__fadeIn }
                NumberAnimation { target: halo; property: "opacity"; to: 0; duration: halo.__fadeOut }
            }
        }
        PauseAnimation { duration: Math.max(0, halo.__rest - halo.ringIndex * halo.__step) }
    }
}
