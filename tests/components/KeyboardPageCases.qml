import QtQuick
import QtTest
import Components as Components
import Styles
import ModuleSpecificComponents.AppWindow as AppWindow
import ModuleSpecificComponents.Preferences as Preferences
import zuv.shell
import zuv.objects
import zuv.settings
import zuv.contacts

// The Keyboard page beside the window's views that bind shortcuts, so that
// a recorded key is tried where the user would press it.
Item {
    id: cases

    anchors.fill: parent

    // The module frame's background, which the page is drawn on.
    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    AppWindow.SearchBar {
        id: searchBar
        x: 100
        y: 5
        width: 500
    }

    AppWindow.ListSwitcher {
        id: listSwitcher
        x: 100
        y: 60
        width: 360
    }

    SignalSpy {
        id: searchChangedSpy
        signalName: "dataChanged"
    }

    Loader {
        id: pageLoader
        y: 120
        width: parent.width
        height: parent.height - y
        sourceComponent: Preferences.Keyboard {}
    }

    TestCase {
        name: "KeyboardPage"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false

        function init() {
            animations = shared.enableAnimations
            shared.enableAnimations = false
            shared.fullscreenMode = false
            pageLoader.active = true
            listSwitcher.currentIndex = 0
        }

        function cleanup() {
            messageBox.close()
            tryCompare(window, "openOverlayCount", 0)
            shared.resetShortcutsToDefaults()
            shared.fullscreenMode = false
            shared.enableAnimations = animations
            Components.Shell.hotkeyCapturing = false
            ZUVDirectory.searchText = ""
        }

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

        function shortcutList() {
            return named(pageLoader.item, "shortcutList")
        }

        // The row of that shortcut, scrolled into view.
        function row(shortcutId) {
            const list = shortcutList()
            const index = shared.visibleShortcuts.findIndex(shortcutId)
            verify(index >= 0, shortcutId)
            list.positionViewAtIndex(index, ListView.Contain)
            const found = findItem(list.contentItem, item => item.shortcutItem?.id === shortcutId)
            verify(found, shortcutId)
            return found
        }

        function boxButton(text) {
            return findItem(messageBox.contentItem, item => item.objectName === "rectButton" && item.text === text)
        }

        function clickBoxButton(text) {
            const button = boxButton(text)
            tryVerify(() => !isPolishScheduled(button.parent))
            mouseClick(button)
            tryCompare(messageBox, "visible", false)
        }

        function boxText() {
            return findItem(messageBox.contentItem, item => item.wrapMode === Text.Wrap && item.text !== undefined).text
        }

        function startCapture(shortcutId) {
            mouseClick(named(row(shortcutId), "changeButton"))
            tryCompare(messageBox, "opened", true)
            verify(Components.Shell.hotkeyCapturing)
        }

        // What the user presses to move on: Ctrl+F into the search field,
        // Ctrl+2 to the chats tab.
        function verifyWindowShortcutsWork() {
            cases.forceActiveFocus()
            keyClick(Qt.Key_2, Qt.ControlModifier)
            compare(listSwitcher.currentIndex, 1)
            cases.forceActiveFocus()
            keyClick(Qt.Key_F, Qt.ControlModifier)
            verify(named(searchBar, "__field").activeFocus)
        }

        function test_rowsFollowTheTableByCategory() {
            const list = shortcutList()
            compare(list.count, 23)
            const firstOfCategory = { "Navigation": "searchFieldActivate", "Calling": "callGlobalSelectedNumber",
                                      "Other": "smsToSelectedContact" }
            for (const category in firstOfCategory) {
                list.positionViewAtIndex(shared.visibleShortcuts.findIndex(firstOfCategory[category]),
                                         ListView.Beginning)
                const header = findItem(list.contentItem, item => item.category === category)
                verify(header, category)
                compare(header.height, 30)
                verify(findItem(header, item => item.text === category + " Command"))
                verify(findItem(header, item => item.text === "Functionality"))
            }
            const search = row("searchFieldActivate")
            compare(search.height, 24)
            compare(named(search, "keysText").text, "Ctrl + F")
            compare(named(search, "descriptionText").text, "Activate Search Field")
            verify(named(search, "changeButton").visible)
            verify(!named(row("switchToContactsTab"), "changeButton").visible)
            verify(!named(row("switchSideMenuView"), "changeButton").visible)

            shared.fullscreenMode = true
            compare(list.count, 19)
        }

        function test_recordedKeysWorkAtOnce() {
            startCapture("searchFieldActivate")
            compare(messageBox.title, "Select Keyboard Shortcut")
            compare(boxText(), "Please select keyboard shortcut. The current one is: Ctrl + F")
            keyClick(Qt.Key_K, Qt.ControlModifier | Qt.ShiftModifier)
            compare(boxText(), "Please select keyboard shortcut. The current one is: Ctrl+Shift+K")
            clickBoxButton("OK")
            verify(!Components.Shell.hotkeyCapturing)
            const search = shared.findShortcut("searchFieldActivate")
            compare(search.sequence, "Ctrl+Shift+K")
            compare(named(row("searchFieldActivate"), "keysText").text, "Ctrl + Shift + K")

            cases.forceActiveFocus()
            keyClick(Qt.Key_F, Qt.ControlModifier)
            verify(!named(searchBar, "__field").activeFocus)
            keyClick(Qt.Key_K, Qt.ControlModifier | Qt.ShiftModifier)
            verify(named(searchBar, "__field").activeFocus)
        }

        function test_okKeepsTheShortcutUnlessTheKeysAreFree_data() {
            return [
                { tag: "no key pressed", key: 0, modifiers: 0, prompt: "The current one is: Ctrl + F" },
                { tag: "Control alone", key: Qt.Key_Control, modifiers: Qt.ControlModifier,
                  prompt: "The current one is: Ctrl" },
                { tag: "its own keys", key: Qt.Key_F, modifiers: Qt.ControlModifier,
                  prompt: "Keyboard Shortcut (Ctrl+F) is already in use. Please select another one." },
                { tag: "another shortcut's keys", key: Qt.Key_H, modifiers: Qt.AltModifier,
                  prompt: "Keyboard Shortcut (Alt+H) is already in use. Please select another one." },
                { tag: "a hidden shortcut's keys", key: Qt.Key_2, modifiers: Qt.ControlModifier, fullscreen: true,
                  prompt: "Keyboard Shortcut (Ctrl+2) is already in use. Please select another one." },
            ]
        }

        function test_okKeepsTheShortcutUnlessTheKeysAreFree(data) {
            shared.fullscreenMode = data.fullscreen ?? false
            const search = shared.findShortcut("searchFieldActivate")
            searchChangedSpy.target = search
            searchChangedSpy.clear()
            startCapture("searchFieldActivate")
            if (data.key !== 0)
                keyPress(data.key, data.modifiers)
            verify(boxText().endsWith(data.prompt), boxText())
            clickBoxButton("OK")
            if (data.key !== 0)
                keyRelease(data.key, data.modifiers)
            compare(search.sequence, "Ctrl+F")
            compare(search.displayText, "Ctrl + F")
            compare(searchChangedSpy.count, 0)
            verify(!Components.Shell.hotkeyCapturing)
        }

        function test_everyEndOfTheCaptureGivesTheShortcutsBack_data() {
            return [
                { tag: "Cancel", end: () => clickBoxButton("Cancel") },
                { tag: "Escape", end: () => { keyClick(Qt.Key_Escape); tryCompare(messageBox, "visible", false) } },
                { tag: "press outside", end: () => { mouseClick(cases, 5, cases.height - 5); tryCompare(messageBox, "visible", false) } },
                { tag: "close button", end: () => {
                    mouseClick(findItem(messageBox.contentItem, item => item.tip === "Close"))
                    tryCompare(messageBox, "visible", false)
                } },
                { tag: "page unloaded", end: () => { pageLoader.active = false; tryCompare(messageBox, "visible", false) } },
            ]
        }

        function test_everyEndOfTheCaptureGivesTheShortcutsBack(data) {
            startCapture("searchFieldActivate")
            const capture = named(pageLoader.item, "keyCapture")
            verify(capture.enabled)
            keyClick(Qt.Key_K, Qt.ControlModifier | Qt.ShiftModifier)
            // The window's shortcuts wait while the keys are captured.
            keyClick(Qt.Key_2, Qt.ControlModifier)
            compare(listSwitcher.currentIndex, 0)
            data.end()
            verify(!Components.Shell.hotkeyCapturing)
            if (pageLoader.item)
                verify(!capture.enabled)
            compare(shared.findShortcut("searchFieldActivate").sequence, "Ctrl+F")
            verifyWindowShortcutsWork()
        }

        function test_resetAsksThenRestoresTheDefaults() {
            shared.findShortcut("searchFieldActivate").setNewSequence("Ctrl+Shift+K")
            shared.findShortcut("hangupCall").setNewSequence("Alt+End")
            const reset = named(pageLoader.item, "resetButton")
            mouseClick(reset)
            tryCompare(messageBox, "opened", true)
            clickBoxButton("Cancel")
            compare(shared.findShortcut("hangupCall").sequence, "Alt+End")

            mouseClick(reset)
            tryCompare(messageBox, "opened", true)
            clickBoxButton("OK")
            compare(shared.findShortcut("hangupCall").sequence, "Alt+Backspace")
            compare(shared.findShortcut("searchFieldActivate").sequence, "Ctrl+F")
            compare(named(row("searchFieldActivate"), "keysText").text, "Ctrl + F")
            compare(shortcutList().count, 23)
            // The views bound before the reset follow it.
            cases.forceActiveFocus()
            keyClick(Qt.Key_F, Qt.ControlModifier)
            verify(named(searchBar, "__field").activeFocus)
        }

        function test_screenshot_data() {
            return [
                { tag: "light", style: 0, capturing: false },
                { tag: "dark", style: 1, capturing: false },
                { tag: "capturing", style: 0, capturing: true },
            ]
        }

        function test_screenshot(data) {
            ZUVShell.setStyle(data.style)
            if (data.capturing) {
                startCapture("searchFieldActivate")
                keyClick(Qt.Key_K, Qt.ControlModifier | Qt.ShiftModifier)
            }
            waitForRendering(pageLoader.item)
            if (galleryScreenshotDir !== "")
                grabImage(window).save(galleryScreenshotDir + "/keyboardpage-" + data.tag + ".png")
            ZUVShell.setStyle(0)
        }
    }
}
