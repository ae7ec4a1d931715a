import QtQuick

// Plays an animation in steps at a modest frame rate, and only while it
// shows in a window that is not minimised. A running Qt Quick animation has
// the window drawn again at every frame the display offers, which a software
// renderer pays with the whole window each time; here a timer moves the
// animation on, so the window is drawn only at each step, and not at all
// while nothing moves. Place it inside the item that moves (not in a
// positioner), so that it follows that item's visibility.
//
// A looping animation plays while it runs and comes to rest when it stops;
// one that plays once plays its rounds at each restart() and stays at its
// end: both
// should begin and end at rest, with the same values at both ends. The
// animation is driven by its progress (an AnimationController), and every
// pass is taken to its end before it is left or played again (see
// __settle): it should give every from value, and
// hold no actions (ScriptAction, PropertyAction), which stepping back over
// would run again, and no PauseAnimation, which the animation timer keeps
// after the controller let it go (Qt 6.4): a hold, an animation from a value
// to the same value, stands for a pause.
Item {
    id: stepped

    // One pass; its own running and loops are not used. Optional: bindings
    // may follow progress or elapsed instead.
    default property Animation animation
    // Whether it should move at all, besides showing.
    property bool active: true
    // The length of one pass in ms.
    property int duration: 1000
    // Steps a second. Each step draws the window once; with Mesa's software
    // OpenGL a step a second costs about half a percent of a core.
    property int frameRate: 15
    // Repeats while it runs; otherwise plays its rounds at each restart().
    property bool loops: true
    // Passes in one play of one that does not loop.
    property int rounds: 1
    // One that plays once plays too whenever it may move again: it starts to
    // show, or its window comes back.
    property bool playsOnShow: false

    // It may move: active, shown, and its window neither hidden nor minimised.
    readonly property bool running: active && visible && Window.visibility !== Window.Hidden
                                    && Window.visibility !== Window.Minimized
    // A pass is under way.
    readonly property bool playing: running && __playing
    // Ms since the start, at the last step.
    readonly property real elapsed: __elapsed
    // Of the pass under way, from 0 to 1, at the last step.
    readonly property real progress: __controller.progress

    property real __elapsed: 0
    property double __startedAt: 0
    property bool __playing: false
    // The controller takes the animation at the first start, so that nothing
    // is written to its targets before anything moves.
    property bool __taken: false

    readonly property AnimationController __controller: AnimationController {
        animation: stepped.__taken ? stepped.animation : null
    }

    readonly property Timer __ticker: Timer {
        interval: Math.max(1, Math.round(1000 / stepped.frameRate))
        repeat: true
        running: stepped.playing
        onTriggered: stepped.__step()
    }

    // A pass that plays once came to its end.
    signal finished()

    // Plays from the start (again); nothing while it may not move.
    function restart() {
        if (!running)
            return
        __settle()
        // Picks up targets and values that changed since the last pass.
        if (__taken)
            __controller.reload()
        __taken = true
        __elapsed = 0
        __startedAt = Date.now()
        __playing = true
        __controller.progress = 0
    }

    // Takes the pass under way to its end, where Qt lets it go. One left
    // short of its end stays counted as running by Qt's animation timer
    // (Qt 6.4), which then draws the window at every frame the display
    // offers for as long as any Timer of the program waits.
    function __settle() {
        __controller.progress = 1
    }

    function __step() {
        __elapsed = Date.now() - __startedAt
        if (!loops && __elapsed >= rounds * duration) {
            __settle()
            __playing = false
            finished()
            return
        }
        const progress = duration > 0 ? (__elapsed % duration) / duration : 0
        // A new round: the one before ends first.
        if (progress < __controller.progress)
            __settle()
        __controller.progress = progress
    }

    onRunningChanged: {
        if (running && (loops || playsOnShow)) {
            restart()
        } else if (!running) {
            __playing = false
            __elapsed = 0
            __settle()
            // A looping animation ends where it starts; bindings that follow
            // the progress go back to the start.
            if (loops && !animation)
                __controller.progress = 0
        }
    }
    Component.onCompleted: {
        if (loops || playsOnShow)
            restart()
    }
    Component.onDestruction: __settle()
}
