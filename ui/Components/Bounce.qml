import QtQuick

// Makes the item it is placed in hop to draw the eye: up quickly and down
// with a bounce, when it starts to show and then about every interval, a
// few times; then it rests until it shows again.
SteppedAnimation {
    id: bounce

    property Item target: parent
    // The item's y at rest and at the top of the hop.
    property real restY: 0
    property real peakY: -7
    // The pause between two hops, in ms.
    property int interval: 25000
    // Hops each time it starts to show.
    property int hops: 3

    // Hops since it started to show.
    property int __hopped: 0

    readonly property Timer __again: Timer {
        interval: bounce.interval + bounce.duration
        repeat: true
        running: bounce.running && bounce.__hopped < bounce.hops
        onRunningChanged: {
            if (running)
                interval = bounce.__untilNextHop()
        }
        onTriggered: {
            bounce.restart()
            interval = bounce.__untilNextHop()
        }
    }

    // Ms to the next hop: at a whole number of periods of the clock, so that
    // every badge that hops again does so in the same frames as the others,
    // and at least half a period after the last one.
    function __untilNextHop() {
        const period = interval + duration
        const earliest = Date.now() + period / 2
        return period / 2 + (period - earliest % period) % period
    }

    loops: false
    playsOnShow: true
    duration: 1000
    onPlayingChanged: {
        if (playing)
            ++__hopped
    }
    onRunningChanged: {
        if (!running)
            __hopped = 0
    }

    SequentialAnimation {
        NumberAnimation {
            target: bounce.target
            property: "y"
            from: bounce.restY
            to: bounce.peakY
            duration: 200
            easing.type: Easing.OutExpo
        }
        NumberAnimation {
            target: bounce.target
            property: "y"
            from: bounce.peakY
            to: bounce.restY
            duration: 800
            easing.type: Easing.OutBounce
        }
    }
}
