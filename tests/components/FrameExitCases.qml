import QtQuick
import QtTest
import Components as Components
import Qt.labs.platform as Platform
import ModuleSpecificComponents.AppWindow
import zuv.settings

// Leaving the program. Forgetting the account changes the run's settings
// for good, so these cases have a process of their own.
Item {
    id: frameExit

    anchors.fill: parent

    property var calls: []

    SideMenu {
        id: sideMenu
        height: 750
    }

    // The two confirmations, handed to the shell as the root document hands
    // them: each by its loader.
    readonly property var exitConfirmationWindow: exitConfirmationLoader.item
    readonly property var logoutConfirmationWindow: logoutConfirmationLoader.item

    Loader {
        id: exitConfirmationLoader
        sourceComponent: ExitConfirmationWindow {
            leave: () => { frameExit.calls = frameExit.calls.concat(["quit"]) }
        }
    }

    Loader {
        id: logoutConfirmationLoader
        sourceComponent: LogoutConfirmationWindow {
            leave: () => { frameExit.calls = frameExit.calls.concat(["logout"]) }
        }
    }

    Component.onCompleted: {
        Components.Shell.exitConfirmationLoader = exitConfirmationLoader
        Components.Shell.logoutConfirmationLoader = logoutConfirmationLoader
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

    // The shared settings file as the store last wrote it.
    function sharedSettingsFile() {
        const folder = Platform.StandardPaths.writableLocation(Platform.StandardPaths.AppDataLocation)
        const request = new XMLHttpRequest()
        request.open("GET", folder + "/sharedSettings.json", false)
        request.send()
        return JSON.parse(request.responseText)
    }

    TestCase {
        name: "FrameExit"
        when: windowShown

        property bool animations: false

        function initTestCase() {
            animations = ZUVSettings.selectedUserShared.enableAnimations
            ZUVSettings.selectedUserShared.enableAnimations = false
            ZUVSettings.save()
        }

        function cleanupTestCase() {
            ZUVSettings.selectedUserShared.enableAnimations = animations
        }

        function init() {
            frameExit.calls = []
            Components.Shell.forceClose = false
        }

        function cleanup() {
            for (const popup of [exitConfirmationWindow, logoutConfirmationWindow])
                popup.close()
            tryCompare(window, "openOverlayCount", 0)
            Components.Shell.forceClose = false
        }

        function openFromMenu(buttonName, popup) {
            sideMenu.expanded = true
            mouseClick(named(sideMenu, buttonName))
            verify(!sideMenu.expanded)
            tryCompare(popup, "opened", true)
        }

        function test_popupTexts_data() {
            return [
                { tag: "exit", popup: exitConfirmationWindow, title: "Close this app?",
                  text: "Are you sure you want to exit?", ok: "Exit application" },
                { tag: "logout", popup: logoutConfirmationWindow, title: "Log out",
                  text: "You will be returned to login screen", ok: "Logout" },
            ]
        }

        function test_popupTexts(data) {
            data.popup.show()
            tryCompare(data.popup, "opened", true)
            compare(data.popup.title, data.title)
            verify(findItem(data.popup.contentItem, item => item.text === data.text))
            verify(findItem(data.popup.contentItem, item => item.text === data.ok))
            compare(data.popup.width, 340 + 2 * data.popup.contentMargins)
        }

        function test_cancelLeavesEverything_data() {
            return [
                { tag: "exit", button: "__exitButton", popup: exitConfirmationWindow },
                { tag: "logout", button: "__logoutButton", popup: logoutConfirmationWindow },
            ]
        }

        function test_cancelLeavesEverything(data) {
            openFromMenu(data.button, data.popup)
            mouseClick(named(data.popup.contentItem, "__forgetAccount"))
            mouseClick(named(data.popup.contentItem, "__cancelButton"))
            tryCompare(data.popup, "visible", false)
            compare(frameExit.calls, [])
            verify(!Components.Shell.forceClose)
            // Only the exit confirmation clears the box on cancel.
            compare(named(data.popup.contentItem, "__forgetAccount").checked, data.popup === logoutConfirmationWindow)
            named(data.popup.contentItem, "__forgetAccount").checked = false
            compare(sharedSettingsFile().lastSelectedLogin !== "", true)
        }

        function test_leavingKeepsAccountUnlessForgotten_data() {
            return [
                { tag: "logout", button: "__logoutButton", popup: logoutConfirmationWindow, call: "logout" },
                { tag: "exit", button: "__exitButton", popup: exitConfirmationWindow, call: "quit" },
            ]
        }

        function test_leavingKeepsAccountUnlessForgotten(data) {
            openFromMenu(data.button, data.popup)
            mouseClick(named(data.popup.contentItem, "__acceptButton"))
            compare(frameExit.calls, [data.call])
            verify(Components.Shell.forceClose)
            verify(sharedSettingsFile().users.length > 0)
            verify(sharedSettingsFile().lastSelectedLogin !== "")
        }

        // Last, as it forgets the run's account.
        function test_zz_forgetMyAccountRemovesIt() {
            openFromMenu("__logoutButton", logoutConfirmationWindow)
            mouseClick(named(logoutConfirmationWindow.contentItem, "__forgetAccount"))
            mouseClick(named(logoutConfirmationWindow.contentItem, "__acceptButton"))
            compare(frameExit.calls, ["logout"])
            const file = sharedSettingsFile()
            compare(file.users.length, 0)
            compare(file.lastSelectedLogin, "")
        }
    }
}
