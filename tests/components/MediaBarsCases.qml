import QtQuick
import QtTest
import zuv.components 1.0
import zuv.utility 1.0
import Styles
import Components

// The bars' logic. The media items play nothing without a sound device,
// so the shared bar runs against a stand-in player, and the recorder's
// recording state is set by hand.
Item {
    id: mediaBars

    // What the bar uses of a ZUVPlayer; the calls are counted.
    Item {
        id: fakePlayer
        property int state: ZUVPlayer.Stopped
        property real progress: 0
        property int position: 0
        property int duration: 60
        property var calls: []
        function play() { calls.push("play") }
        function resume() { calls.push("resume") }
        function pause() { calls.push("pause") }
        function seek(milliseconds) { calls.push("seek " + milliseconds) }
    }

    MediaBar {
        id: bar
        width: 400
        player: fakePlayer
    }

    Player {
        id: player
        y: 60
        width: 400
    }

    Recorder {
        id: recorder
        y: 120
        width: 400
    }

    SignalSpy { id: closeSpy; target: player; signalName: "close" }

    TestCase {
        name: "MediaBars"
        when: windowShown

        function init() {
            fakePlayer.calls = []
            fakePlayer.state = ZUVPlayer.Stopped
            fakePlayer.progress = 0
            fakePlayer.position = 0
            fakePlayer.duration = 60
            recorder.playerOnly = false
            recorder.__recording = false
            recorder.fileName = "/tmp/record.mp3"
        }

        function test_playButtonFollowsState_data() {
            return [
                { tag: "stopped", state: ZUVPlayer.Stopped, icon: "play.svg", call: "play" },
                { tag: "paused", state: ZUVPlayer.Paused, icon: "play.svg", call: "resume" },
                { tag: "playing", state: ZUVPlayer.Playing, icon: "pause.svg", call: "pause" },
                { tag: "without a device", state: ZUVPlayer.Unknown, icon: "play.svg", call: "play" },
            ]
        }

        function test_playButtonFollowsState(data) {
            fakePlayer.state = data.state
            const button = findChild(bar, "playButton")
            verify(button.iconSource.endsWith(data.icon), button.iconSource)
            mouseClick(button)
            compare(fakePlayer.calls, [data.call])
        }

        function test_clickOnTrackSeeks_data() {
            return [
                { tag: "middle", fraction: 0.5, milliseconds: 30000 },
                { tag: "start", fraction: 0, milliseconds: 0 },
                { tag: "quarter", fraction: 0.25, milliseconds: 15000 },
            ]
        }

        function test_clickOnTrackSeeks(data) {
            const area = findChild(bar, "progressArea")
            // A track of whole pixels at the fractions, as a pointer gives them.
            bar.width += 240 - area.width
            compare(area.width, 240)
            mouseClick(area, 240 * data.fraction, area.height / 2)
            compare(fakePlayer.calls, ["seek " + data.milliseconds])
        }

        function test_dragSeeksAndFillFollowsPointer() {
            const area = findChild(bar, "progressArea")
            const fill = findChild(bar, "progressFill")
            mousePress(area, 10, area.height / 2)
            mouseMove(area, 100, area.height / 2)
            tryCompare(fill, "width", 100)
            mouseMove(area, area.width + 50, area.height / 2)
            mouseRelease(area, area.width + 50, area.height / 2)
            compare(fakePlayer.calls[fakePlayer.calls.length - 1], "seek 60000", "past the end seeks to the end")
            fakePlayer.progress = 0.25
            tryCompare(fill, "width", Math.round(area.width * 0.25))
        }

        // The time follows the seconds played, also before the length is known.
        function test_timeShowsPlayedSeconds_data() {
            return [
                { tag: "half way", progress: 0.5, position: 30, duration: 60, text: "00:30" },
                { tag: "length not known yet", progress: 0, position: 12, duration: 0, text: "00:12" },
                { tag: "shorter than a second", progress: 0.6, position: 0, duration: 0, text: "00:00" },
            ]
        }

        function test_timeShowsPlayedSeconds(data) {
            fakePlayer.progress = data.progress
            fakePlayer.duration = data.duration
            fakePlayer.position = data.position
            compare(findChild(bar, "timeText").text, data.text)
        }

        function test_playerStopCloses() {
            closeSpy.clear()
            mouseClick(findChild(player, "stopButton"))
            compare(closeSpy.count, 1)
            compare(player.state === ZUVPlayer.Playing, false)
        }

        function test_recorderButtons_data() {
            return [
                { tag: "idle", playerOnly: false, recording: false, file: "/tmp/r.mp3", record: true, stop: false, play: true },
                { tag: "recording", playerOnly: false, recording: true, file: "/tmp/r.mp3", record: false, stop: true, play: false },
                { tag: "player only", playerOnly: true, recording: false, file: "/tmp/r.mp3", record: false, stop: false, play: true },
                { tag: "player only, recording", playerOnly: true, recording: true, file: "/tmp/r.mp3", record: false, stop: true, play: false },
                { tag: "no file", playerOnly: false, recording: false, file: "", record: true, stop: false, play: false },
            ]
        }

        function test_recorderButtons(data) {
            recorder.playerOnly = data.playerOnly
            recorder.__recording = data.recording
            recorder.fileName = data.file
            compare(findChild(recorder, "recordButton").visible, data.record)
            compare(findChild(recorder, "stopButton").visible, data.stop)
            compare(findChild(recorder, "playButton").enabled, data.play)
        }

        function test_recordingDrawsTrackDisabled() {
            const fill = findChild(recorder, "progressFill")
            const disabled = CurrentStyle.object.progressBar.disabledColor
            verify(!Qt.colorEqual(fill.color, disabled))
            recorder.__recording = true
            verify(Qt.colorEqual(fill.color, disabled))
            verify(Qt.colorEqual(fill.parent.color, disabled))
        }

        function test_recorderStopWhileRecordingReports() {
            const spy = createTemporaryObject(spyComponent, mediaBars, { target: recorder, signalName: "recordingStopped" })
            recorder.__recording = true
            const stop = findChild(recorder, "stopButton")
            // The row puts the button in the hidden record button's place;
            // the click must wait for that layout and the frame that shows it.
            tryCompare(stop, "visible", true)
            waitForItemPolished(stop.parent)
            tryCompare(stop, "x", 0)
            waitForRendering(recorder)
            mouseClick(stop)
            compare(spy.count, 1)
        }

        function test_recorderPlayTakesTheFile() {
            recorder.play("/tmp/voicemail.mp3")
            compare(recorder.fileName, "/tmp/voicemail.mp3")
        }

        function test_defaultFileIsInTheCache() {
            const fresh = createTemporaryObject(recorderComponent, mediaBars)
            compare(fresh.fileName, ZUVUtility.cacheDir() + "/record.mp3")
        }
    }

    Component { id: spyComponent; SignalSpy {} }
    Component { id: recorderComponent; Recorder {} }
}
