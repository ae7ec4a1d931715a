import QtQuick
import QtTest
import Components as Components
import zuv.messaging
import zuv.enums 1.0
import zuv.calls
import ModuleSpecificComponents.AppWindow
import "contrast.js" as Contrast
import zuv.shell
import zuv.settings
import zuv.contacts

Item {
    id: frame

    anchors.fill: parent

    // Held as the window holds it: in a holder only as wide as the menu.
    Item {
        x: 5
        y: 5
        width: sideMenu.width
        height: 750

        SideMenu {
            id: sideMenu
            height: parent.height
        }
    }

    ListSwitcher {
        id: listSwitcher
        x: 100
        y: 10
        width: 360
    }

    SearchBar {
        id: searchBar
        x: 100
        y: 80
        width: 500
    }

    ConnectionLostIndicator {
        id: connectionLost
        x: 100
        y: 150
        width: 500
    }

    // Stands in for the calls manager, which the program does not have yet.
    QtObject {
        id: callsRecorder
        property var calls: []
        function call(number, device) {
            calls = calls.concat([{ number: number, device: device, argumentCount: arguments.length }])
        }
    }

    SignalSpy { id: itemClickedSpy; target: sideMenu; signalName: "itemClicked" }
    SignalSpy { id: fullscreenSpy; target: sideMenu; signalName: "fullscreenModeApplied" }
    SignalSpy { id: navigationSpy; target: ZUVShell; signalName: "moduleNavigationRequested" }
    SignalSpy { id: activateSpy; target: globalSignals; signalName: "activateSearchBar" }
    SignalSpy { id: interactionsSpy; target: globalSignals; signalName: "requestInteractionsTab" }
    SignalSpy { id: acceptedSpy; target: globalSignals; signalName: "searchbarAccepted" }
    SignalSpy { id: tabSpy; target: globalSignals; signalName: "tabPressed" }
    SignalSpy { id: backtabSpy; target: globalSignals; signalName: "backtabPressed" }

    function findItem(item, predicate) {
        if (predicate(item))
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findItem(item.children[i], predicate)
            if (found)
                return found
        }
        return null
    }

    function named(root, name) {
        return findItem(root, item => item.objectName === name)
    }

    // What the side menu asked of the window's size, in order.
    function fullscreenCalls() {
        return fullscreenSpy.signalArguments.map(args => args[0] ? "enable" : "disable")
    }

    // Every case starts with animations off, no navigation pending and the
    // record's modes as the test run found them.
    TestCase {
        id: common
        name: "FrameCommon"

        property bool animations: false
        property bool fullscreenMode: false
        property bool windowSlim: false

        function saveRecords() {
            const shared = ZUVSettings.selectedUserShared
            animations = shared.enableAnimations
            fullscreenMode = shared.fullscreenMode
            windowSlim = ZUVSettings.selectedUserLocal.windowSlim
            shared.enableAnimations = false
            fullscreenSpy.clear()
            Components.Shell.hotkeyCapturing = false
        }

        function restoreRecords() {
            const shared = ZUVSettings.selectedUserShared
            shared.enableAnimations = animations
            shared.fullscreenMode = fullscreenMode
            ZUVSettings.selectedUserLocal.windowSlim = windowSlim
            ZUVDirectory.searchText = ""
        }
    }

    TestCase {
        name: "SideMenu"
        when: windowShown

        function init() {
            common.saveRecords()
            sideMenu.expanded = false
            sideMenu.uncheck()
            itemClickedSpy.clear()
            navigationSpy.clear()
        }

        function cleanup() {
            common.restoreRecords()
            ZUVMessaging.unreadChatMessagesCount = 0
        }

        function entry(buttonId) {
            return named(sideMenu, "sideMenu_" + buttonId)
        }

        function test_stripExpandsAndDimmerCollapses() {
            compare(sideMenu.width, sideMenu.collapsedWidth)
            mouseClick(named(sideMenu, "__ownUserStrip"), 20, 20)
            verify(sideMenu.expanded)
            compare(sideMenu.width, 286)
            const dimmer = named(sideMenu, "__dimmer")
            verify(dimmer.visible)
            compare(dimmer.opacity, 0.3)
            // A click on the page beside the menu.
            mouseClick(frame, 700, 400)
            verify(!sideMenu.expanded)
            compare(sideMenu.width, 56)
            verify(!dimmer.visible)
        }

        function test_expandingAnimatesWhenAnimationsAreOn() {
            ZUVSettings.selectedUserShared.enableAnimations = true
            sideMenu.expanded = true
            verify(sideMenu.width < 286)
            tryCompare(sideMenu, "width", 286)
            sideMenu.expanded = false
            tryCompare(sideMenu, "width", 56)
        }

        function test_clickChoosesEntry_data() {
            return [
                { tag: "voicemails", buttonId: "voicemails" },
                { tag: "history", buttonId: "history" },
                { tag: "scheduler", buttonId: "scheduler" },
                { tag: "automations", buttonId: "automationsAndIntegrations" },
                { tag: "preferences", buttonId: "preferences" },
            ]
        }

        function test_clickChoosesEntry(data) {
            mouseClick(entry("voicemails"))
            sideMenu.expanded = true
            ZUVSettings.selectedUserLocal.windowSlim = true
            itemClickedSpy.clear()
            mouseClick(entry(data.buttonId))
            compare(itemClickedSpy.count, 1)
            compare(itemClickedSpy.signalArguments[0][0], data.buttonId)
            compare(sideMenu.currentButtonId, data.buttonId)
            verify(entry(data.buttonId).checked)
            compare(entry("voicemails").checked, data.buttonId === "voicemails")
            verify(!sideMenu.expanded)
            verify(!ZUVSettings.selectedUserLocal.windowSlim)
        }

        function test_uncheckLeavesNoEntryChecked() {
            mouseClick(entry("history"))
            sideMenu.uncheck()
            compare(sideMenu.currentButtonId, "")
            verify(!entry("history").checked)
        }

        function test_shortcutChoosesEntryShownOrNot_data() {
            return [
                { tag: "Alt+1", key: Qt.Key_1, buttonId: "voicemails" },
                { tag: "Alt+3", key: Qt.Key_3, buttonId: "scheduler" },
                // Hidden without the SMS permission, chosen all the same.
                { tag: "Alt+5", key: Qt.Key_5, buttonId: "sms" },
                { tag: "Alt+6", key: Qt.Key_6, buttonId: "chats" },
            ]
        }

        function test_shortcutChoosesEntryShownOrNot(data) {
            sideMenu.expanded = true
            keyClick(data.key, Qt.AltModifier)
            compare(itemClickedSpy.count, 1)
            compare(itemClickedSpy.signalArguments[0][0], data.buttonId)
            compare(sideMenu.currentButtonId, data.buttonId)
            verify(!sideMenu.expanded)
        }

        function test_shortcutsWaitWhileHotkeyIsCaptured() {
            Components.Shell.hotkeyCapturing = true
            keyClick(Qt.Key_1, Qt.AltModifier)
            compare(itemClickedSpy.count, 0)
            Components.Shell.hotkeyCapturing = false
            keyClick(Qt.Key_1, Qt.AltModifier)
            compare(itemClickedSpy.count, 1)
        }

        function test_fullscreenShortcutAppliesModeWithoutChangingIt_data() {
            return [
                { tag: "off", mode: false, call: "disable" },
                { tag: "on", mode: true, call: "enable" },
            ]
        }

        function test_fullscreenShortcutAppliesModeWithoutChangingIt(data) {
            const shared = ZUVSettings.selectedUserShared
            shared.fullscreenMode = data.mode
            mouseClick(entry("history"))
            itemClickedSpy.clear()
            keyClick(Qt.Key_8, Qt.AltModifier)
            compare(shared.fullscreenMode, data.mode)
            compare(fullscreenCalls(), [data.call])
            compare(itemClickedSpy.signalArguments[0][0], "fullscreenMode")
            compare(entry("fullscreenMode").checked, data.mode)
            // The entries stay one exclusive choice.
            verify(!entry("history").checked)
            compare(sideMenu.currentButtonId, "fullscreenMode")
        }

        function test_fullscreenEntryClickTogglesMode() {
            const shared = ZUVSettings.selectedUserShared
            shared.fullscreenMode = false
            const button = entry("fullscreenMode")
            // Hidden without the operator permission: clicked directly.
            button.toggle()
            button.clicked()
            verify(shared.fullscreenMode)
            verify(button.checked)
            button.toggle()
            button.clicked()
            verify(!shared.fullscreenMode)
            verify(!button.checked)
            compare(fullscreenCalls(), ["enable", "disable"])
        }

        function test_entriesShownByPermissionsAndMode() {
            // The test run's user has no permissions, company data or operator right.
            for (const hidden of ["sms", "company", "fullscreenMode"])
                verify(!entry(hidden).visible, hidden)
            for (const shown of ["voicemails", "history", "scheduler", "automationsAndIntegrations", "preferences"])
                verify(entry(shown).visible, shown)
            const shared = ZUVSettings.selectedUserShared
            shared.fullscreenMode = false
            verify(!entry("chats").visible)
            shared.fullscreenMode = true
            verify(entry("chats").visible)
        }

        function test_chatsCounterHidesWhileChatsIsCurrent() {
            ZUVSettings.selectedUserShared.fullscreenMode = true
            ZUVMessaging.unreadChatMessagesCount = 3
            const dot = findItem(entry("chats"), item => item.count !== undefined && item.animateInterval === 20000)
            compare(dot.count, 3)
            verify(dot.visible)
            keyClick(Qt.Key_6, Qt.AltModifier)
            compare(dot.count, 0)
            verify(!dot.visible)
        }

        function test_helpListOffersTutorialOutsideFullscreenMode() {
            const help = named(sideMenu, "sideMenu_help")
            const shared = ZUVSettings.selectedUserShared
            shared.fullscreenMode = false
            compare(help.popupModel.map(row => row.id), ["documentation", "tutorial"])
            shared.fullscreenMode = true
            compare(help.popupModel.map(row => row.id), ["documentation"])
        }

        function test_tutorialRowShowsTheTourAgain() {
            const shared = ZUVSettings.selectedUserShared
            const viewed = shared.tutorialViewed
            shared.tutorialViewed = true
            guides.shownCount = 0
            named(sideMenu, "sideMenu_help").clicked("tutorial", 1, "Tutorial")
            verify(!shared.tutorialViewed)
            compare(guides.shownCount, 1)
            shared.tutorialViewed = viewed
        }

        // No model is set up here: the button is disabled, says why on
        // hover, and a click opens nothing.
        function test_assistantDisabledWithItsReason() {
            const button = named(sideMenu, "sideMenu_assistant")
            verify(!button.enabled)
            mouseMove(button)
            const tip = findChild(sideMenu, "sideMenu_assistantTip")
            tryVerify(() => tip.visible)
            compare(tip.text, "The AI assistant is not set up for this account")
            mouseClick(button)
            wait(0)
            compare(navigationSpy.count, 0)
        }

        function test_ownUserEditNavigatesToUserDetails() {
            mouseClick(entry("history"))
            sideMenu.expanded = true
            // The row places the button only once it is shown.
            waitForItemPolished(named(sideMenu, "__editOwnUser").parent)
            mouseClick(named(sideMenu, "__editOwnUser"))
            verify(!sideMenu.expanded)
            compare(sideMenu.currentButtonId, "")
            tryCompare(navigationSpy, "count", 1)
            compare(navigationSpy.signalArguments[0][0], "userDetails")
            // No own user here: the name stays empty.
            compare(named(sideMenu, "__ownUserName").text, "")
        }

        // A short window: the entries scroll instead of running under the
        // leave buttons.
        function test_entriesScrollInAShortWindow() {
            ZUVSettings.selectedUserShared.fullscreenMode = true
            const entries = named(sideMenu, "__entries")
            const logout = named(sideMenu, "__logoutButton")
            sideMenu.height = 500
            try {
                verify(entries.interactive)
                verify(entries.y + entries.height <= logout.parent.y)
                const help = entry("help")
                verify(help.y + help.height <= entries.contentHeight)
            } finally {
                sideMenu.height = 750
            }
            verify(!entries.interactive)
        }

        // The own avatar shows the profile in effect; expanded, the menu
        // lists the own profiles, and a chosen end books a one-off schedule
        // and collapses the menu.
        function test_ownProfilesWhileExpanded() {
            const own = directoryViewsFixture.addEntry({
                id: "7", name: "Ada", surname: "Lovelace", pbx_profile_type: "Default",
                default_pbx_profile_id: "p70",
                profiles: [
                    { id: "p70", name: "Available", pbx_user_id: "7", color: "#4CAF50" },
                    { id: "p74", name: "Lunch", pbx_user_id: "7", pbx_profile_type_id: "4",
                      profile_template_profile_id: "t4", pbx_calendar: [{ pbx_calendar_id: "c2", origin: "api" }] }
                ]
            }, true)
            directoryViewsFixture.makeOwnUser(own)
            let chooser = named(sideMenu, "__ownProfiles")
            try {
                compare(named(sideMenu, "__ownAvatar").initials, "AL")
                compare(String(named(sideMenu, "__ownProfileIcon").color), "#4caf50")
                // Made by the first expanding, or already by an earlier case.
                verify(!chooser || !chooser.visible)
                verify(!chooser || chooser.count === 0)

                mouseClick(named(sideMenu, "__ownUserStrip"), 50, 20)
                verify(sideMenu.expanded)
                chooser = named(sideMenu, "__ownProfiles")
                chooser.scheduler = directoryViewsFixture.scheduler
                tryCompare(chooser, "count", 2)
                verify(chooser.visible)
                const lunch = named(chooser, "profileRow_p74")
                tryVerify(() => lunch.height > 0)
                mouseClick(lunch)
                const endTimes = named(chooser, "profileChooserEndTime")
                tryCompare(endTimes, "visible", true)
                tryVerify(() => named(endTimes, "endTime_1")?.y > 0)
                waitForRendering(endTimes)
                // Collapsing by the avatar leaves the choice unmade.
                mouseClick(named(sideMenu, "__ownAvatar"))
                verify(!sideMenu.expanded)
                compare(chooser.currentIndex, 0)
                mouseClick(named(sideMenu, "__ownAvatar"))
                // The rows are made again for the expanded menu.
                tryVerify(() => named(chooser, "profileRow_p74")?.height > 0)
                mouseClick(named(chooser, "profileRow_p74"))
                tryCompare(endTimes, "visible", true)
                tryVerify(() => named(endTimes, "endTime_1")?.y > 0)
                waitForRendering(endTimes)
                mouseClick(named(endTimes, "endTime_1"))
                verify(!sideMenu.expanded)
                compare(chooser.currentIndex, 0)
                tryVerify(() => directoryViewsFixture.requests.some(
                              request => request.startsWith("POST /calendar/c2/schedule start=")))
            } finally {
                if (chooser)
                    chooser.scheduler = Qt.binding(() => ZUVDirectory.schedulerManager)
                directoryViewsFixture.clear()
            }
        }
    }

    TestCase {
        name: "ListSwitcher"
        when: windowShown

        function init() {
            common.saveRecords()
            listSwitcher.callsCount = Qt.binding(() => ZUVCalls.calls.count)
            listSwitcher.currentIndex = 0
            navigationSpy.clear()
            activateSpy.clear()
            interactionsSpy.clear()
        }

        function cleanup() {
            common.restoreRecords()
        }

        function tab(name) {
            return named(listSwitcher, name)
        }

        function test_callsTabDisabledWithoutCalls() {
            compare(ZUVCalls.calls.count, 0)
            verify(!tab("calls").enabled)
            mouseClick(tab("calls"))
            compare(listSwitcher.currentIndex, 0)
            keyClick(Qt.Key_4, Qt.ControlModifier)
            compare(listSwitcher.currentIndex, 0)
            compare(activateSpy.count, 0)
        }

        function test_lastCallEndingReturnsToContacts() {
            listSwitcher.callsCount = 1
            verify(tab("calls").enabled)
            mouseClick(tab("calls"))
            compare(listSwitcher.currentIndex, 3)
            listSwitcher.callsCount = 0
            compare(listSwitcher.currentIndex, 0)
        }

        function test_ctrlShortcutsSelectTabAndFocusSearch_data() {
            return [
                { tag: "Ctrl+2", key: Qt.Key_2, index: 1 },
                { tag: "Ctrl+3", key: Qt.Key_3, index: 2 },
                { tag: "Ctrl+1", key: Qt.Key_1, index: 0 },
            ]
        }

        function test_ctrlShortcutsSelectTabAndFocusSearch(data) {
            listSwitcher.currentIndex = data.index === 0 ? 2 : 0
            keyClick(data.key, Qt.ControlModifier)
            compare(listSwitcher.currentIndex, data.index)
            compare(activateSpy.count, 1)
        }

        function test_navigationSelectsTab_data() {
            return [
                { tag: "chatDetails", module: "chatDetails", index: 1, interactions: 0 },
                { tag: "queueDetails", module: "queueDetails", index: 2, interactions: 0 },
                { tag: "callDetails", module: "callDetails", index: 3, interactions: 1 },
                { tag: "other module", module: "voicemails", index: 0, interactions: 0 },
            ]
        }

        function test_navigationSelectsTab(data) {
            let autoSelectingDuringMove = false
            const watch = () => { autoSelectingDuringMove = listSwitcher.autoSelecting }
            listSwitcher.currentIndexChanged.connect(watch)
            ZUVShell.navigateTo(data.module)
            tryCompare(navigationSpy, "count", 1)
            listSwitcher.currentIndexChanged.disconnect(watch)
            compare(listSwitcher.currentIndex, data.index)
            compare(interactionsSpy.count, data.interactions)
            compare(autoSelectingDuringMove, data.index !== 0)
            verify(!listSwitcher.autoSelecting)
        }

        function test_holdKeepsContactsTabForOneQueueRequest() {
            listSwitcher.holdAutoNavigation = true
            ZUVShell.navigateTo("queueDetails")
            tryCompare(navigationSpy, "count", 1)
            compare(listSwitcher.currentIndex, 0)
            verify(!listSwitcher.holdAutoNavigation)
            ZUVShell.navigateTo("queueDetails")
            tryCompare(navigationSpy, "count", 2)
            compare(listSwitcher.currentIndex, 2)
        }

        function test_doubleClickOnContactsShowsQueueHome() {
            listSwitcher.currentIndex = 1
            mouseDoubleClickSequence(tab("contacts"), 10, 10)
            tryCompare(navigationSpy, "count", 1)
            compare(navigationSpy.signalArguments[0][0], "queueDetails")
            compare(listSwitcher.currentIndex, 0)
            verify(!listSwitcher.holdAutoNavigation)
        }

        function test_addContactOpensCreator() {
            mouseClick(named(listSwitcher, "__addContact"))
            tryCompare(navigationSpy, "count", 1)
            compare(navigationSpy.signalArguments[0][0], "contactCreator")
            compare(navigationSpy.signalArguments[0][1], { initNumber: "" })
        }

        function test_chatsCounterOnlyWhileChatsIsNotCurrent() {
            ZUVMessaging.unreadChatMessagesCount = 2
            const dot = findItem(tab("chats"), item => item.animateInterval === 20000)
            verify(dot.visible)
            mouseClick(tab("chats"))
            verify(!dot.visible)
            ZUVMessaging.unreadChatMessagesCount = 0
        }
    }

    TestCase {
        name: "SearchBar"
        when: windowShown

        function init() {
            common.saveRecords()
            searchBar.calls = null
            callsRecorder.calls = []
            acceptedSpy.clear()
            tabSpy.clear()
            backtabSpy.clear()
        }

        function cleanup() {
            searchBar.calls = Qt.binding(() => ZUVCalls.callsManager)
            common.restoreRecords()
        }

        function field() {
            return named(searchBar, "__field")
        }

        function type(text) {
            mouseClick(field())
            for (const character of text)
                keyClick(character)
        }

        function test_fieldAndSearchTextFollowEachOther() {
            type("ann")
            compare(ZUVDirectory.searchText, "ann")
            ZUVDirectory.searchText = "bob"
            compare(searchBar.text, "bob")
            type("by")
            compare(ZUVDirectory.searchText, "bobby")
            globalSignals.requestSearchBarClear()
            compare(searchBar.text, "")
        }

        function test_dialableNumber_data() {
            return [
                { tag: "spaced international", text: "+46 70-123 45 67", number: "0046701234567" },
                { tag: "sip address", text: "sip:1234@pbx.example", number: "1234" },
                { tag: "star code", text: "*21#", number: "*21" },
                { tag: "name", text: "Anna", number: "" },
                { tag: "empty", text: "", number: "" },
            ]
        }

        function test_dialableNumber(data) {
            compare(searchBar.dialableNumber(data.text), data.number)
        }

        function test_enterOnNameHandsItToTheList() {
            searchBar.calls = callsRecorder
            type("Anna")
            keyClick(Qt.Key_Return)
            compare(acceptedSpy.count, 1)
            compare(searchBar.text, "Anna")
            compare(callsRecorder.calls.length, 0)
        }

        function test_enterOnNumberDialsCleanedNumber() {
            searchBar.calls = callsRecorder
            ZUVDirectory.searchText = "+46 (70) 123"
            mouseClick(field())
            keyClick(Qt.Key_Return)
            compare(acceptedSpy.count, 0)
            compare(callsRecorder.calls.length, 1)
            compare(callsRecorder.calls[0].number, "004670123")
            compare(callsRecorder.calls[0].argumentCount, 1)
            compare(searchBar.text, "")
            compare(ZUVDirectory.searchText, "")
        }

        function test_enterOnNumberWithoutCallsKeepsText() {
            ZUVDirectory.searchText = "0701234"
            mouseClick(field())
            keyClick(Qt.Key_Return)
            compare(acceptedSpy.count, 0)
            compare(searchBar.text, "0701234")
        }

        function test_callButtonDialsCleanedNumber() {
            searchBar.calls = callsRecorder
            const call = named(searchBar, "__callButton")
            ZUVDirectory.searchText = "Anna"
            verify(!call.visible)
            ZUVDirectory.searchText = "tel:+4670 12"
            verify(call.visible)
            verify(!named(searchBar, "__transferButton").visible)
            mouseClick(call)
            compare(callsRecorder.calls.length, 1)
            compare(callsRecorder.calls[0].number, "00467012")
            compare(callsRecorder.calls[0].device, null)
            compare(callsRecorder.calls[0].argumentCount, 2)
            compare(searchBar.text, "")
        }

        function test_leftButtonClearsAndFocuses() {
            const button = named(searchBar, "__clearButton")
            ZUVDirectory.searchText = "Anna"
            verify(button.iconSource.toString().endsWith("close.svg"))
            frame.forceActiveFocus()
            mouseClick(button)
            compare(searchBar.text, "")
            verify(field().activeFocus)
            verify(button.iconSource.toString().endsWith("search.svg"))
        }

        function test_focusSetsSearchBarActive() {
            frame.forceActiveFocus()
            verify(!Components.Shell.searchBarActive)
            globalSignals.activateSearchBar()
            verify(field().activeFocus)
            verify(Components.Shell.searchBarActive)
            frame.forceActiveFocus()
            verify(!Components.Shell.searchBarActive)
        }

        function test_tabKeysGoToTheList() {
            mouseClick(field())
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            compare(tabSpy.count, 1)
            compare(backtabSpy.count, 1)
            verify(field().activeFocus)
        }

        function test_escapeDropsTheTypedText() {
            type("070 12")
            keyClick(Qt.Key_Escape)
            compare(searchBar.text, "")
            compare(ZUVDirectory.searchText, "")
            verify(field().activeFocus)
        }

        function test_userShortcuts_data() {
            return [
                { tag: "directTransfer", key: Qt.Key_Right, modifiers: Qt.AltModifier, signal: "startBlindTransfer" },
                { tag: "attendedTransfer", key: Qt.Key_Right, modifiers: Qt.ControlModifier, signal: "startAttendantTransfer" },
                { tag: "transferToSelectedContact", key: Qt.Key_Right, modifiers: Qt.ControlModifier | Qt.AltModifier,
                  signal: "waitOnUser" },
            ]
        }

        function test_userShortcuts(data) {
            let heard = 0
            const listen = () => { ++heard }
            globalSignals[data.signal].connect(listen)
            keyClick(data.key, data.modifiers)
            Components.Shell.hotkeyCapturing = true
            keyClick(data.key, data.modifiers)
            Components.Shell.hotkeyCapturing = false
            globalSignals[data.signal].disconnect(listen)
            compare(heard, 1)
        }

        function test_findShortcutFocusesField() {
            frame.forceActiveFocus()
            keyClick(Qt.Key_F, Qt.ControlModifier)
            verify(field().activeFocus)
        }

        function test_slimButtonTogglesSlimWindow() {
            const button = named(searchBar, "__slimButton")
            const local = ZUVSettings.selectedUserLocal
            local.windowSlim = false
            verify(button.iconSource.toString().endsWith("window_collapse.svg"))
            mouseClick(button)
            verify(local.windowSlim)
            verify(button.iconSource.toString().endsWith("window_expand.svg"))
            ZUVSettings.selectedUserShared.fullscreenMode = true
            verify(!button.visible)
        }
    }

    Component { id: searchBarComponent; SearchBar { width: 500 } }
    Component { id: sideMenuComponent; SideMenu { height: 750 } }

    // The menus that show only on demand are made by their first showing.
    TestCase {
        name: "MadeWhenFirstShown"
        when: windowShown

        function test_callSettingsMenu() {
            const bar = createTemporaryObject(searchBarComponent, frame, { x: 100, y: 300 })
            const loader = named(bar, "__appMenuLoader")
            compare(loader.item, null)
            mouseClick(named(bar, "__callSettingsButton"))
            tryCompare(loader.item, "opened", true)
            mouseClick(named(bar, "__callSettingsButton"))
            tryCompare(loader.item, "visible", false)
        }

        function test_ownProfiles() {
            const menu = createTemporaryObject(sideMenuComponent, frame, { x: 700, y: 5 })
            compare(named(menu, "__ownProfiles"), null)
            menu.expanded = true
            // Fading in where animations are on.
            tryVerify(() => named(menu, "__ownProfiles").visible)
            menu.expanded = false
            verify(!named(menu, "__ownProfiles").visible)
        }
    }

    TestCase {
        name: "AppMenu"
        when: windowShown

        function init() {
            failOnWarning(/.?/)
            common.saveRecords()
        }

        function cleanup() {
            appMenu().close()
            tryCompare(appMenu(), "visible", false)
            ZUVShell.setStyle(0)
            common.restoreRecords()
        }

        // Made by its first opening.
        function appMenu() {
            return named(searchBar, "__appMenuLoader").item
        }

        function openMenu() {
            mouseClick(named(searchBar, "__callSettingsButton"))
            tryCompare(appMenu(), "opened", true)
        }

        function test_settingsButtonTogglesMenu() {
            openMenu()
            compare(appMenu().currentPage, 0)
            mouseClick(named(searchBar, "__callSettingsButton"))
            tryCompare(appMenu(), "visible", false)
        }

        function test_firstPageWithoutOwnUserOrSelections() {
            openMenu()
            const page = appMenu().contentItem
            compare(named(page, "__displayNumber").text, "As profile")
            compare(named(page, "__callDevice").text, "")
            compare(named(page, "__phoneService").text, "Not connected")
            const waiting = named(page, "__callWaiting")
            verify(!waiting.checked)
            // No own user to ask: the box keeps showing the (absent) answer.
            mouseClick(waiting)
            verify(!waiting.checked)
            verify(!named(page, "__hideNumber").checked)
        }

        function test_asProfileWithoutNumberOnlyCloses() {
            openMenu()
            const page = appMenu().contentItem
            mouseClick(named(named(page, "__displayNumber"), "__menuItemButton"))
            compare(appMenu().currentPage, 2)
            const asProfile = named(page, "__asProfile")
            // The pages slide into place.
            tryVerify(() => Math.abs(asProfile.mapToItem(page, 0, 0).x - 10) < 1)
            mouseClick(asProfile)
            tryCompare(appMenu(), "visible", false)
            compare(appMenu().currentPage, 0)
            compare(ZUVCalls.selectedOutgoingNumber, null)
        }

        function test_closingReturnsToFirstPage() {
            openMenu()
            appMenu().showPage(1)
            appMenu().close()
            tryCompare(appMenu(), "visible", false)
            compare(appMenu().currentPage, 0)
        }

        function marks(item, found) {
            // Texts and icons: what the user must be able to read on the menu.
            if (item.visible && "color" in item && ("elide" in item || "iconSize" in item))
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                marks(item.children[i], found)
            return found
        }

        function test_readableInBothStyles_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        // Every text and icon of every page, the device chooser's back button
        // among them, stands out from the menu's background.
        function test_readableInBothStyles(data) {
            ZUVShell.setStyle(data.style)
            openMenu()
            const background = appMenu().background.color
            const found = marks(appMenu().contentItem, [])
            verify(found.length >= 10, found.length + " marks")
            for (const mark of found)
                verify(Contrast.ratio(mark.color, background) >= 3,
                       mark + " " + mark.color + " on " + background + " " + (mark.text ?? mark.source))
        }
    }

    TestCase {
        name: "ConnectionLostIndicator"
        when: windowShown

        function init() {
            common.saveRecords()
        }

        function cleanup() {
            ZUVShell.connectionManager.connected = false
            connectionLost.signedIn = Qt.binding(() => ZUVShell.auth.status === AuthStatus.Success)
            common.restoreRecords()
        }

        function test_shownOnlyWhileSignedInAndDisconnected() {
            // No sign-in in this run: the real status is not Success.
            verify(!ZUVShell.connectionManager.connected)
            verify(!connectionLost.signedIn)
            compare(connectionLost.height, 0)
            verify(!connectionLost.visible)
            // The sign-in status cannot be set from here; the property stands for it.
            connectionLost.signedIn = true
            compare(connectionLost.height, 20)
            verify(connectionLost.visible)
            ZUVShell.connectionManager.connected = true
            compare(connectionLost.height, 0)
            ZUVShell.connectionManager.connected = false
            compare(connectionLost.height, 20)
        }
    }
}
