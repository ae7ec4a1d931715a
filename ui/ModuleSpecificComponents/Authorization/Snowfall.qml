pragma ComponentBehavior: Bound

import QtQuick
import Components as Components

// Flakes drifting down over the sign-in background in the winter months,
// for a while each time the background shows: then each flake ends its fall
// and the background rests.
Item {
    id: snowfall

    // Ms in which flakes start to fall.
    property int snowFor: 60000
    // Ms of the slowest flake's fall; the fastest takes 9/16 of it.
    property int slowestFall: 16000

    readonly property bool snowing: __clock.playing

    clip: true

    // One clock for every flake, so that they all move in the same steps;
    // its pass lasts until the slowest flake has landed.
    Components.SteppedAnimation {
        id: __clock
        objectName: "__clock"
        loops: false
        playsOnShow: true
        duration: snowfall.snowFor + snowfall.slowestFall
        frameRate: 10
    }

    Repeater {
        model: 24

        Image {
            id: flake

            required property int index
            readonly property real __size: 8 + (index * 7) % 14
            readonly property real __fall: Math.max(1, snowfall.slowestFall * (9000 + (index * 1733) % 7000) / 16000)
            readonly property real __top: -__size - (index * 97) % Math.max(1, snowfall.height)
            // The start of the fall under way; none starts after snowFor.
            readonly property real __fallStart: Math.min(Math.floor(__clock.elapsed / __fall),
                                                         Math.floor(snowfall.snowFor / __fall)) * __fall
            readonly property real __fallen: (__clock.elapsed - __fallStart) / __fall

            x: (index * 389) % Math.max(1, snowfall.width)
            // Straight down at an even speed, from above the top again and
            // again; landed below the bottom after the last fall.
            y: __fallen >= 1 ? snowfall.height : __top + (snowfall.height - __top) * __fallen
            width: __size
            height: __size
            opacity: 0.4 + (index % 5) / 10
            source: "qrc:/ui/Images/snowflake.png"
        }
    }
}
