import QtQuick
import QtTest
import Styles
import zuv.routing
import Modules as Modules
import zuv.shell

// The company views over companyFixture, whose switches and sound files are
// the routing feature's and whose requests reach a recording platform: the
// menu cards, the switch rows, a switch's sounds and its recording page,
// the sound files with their search and the creator's recording and
// text-to-speech pages, each with the failures it tells.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    SignalSpy {
        id: navigationSpy
        target: ZUVShell
        signalName: "moduleNavigationRequested"
    }

    Component { id: companyComponent; Modules.Company { width: 800; height: 640 } }
    Component { id: switchesComponent; Modules.CallFlowControl { width: 800; height: 640 } }
    Component { id: detailsComponent; Modules.CallFlowControlDetails { width: 800; height: 640 } }
    Component { id: soundFilesComponent; Modules.SoundFiles { width: 800; height: 640 } }
    Component { id: creatorComponent; Modules.SoundFilesCreator { width: 800; height: 700 } }
    Component { id: closeSpy; SignalSpy { signalName: "close" } }

    TestCase {
        id: testCase
        name: "Company"
        when: windowShown

        readonly property var sounds: [{ id: "s1", name: "Closed" }, { id: "s2", name: "Holiday" }]

        function init() {
            companyFixture.clear()
            navigationSpy.clear()
        }

        function cleanup() {
            companyFixture.clear()
        }

        function switchRecord(extra) {
            return Object.assign({ id: "c1", name: "Night", state: 1,
                                   permissions: { open: 1, close: 1, update: 1, update_inactive: 1 } }, extra ?? {})
        }

        // A switch whose sounds the platform has answered.
        function switchWithSounds(extra) {
            companyFixture.setReply("GET /cfc/c1/sound", 200, sounds)
            const item = companyFixture.addSwitch(switchRecord(extra))
            tryCompare(item.sounds, "count", sounds.length)
            return item
        }

        function rowAt(view, index) {
            view.forceLayout()
            const row = view.itemAtIndex(index)
            verify(row)
            return row
        }

        function lastNavigation() {
            tryVerify(() => navigationSpy.count > 0)
            return navigationSpy.signalArguments[navigationSpy.count - 1]
        }

        function test_cards_data() {
            return [
                { tag: "nothing", switches: 0, permission: 0, available: [false, false, false] },
                { tag: "a switch", switches: 1, permission: 0, available: [true, false, false] },
                { tag: "sound files read", switches: 0, permission: 2, available: [false, true, false] },
                { tag: "sound files create only", switches: 0, permission: 1, available: [false, false, false] },
                { tag: "both", switches: 1, permission: 15, available: [true, true, false] }
            ]
        }

        function test_cards(data) {
            if (data.switches > 0)
                companyFixture.addSwitch(switchRecord({ pbx_soundfile_id_on: "" }))
            const page = createTemporaryObject(companyComponent, cases, { soundFilesPermission: data.permission })
            const modules = ["callFlowControl", "soundFiles", "openingHours"]
            for (let i = 0; i < 3; ++i) {
                const card = findChild(page, "card" + i)
                verify(card)
                compare(card.available, data.available[i], "card " + i)
                navigationSpy.clear()
                mouseClick(card)
                if (data.available[i])
                    compare(lastNavigation()[0], modules[i])
                else
                    compare(navigationSpy.count, 0)
            }
        }

        // The state is taken when the view is made: a switch coming later leaves the card as it was.
        function test_cardStateTakenOnce() {
            const page = createTemporaryObject(companyComponent, cases, { soundFilesPermission: 0 })
            companyFixture.addSwitch(switchRecord())
            compare(findChild(page, "card0").available, false)
            const again = createTemporaryObject(companyComponent, cases, { soundFilesPermission: 0 })
            compare(findChild(again, "card0").available, true)
        }

        function test_switchRow_data() {
            return [
                { tag: "on with its sound", record: { state: 1, pbx_soundfile_id_on: "s1" },
                  on: true, enabled: true, sound: "Closed", soundColor: "#606060", body: "state=0" },
                { tag: "off without a sound", record: { state: 0, pbx_soundfile_id_on: "s1" },
                  on: false, enabled: true, sound: "Not a sound file", soundColor: "#e25957", body: "state=1" },
                { tag: "unreadable state shows on", record: { state: "x", pbx_soundfile_id_off: "s2" },
                  on: true, enabled: true, sound: "Not a sound file", soundColor: "#e25957", body: "state=0" },
                { tag: "on, may not close", record: { state: 1, permissions: { open: 1, close: 0 } },
                  on: true, enabled: false },
                { tag: "off, may not open", record: { state: 0, permissions: { open: 0, close: 1 } },
                  on: false, enabled: false }
            ]
        }

        function test_switchRow(data) {
            companyFixture.setReply("GET /cfc/c1/sound", 200, sounds)
            const item = companyFixture.addSwitch(switchRecord(data.record))
            const page = createTemporaryObject(switchesComponent, cases)
            const row = rowAt(page.switchList, 0)
            compare(findChild(row, "name").text, "Night")
            compare(row.switcher.checked, data.on)
            compare(row.switcher.enabled, data.enabled)
            if (!data.enabled)
                return
            tryCompare(findChild(row, "soundName"), "text", data.sound)
            compare(String(findChild(row, "soundIcon").color), data.soundColor)
            mouseClick(row.switcher)
            tryVerify(() => companyFixture.requests.includes("PATCH /cfc/c1 " + data.body))
            compare(item.state, data.on ? 0 : 1)
            // Bound to the state again: a change from the platform shows.
            item.state = data.on ? 1 : 0
            compare(row.switcher.checked, data.on)
        }

        function test_editOpensDetails() {
            const item = companyFixture.addSwitch(switchRecord())
            const page = createTemporaryObject(switchesComponent, cases)
            mouseClick(findChild(rowAt(page.switchList, 0), "editButton"))
            compare(ZUVRouting.selectedCfc, item)
            compare(lastNavigation()[0], "callFlowControlDetails")
        }

        function test_detailRows_data() {
            return [
                { tag: "both sounds, both rights", record: { pbx_soundfile_id_on: "s1", pbx_soundfile_id_off: "s2" },
                  enabled: [true, true], checked: ["s1", "s2"] },
                { tag: "no right inactive", record: { pbx_soundfile_id_on: "s1", pbx_soundfile_id_off: "s2",
                                                      permissions: { update: 1, update_inactive: 0 } },
                  enabled: [true, false], checked: ["s1", "s2"] },
                { tag: "inactive is no sound", record: { pbx_soundfile_id_on: "s1" },
                  enabled: [true, false], checked: ["s1", ""] }
            ]
        }

        function test_detailRows(data) {
            const item = switchWithSounds(data.record)
            ZUVRouting.selectedCfc = item
            const page = createTemporaryObject(detailsComponent, cases)
            for (let tab = 0; tab < 2; ++tab) {
                page.tabs.currentIndex = tab
                for (let index = 0; index < sounds.length; ++index) {
                    const row = rowAt(page.soundList, index)
                    compare(row.enabled, data.enabled[tab], "tab " + tab)
                    compare(row.playButton.enabled, data.enabled[tab])
                    compare(row.radioButton.checked, sounds[index].id === data.checked[tab])
                }
            }
        }

        function test_chooseSound() {
            const item = switchWithSounds({ pbx_soundfile_id_on: "s1", pbx_soundfile_id_off: "s2" })
            ZUVRouting.selectedCfc = item
            const page = createTemporaryObject(detailsComponent, cases)
            page.tabs.currentIndex = 0
            mouseClick(rowAt(page.soundList, 1).radioButton)
            tryVerify(() => companyFixture.requests.includes(
                          "PATCH /cfc/c1 pbx_soundfile_id_on=s2&pbx_soundfile_id_off=s2"))
            compare(item.selectedSoundActive.id, "s2")
            verify(rowAt(page.soundList, 1).radioButton.checked)
            verify(!rowAt(page.soundList, 0).radioButton.checked)
        }

        function test_playSound_data() {
            return [
                { tag: "played", status: 200, shown: true },
                { tag: "failed", status: 500, shown: false }
            ]
        }

        function test_playSound(data) {
            const item = switchWithSounds({ pbx_soundfile_id_on: "s1" })
            companyFixture.setReply("GET /cfc/c1/sound/s1/file/wav", data.status, {})
            ZUVRouting.selectedCfc = item
            const page = createTemporaryObject(detailsComponent, cases)
            mouseClick(rowAt(page.soundList, 0).playButton)
            if (data.shown) {
                tryCompare(page.player, "visible", true)
                compare(page.player.fileName, companyFixture.cacheDir + "/cfcSound" + "s1.wav")
                compare(page.errorText, "")
            } else {
                tryVerify(() => page.errorText !== "")
                verify(findChild(page, "errorText").visible)
                verify(!page.player.visible)
            }
        }

        function test_recordPage() {
            const item = switchWithSounds({ pbx_soundfile_id_on: "s1" })
            ZUVRouting.selectedCfc = item
            const page = createTemporaryObject(detailsComponent, cases)
            const save = findChild(page, "saveButton")
            mouseClick(findChild(page, "recordButton"))
            verify(page.recording.visible)
            verify(!save.enabled)
            page.recording.nameLine.text = "Evening"
            verify(!save.enabled, "no recording stopped yet")
            page.recording.recorder.recordingStopped()
            verify(save.enabled)
            page.recording.nameLine.text = ""
            verify(!save.enabled, "no name")
            page.recording.nameLine.text = "Evening"
            // A file that cannot be read: the page has closed, the details tell why.
            page.recording.recorder.fileName = companyFixture.cacheDir + "/missing.wav"
            mouseClick(save)
            verify(!page.recordingShown)
            tryVerify(() => page.errorText !== "")
        }

        function test_soundFilesSearchBar_data() {
            return [{ tag: "ten", files: 10, shown: false }, { tag: "eleven", files: 11, shown: true }]
        }

        function test_soundFilesSearchBar(data) {
            for (let i = 0; i < data.files; ++i)
                companyFixture.addSoundFile({ id: "f" + i, name: "File " + i })
            companyFixture.soundFiles.searchText = "left over"
            const page = createTemporaryObject(soundFilesComponent, cases,
                                               { manager: companyFixture.soundFiles, soundFilesPermission: 2 })
            compare(companyFixture.soundFiles.searchText, "")
            compare(page.searchBar.visible, data.shown)
            compare(page.fileList.count, data.files)
            if (!data.shown)
                return
            page.searchBar.text = "FILE 1"
            // "File 1" and "File 10".
            tryCompare(page.fileList, "count", 2)
        }

        function test_soundFilesCreate_data() {
            return [{ tag: "may create", permission: 3, shown: true }, { tag: "read only", permission: 2, shown: false }]
        }

        function test_soundFilesCreate(data) {
            const page = createTemporaryObject(soundFilesComponent, cases,
                                               { manager: companyFixture.soundFiles, soundFilesPermission: data.permission })
            const create = findChild(page, "createButton")
            compare(create.visible, data.shown)
            if (!data.shown)
                return
            mouseClick(create)
            const args = lastNavigation()
            compare(args[0], "soundFilesCreator")
            compare(args[1].parentModuleObjectName, "soundFiles")
        }

        function test_soundFilePlayFails() {
            companyFixture.addSoundFile({ id: "f1", name: "Greeting" })
            companyFixture.setReply("GET /sound/f1/file/wav", 500, {})
            const page = createTemporaryObject(soundFilesComponent, cases,
                                               { manager: companyFixture.soundFiles, soundFilesPermission: 2 })
            mouseClick(findChild(rowAt(page.fileList, 0), "playButton"))
            tryVerify(() => page.errorText !== "")
            verify(!page.player.visible)
        }

        function test_creatorPages() {
            const page = createTemporaryObject(creatorComponent, cases,
                                               { manager: companyFixture.soundFiles, parentModuleObjectName: "soundFiles" })
            compare(page.title, "Create soundfile")
            verify(!findChild(page, "saveButton").visible)
            mouseClick(findChild(page, "recordingChoice"))
            compare(page.page, 1)
            compare(page.title, "Recording")
            mouseClick(findChild(page, "backButton"))
            compare(page.page, 0)
            mouseClick(findChild(page, "textToSpeechChoice"))
            compare(page.page, 2)
            compare(page.title, "Text-to-Speech")
        }

        function test_creatorRecording_data() {
            return [
                { tag: "taken", reply: { id: "n1" }, closes: true },
                { tag: "no id", reply: {}, closes: false },
                { tag: "refused", status: 500, reply: {}, closes: false }
            ]
        }

        function test_creatorRecording(data) {
            companyFixture.setReply("POST /sound", data.status ?? 200, data.reply)
            const page = createTemporaryObject(creatorComponent, cases,
                                               { manager: companyFixture.soundFiles, parentModuleObjectName: "exceptionDetails",
                                                 parentState: { day: 4 } })
            const closed = createTemporaryObject(closeSpy, cases, { target: page })
            page.page = 1
            const save = findChild(page, "saveButton")
            page.recording.nameLine.text = "Welcome"
            verify(!save.enabled)
            page.recording.recorder.fileName = companyFixture.sampleRecording()
            page.recording.recorder.recordingStopped()
            verify(save.enabled)
            mouseClick(save)
            if (data.closes) {
                tryCompare(closed, "count", 1)
                compare(closed.signalArguments[0][0], "exceptionDetails")
                compare(closed.signalArguments[0][1], { day: 4, initSoundFileIndex: 0 })
                compare(ZUVRouting.soundFiles.qmlGetByIndex(0).name, "Welcome")
            } else {
                tryVerify(() => page.recording.errorText !== "")
                verify(findChild(page.recording, "saveError").visible)
                compare(closed.count, 0)
                verify(save.enabled, "the user may try again")
            }
        }

        function test_textToSpeechWait() {
            companyFixture.addVoice({ id: "3", language: "English", gender: "female" })
            companyFixture.addVoice({ id: "25", language: "Swedish", gender: "male" })
            const page = createTemporaryObject(creatorComponent, cases, { manager: companyFixture.soundFiles })
            page.page = 2
            const tts = page.textToSpeech
            // Ticks come from the case alone.
            tts.waitTimer.interval = 1000000000
            verify(!tts.generateButton.enabled, "no text")
            tts.textArea.text = "Hello & welcome"
            verify(tts.generateButton.enabled)
            tts.voiceChoice.currentIndex = 1
            mouseClick(tts.generateButton)
            tryVerify(() => companyFixture.requests.includes(
                          "POST /sound/tts/generate tts_rate=1&tts_pitch=1&tts=Hello%20%26%20welcome&tts_voice=25"))
            const label = findChild(tts, "waitLabel")
            verify(label.visible)
            compare(label.text, "Wait 60 seconds before you can create a new one")
            for (let tick = 0; tick < 60; ++tick)
                tts.tick()
            compare(label.text, "Wait 0 seconds before you can create a new one")
            verify(!tts.generateButton.enabled)
            tts.tick()
            verify(tts.generateButton.enabled)
            verify(!label.visible)
        }

        function test_textToSpeechSave_data() {
            return [
                { tag: "saved", reply: { id: "n2" }, closes: true },
                { tag: "no id", reply: {}, closes: false }
            ]
        }

        function test_textToSpeechSave(data) {
            companyFixture.addVoice({ id: "25", language: "Swedish", gender: "male" })
            companyFixture.setReply("POST /sound/tts/generate", 200, { sound_id: "t1" })
            companyFixture.setReply("POST /sound/tts/t1/save", 200, data.reply)
            const page = createTemporaryObject(creatorComponent, cases,
                                               { manager: companyFixture.soundFiles, parentModuleObjectName: "soundFiles" })
            const closed = createTemporaryObject(closeSpy, cases, { target: page })
            page.page = 2
            const tts = page.textToSpeech
            const save = findChild(page, "saveButton")
            tts.waitTimer.interval = 1000000000
            tts.nameLine.text = "Greeting"
            tts.textArea.text = "Hello"
            verify(!save.enabled, "nothing generated")
            mouseClick(tts.generateButton)
            tryCompare(tts, "soundId", "t1")
            compare(tts.strip.fileName, companyFixture.cacheDir + "/ttsFile.mp3")
            verify(save.enabled)
            mouseClick(save)
            if (data.closes) {
                tryCompare(closed, "count", 1)
                compare(closed.signalArguments[0][0], "soundFiles")
                compare(closed.signalArguments[0][1], null)
            } else {
                tryVerify(() => tts.errorText !== "")
                verify(findChild(tts, "errorText").visible)
                compare(closed.count, 0)
                verify(save.enabled, "the user may try again")
            }
        }

        function test_textToSpeechGenerationFails() {
            companyFixture.addVoice({ id: "25", language: "Swedish", gender: "male" })
            companyFixture.setReply("POST /sound/tts/generate", 200, {})
            const page = createTemporaryObject(creatorComponent, cases, { manager: companyFixture.soundFiles })
            page.page = 2
            const tts = page.textToSpeech
            tts.waitTimer.interval = 1000000000
            tts.textArea.text = "Hello"
            mouseClick(tts.generateButton)
            tryVerify(() => tts.errorText !== "")
            compare(tts.strip.fileName, "")
        }
    }
}
