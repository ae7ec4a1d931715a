import QtQuick
import QtTest
import Components
import ModuleSpecificComponents.Calls as Calls
import ModuleSpecificComponents.Contacts as Contacts
import zuv.settings

// A program at rest draws nothing. Run on an X server of the test's own with
// OpenGL, whose threaded render loop draws every frame the display offers
// for as long as Qt's animation timer counts an animation as running; the
// offscreen platform draws only what changed and would not show it.
Item {
    id: idle

    width: 400
    height: 300

    property int frames: 0

    Connections {
        target: idle.Window.window
        function onFrameSwapped() { ++idle.frames }
    }

    // A timer that waits, as the program's hourly ones do: alone it leaves
    // the window at rest.
    Component {
        id: waitingTimer
        Timer { interval: 3600000; repeat: true; running: true }
    }

    Component { id: placeholderComponent; RotatingPlaceholder { width: 200; interval: 50; fadeDuration: 100; texts: ["a", "b"] } }
    Component { id: counterComponent; CounterDot { x: 100; y: 50; count: 3; animateInterval: 50 } }
    Component { id: smallHopComponent; CounterDot { x: 100; y: 50; count: 3; animateInterval: 50; minHeight: 3; maxHeight: 0 } }
    Component { id: thinkingComponent; ThinkingIndicator { y: 100 } }
    Component { id: loaderComponent; TranscriptionLoader { y: 130 } }
    Component { id: sliderComponent; TextSlider { y: 200; width: 40; height: 20; text: "a text longer than its place"; animateAlways: true } }
    Component { id: spinnerComponent; LoadingIndicator { x: 300 } }
    Component { id: avatarComponent; Contacts.Avatar { x: 300; y: 100; width: 58; height: 58; initials: "AL"; animateBorder: true } }

    // Bounded ones, shown for good: one round, then they rest.
    Component { id: boundedSliderComponent; TextSlider { y: 200; width: 40; height: 20; text: "a text longer than its place"; animateAlways: true; rounds: 1 } }
    Component { id: travelComponent; Calls.CallTravel { y: 200; width: 400; height: 92; pulseRounds: 1 } }

    TestCase {
        name: "Idle"
        when: windowShown

        function init() {
            ZUVSettings.selectedUserShared.enableAnimations = true
        }

        function cleanup() {
            callsFixture.clear()
        }

        // Frames drawn in a second from now; a busy machine draws fewer.
        function framesInASecond() {
            frames = 0
            wait(1000)
            return frames
        }

        // Each moving part, once it has moved and come to rest (hidden, or
        // at the end of its bound), leaves nothing that keeps the window
        // drawn while a timer waits.
        function test_restDrawsNothing_data() {
            return [
                { tag: "rotating hint", component: placeholderComponent },
                { tag: "counter hop", component: counterComponent },
                { tag: "thinking dots", component: thinkingComponent },
                { tag: "transcription bars", component: loaderComponent },
                { tag: "sliding text", component: sliderComponent },
                { tag: "spinner", component: spinnerComponent },
                { tag: "call halo", component: avatarComponent }
            ]
        }

        function test_restDrawsNothing(data) {
            const moving = createTemporaryObject(data.component, idle)
            verify(moving)
            // Several steps, mid-pass and across a round.
            wait(700)
            moving.visible = false
            createTemporaryObject(waitingTimer, idle)
            wait(200)
            const drawn = framesInASecond()
            verify(drawn < 10, drawn + " frames drawn at rest")
        }

        // A hop of three pixels in fifteen steps draws a frame where the
        // badge moved, not at every step.
        function test_hopDrawsOnlyWhatMoves() {
            const dot = createTemporaryObject(smallHopComponent, idle)
            const bounce = findChild(dot, "__bounce")
            verify(bounce)
            tryVerify(() => bounce.playing, 10000)
            let moves = 0
            dot.yChanged.connect(() => ++moves)
            frames = 0
            tryVerify(() => !bounce.playing, 10000)
            const drawn = frames
            dot.visible = false
            verify(moves > 0)
            verify(drawn <= moves + 2, drawn + " frames drawn for " + moves + " moves")
        }

        // A route with a live call's steps.
        function travelWithSteps() {
            const call = callsFixture.add("g1", {
                direction: "IN", remote: [{ name: "Ada Lund", number: "+46701234567" }],
                local: [{ id: "ch-1", state: 6, pbx_account_id: "desk-1", answer: 1 }]
            })
            callsFixture.setCallTravel(call, {
                info: [
                    { timestamp: new Date(Date.now() - 20000).toISOString(), app: "telvo_did", dst: "+4620100200" },
                    { timestamp: new Date(Date.now() - 10000).toISOString(), app: "PbxAppUser", app_id: "u7" }
                ]
            }, true)
            return createTemporaryObject(travelComponent, idle, { steps: call.callTravel })
        }

        function test_boundedRestsWhileShown_data() {
            return [
                { tag: "sliding text", make: () => createTemporaryObject(boundedSliderComponent, idle),
                  moving: slider => slider.__sliding },
                { tag: "call-travel pulse", make: travelWithSteps, moving: travel => travel.pulseRunning }
            ]
        }

        // What slides or pulses while shown does so for its rounds, then
        // rests where it is, still shown, and draws nothing more.
        function test_boundedRestsWhileShown(data) {
            const moving = data.make()
            verify(moving)
            verify(data.moving(moving))
            tryVerify(() => !data.moving(moving), 30000)
            verify(moving.visible)
            createTemporaryObject(waitingTimer, idle)
            wait(200)
            const drawn = framesInASecond()
            verify(drawn < 10, drawn + " frames drawn at rest")
        }
    }
}
