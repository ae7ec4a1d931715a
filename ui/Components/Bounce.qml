import QtQuick

// Makes the item it is placed in hop to draw the eye: up quickly and down
// with a bounce, a few times about every interval once it starts to show;
// then it rests until it shows again. Hops fall on whole periods of the
// clock, so that badges that showed at different times hop in the same frames.
// The item moves by whole pixels, placed from the progress of the hop
// rather than by an animation (which would have each step drawn whatever it
// moved): a step that would move it by less than a pixel draws nothing.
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
    // Where the hop has the item: up in the first fifth, out of an
    // exponential, and down with a bounce in the rest.
    readonly property real __y: progress < 0.2
        ? restY + (peakY - restY) * __outExpo(progress / 0.2)
        : peakY + (restY - peakY) * __outBounce((progress - 0.2) / 0.8)

    readonly property Binding __place: Binding {
        target: bounce.target
        property: "y"
        value: Math.round(bounce.__y)
        when: bounce.__taken
    }

    readonly property Timer __again: Timer {
        interval: bounce.interval + bounce.duration
        repeat: true
        running: bounce.running && bounce.__hopped < bounce.hops
        onRunningChanged: {
            if (running)
                interval = bounce.__untilNextHop(0)
        }
        onTriggered: {
            bounce.restart()
            interval = bounce.__untilNextHop((bounce.interval + bounce.duration) / 2)
        }
    }

    // Ms to the next hop: at the next whole number of periods of the clock
    // at least gap ms from now.
    function __untilNextHop(gap) {
        const period = interval + duration
        const earliest = Date.now() + gap
        return Math.max(1, gap + (period - earliest % period) % period)
    }

    loops: false
    duration: 1000
    onPlayingChanged: {
        if (playing)
            ++__hopped
    }
    onRunningChanged: {
        if (!running)
            __hopped = 0
    }

    // The curves of Easing.OutExpo and Easing.OutBounce.
    function __outExpo(t) {
        return t >= 1 ? 1 : 1.001 * (1 - Math.pow(2, -10 * t))
    }
    function __outBounce(t) {
        if (t >= 1)
            return 1
        if (t < 4 / 11)
            return 7.5625 * t * t
        if (t < 8 / 11)
            return 7.5625 * (t - 6 / 11) * (t - 6 / 11) + 0.75
        if (t < 10 / 11)
            return 7.5625 * (t - 9 / 11) * (t - 9 / 11) + 0.9375
        return 7.5625 * (t - 21 / 22) * (t - 21 / 22) + 0.984375
    }
}
