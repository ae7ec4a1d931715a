import QtQuick
import QtTest
import Components as Components
import zuv.messaging
import QtQuick.Dialogs
import Styles
import zuv.utility 1.0
import Modules as Modules
import ModuleSpecificComponents.Voicemails as Voicemails
import zuv.shell
import zuv.objects
import zuv.settings

// The voicemail and recordings views over the managers of voicemailsFixture,
// whose pages come from the chat fixture's recording platform, and the
// directory of contactsFixture (Ada, 1_user, is the own user; Bob 2 is in
// Sales, department 3): unread dots and tabs, the rows of personal and
// shared voicemail and of recordings, their actions and the ticket popup.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    // The shared popups the rows open; the transcript
    // popup is a double that records how it was filled.
    Voicemails.HandleVoicemailPopup { id: handleVoicemailPopup }

    QtObject {
        id: transcriptionPopup

        property string direction: ""
        property string remoteName: ""
        property string remoteNumber: ""
        property var callDate: null
        property int shown: 0

        function show() {
            shown += 1
        }
    }
    Component.onCompleted: {
        Components.Shell.handleVoicemailPopup = handleVoicemailPopup
        Components.Shell.transcriptionPopup = transcriptionPopup
    }

    Component { id: moduleComponent; Modules.VoicemailsAndRecordings { width: 480; height: 640 } }
    Component { id: voicemailsComponent; Modules.Voicemails { width: 480; height: 640 } }
    Component { id: recordingsComponent; Modules.Recordings { width: 480; height: 640 } }

    TestCase {
        id: testCase
        name: "Voicemails"
        when: windowShown

        readonly property QtObject messaging: ZUVMessaging
        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false
        property string submodule: ""

        function message(id, extra) {
            return Object.assign({ id: id, callerid: "\"Bob Berg\" <2002>", datetime: "2026-03-02T13:05:00Z",
                                   duration: 42, folder: "INBOX", remote_pbx_user_id: "2" }, extra ?? {})
        }

        // A shared voicemail of Sales; without a message its attachment carries none.
        function ticket(id, extra, withMessage) {
            const attachment = withMessage === false ? { type: "other", id: "x" + id }
                                                     : { type: "common_vm", id: "a" + id, json_data: message("v" + id) }
            return Object.assign({ id: id, cms_ticket_state: "added", cms_department_name: "Sales",
                                   cms_department_id: "3", added_utc: "2026-03-02T13:00:00Z",
                                   attachment: { "1": attachment } }, extra ?? {})
        }

        // A voicemail page on the fixture's manager, with the personal
        // messages (and allRowsCount count) loaded.
        function personalPage(messages, count) {
            chatsFixture.setReply("GET /user/mailbox", 200, { uniqueid: "mb1" })
            chatsFixture.setReply("GET /mailbox/mb1/voicemail", 200,
                                  { count: count ?? messages.length, voicemails: messages })
            const page = createTemporaryObject(voicemailsComponent, cases, { manager: voicemailsFixture.voicemails })
            verify(page)
            voicemailsFixture.voicemails.init()
            tryCompare(page.playableList.list, "count", messages.length)
            return page
        }

        // The same on the shared tab, with the tickets given.
        function sharedPage(tickets, count) {
            chatsFixture.setReply("GET /user/cms/ticket", 200,
                                  { count: count ?? tickets.length, data: tickets.map(t => ({ "0": t })) })
            const page = createTemporaryObject(voicemailsComponent, cases, { manager: voicemailsFixture.voicemails })
            verify(page)
            page.tabs.currentIndex = 1
            tryCompare(page.playableList.list, "count", tickets.length)
            return page
        }

        function rowAt(page, index) {
            const list = page.playableList.list
            list.forceLayout()
            const row = list.itemAtIndex(index)
            verify(row)
            return row
        }

        function menuIds(row) {
            return findChild(row, "moreOptions").popupModel.map(entry => entry.id)
        }

        function choose(row, itemId) {
            findChild(row, "moreOptions").clicked(itemId, 0, "")
        }

        // The requests apart from the page loads.
        function sent() {
            return chatsFixture.requests.filter(request => !request.startsWith("GET /user/mailbox")
                                                && !request.startsWith("GET /mailbox/mb1/voicemail?")
                                                && !request.startsWith("GET /user/cms/ticket?")
                                                && !request.startsWith("GET /user/recordings?"))
        }

        function init() {
            failOnWarning(/.?/)
            animations = shared.enableAnimations
            shared.enableAnimations = false
            submodule = ZUVShell.currentSubmoduleObjectName
            contactsFixture.fill()
            chatsFixture.clear()
            chatsFixture.setDepartmentPermission("3", 6)
            transcriptionPopup.shown = 0
        }

        function cleanup() {
            handleVoicemailPopup.close()
            messageBox.close()
            voicemailsFixture.clear()
            chatsFixture.clear()
            contactsFixture.clear()
            messaging.unreadVoicemailsCount = 0
            messaging.unreadTicketsCommonCount = 0
            messaging.unreadRecordingsCount = 0
            ZUVShell.currentSubmoduleObjectName = submodule
            shared.enableAnimations = animations
        }

        // Each dot counts its own kind; the module's voicemail tab adds both kinds.
        function test_unreadDots() {
            messaging.unreadVoicemailsCount = 3
            messaging.unreadTicketsCommonCount = 2
            messaging.unreadRecordingsCount = 4
            ZUVShell.currentSubmoduleObjectName = "voicemails"
            const module = createTemporaryObject(moduleComponent, cases)
            verify(module)
            tryVerify(() => module.pageItem !== null && module.pageItem.objectName === "voicemails")
            const dots = [[module, "voicemailTab", 5], [module, "recordingsTab", 4],
                          [module.pageItem, "personalTab", 3], [module.pageItem, "sharedTab", 2]]
            for (const [owner, tab, count] of dots) {
                const dot = findChild(owner, tab).unreadDot
                compare(dot.count, count, tab)
                compare(String(dot.fillColor), "#303f99", tab)
            }
        }

        function test_tabFollowsSubmodule_data() {
            return [
                { tag: "voicemails", submodule: "voicemails", tab: 0, page: "voicemails", header: true },
                { tag: "recordings", submodule: "recordings", tab: 1, page: "recordings", header: false },
                { tag: "another name", submodule: "generalPreferences", tab: 0, page: "voicemails", header: true }
            ]
        }

        // The sub-module name picks the tab; the page shown names the
        // sub-module; the header with the voicemail settings is the first tab's.
        function test_tabFollowsSubmodule(data) {
            ZUVShell.currentSubmoduleObjectName = data.submodule
            const module = createTemporaryObject(moduleComponent, cases)
            tryVerify(() => module.pageItem !== null)
            compare(module.currentTab, data.tab)
            compare(module.pageItem.objectName, data.page)
            compare(ZUVShell.currentSubmoduleObjectName, data.page)
            tryCompare(findChild(module, "voicemailHeader"), "visible", data.header)
            // A navigation to the other tab while the module is open.
            const other = data.page === "voicemails" ? "recordings" : "voicemails"
            ZUVShell.currentSubmoduleObjectName = other
            tryVerify(() => module.pageItem !== null && module.pageItem.objectName === other)
            compare(ZUVShell.currentSubmoduleObjectName, other)
        }

        // The page makes the manager's view follow its tab, and starts on
        // the personal one each time it is made.
        function test_personalViewFollowsTab() {
            const manager = voicemailsFixture.voicemails
            let page = createTemporaryObject(voicemailsComponent, cases, { manager: manager })
            page.tabs.currentIndex = 1
            compare(manager.personalView, false)
            verify(findChild(page, "closedFilter").visible)
            verify(!page.playableList.searchBar.removeAllVisible)
            page.destroy()
            page = createTemporaryObject(voicemailsComponent, cases, { manager: manager })
            compare(page.tabs.currentIndex, 0)
            compare(manager.personalView, true)
            verify(!findChild(page, "closedFilter").visible)
            verify(page.playableList.searchBar.removeAllVisible)
        }

        // The checked filter is the manager's, and a click sets it.
        function test_stateFilters() {
            const page = sharedPage([])
            const manager = voicemailsFixture.voicemails
            const names = ["newFilter", "inProgressFilter", "closedFilter"]
            for (let state = 0; state < 3; ++state) {
                const button = findChild(page, names[state])
                // Laid out right of the tabs once shown.
                tryVerify(() => button.x > 0)
                mouseClick(button)
                compare(manager.searchType, state)
                for (let i = 0; i < 3; ++i)
                    compare(findChild(page, names[i]).checked, i === state, names[i])
            }
        }

        function test_rowShapes_data() {
            return [
                { tag: "personal with a name", shared: false, record: message("v1"), height: 74, invalid: false,
                  lines: ["Bob Berg", "2002"], buttons: ["playButton"] },
                { tag: "personal, number only", shared: false, record: message("v1", { callerid: "<2099>",
                                                                               remote_pbx_user_id: "" }),
                  height: 60, invalid: false, lines: ["2099"], buttons: ["playButton"] },
                { tag: "personal with a transcript", shared: false, record: message("v1", { transcript_text: "Hi" }),
                  height: 74, invalid: false, lines: ["Bob Berg", "2002"], buttons: ["playButton", "transcriptButton"] },
                { tag: "shared", shared: true, record: ticket("t1", { owner_user_id: "2" }), height: 82,
                  invalid: false, lines: ["Bob Berg", "Sales", "Bob Berg"], buttons: ["playButton", "handleButton"] },
                { tag: "shared, nobody's", shared: true, record: ticket("t1"), height: 82, invalid: false,
                  lines: ["Bob Berg", "Sales", "Not assigned"], buttons: ["playButton", "handleButton"] },
                { tag: "shared without its message", shared: true, record: ticket("t1", {}, false), height: 60,
                  invalid: true, lines: [], buttons: [] }
            ]
        }

        // Height, lines and buttons by the row's kind; a ticket without its
        // message says so and offers nothing.
        function test_rowShapes(data) {
            const page = data.shared ? sharedPage([data.record]) : personalPage([data.record])
            const row = rowAt(page, 0)
            compare(row.height, data.height)
            compare(findChild(row, "invalidText").visible, data.invalid)
            const lineNames = ["firstLine", "numberLine", "departmentLine", "ownerLine"]
            const lines = lineNames.map(name => findChild(row, name)).filter(line => line.visible).map(line => line.text)
            compare(lines, data.lines)
            const buttonNames = ["playButton", "transcriptButton", "handleButton"]
            compare(buttonNames.filter(name => findChild(row, name).visible && findChild(row, "buttonRow").visible),
                    data.buttons)
            compare(findChild(row, "moreOptions").visible, !data.invalid)
        }

        // Unheard personal messages are bold; a shared row never is.
        function test_unreadBold() {
            let page = personalPage([message("v1"), message("v2", { folder: "Old" })])
            verify(findChild(rowAt(page, 0), "firstLine").font.bold)
            verify(!findChild(rowAt(page, 1), "firstLine").font.bold)
            page.destroy()
            page = sharedPage([ticket("t1")])
            verify(!findChild(rowAt(page, 0), "firstLine").font.bold)
        }

        function test_menus_data() {
            return [
                { tag: "personal", shared: false, state: "added", bits: 6, menu: ["download", "call", "remove"] },
                { tag: "shared, new", shared: true, state: "added", bits: 6, menu: ["download", "call", "quickClose"] },
                { tag: "shared, closed", shared: true, state: "closed", bits: 6, menu: ["download", "call"] },
                { tag: "shared, read only", shared: true, state: "added", bits: 2, menu: ["download", "call"] }
            ]
        }

        // Quick Close only for a ticket not yet closed and one the user may change.
        function test_menus(data) {
            chatsFixture.setDepartmentPermission("3", data.bits)
            const page = data.shared ? sharedPage([ticket("t1", { cms_ticket_state: data.state })])
                                     : personalPage([message("v1")])
            compare(menuIds(rowAt(page, 0)), data.menu)
        }

        function test_play_data() {
            return [
                { tag: "personal", shared: false, marks: ["POST /unread/voicemail/v1"],
                  sentinel: "GET /mailbox/mb1/voicemail/v1" },
                { tag: "shared", shared: true, marks: [], sentinel: "GET /user/cms/ticket/t1" }
            ]
        }

        // Play downloads (or finds the file in the cache) and plays in the
        // player, which takes the search bar's place; only a personal message
        // is marked read.
        function test_play(data) {
            const page = data.shared ? sharedPage([ticket("t1")]) : personalPage([message("v1")])
            const list = page.playableList
            verify(list.searchBar.visible)
            verify(!list.player.visible)
            mouseClick(findChild(rowAt(page, 0), "playButton"))
            tryVerify(() => list.player.visible)
            verify(!list.searchBar.visible)
            verify(String(list.player.fileName).length > 0)
            // A request sent after the click: once it is in, so is a read mark.
            const item = rowAt(page, 0).listItem
            if (data.shared)
                item.requestTicketDetails()
            else
                item.requestDetails()
            tryVerify(() => sent().includes(data.sentinel))
            tryCompare(testCase, "sentPosts", data.marks)
            list.player.close()
            verify(!list.player.visible)
            verify(list.searchBar.visible)
        }
        readonly property var sentRequests: sent().slice().sort()
        readonly property var sentPosts: sent().filter(request => request.startsWith("POST"))

        // Remove asks first; OK marks the message read and removes it.
        function test_removeMarksRead() {
            const page = personalPage([message("v1"), message("v2")])
            choose(rowAt(page, 0), "remove")
            verify(messageBox.visible)
            compare(messageBox.title, "Information")
            messageBox.__answer(true)
            tryCompare(testCase, "sentRequests", ["DELETE /mailbox/mb1/voicemail/v1", "POST /unread/voicemail/v1"])
            tryCompare(page.playableList.list, "count", 1)
        }

        // Cancel leaves the message as it was.
        function test_removeCancelled() {
            const page = personalPage([message("v1")])
            choose(rowAt(page, 0), "remove")
            messageBox.__answer(false)
            compare(sent(), [])
            compare(page.playableList.list.count, 1)
        }

        // A save to a chosen file downloads there and leaves the player shut,
        // also while a play is still awaited.
        function test_downloadToFile() {
            const page = personalPage([message("v1")])
            const list = page.playableList
            const item = rowAt(page, 0).listItem
            choose(rowAt(page, 0), "download")
            compare(list.saveDialog.title, "Set a file name")
            compare(list.saveDialog.nameFilters, ["Sound file (*.wav)"])
            // A save dialog in the download folder, with a name to save under.
            compare(list.saveDialog.fileMode, FileDialog.SaveFile)
            compare(list.saveDialog.acceptLabel, "Save")
            compare(list.saveDialog.currentFolder, ZUVUtility.downloadFolder())
            compare(String(list.saveDialog.selectedFile), ZUVUtility.downloadFolder() + "/voicemail.wav")
            list.playFrom(item)
            const target = ZUVUtility.cacheDir() + "/chosen_v1.wav"
            list.saveDialog.selectedFile = "file://" + target
            list.saveDialog.accepted()
            tryCompare(testCase, "sentRequests", ["GET /mailbox/mb1/voicemail/v1/wav"])
            tryVerify(() => !item.downloading)
            verify(!list.player.visible)
            compare(sentPosts, [])
        }

        function test_footer_data() {
            return [
                { tag: "all there", rows: 1, count: 1, text: "No more data" },
                { tag: "more on the platform", rows: 50, count: 120, text: "Loading..." }
            ]
        }

        // The footer compares the rows held with the manager's allRowsCount;
        // a full page leaves more to come.
        function test_footer(data) {
            const messages = []
            for (let i = 1; i <= data.rows; ++i)
                messages.push(message("v" + i))
            const page = personalPage(messages, data.count)
            const list = page.playableList.list
            list.positionViewAtEnd()
            tryVerify(() => findChild(list.footerItem, "footerText") !== null)
            tryCompare(findChild(list.footerItem, "footerText"), "text", data.text)
        }

        // The search text goes to the manager as typed and comes back with a new page.
        function test_searchKeptByManager() {
            const manager = voicemailsFixture.recordings
            let page = createTemporaryObject(recordingsComponent, cases, { manager: manager })
            page.playableList.searchBar.text = "ab c"
            compare(manager.searchText, "ab c")
            page.destroy()
            page = createTemporaryObject(recordingsComponent, cases, { manager: manager })
            compare(page.playableList.searchBar.text, "ab c")
        }

        // "Remove all" asks first and empties the list on OK.
        function test_removeAllRecordings() {
            chatsFixture.setReply("GET /user/recordings", 200, {
                count: 1, recordings: [{ id: "r1", remote_callerid: "2002", remote_pbx_user_id: "2",
                                         added: "2026-03-02T13:05:00Z", duration: 10 }]
            })
            const page = createTemporaryObject(recordingsComponent, cases, { manager: voicemailsFixture.recordings })
            voicemailsFixture.recordings.init()
            tryCompare(page.playableList.list, "count", 1)
            verify(page.playableList.searchBar.removeAllVisible)
            page.playableList.searchBar.removeAllClicked()
            compare(messageBox.title, "Information")
            messageBox.__answer(true)
            tryCompare(testCase, "sentRequests", ["DELETE /user/recordings"])
            tryCompare(page.playableList.list, "count", 0)
        }

        // A recording row: name, number, and play without a read mark.
        function test_recordingRow() {
            chatsFixture.setReply("GET /user/recordings", 200, {
                count: 1, recordings: [{ id: "r1", remote_callerid: "2002", remote_pbx_user_id: "2",
                                         added: "2026-03-02T13:05:00Z", duration: 10 }]
            })
            const page = createTemporaryObject(recordingsComponent, cases, { manager: voicemailsFixture.recordings })
            voicemailsFixture.recordings.init()
            tryCompare(page.playableList.list, "count", 1)
            const row = rowAt(page, 0)
            compare(row.height, 60)
            compare(findChild(row, "firstLine").text, "Bob Berg")
            compare(findChild(row, "numberLine").text, "2002")
            compare(menuIds(row), ["download", "call", "remove"])
            mouseClick(findChild(row, "playButton"))
            tryVerify(() => page.playableList.player.visible)
            compare(sentPosts, [])
        }

        // The transcript button fills the shared popup and selects the message.
        function test_transcript() {
            const page = personalPage([message("v1", { transcript_text: "Call me back" })])
            const row = rowAt(page, 0)
            mouseClick(findChild(row, "transcriptButton"))
            compare(transcriptionPopup.shown, 1)
            compare(transcriptionPopup.direction, "IN")
            compare(transcriptionPopup.remoteName, "Bob Berg")
            compare(transcriptionPopup.remoteNumber, "2002")
            compare(messaging.selectedVoicemail, row.listItem)
            tryCompare(testCase, "sentRequests", ["GET /mailbox/mb1/voicemail/v1"])
        }

        function test_handlePopup_data() {
            return [
                { tag: "may change", bits: 6, editable: true },
                { tag: "read only", bits: 2, editable: false }
            ]
        }

        // The ticket popup edits only with the update right: note, state and
        // assignment each send their change.
        function test_handlePopup(data) {
            chatsFixture.setDepartmentPermission("3", data.bits)
            const page = sharedPage([ticket("t1", { cms_ticket_state: "inprogress",
                                                    message: { "1": { pbx_user_id: "2", text: "Called back" } } })])
            mouseClick(findChild(rowAt(page, 0), "handleButton"))
            tryCompare(handleVoicemailPopup, "opened", true)
            compare(messaging.selectedVoicemail, rowAt(page, 0).listItem)
            const popup = handleVoicemailPopup
            compare(popup.noteArea.text, "Called back")
            compare(popup.noteArea.readOnly, !data.editable)
            compare(popup.stateDropdown.enabled, data.editable)
            compare(popup.stateDropdown.currentIndex, 1)
            compare(findChild(popup.contentItem, "ownerText").text, "Not assigned")
            const assign = findChild(popup.contentItem, "assignButton")
            const save = findChild(popup.contentItem, "saveNoteButton")
            compare(assign.visible, data.editable)
            if (!data.editable)
                return
            compare(assign.text, "Assign to me")
            verify(!save.visible)
            popup.noteArea.text = "Done"
            verify(save.visible)
            mouseClick(save)
            mouseClick(assign)
            popup.stateDropdown.clicked("closed", 2, "Closed")
            tryCompare(testCase, "sentRequests", ["PATCH /user/cms/ticket/t1 cms_ticket_state=closed",
                                                  "PATCH /user/cms/ticket/t1 owner_user_id=1",
                                                  "POST /user/cms/ticket/t1/message text=Done&pbx_user_id=1"])
            tryCompare(assign, "text", "Unassign")
        }
    }
}
