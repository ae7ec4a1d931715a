pragma ComponentBehavior: Bound

import QtQuick
import Components as Components
import Effects as Effects

// The halo of a picture while its person is in a call: three rings, one step
// apart, grow past the picture while they fade in and out, so they pulse in
// a wave; ringing is faster. It pulses a few rounds when told of news of the
// call (pulse()), then rests unseen (the call badge stays as the mark), so a
// program left alone with calls on screen draws nothing.
Item {
    id: halo

    property bool isRinging: false
    property color color: "transparent"
    // Rounds of one pulse before it rests.
    property int rounds: 3

    readonly property bool pulsing: __pulse.playing

    readonly property int __step: isRinging ? 300 : 600
    readonly property int __grow: isRinging ? 800 : 1400
    readonly property int __fadeIn: isRinging ? 200 : 350
    readonly property int __rest: isRinging ? 900 : 1800
    readonly property int __round: __grow + __rest

    // Plays its rounds from the start, unless it cannot be seen.
    function pulse() {
        __pulse.restart()
    }

    Components.SteppedAnimation {
        id: __pulse

        objectName: "__pulse"
        loops: false
        duration: halo.rounds * halo.__round
    }

    Repeater {
        model: 3

        Effects.RoundRect {
            required property int index
            // Ms into this ring's growth in the round under way; below zero
            // or past the growth it waits, unseen.
            readonly property real __t: __pulse.playing ? __pulse.elapsed % halo.__round - index * halo.__step : -1
            readonly property bool __growing: __t >= 0 && __t < halo.__grow

            objectName: "__ring" + index
            anchors.fill: parent
            radius: width / 2
            fillColor: halo.color
            scale: __growing ? 0.8 + 0.33 * __t / halo.__grow : 0.8
            opacity: !__growing ? 0
                                : __t < halo.__fadeIn ? 0.35 * __t / halo.__fadeIn
                                                      : 0.35 * (1 - (__t - halo.__fadeIn) / (halo.__grow - halo.__fadeIn))
            visible: opacity > 0
        }
    }
}
