import QtQuick
import Components as Components

// Flakes drifting down over the sign-in background in the winter months.
Item {
    id: snowfall

    clip: true

    // One clock for every flake, so that they all move in the same steps.
    Components.SteppedAnimation {
        id: __clock
        objectName: "__clock"
        frameRate: 10
    }

    Repeater {
        model: 24

        Image {
            id: flake

            required property int index
            readonly property real __size: 8 + (index * 7) % 14
            readonly property int __fall: 9000 + (index * 1733) % 7000
            readonly property real __top: -__size - (index * 97) % Math.max(1, snowfall.height)

            x: (index * 389) % Math.max(1, snowfall.width)
            // Straight down at an even speed, from above the top again and again.
            y: __top + (snowfall.height - __top) * (__clock.elapsed % __fall) / __fall
            width: __size
            height: __size
            opacity: 0.4 + (index % 5) / 10
            source: "qrc:/ui/Images/snowflake.png"
        }
    }
}
