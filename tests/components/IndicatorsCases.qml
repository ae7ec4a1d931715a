import QtQuick
import QtTest
import Components
import zuv.settings

Item {
    id: indicators

    RotatingPlaceholder { id: placeholder; width: 200 }

    TileStat { id: tileStat; y: 40 }

    TileDoubleStat { id: doubleStat; x: 100; y: 40; avgValue: "00:12"; maxValue: "01:05" }

    ThinkingIndicator { id: thinking; y: 130 }

    TranscriptionLoader { id: loader; y: 160 }

    LoadingIndicator { id: spinner; x: 300 }

    Task { id: task; y: 260; width: 400; name: "Voicemail"; subname: "+49 30 1234567" }

    SignalSpy { id: saveSpy; target: task; signalName: "saveClicked" }
    SignalSpy { id: handleSpy; target: task; signalName: "handleClicked" }
    SignalSpy { id: unhandleSpy; target: task; signalName: "unhandleClicked" }

    TestCase {
        name: "Indicators"
        when: windowShown

        function init() {
            ZUVSettings.selectedUserShared.enableAnimations = true
        }

        function cleanup() {
            // Reset while animations are off, so that no motion outlives the test.
            tileStat.progress = 0
            ZUVSettings.selectedUserShared.enableAnimations = true
            placeholder.visible = true
            placeholder.texts = []
            thinking.visible = true
            task.readOnly = false
            task.status = ""
            for (const spy of [saveSpy, handleSpy, unhandleSpy])
                spy.clear()
        }

        // The task's buttons that show, by their texts.
        function shownButtons(item) {
            let found = {}
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (!child.visible)
                    continue
                if (child.objectName === "rectButton")
                    found[child.text] = child
                else
                    Object.assign(found, shownButtons(child))
            }
            return found
        }

        // Its texts show each new value and last: a value that changes every
        // second does not make new texts every second.
        function test_doubleStatKeepsItsTexts() {
            const valuesIn = item => Array.from(item.children).reduce((found, child) => found.concat(
                child.text === doubleStat.avgValue || child.text === doubleStat.maxValue ? [child] : valuesIn(child)), [])
            const texts = () => valuesIn(doubleStat)
            const first = texts()
            compare(first.length, 2)
            doubleStat.avgValue = "00:13"
            doubleStat.maxValue = "01:06"
            const now = texts()
            compare(now.map(t => t.text).sort(), ["00:13", "01:06"])
            verify(now.every(t => first.indexOf(t) >= 0), "the texts were made anew")
        }

        function test_placeholderCyclesAndWraps() {
            placeholder.interval = 20
            placeholder.fadeDuration = 10
            placeholder.texts = ["first", "second", "third"]
            compare(placeholder.text, "first")
            tryCompare(placeholder, "text", "second")
            tryCompare(placeholder, "text", "third")
            tryCompare(placeholder, "text", "first")
        }

        // After its rounds it rests on the first text; shown again, it
        // goes round again.
        function test_placeholderRestsAfterItsRounds() {
            placeholder.interval = 20
            placeholder.fadeDuration = 10
            placeholder.rounds = 2
            placeholder.texts = ["first", "second"]
            const wait = findChild(placeholder, "__wait")
            verify(wait.running)
            tryVerify(() => !wait.running && !findChild(placeholder, "__cycle").playing, 20000)
            compare(placeholder.__fades, 4)
            compare(placeholder.text, "first")
            compare(placeholder.opacity, 1)
            placeholder.visible = false
            placeholder.visible = true
            verify(wait.running)
            placeholder.rounds = 3
        }

        function test_placeholderWithOneTextNeverFades() {
            placeholder.texts = ["only"]
            compare(findChild(placeholder, "__cycle").running, false)
            compare(placeholder.opacity, 1)
            compare(placeholder.text, "only")
        }

        // A cycle stopped mid-fade must leave the text readable.
        function test_placeholderStoppedMidFadeShowsFully_data() {
            return [
                { tag: "down to one text", stop: () => placeholder.texts = ["only"] },
                { tag: "hidden", stop: () => placeholder.visible = false },
            ]
        }

        function test_placeholderStoppedMidFadeShowsFully(data) {
            placeholder.interval = 0
            placeholder.fadeDuration = 100000
            placeholder.texts = ["first", "second"]
            tryVerify(() => placeholder.opacity < 1)
            data.stop()
            compare(findChild(placeholder, "__cycle").running, false)
            compare(placeholder.opacity, 1)
        }

        function test_tileFillFollowsProgress_data() {
            return [
                { tag: "empty", progress: 0, share: 0 },
                { tag: "half", progress: 0.5, share: 0.5 },
                { tag: "full", progress: 1, share: 1 },
                { tag: "above full", progress: 1.5, share: 1 },
                { tag: "below empty", progress: -0.5, share: 0 },
            ]
        }

        function test_tileFillFollowsProgress(data) {
            ZUVSettings.selectedUserShared.enableAnimations = false
            const track = findChild(tileStat, "__track")
            verify(track.width > 0)
            tileStat.progress = data.progress
            compare(findChild(tileStat, "__fill").width, data.share * track.width)
        }

        function test_thinkingDotsStopAtRestWhenHidden() {
            const dots = [0, 1, 2].map(i => findChild(thinking, "__dot" + i))
            const wave = findChild(thinking, "__wave")
            compare(wave.running, true)
            // Each dot in turn.
            for (const dot of dots)
                tryVerify(() => dot.y < 0)
            thinking.visible = false
            compare(wave.running, false)
            for (const dot of dots) {
                compare(dot.y, 0)
                compare(dot.scale, 1)
                compare(dot.opacity, thinking.__restOpacity)
            }
        }

        // Its bars rise and fall while it shows and rest low when hidden.
        function test_loaderBarsRestWhenHidden() {
            const wave = findChild(loader, "__wave")
            compare(wave.running, true)
            const bars = () => Array.from(findChild(loader, "__bars").children).filter(bar => bar instanceof Rectangle)
            tryVerify(() => bars().some(bar => bar.height > 12))
            loader.visible = false
            compare(wave.running, false)
            bars().forEach(bar => compare(bar.height, 6))
            loader.visible = true
        }

        // A turn a second in ten steps, not a frame each time the display
        // could take one; back at the start once stopped or hidden.
        function test_spinnerTurnsInSteps_data() {
            return [
                { tag: "stopped", stop: () => spinner.running = false },
                { tag: "hidden", stop: () => spinner.visible = false },
            ]
        }

        function test_spinnerTurnsInSteps(data) {
            const turn = findChild(spinner, "__turn")
            compare(turn.running, true)
            let steps = 0
            const count = () => ++steps
            spinner.rotationChanged.connect(count)
            wait(1000)
            spinner.rotationChanged.disconnect(count)
            verify(steps > 0)
            // A busy machine makes fewer steps, never more.
            verify(steps <= 11, steps + " steps")
            data.stop()
            compare(turn.running, false)
            compare(spinner.rotation, 0)
            spinner.running = true
            spinner.visible = true
        }

        // Nothing moves in a window that is minimised.
        function test_spinnerRestsWhileTheWindowIsMinimised() {
            const turn = findChild(spinner, "__turn")
            const window = spinner.Window.window
            compare(turn.running, true)
            window.showMinimized()
            tryCompare(turn, "running", false)
            compare(spinner.rotation, 0)
            window.showNormal()
            tryCompare(turn, "running", true)
        }

        function test_loaderShowsEveryMessageOnce() {
            const texts = findChild(loader, "__message").texts
            compare(Array.from(texts).sort(), Array.from(loader.messages).sort())
        }

        function test_loaderWithoutMessagesSaysLoading() {
            const saved = loader.messages
            loader.messages = []
            compare(findChild(loader, "__message").text, "Loading...")
            loader.messages = saved
        }

        function test_taskButtonsFollowStatus_data() {
            return [
                { tag: "handled", status: "handled", shown: { "Unhandled": unhandleSpy, "Save": saveSpy } },
                { tag: "new", status: "new", shown: { "Handled": handleSpy, "Save": saveSpy } },
                { tag: "no status", status: "", shown: { "Handled": handleSpy, "Save": saveSpy } },
                { tag: "other status", status: "archived", shown: { "Save": saveSpy } },
            ]
        }

        function test_taskButtonsFollowStatus(data) {
            task.status = data.status
            const buttons = shownButtons(task)
            compare(Object.keys(buttons).sort(), Object.keys(data.shown).sort())
            for (const text in data.shown) {
                // The row places its buttons at its next polish.
                tryVerify(() => !isPolishScheduled(buttons[text].parent))
                mouseClick(buttons[text])
                compare(data.shown[text].count, 1, text)
            }
            compare(saveSpy.count + handleSpy.count + unhandleSpy.count, Object.keys(data.shown).length)
        }

        function test_readOnlyTaskHasNoButtonsAndKeepsItsNote() {
            task.text = "Called back"
            task.readOnly = true
            compare(Object.keys(shownButtons(task)), [])
            mouseClick(task, 50, 60)
            keyClick(Qt.Key_X)
            compare(task.text, "Called back")
            task.readOnly = false
            task.text = ""
        }

        function test_taskNoteIsCutAtLimit() {
            task.text = "x".repeat(300)
            compare(task.text, "x".repeat(255))
            task.text = ""
        }
    }
}
