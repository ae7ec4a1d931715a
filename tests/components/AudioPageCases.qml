import QtQuick
import QtTest
import Styles
import ModuleSpecificComponents.Preferences as Preferences
import zuv.shell
import zuv.objects
import zuv.settings
import zuv.sip

// The Audio page on the preferences feature's device lists and the local
// user's audio preferences. The audio preferences, the SIP facade and the headsets manager
// are doubles where the page is checked against them: their real work needs
// a running engine, a sound server and headset bridges.
Item {
    id: cases

    anchors.fill: parent

    // The module frame's background, which the page is drawn on.
    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    QtObject {
        id: preferencesDouble

        property int selectedInputDeviceId: -1
        property int selectedOutputDeviceId: -2
        property string selectedQtRingDeviceId: ""
        property bool isRingTonePlaying: false
        property var calls: []

        signal updateAudioDevices()

        function qmlSetDefaultInputAudioDevice(deviceId) {
            calls = calls.concat(["input " + deviceId])
        }

        function qmlSetDefaultOutputAudioDevice(deviceId) {
            calls = calls.concat(["output " + deviceId])
        }

        function qmlSetDefaultQtRingAudioDevice(deviceId) {
            calls = calls.concat(["ring " + deviceId])
        }

        function qmlPlayRingTone() {
            calls = calls.concat(["play"])
            isRingTonePlaying = true
        }

        function qmlStopRingTone() {
            calls = calls.concat(["stop"])
            isRingTonePlaying = false
        }
    }

    QtObject {
        id: sipDouble

        property var testerCalls: []

        signal voiceStrengthLevelChanged(real level)

        function setMicrophoneTesterEnabled(enabled) {
            testerCalls = testerCalls.concat([enabled])
        }
    }

    QtObject {
        id: managerDouble

        property bool isPolySupported: true
        property bool isHeadsetConnected: false
    }

    Component {
        id: pageWithDoubles
        Preferences.Audio {
            width: cases.width
            height: cases.height
            audioPreferences: preferencesDouble
            sip: sipDouble
            headsetsManager: managerDouble
        }
    }

    Component {
        id: programPage
        Preferences.Audio {
            width: cases.width
            height: cases.height
        }
    }

    TestCase {
        name: "AudioPage"
        when: windowShown

        readonly property ZUVAudioRecord audio: ZUVSettings.selectedUserLocal.audio
        readonly property var headsetFlags: ["useAutoDetectedHeadset", "useJabraHeadset", "useYealinkHeadset",
            "useSennheiserHeadset", "usePolyHeadset"]
        readonly property var preferenceNames: headsetFlags.concat(["playRingTone", "playDisconnectTone",
            "playWaitingTone", "playJabraRingTone", "useBusylight", "microphoneLevel", "speakerLevel",
            "ringToneSoundLevel"])
        // Two inputs and two outputs of the engine, one of them both; two system outputs.
        readonly property var sipDevices: [
            { id: 0, name: "Built-in Microphone", isInput: true, isDefaultInput: true },
            { id: 1, name: "USB Headset", isInput: true, isOutput: true },
            { id: 2, name: "Built-in Speakers", isOutput: true, isDefaultOutput: true }
        ]
        readonly property var systemDevices: [
            { id: 7, name: "Speakers", isOutput: true },
            { id: 8, name: "USB Headset", isOutput: true }
        ]
        property var saved: ({})
        property bool animations: false

        function init() {
            failOnWarning(/.?/)
            saved = {}
            for (const name of preferenceNames)
                saved[name] = audio[name]
            animations = ZUVSettings.selectedUserShared.enableAnimations
            ZUVSettings.selectedUserShared.enableAnimations = false
            preferencesDouble.selectedInputDeviceId = -1
            preferencesDouble.selectedOutputDeviceId = -2
            preferencesDouble.selectedQtRingDeviceId = ""
            preferencesDouble.isRingTonePlaying = false
            preferencesDouble.calls = []
            sipDouble.testerCalls = []
            managerDouble.isPolySupported = true
            managerDouble.isHeadsetConnected = false
        }

        function cleanup() {
            globalListPopup.close()
            tryCompare(window, "openOverlayCount", 0)
            for (const name in saved)
                audio[name] = saved[name]
            ZUVSettings.selectedUserShared.enableAnimations = animations
            fillDevices(false)
            window.height = 762
            tryCompare(cases.Window.window, "height", 762)
            ZUVShell.setStyle(0)
        }

        function fillDevices(listed) {
            audioDevicesFixture.fill(ZUVPreferences.audioDevices, listed ? sipDevices : [])
            audioDevicesFixture.fill(ZUVPreferences.qtRingAudioDevices, listed ? systemDevices : [])
        }

        function setHeadsetFlags(flags) {
            for (const flag of headsetFlags)
                audio[flag] = flags.includes(flag)
        }

        // Scrolls the page so that the item is in view.
        function showItem(page, item) {
            page.contentY = Math.max(0, Math.min(item.mapToItem(page.contentItem, 0, 0).y,
                                                 page.contentHeight - page.height))
        }

        function choose(page, dropdown, index) {
            showItem(page, dropdown)
            mouseClick(dropdown)
            tryCompare(globalListPopup, "opened", true)
            const list = findChild(globalListPopup.contentItem, "popupRows")
            list.forceLayout()
            mouseClick(list.itemAtIndex(index), 5, 5)
        }

        function test_deviceIndex_data() {
            const input = { dropdown: "inputDeviceDropdown", property: "selectedInputDeviceId" }
            const output = { dropdown: "outputDeviceDropdown", property: "selectedOutputDeviceId" }
            const ring = { dropdown: "ringDeviceDropdown", property: "selectedQtRingDeviceId" }
            const rows = [
                { tag: "input listed", kind: input, listed: true, selected: 1, index: 1, text: "USB Headset",
                  next: 0, nextIndex: 0, nextText: "Built-in Microphone" },
                { tag: "input not listed", kind: input, listed: true, selected: 5, index: 0, text: "Built-in Microphone",
                  next: 1, nextIndex: 1, nextText: "USB Headset" },
                { tag: "input empty list", kind: input, listed: false, selected: 1, index: 0, text: "",
                  next: 1, nextIndex: 1, nextText: "USB Headset" },
                { tag: "output listed", kind: output, listed: true, selected: 2, index: 1, text: "Built-in Speakers",
                  next: 1, nextIndex: 0, nextText: "USB Headset" },
                { tag: "output not listed", kind: output, listed: true, selected: -2, index: 0, text: "USB Headset",
                  next: 2, nextIndex: 1, nextText: "Built-in Speakers" },
                { tag: "output empty list", kind: output, listed: false, selected: 2, index: 0, text: "",
                  next: 2, nextIndex: 1, nextText: "Built-in Speakers" },
                { tag: "ring listed", kind: ring, listed: true, selected: "8", index: 1, text: "USB Headset",
                  next: "7", nextIndex: 0, nextText: "Speakers" },
                { tag: "ring not listed", kind: ring, listed: true, selected: "gone", index: 0, text: "Speakers",
                  next: "8", nextIndex: 1, nextText: "USB Headset" },
                { tag: "ring empty list", kind: ring, listed: false, selected: "8", index: 0, text: "",
                  next: "8", nextIndex: 1, nextText: "USB Headset" }
            ]
            return rows
        }

        // The device in use is shown, the first entry while it is not listed,
        // and the choice itself is left alone; a new list or choice shows
        // once the device lists are announced as rebuilt.
        function test_deviceIndex(data) {
            fillDevices(data.listed)
            preferencesDouble[data.kind.property] = data.selected
            const page = createTemporaryObject(pageWithDoubles, cases)
            const dropdown = findChild(page, data.kind.dropdown)
            compare(dropdown.currentIndex, data.index)
            compare(dropdown.displayText, data.text)
            compare(preferencesDouble[data.kind.property], data.selected)
            compare(preferencesDouble.calls, [])

            fillDevices(true)
            preferencesDouble[data.kind.property] = data.next
            compare(dropdown.currentIndex, data.index, "recomputed only when announced")
            preferencesDouble.updateAudioDevices()
            compare(dropdown.currentIndex, data.nextIndex)
            compare(dropdown.displayText, data.nextText)
        }

        function test_choosingDevice_data() {
            return [
                { tag: "input", dropdown: "inputDeviceDropdown", call: "input 1", text: "USB Headset" },
                { tag: "output", dropdown: "outputDeviceDropdown", call: "output 2", text: "Built-in Speakers" },
                { tag: "ring", dropdown: "ringDeviceDropdown", call: "ring 8", text: "USB Headset" }
            ]
        }

        function test_choosingDevice(data) {
            fillDevices(true)
            const page = createTemporaryObject(pageWithDoubles, cases)
            const dropdown = findChild(page, data.dropdown)
            choose(page, dropdown, 1)
            compare(preferencesDouble.calls, [data.call])
            compare(dropdown.displayText, data.text)
        }

        // A device name longer than the field shows in full in the list.
        function test_longDeviceNameNotCut() {
            const name = "Family 17h/19h HD Audio Controller Analog Stereo Duplex with Echo Cancellation"
            audioDevicesFixture.fill(ZUVPreferences.audioDevices, [{ id: 0, name: name, isInput: true, isDefaultInput: true }])
            const page = createTemporaryObject(pageWithDoubles, cases)
            const dropdown = findChild(page, "inputDeviceDropdown")
            showItem(page, dropdown)
            mouseClick(dropdown)
            tryCompare(globalListPopup, "opened", true)
            const list = findChild(globalListPopup.contentItem, "popupRows")
            list.forceLayout()
            const text = findChild(list.itemAtIndex(0), "mainText")
            compare(text.text, name)
            verify(text.width >= text.implicitWidth, text.width + " < " + text.implicitWidth)
        }

        function test_headsetIndex_data() {
            const [auto, jabra, yealink, sennheiser, poly] = headsetFlags
            return [
                { tag: "auto", flags: [auto], poly: true, index: 0, text: "Auto Detect", jabraRow: true },
                { tag: "auto before jabra", flags: [auto, jabra], poly: true, index: 0, text: "Auto Detect", jabraRow: true },
                { tag: "jabra", flags: [jabra], poly: true, index: 1, text: "Jabra", jabraRow: true },
                { tag: "yealink", flags: [yealink], poly: true, index: 2, text: "Yealink", jabraRow: false },
                { tag: "sennheiser", flags: [sennheiser], poly: true, index: 3, text: "Epos/Sennheiser", jabraRow: false },
                { tag: "poly", flags: [poly], poly: true, index: 4, text: "Poly", jabraRow: false },
                { tag: "poly unsupported", flags: [poly], poly: false, index: 0, text: "Auto Detect", jabraRow: false },
                { tag: "jabra before poly", flags: [jabra, poly], poly: true, index: 1, text: "Jabra", jabraRow: true },
                { tag: "none", flags: [], poly: true, index: 0, text: "Auto Detect", jabraRow: false }
            ]
        }

        // The flags are set after the page is made: the page follows them.
        function test_headsetIndex(data) {
            managerDouble.isPolySupported = data.poly
            setHeadsetFlags([headsetFlags[2]])
            const page = createTemporaryObject(pageWithDoubles, cases)
            const dropdown = findChild(page, "headsetDropdown")
            setHeadsetFlags(data.flags)
            compare(dropdown.count, data.poly ? 5 : 4)
            compare(dropdown.currentIndex, data.index)
            compare(dropdown.displayText, data.text)
            compare(dropdown.enabled, true)
            compare(findChild(page, "playJabraRingTone").visible, data.jabraRow)
            for (const flag of headsetFlags)
                compare(audio[flag], data.flags.includes(flag), flag + " unchanged")
        }

        function test_choosingHeadset_data() {
            return headsetFlags.map((flag, index) => ({ tag: flag, index: index }))
        }

        // Exactly the chosen flag is left set; a change made elsewhere still shows.
        function test_choosingHeadset(data) {
            setHeadsetFlags([headsetFlags[1], headsetFlags[2]])
            const page = createTemporaryObject(pageWithDoubles, cases)
            const dropdown = findChild(page, "headsetDropdown")
            choose(page, dropdown, data.index)
            for (const flag of headsetFlags)
                compare(audio[flag], flag === headsetFlags[data.index], flag)
            compare(dropdown.currentIndex, data.index)
            const other = (data.index + 1) % headsetFlags.length
            setHeadsetFlags([headsetFlags[other]])
            compare(dropdown.currentIndex, other)
        }

        function test_headsetStatus_data() {
            return [
                { tag: "connected", manager: true, connected: true, tip: "Connected" },
                { tag: "not connected", manager: true, connected: false, tip: "Not Connected" },
                { tag: "no manager", manager: false, connected: false, tip: "Not Connected" }
            ]
        }

        function test_headsetStatus(data) {
            managerDouble.isHeadsetConnected = !data.connected
            const page = createTemporaryObject(pageWithDoubles, cases,
                                               data.manager ? {} : { headsetsManager: null })
            managerDouble.isHeadsetConnected = data.connected
            const dot = findChild(page, "headsetStatusDot")
            const basics = CurrentStyle.object.basics
            verify(Qt.colorEqual(dot.color, data.connected ? basics.successColor : basics.errorColor))
            compare(findChild(page, "headsetStatusTip").text, data.tip)
        }

        // The button follows the preview, also when it ends by itself.
        function test_playStop() {
            const page = createTemporaryObject(pageWithDoubles, cases)
            const button = findChild(page, "ringTonePlayButton")
            showItem(page, button)
            compare(button.text, "Play")
            mouseClick(button)
            compare(preferencesDouble.calls, ["play"])
            compare(button.text, "Stop")
            mouseClick(button)
            compare(preferencesDouble.calls, ["play", "stop"])
            compare(button.text, "Play")
            mouseClick(button)
            compare(button.text, "Stop")
            preferencesDouble.isRingTonePlaying = false
            compare(button.text, "Play")
            compare(preferencesDouble.calls, ["play", "stop", "play"])
        }

        // The tester runs while the page exists; the bar shows each level reported.
        function test_microphoneTester() {
            const page = pageWithDoubles.createObject(cases)
            compare(sipDouble.testerCalls, [true])
            const slider = findChild(page, "microphoneSlider")
            const bar = findChild(page, "levelBar")
            sipDouble.voiceStrengthLevelChanged(0.5)
            compare(slider.microphoneLevel, 0.5)
            fuzzyCompare(bar.width, 0.5 * (slider.background.width - 2), 0.01)
            verify(bar.width > 0)
            sipDouble.voiceStrengthLevelChanged(0)
            compare(bar.width, 0)
            page.destroy()
            tryVerify(() => sipDouble.testerCalls.length === 2)
            compare(sipDouble.testerCalls, [true, false])
        }

        function test_checkBoxWritesPreference_data() {
            return ["playRingTone", "playDisconnectTone", "playWaitingTone", "playJabraRingTone", "useBusylight"]
                .map(name => ({ tag: name, name: name }))
        }

        // A click writes the preference of the box alone; a change made elsewhere shows.
        function test_checkBoxWritesPreference(data) {
            setHeadsetFlags([headsetFlags[0]])
            audio[data.name] = true
            const page = createTemporaryObject(pageWithDoubles, cases)
            const checkBox = findChild(page, data.name)
            compare(checkBox.checked, true)
            compare(checkBox.enabled, true)
            const others = test_checkBoxWritesPreference_data().map(row => row.name).filter(name => name !== data.name)
            const before = others.map(name => audio[name])
            showItem(page, checkBox)
            mouseClick(checkBox, 8, checkBox.height / 2)
            compare(audio[data.name], false)
            compare(others.map(name => audio[name]), before)
            audio[data.name] = true
            compare(checkBox.checked, true)
            mouseClick(checkBox, 8, checkBox.height / 2)
            compare(audio[data.name], false)
        }

        function test_sliderWritesLevel_data() {
            return [
                { tag: "microphone", slider: "microphoneSlider", name: "microphoneLevel" },
                { tag: "speaker", slider: "speakerSlider", name: "speakerLevel" },
                { tag: "ring tone", slider: "ringToneSlider", name: "ringToneSoundLevel" }
            ]
        }

        function test_sliderWritesLevel(data) {
            audio[data.name] = 1
            const page = createTemporaryObject(pageWithDoubles, cases)
            const slider = findChild(page, data.slider)
            compare(slider.value, 1)
            showItem(page, slider)
            mouseClick(slider, slider.leftPadding + slider.availableWidth / 4, slider.height / 2)
            fuzzyCompare(audio[data.name], 0.25, 0.05)
            audio[data.name] = 0.75
            compare(slider.value, 0.75)
        }

        function test_screenshot_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        // With the program's own objects: loads in both styles without a
        // warning; with a screenshot folder set, the whole page is kept with
        // the input devices' list open.
        function test_screenshot(data) {
            ZUVShell.setStyle(data.style)
            fillDevices(true)
            const page = createTemporaryObject(programPage, cases)
            // The whole page in one picture: the window grows to its height.
            window.height = page.contentHeight
            page.height = page.contentHeight
            tryCompare(cases.Window.window, "height", window.height)
            const dropdown = findChild(page, "inputDeviceDropdown")
            compare(dropdown.count, 2)
            mouseClick(dropdown)
            tryCompare(globalListPopup, "opened", true)
            compare(globalListPopup.count, 2)
            waitForRendering(page)
            if (galleryScreenshotDir !== "")
                grabImage(window).save(galleryScreenshotDir + "/audiopage-" + data.tag + ".png")
        }
    }
}
