import QtQuick
import QtTest
import Components as Components
import zuv.enums 1.0
import Modules as Modules
import FullscreenModules as FullscreenModules
import ModuleSpecificComponents.AppWindow as AppWindow
import ModuleSpecificComponents.Dashboard as Dashboard
import zuv.shell
import zuv.objects
import zuv.settings

Item {
    id: cases

    readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
    readonly property ZUVUserRecord local: ZUVSettings.selectedUserLocal
    property Item dashboard: null

    // The window's side menu, hidden, counting the dashboards' unchecks,
    // and a stand-in for the assistant panel, both handed to the shell as
    // the root document hands them.
    AppWindow.SideMenu {
        id: sideMenu

        property int uncheckCount: 0

        visible: false

        function uncheck() {
            currentButtonId = ""
            uncheckCount += 1
        }
    }

    Item {
        id: assistantWidget

        property int showCount: 0

        function show() { showCount += 1 }
    }

    Component.onCompleted: {
        Components.Shell.sideMenu = sideMenu
        Components.Shell.assistantPanel = assistantWidget
    }

    // The main window as the mask sees it.
    QtObject {
        id: slimWindow

        property int collapseCount: 0

        signal expandingFinished()

        function collapse() { collapseCount += 1 }
    }

    Component { id: normalComponent; Modules.Dashboard { width: 944; height: 700 } }
    Component { id: fullscreenComponent; FullscreenModules.Dashboard { width: 1900; height: 1000 } }
    Component { id: maskComponent; Dashboard.Mask { width: 100; height: 100; appWindow: slimWindow } }
    Component { id: guidesComponent; Modules.Guides {} }
    Component { id: microphoneProblemComponent; Dashboard.MicrophoneProblem {} }

    // A facade that found no audio device before any dashboard existed.
    QtObject {
        id: facadeWithoutDevices

        property bool noticeTaken: false

        function takeAudioDevicesNotice() {
            const first = !noticeTaken
            noticeTaken = true
            return first
        }

        signal error(int code, int status, string title, string reason, string data)
    }

    SignalSpy { id: requests; target: ZUVShell; signalName: "moduleNavigationRequested" }

    // Every sub-page name set: a module may spend the name once it has shown its page.
    property var submoduleNames: []

    Connections {
        target: ZUVShell
        function onCurrentSubmoduleObjectNameChanged() {
            cases.submoduleNames = cases.submoduleNames.concat([ZUVShell.currentSubmoduleObjectName])
        }
    }

    TestCase {
        name: "Dashboard"
        when: windowShown

        // Module name, the loaded document's object name and sub-page, and in
        // fullscreen: its object name there (null: not known there) and
        // whether the start data reach it.
        readonly property var modules: [
            ["queueDetails", "queueDetails", "", null, false],
            ["callDetails", "callDetails", "", null, false],
            ["voicemailsAndRecordings", "voicemailsAndRecordings", "voicemails", "voicemailsAndRecordings", true],
            ["voicemails", "voicemailsAndRecordings", "voicemails", "voicemailsAndRecordings", true],
            ["recordings", "voicemailsAndRecordings", "recordings", "voicemailsAndRecordings", true],
            ["history", "history", "callHistory", "history", true],
            ["callHistory", "history", "callHistory", "history", true],
            ["webchatHistory", "history", "webchatHistory", "history", true],
            ["chatDetails", "chatDetails", "", "chats", false],
            ["chats", null, "", "chats", false],
            ["scheduler", "scheduler", "", "scheduler", true],
            ["automationsAndIntegrations", "automationsAndIntegrations", "integrations", "automationsAndIntegrations", true],
            ["integrations", "automationsAndIntegrations", "integrations", "automationsAndIntegrations", true],
            ["automations", "automationsAndIntegrations", "automations", "automationsAndIntegrations", true],
            ["preferences", "preferences", "generalPreferences", "preferences", true],
            ["generalPreferences", "preferences", "generalPreferences", "preferences", true],
            ["notificationsPreferences", "preferences", "notificationsPreferences", "preferences", true],
            ["audioPreferences", "preferences", "audioPreferences", "preferences", true],
            ["keyboardPreferences", "preferences", "keyboardPreferences", "preferences", true],
            ["systemPreferences", "preferences", "systemPreferences", "preferences", true],
            ["scheduleDetails", "scheduleDetails", "", "scheduleDetails", true],
            ["sms", "sms", "", "sms", true],
            ["automationDetails", "automationDetails", "", "automationDetails", true],
            ["userDetails", "userDetails", "", "userDetails", false],
            ["company", "company", "", "company", false],
            ["callFlowControlDetails", "callFlowControlDetails", "", "callFlowControlDetails", false],
            ["contactCreator", "contactCreator", "", "contactCreator", true],
            ["integrationDetails", "integrationDetails", "", "integrationDetails", true],
            ["allCallers", "allCallers", "", null, false],
            ["webchatHistoryDetails", "webchatHistoryDetails", "", "webchatHistoryDetails", false],
            ["soundFiles", "soundFiles", "", "soundFiles", false],
            ["callFlowControl", "callFlowControl", "", "callFlowControl", false],
            ["openingHours", "openingHours", "", "openingHours", false],
            ["soundFilesCreator", "soundFilesCreator", "", "soundFilesCreator", true],
            ["transcriptionSummary", "transcriptionSummary", "", "transcriptionSummary", false],
            ["exceptionDetails", "exceptionDetails", "", "exceptionDetails", true]
        ]

        function init() {
            shared.enableAnimations = false
            ZUVShell.currentSubmoduleObjectName = ""
            cases.submoduleNames = []
            sideMenu.currentButtonId = ""
            sideMenu.uncheckCount = 0
            assistantWidget.showCount = 0
        }

        function cleanup() {
            if (cases.dashboard)
                cases.dashboard.destroy()
            cases.dashboard = null
            // Requests still queued would reach the next test's dashboard.
            wait(0)
            requests.clear()
            callsFixture.clear()
            shared.enableAnimations = true
            local.windowSlim = false
        }

        // The call details leave for the queues' view while there is no call.
        function addCall() {
            callsFixture.add("g-1", { direction: "IN", remote: [{ name: "Ada", number: "0701" }] })
        }

        function createDashboard(fullscreen) {
            cases.dashboard = (fullscreen ? fullscreenComponent : normalComponent).createObject(cases)
            verify(cases.dashboard)
            if (!fullscreen)
                tryCompare(cases.dashboard, "currentModuleName", "queueDetails")
            settle()
            requests.clear()
            return cases.dashboard
        }

        // Sends a request and waits until every handler has had it.
        function request(name, initData) {
            const before = requests.count
            ZUVShell.navigateTo(name, initData ?? {})
            tryVerify(() => requests.count > before)
        }

        // Lets requests already queued arrive.
        function settle() {
            wait(0)
            wait(0)
        }

        function lastRequest() {
            return requests.signalArguments[requests.count - 1]
        }

        function test_everyModuleLoadsItsDocument_data() {
            const rows = []
            for (const row of modules)
                for (const fullscreen of [false, true])
                    rows.push({ tag: row[0] + (fullscreen ? " fullscreen" : ""), row: row, fullscreen: fullscreen })
            return rows
        }

        function test_everyModuleLoadsItsDocument(data) {
            const [name, objectName, subPage, fullscreenObjectName, fullscreenStartData] = data.row
            const expected = data.fullscreen ? fullscreenObjectName : objectName
            if (name === "callDetails")
                addCall()
            const board = createDashboard(data.fullscreen)
            if (!data.fullscreen && name === "queueDetails")
                request("sms")
            const before = board.moduleItem
            request(name, { marker: name })
            if (expected === null) {
                compare(board.moduleItem, before, "an unknown name loads nothing")
                return
            }
            tryVerify(() => board.moduleItem !== before && board.moduleItem !== null)
            compare(board.moduleItem.objectName, expected)
            compare(ZUVShell.currentModuleObjectName, expected)
            if (subPage !== "")
                verify(cases.submoduleNames.includes(subPage), "the dashboard names the sub-page")
            else
                compare(ZUVShell.currentSubmoduleObjectName, "")
            // A module's own view takes the start data as its properties, which
            // only a placeholder keeps whole (one that is a module's page does not count).
            if (findChild(board.moduleItem, "placeholderText") && board.moduleItem.initData !== undefined)
                compare(board.moduleItem.initData.marker, !data.fullscreen || fullscreenStartData ? name : undefined)
            verify(board.moduleTitle !== "")
        }

        function test_sameModuleTwice_data() {
            return [
                { tag: "normal keeps the module", fullscreen: false, reloads: false },
                { tag: "fullscreen reloads it", fullscreen: true, reloads: true }
            ]
        }

        function test_sameModuleTwice(data) {
            const board = createDashboard(data.fullscreen)
            request("integrationDetails", { selectedIntegrationIndex: 1 })
            tryVerify(() => board.moduleItem && board.moduleItem.objectName === "integrationDetails")
            const first = board.moduleItem
            request("integrationDetails", { selectedIntegrationIndex: 2 })
            if (data.reloads)
                tryVerify(() => board.moduleItem !== first && board.moduleItem !== null)
            compare(board.moduleItem === first, !data.reloads)
            compare(board.moduleItem.selectedIntegrationIndex, data.reloads ? 2 : 1)
        }

        function test_unknownAndAssistant() {
            const board = createDashboard(false)
            const home = board.moduleItem
            request("noSuchModule")
            compare(board.currentModuleName, "noSuchModule")
            compare(board.previousModuleName, "queueDetails")
            compare(board.moduleItem, home)
            request("queueDetails")
            tryVerify(() => board.moduleItem !== home && board.moduleItem.objectName === "queueDetails")
            // The panel shows each time; the bookkeeping stays as it was.
            request("assistant")
            request("assistant")
            compare(assistantWidget.showCount, 2)
            compare(board.currentModuleName, "queueDetails")
            compare(board.previousModuleName, "noSuchModule")
        }

        function test_unknownInFullscreen() {
            ZUVShell.currentModuleObjectName = "sms"
            const board = createDashboard(true)
            // A new operator layout has no module, whatever the one before had.
            compare(ZUVShell.currentModuleObjectName, "")
            request("noSuchModule")
            compare(board.moduleItem, null)
            request("assistant")
            compare(assistantWidget.showCount, 1)
            compare(board.moduleItem, null)
            compare(ZUVShell.currentModuleObjectName, "")
        }

        function test_moduleClose_data() {
            // path: the modules opened before the close; then the closing
            // module's signal and the request that must follow ("" none).
            return [
                { tag: "transcription summary", path: ["transcriptionSummary"], to: "history" },
                { tag: "schedule details", path: ["scheduleDetails"], data: { day: 3 }, to: "scheduler", toData: { day: 3 } },
                { tag: "exception details", path: ["exceptionDetails"], data: { day: 4 }, to: "scheduler", toData: { day: 4 } },
                { tag: "automation details", path: ["automations", "automationDetails"], to: "automations", subPage: "automations" },
                { tag: "integration details", path: ["automations", "integrationDetails"], to: "integrations", subPage: "integrations" },
                { tag: "user details", path: ["userDetails"], to: "queueDetails" },
                { tag: "call flow control details", path: ["sms", "callFlowControlDetails"], to: "sms" },
                { tag: "webchat history details", path: ["webchatHistoryDetails"], to: "webchatHistory", subPage: "webchatHistory" },
                { tag: "sound files creator from sound files", path: ["soundFilesCreator"], previous: "soundFiles", data: { id: 1 }, to: "soundFiles", toData: { id: 1 } },
                { tag: "sound files creator from exception", path: ["soundFilesCreator"], previous: "exceptionDetails", data: { id: 2 }, to: "exceptionDetails", toData: { id: 2 } },
                { tag: "sound files creator from elsewhere", path: ["soundFilesCreator"], previous: "company", to: "" },
                { tag: "contact creator right after start", path: ["contactCreator"], to: "queueDetails" },
                { tag: "contact creator", path: ["sms", "contactCreator"], to: "sms" },
                { tag: "call flow control", path: ["callFlowControl"], to: "company" },
                { tag: "sound files", path: ["soundFiles"], to: "company" },
                { tag: "opening hours", path: ["openingHours"], to: "company" },
                { tag: "queue details", path: ["queueDetails"], to: "" }
            ]
        }

        function test_moduleClose(data) {
            const board = createDashboard(false)
            for (const name of data.path)
                request(name)
            compare(board.currentModuleName, data.path[data.path.length - 1])
            closeAndCheck(board, data)
            if (data.to !== "")
                compare(board.currentModuleName, data.to)
        }

        function test_fullscreenModuleClose_data() {
            return [
                { tag: "schedule details", path: ["scheduleDetails"], to: "userDetails" },
                { tag: "transcription summary", path: ["transcriptionSummary"], to: "history" },
                { tag: "exception details", path: ["exceptionDetails"], data: { day: 1 }, to: "scheduler", toData: {} },
                { tag: "automation details", path: ["automationDetails"], to: "automations", subPage: "automations" },
                { tag: "integration details", path: ["integrationDetails"], to: "integrations", subPage: "integrations" },
                { tag: "call flow control details", path: ["sms", "callFlowControlDetails"], to: "callFlowControl" },
                { tag: "sound files creator from exception", path: ["soundFilesCreator"], previous: "exceptionDetails", data: { id: 2 }, to: "exceptionDetails", toData: { id: 2 } },
                { tag: "sound files creator from elsewhere", path: ["soundFilesCreator"], previous: "company", data: { id: 2 }, to: "soundFiles", toData: {} },
                { tag: "sound files", path: ["soundFiles"], to: "company" },
                { tag: "call flow control", path: ["callFlowControl"], to: "company" },
                { tag: "opening hours", path: ["openingHours"], to: "company" }
            ]
        }

        function test_fullscreenModuleClose(data) {
            const board = createDashboard(true)
            for (const name of data.path) {
                request(name)
                tryVerify(() => board.moduleItem && board.moduleItem.objectName === name)
            }
            closeAndCheck(board, data)
        }

        function closeAndCheck(board, data) {
            requests.clear()
            board.moduleItem.close(data.previous ?? "", data.data ?? {})
            if (data.to === "") {
                settle()
                compare(requests.count, 0, "closing navigates nowhere")
                return
            }
            tryVerify(() => requests.count > 0)
            compare(lastRequest()[0], data.to)
            compare(lastRequest()[1], data.toData ?? {})
            if (data.subPage)
                compare(ZUVShell.currentSubmoduleObjectName, data.subPage)
        }

        // The contact creator has no way back in fullscreen: the panel empties
        // and the contacts take the height again.
        function test_fullscreenContactCreatorUnloads() {
            const board = createDashboard(true)
            compare(board.moduleTitle, "")
            const contacts = findNamed(board, "contactsPlace")
            const expandedHeight = contacts.height
            compare(contacts.width, (1900 - 8) / 2)
            verify(expandedHeight > 260)
            request("contactCreator")
            tryVerify(() => board.moduleItem !== null)
            verify(!board.contactsExpanded)
            tryCompare(contacts, "height", 260)
            verify(board.moduleTitle !== "")
            requests.clear()
            board.moduleItem.close("", {})
            compare(board.moduleItem, null)
            compare(ZUVShell.currentModuleObjectName, "")
            compare(sideMenu.uncheckCount, 1)
            verify(board.contactsExpanded)
            tryCompare(contacts, "height", expandedHeight)
            settle()
            compare(requests.count, 0)
        }

        function test_sideMenu_data() {
            return [
                { tag: "voicemails", button: "voicemails", to: "voicemailsAndRecordings" },
                { tag: "scheduler", button: "scheduler", to: "scheduler", toData: { initCurrent: true } },
                { tag: "scheduler fullscreen", button: "scheduler", fullscreen: true, to: "scheduler" },
                { tag: "chats", button: "chats", to: "" },
                { tag: "chats fullscreen", button: "chats", fullscreen: true, to: "chats" },
                { tag: "fullscreen mode", button: "fullscreenMode", to: "" }
            ]
        }

        function test_sideMenu(data) {
            createDashboard(data.fullscreen ?? false)
            sideMenu.itemClicked(data.button)
            if (data.to === "") {
                settle()
                compare(requests.count, 0)
                return
            }
            tryVerify(() => requests.count > 0)
            compare(lastRequest()[0], data.to)
            compare(lastRequest()[1], data.toData ?? {})
        }

        // Closing the contact form leaves the contacts list in front, where
        // the saved contact is selected, while the home view comes back.
        function test_contactCreatorCloseKeepsContactsTab() {
            const board = createDashboard(false)
            request("contactCreator")
            compare(board.listSwitcher.currentIndex, 0)
            board.moduleItem.close("", {})
            tryCompare(board, "currentModuleName", "queueDetails")
            compare(board.listSwitcher.currentIndex, 0)
            verify(!board.listSwitcher.holdAutoNavigation)
        }

        // The home view opens at start while the contacts tab stays selected.
        function test_startKeepsContactsTab() {
            const board = createDashboard(false)
            compare(board.listSwitcher.currentIndex, 0)
            compare(ZUVShell.currentMainSwitcherTab, "contacts")
            // The module area takes the width beside the 360 px list column.
            compare(board.moduleItem.width, 944 - 360 - 5)
            verify(board.moduleItem.visible)
            verify(!board.listSwitcher.holdAutoNavigation)
        }

        // Only the contacts list is made with the dashboard; each other list
        // is made when its tab first shows, and kept when another tab is chosen.
        function test_listsMadeWhenTheirTabShows() {
            const board = createDashboard(false)
            const rows = { chats: "roomRows", queues: "queueRows", calls: "callRows" }
            verify(findChild(board, "contactRows"))
            for (const list in rows)
                compare(findChild(board, rows[list]), null, list)
            for (const [tab, list] of [[3, "calls"], [1, "chats"], [2, "queues"]]) {
                board.listSwitcher.currentIndex = tab
                verify(findChild(board, rows[list]), list)
                compare(ZUVShell.currentMainSwitcherTab, list)
            }
            const calls = findChild(board, "callRows")
            board.listSwitcher.currentIndex = 0
            compare(findChild(board, "callRows"), calls)
            verify(!calls.visible)
        }

        // The queues list starts hidden behind the contacts tab; once its tab
        // is chosen, its "Show all callers" button opens the all-callers view.
        function test_queuesListShowsAllCallers() {
            const board = createDashboard(false)
            board.listSwitcher.currentIndex = 2
            settle()
            const button = findChild(board, "showAllCallersButton")
            verify(button.height > 0)
            mouseClick(button)
            tryVerify(() => board.moduleItem && board.moduleItem.objectName === "allCallers")
            compare(board.currentModuleName, "allCallers")
        }

        function test_tabOpensModule_data() {
            return [
                { tag: "calls", tab: 3, to: "callDetails", list: "calls" },
                { tag: "queues", tab: 2, to: "queueDetails", list: "queues" },
                { tag: "chats", tab: 1, to: "chatDetails", list: "chats" },
                { tag: "contacts", from: 2, tab: 0, to: "", list: "contacts" },
                { tag: "contacts with all callers", from: 2, tab: 0, allCallers: true, to: "allCallers", list: "contacts" },
                { tag: "queues with all callers", tab: 2, allCallers: true, to: "allCallers", list: "queues" }
            ]
        }

        function test_tabOpensModule(data) {
            if (data.to === "callDetails")
                addCall()
            const board = createDashboard(false)
            if (data.from !== undefined) {
                board.listSwitcher.currentIndex = data.from
                settle()
                requests.clear()
            }
            shared.allCallersAsDefaultView = data.allCallers ?? false
            board.listSwitcher.currentIndex = data.tab
            shared.allCallersAsDefaultView = false
            compare(ZUVShell.currentMainSwitcherTab, data.list)
            settle()
            compare(requests.count, data.to === "" ? 0 : 1)
            if (data.to !== "")
                compare(lastRequest()[0], data.to)
        }

        // Tabs moved by a navigation open nothing more.
        function test_navigationMovesTabWithoutNewRequest() {
            const board = createDashboard(false)
            request("chatDetails")
            compare(board.listSwitcher.currentIndex, 1)
            request("queueDetails")
            compare(board.listSwitcher.currentIndex, 2)
            settle()
            compare(requests.count, 2)
            compare(board.currentModuleName, "queueDetails")
        }

        // A view's request for the contacts list moves the tabs like a hand would.
        function test_switchToContactsList() {
            const board = createDashboard(false)
            board.listSwitcher.currentIndex = 2
            compare(ZUVShell.currentMainSwitcherTab, "queues")
            globalSignals.switchToContactsList()
            compare(board.listSwitcher.currentIndex, 0)
            compare(ZUVShell.currentMainSwitcherTab, "contacts")
        }

        // A re-created dashboard asks again for the checked entry's module.
        function test_startReplaysMenuEntry() {
            sideMenu.currentButtonId = "company"
            const board = normalComponent.createObject(cases)
            cases.dashboard = board
            tryCompare(board, "currentModuleName", "company")
            compare(board.previousModuleName, "queueDetails")
        }

        function test_listModulesUncheckMenu() {
            addCall()
            const board = createDashboard(false)
            sideMenu.uncheckCount = 0
            request("sms")
            compare(sideMenu.uncheckCount, 0)
            request("callDetails")
            compare(sideMenu.uncheckCount, 1)
            request("userDetails")
            compare(sideMenu.uncheckCount, 2)
        }

        function test_mask() {
            slimWindow.collapseCount = 0
            const mask = createTemporaryObject(maskComponent, cases)
            compare(mask.opacity, 0)
            verify(!mask.visible)
            local.windowSlim = true
            tryCompare(slimWindow, "collapseCount", 1)
            compare(mask.opacity, 1)
            slimWindow.expandingFinished()
            tryCompare(mask, "visible", false)
            compare(slimWindow.collapseCount, 1)
            // Created in a slim window, it covers the module from the start.
            const slimMask = createTemporaryObject(maskComponent, cases)
            compare(slimMask.opacity, 1)
            verify(slimMask.visible)
        }

        function findNamed(item, name) {
            if (item.objectName === name && item.visible)
                return item
            const children = item.children ?? []
            for (let i = 0; i < children.length; ++i) {
                const found = findNamed(children[i], name)
                if (found)
                    return found
            }
            return null
        }

        function test_microphoneMessage_data() {
            return [
                { tag: "microphone error", code: SipError.Microphone, status: 0, shown: true },
                { tag: "capture-device status under another code", code: SipError.MakeCall, status: 450001, shown: true },
                { tag: "another error", code: SipError.MakeCall, status: 171039, shown: false },
                { tag: "fullscreen microphone error", code: SipError.Microphone, status: 0, shown: true, fullscreen: true }
            ]
        }

        function test_microphoneMessage(data) {
            createDashboard(data.fullscreen ?? false)
            verify(!messageBox.visible)
            ZUVShell.sip.error(data.code, data.status, "title", "reason", "")
            if (data.shown) {
                tryVerify(() => messageBox.visible)
                compare(messageBox.title, "Error")
                messageBox.close()
                tryVerify(() => !messageBox.visible)
            } else {
                settle()
                verify(!messageBox.visible)
            }
        }

        // The engine's error of missing devices came before sign-in.
        function test_microphoneMessageOfEarlierMissingDevices() {
            const problem = microphoneProblemComponent.createObject(cases, { sip: facadeWithoutDevices })
            verify(problem)
            tryVerify(() => messageBox.visible)
            compare(messageBox.title, "Error")
            messageBox.close()
            tryVerify(() => !messageBox.visible)
            problem.destroy()
            // Another dashboard made later does not tell it again.
            const later = microphoneProblemComponent.createObject(cases, { sip: facadeWithoutDevices })
            settle()
            verify(!messageBox.visible)
            later.destroy()
        }

        function test_guides() {
            shared.tutorialViewed = false
            const guides = createTemporaryObject(guidesComponent, cases)
            guides.show()
            tryCompare(guides, "opened", true)
            compare(guides.title, "STEP 1 of 7")
            const content = guides.contentItem
            verify(!findNamed(content, "backButton"))
            mouseClick(findNamed(content, "nextButton"))
            mouseClick(findNamed(content, "nextButton"))
            compare(guides.title, "STEP 3 of 7")
            mouseClick(findNamed(content, "backButton"))
            compare(guides.title, "STEP 2 of 7")
            mouseClick(findNamed(content, "nextButton"))
            verify(!shared.tutorialViewed)
            // Closed on the third page: seen, and it starts over.
            guides.hide()
            tryCompare(guides, "visible", false)
            verify(shared.tutorialViewed)
            shared.tutorialViewed = false
            guides.show()
            tryCompare(guides, "opened", true)
            compare(guides.title, "STEP 1 of 7")
            for (let step = 1; step < 7; ++step)
                mouseClick(findNamed(content, "nextButton"))
            compare(guides.title, "STEP 7 of 7")
            const finish = findNamed(content, "nextButton")
            compare(finish.text, "Finish")
            mouseClick(finish)
            tryCompare(guides, "visible", false)
            verify(shared.tutorialViewed)
            compare(guides.currentIndex, 0)
        }
    }
}
