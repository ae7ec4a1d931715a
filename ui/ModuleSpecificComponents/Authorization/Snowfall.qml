import QtQuick

// Flakes drifting down over the sign-in background in the winter months.
Item {
    id: snowfall

    clip: true

    Repeater {
        model: 24

        Image {
            id: flake

            required property int index
            readonly property real __size: 8 + (index * 7) % 14
            readonly property int __fall: 9000 + (index * 1733) % 7000

            x: (index * 389) % Math.max(1, snowfall.width)
            width: __size
            height: __size
            opacity: 0.4 + (index % 5) / 10
            source: "qrc:/ui/Images/snowflake.png"

            NumberAnimation on y {
                from: -flake.__size - (flake.index * 97) % snowfall.height
                to: snowfall.height
                duration: flake.__fall
                loops: Animation.Infinite
            }
        }
    }
}
