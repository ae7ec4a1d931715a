import QtQuick
import QtTest
import Components as Components
import Modules as Modules
import ModuleSpecificComponents.Preferences as Preferences
import zuv.shell
import zuv.objects
import zuv.settings
import zuv.sip
import zuv.enums 1.0
import zuv.ai

Item {
    id: cases

    readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared

    // The update checker as the System page uses it.
    QtObject {
        id: updaterDouble

        property bool machineDisabled: false
        property string changelog: ""
        property var checkedBranches: []

        signal skipped()
        signal upToDate()

        function disabled() {
            return machineDisabled
        }

        function checkUpdates(branch) {
            checkedBranches = checkedBranches.concat([branch])
        }
    }

    Component { id: frameComponent; Modules.Preferences { width: 800; height: 740 } }
    Component { id: generalComponent; Preferences.General { width: 780; height: 740 } }
    Component { id: aiComponent; Preferences.Ai { width: 780; height: 740 } }
    Component { id: systemComponent; Preferences.System { width: 780; height: 600; updater: updaterDouble } }

    TestCase {
        name: "Preferences"
        when: windowShown

        // Rows of the General page that edit the shared record's property of their name.
        readonly property var recordRows: ["appMinimizeOnClose", "appMinimizeToTray", "appRaiseOnIncomingCall",
            "appRaiseOnOutgoingCall", "appMinimizeOnCallHangup", "enableAnimations", "contactsCompactMode",
            "showCallTravel", "showUserInfoOnAnsweringMissedCall", "showContactsDepartments",
            "fullscreenContactsSlimMode", "alternativeContactsSorting", "hideProfilesWhenBusy", "stayOnTop"]
        property var savedRecord: ({})
        property string savedDrawMode
        property string savedLanguage
        property string savedLastLanguage
        property int savedFlags

        function init() {
            failOnWarning(/.?/)
            savedRecord = {}
            for (const name of recordRows.concat(["showInteractionsTrigger"]))
                savedRecord[name] = shared[name]
            savedDrawMode = ZUVSettings.drawMode
            savedLanguage = shared.language
            savedLastLanguage = ZUVSettings.lastSelectedLanguage
            shared.enableAnimations = false
            savedFlags = cases.Window.window.flags
            updaterDouble.machineDisabled = false
            updaterDouble.checkedBranches = []
            updaterDouble.changelog = ""
            logsReader.shownCount = 0
        }

        function cleanup() {
            messageBox.close()
            globalListPopup.close()
            tryCompare(window, "openOverlayCount", 0)
            for (const name in savedRecord)
                shared[name] = savedRecord[name]
            ZUVSettings.drawMode = savedDrawMode
            shared.language = savedLanguage
            ZUVSettings.lastSelectedLanguage = savedLastLanguage
            ZUVShell.setStyle(0)
            ZUVShell.currentSubmoduleObjectName = ""
            Components.Shell.forceClose = false
            cases.Window.window.flags = savedFlags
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

        function messageBoxShows(text) {
            return findItem(messageBox.contentItem, item => item.text === text) !== null
        }

        function messageButton(text) {
            return findItem(messageBox.contentItem, item => item.objectName === "rectButton" && item.text === text)
        }

        // The button row lays out the shown buttons when it is next polished:
        // a click before would land on the other one.
        function clickMessageButton(text) {
            const button = messageButton(text)
            tryVerify(() => !isPolishScheduled(button.parent))
            mouseClick(button)
        }

        // Scrolls a scrolling page so that the item is in view.
        function showItem(page, item) {
            if (page.contentY === undefined)
                return
            page.contentY = Math.max(0, Math.min(item.mapToItem(page.contentItem, 0, 0).y,
                                                 page.contentHeight - page.height))
        }

        // A click where the row is shown; the tray row is hidden where the
        // desktop has no tray, and still writes its choice when worked.
        function toggleRow(page, checkBox) {
            if (!checkBox.visible) {
                checkBox.toggle()
                checkBox.toggled()
                return
            }
            showItem(page, checkBox)
            mouseClick(checkBox, 8, checkBox.height / 2)
        }

        function popupRow(index) {
            const list = findChild(globalListPopup.contentItem, "popupRows")
            list.forceLayout()
            return list.itemAtIndex(index)
        }

        // Picks a row of the drop-down's list as a hand would; a drop-down
        // hidden on this system has its list opened directly.
        function choose(page, labeledDropdown, index) {
            if (labeledDropdown.visible) {
                showItem(page, labeledDropdown)
                mouseClick(labeledDropdown.dropdown)
            } else {
                labeledDropdown.dropdown.openPopup()
            }
            tryCompare(globalListPopup, "opened", true)
            mouseClick(popupRow(index), 5, 5)
        }

        function createFrame(submoduleName) {
            ZUVShell.currentSubmoduleObjectName = submoduleName
            const frame = createTemporaryObject(frameComponent, cases)
            tryVerify(() => frame.pageItem !== null)
            return frame
        }

        // What only the page of each tab holds.
        readonly property var tabMarkers: ["startup", "incomingCall", "inputDeviceDropdown", "", "branchDropdown",
                                           "mcpEnabledSwitch"]

        function test_submoduleNameSelectsTab_data() {
            return [
                { tag: "preferences", name: "preferences", tab: 0 },
                { tag: "generalPreferences", name: "generalPreferences", tab: 0 },
                { tag: "no name", name: "", tab: 0 },
                { tag: "notificationsPreferences", name: "notificationsPreferences", tab: 1 },
                { tag: "audioPreferences", name: "audioPreferences", tab: 2 },
                { tag: "systemPreferences", name: "systemPreferences", tab: 4 },
                { tag: "aiPreferences", name: "aiPreferences", tab: 5 }
            ]
        }

        function test_submoduleNameSelectsTab(data) {
            const frame = createFrame(data.name)
            compare(frame.objectName, "preferences")
            compare(frame.title, "Preferences")
            compare(frame.currentTab, data.tab)
            verify(findChild(frame.pageItem, tabMarkers[data.tab]))
            // The pages name no sub-module, so the name is spent once one shows.
            compare(ZUVShell.currentSubmoduleObjectName, "")
        }

        function test_tabClickSwapsPage() {
            const frame = createFrame("generalPreferences")
            const general = frame.pageItem
            mouseClick(findChild(frame, "systemTab"))
            tryVerify(() => frame.pageItem !== null && frame.pageItem !== general)
            compare(frame.currentTab, 4)
            verify(findChild(frame.pageItem, "branchDropdown"))
            mouseClick(findChild(frame, "audioTab"))
            tryVerify(() => findChild(frame.pageItem, "inputDeviceDropdown") !== null)
        }

        // Every page shows in both styles without a warning (init fails the
        // test on any); with a screenshot folder set a picture of each is kept.
        function test_pagesInBothStyles_data() {
            const rows = []
            for (const tab of [["general", 0], ["notifications", 1], ["audio", 2], ["keyboard", 3], ["system", 4],
                               ["ai", 5]])
                for (const style of ["light", "dark"])
                    rows.push({ tag: tab[0] + "-" + style, tab: tab[1], style: style })
            return rows
        }

        function test_pagesInBothStyles(data) {
            ZUVShell.setStyle(data.style === "dark" ? 1 : 0)
            const frame = createFrame(["generalPreferences", "notificationsPreferences", "audioPreferences",
                                       "keyboardPreferences", "systemPreferences", "aiPreferences"][data.tab])
            frame.height = 762
            compare(frame.currentTab, data.tab)
            if (data.tab === 4)
                frame.pageItem.updater = updaterDouble
            updaterDouble.changelog = "<h3>2.4.0 (stable)</h3><ul><li>Calls keep their place in the list.</li></ul>"
            waitForRendering(frame)
            if (galleryScreenshotDir !== "")
                grabImage(frame).save(galleryScreenshotDir + "/preferences-" + data.tag + ".png")
        }

        // The AI page edits the server's settings, shows the token only on
        // asking, renews it, and warns while other computers may connect.
        function test_aiPage() {
            const page = createTemporaryObject(aiComponent, cases)
            const wasEnabled = ZUVMcp.enabled
            mouseClick(findChild(page, "mcpEnabledSwitch"))
            compare(ZUVMcp.enabled, !wasEnabled)
            ZUVMcp.enabled = wasEnabled
            tryVerify(() => ZUVMcp.token !== "")
            const token = findChild(page, "mcpToken")
            verify(!token.text.includes(ZUVMcp.token))
            mouseClick(findChild(page, "mcpShowToken"))
            verify(token.text.includes(ZUVMcp.token))
            const before = ZUVMcp.token
            mouseClick(findChild(page, "mcpRenewToken"))
            verify(ZUVMcp.token !== before)
            verify(token.text.includes(ZUVMcp.token))
            const warning = findChild(page, "mcpExternalWarning")
            compare(warning.visible, ZUVMcp.allowExternalConnections)
            ZUVMcp.allowExternalConnections = true
            verify(warning.visible)
            ZUVMcp.allowExternalConnections = false
            verify(!warning.visible)
        }

        function test_recordRowWritesItsProperty_data() {
            return recordRows.filter(name => name !== "stayOnTop").map(name => ({ tag: name, name: name }))
        }

        // The row changes its own property and no other, and follows a change made elsewhere.
        function test_recordRowWritesItsProperty(data) {
            const page = createTemporaryObject(generalComponent, cases)
            const checkBox = findChild(page, data.name)
            verify(checkBox)
            const before = recordRows.map(name => shared[name])
            toggleRow(page, checkBox)
            for (let i = 0; i < recordRows.length; ++i)
                compare(shared[recordRows[i]], recordRows[i] === data.name ? !before[i] : before[i], recordRows[i])
            const was = before[recordRows.indexOf(data.name)]
            compare(checkBox.checked, !was)
            shared[data.name] = was
            compare(checkBox.checked, was)
            toggleRow(page, checkBox)
            compare(shared[data.name], !was)
        }

        function test_trayRowOnlyWithTray() {
            const page = createTemporaryObject(generalComponent, cases)
            compare(findChild(page, "appMinimizeToTray").visible, ZUVShell.osServices.systemTrayAvailable)
        }

        function test_startupRowEditsStartupEntry() {
            const page = createTemporaryObject(generalComponent, cases)
            const checkBox = findChild(page, "startup")
            const before = ZUVShell.osServices.isInStartup()
            compare(checkBox.checked, before)
            toggleRow(page, checkBox)
            compare(ZUVShell.osServices.isInStartup(), !before)
            compare(checkBox.checked, !before)
            toggleRow(page, checkBox)
            compare(ZUVShell.osServices.isInStartup(), before)
            compare(checkBox.checked, before)
        }

        function test_alwaysOnTopFollowsWindow_data() {
            return [
                { tag: "plain window", flag: false, stored: false, after: true },
                { tag: "window already on top", flag: true, stored: false, after: false },
                { tag: "on top", flag: true, stored: true, after: false }
            ]
        }

        // What is stored is what the window does after the click.
        function test_alwaysOnTopFollowsWindow(data) {
            const window = cases.Window.window
            window.flags = data.flag ? window.flags | Qt.WindowStaysOnTopHint : window.flags & ~Qt.WindowStaysOnTopHint
            const otherFlags = window.flags & ~Qt.WindowStaysOnTopHint
            shared.stayOnTop = data.stored
            const page = createTemporaryObject(generalComponent, cases)
            const checkBox = findChild(page, "stayOnTop")
            toggleRow(page, checkBox)
            compare((window.flags & Qt.WindowStaysOnTopHint) !== 0, data.after)
            compare(window.flags & ~Qt.WindowStaysOnTopHint, otherFlags)
            compare(shared.stayOnTop, data.after)
            compare(checkBox.checked, data.after)
        }

        function test_theme() {
            const page = createTemporaryObject(generalComponent, cases)
            const theme = findChild(page, "themeDropdown")
            compare(theme.displayText, "Light")
            choose(page, theme, 1)
            compare(ZUVShell.currentStyleIndex, 1)
            compare(ZUVSettings.lastSelectedStyle, 1)
            compare(theme.displayText, "Dark")
        }

        function test_interactionsTrigger_data() {
            return [
                { tag: "known id", stored: "inAnswered", shown: "Incoming answered call" },
                { tag: "unknown id", stored: "sometimes", shown: "Never" },
                { tag: "empty", stored: "", shown: "Never" }
            ]
        }

        function test_interactionsTrigger(data) {
            shared.showInteractionsTrigger = data.stored
            const page = createTemporaryObject(generalComponent, cases)
            const interactions = findChild(page, "interactionsDropdown")
            compare(interactions.displayText, data.shown)
            compare(shared.showInteractionsTrigger, data.stored, "showing changes nothing")
            choose(page, interactions, 3)
            compare(shared.showInteractionsTrigger, "out")
            compare(interactions.displayText, "Outgoing call")
        }

        // The choice is stored at once; the restart is only offered.
        function test_languageOffersRestart() {
            const page = createTemporaryObject(generalComponent, cases)
            const language = findChild(page, "languageDropdown")
            verify(ZUVPreferences.languages.count >= 2, "the harness lists languages")
            const chosen = ZUVPreferences.languages.displayText(1)
            choose(page, language, 1)
            compare(shared.language, chosen)
            compare(ZUVSettings.lastSelectedLanguage, chosen)
            compare(ZUVPreferences.selectedLanguage.name, chosen)
            compare(language.displayText, chosen)
            tryCompare(messageBox, "opened", true)
            compare(messageBox.title, "Information")
            verify(messageBoxShows("Changing language will take affect after application restart. Would you like to restart app now?"))
            verify(messageButton("OK").visible)
            clickMessageButton("Cancel")
            tryCompare(messageBox, "visible", false)
            compare(shared.language, chosen)
            compare(Components.Shell.forceClose, false)
        }

        function test_drawMode_data() {
            return [
                { tag: "capital letters", stored: "ANGLE", shown: "Angle" },
                { tag: "lower case", stored: "soft", shown: "Soft" },
                { tag: "system", stored: "System", shown: "System" },
                { tag: "unknown", stored: "Vulkan", shown: "System" }
            ]
        }

        // Hidden where the Windows renderers do not exist; where shown, a
        // choice is stored even when the restart is declined.
        function test_drawMode(data) {
            ZUVSettings.drawMode = data.stored
            const page = createTemporaryObject(generalComponent, cases)
            const drawMode = findChild(page, "drawModeDropdown")
            compare(drawMode.visible, Qt.platform.os === "windows")
            compare(drawMode.displayText, data.shown)
            choose(page, drawMode, 2)
            compare(ZUVSettings.drawMode, "Soft")
            tryCompare(messageBox, "opened", true)
            verify(messageBoxShows("Changing draw mode will take affect after application restart. Would you like to restart app now?"))
            clickMessageButton("Cancel")
            tryCompare(messageBox, "visible", false)
            compare(ZUVSettings.drawMode, "Soft")
        }

        function test_versionAndBranches() {
            const page = createTemporaryObject(systemComponent, cases)
            compare(findChild(page, "versionText").text, ZUVProduct.version + " " + ZUVProduct.branch)
            const branch = findChild(page, "branchDropdown")
            const branches = ZUVProduct.branding === "Quendris" ? ["stable", "beta", "alpha"] : ["stable", "beta"]
            compare(branch.dropdown.count, branches.length)
            compare(branch.displayText, branches.includes(ZUVProduct.branch) ? ZUVProduct.branch : "stable")
        }

        function test_checkForUpdates_data() {
            return [
                { tag: "allowed", disabled: false, tip: "", checked: ["stable", "beta"] },
                { tag: "handled by the machine", disabled: true, tip: "Updates are handled by your IT Department", checked: [] }
            ]
        }

        // The check asks for the branch shown in the drop-down.
        function test_checkForUpdates(data) {
            updaterDouble.machineDisabled = data.disabled
            const page = createTemporaryObject(systemComponent, cases)
            const button = findChild(page, "checkUpdatesButton")
            const branch = findChild(page, "branchDropdown")
            compare(button.enabled, !data.disabled)
            compare(button.tip, data.tip)
            choose(page, branch, 0)
            mouseClick(button)
            choose(page, branch, 1)
            mouseClick(button)
            compare(updaterDouble.checkedBranches, data.checked)
        }

        function test_checkerAnswers_data() {
            return [
                { tag: "skipped", signal: "skipped", text: "There is a new version, but it has been marked as skipped" },
                { tag: "up to date", signal: "upToDate", text: "Everything is up to date" }
            ]
        }

        // Told while the page is shown, and only then.
        function test_checkerAnswers(data) {
            const page = createTemporaryObject(systemComponent, cases)
            updaterDouble[data.signal]()
            tryCompare(messageBox, "opened", true)
            compare(messageBox.title, "Information")
            verify(messageBoxShows(data.text))
            verify(messageButton("OK").visible)
            verify(!messageButton("Cancel").visible)
            clickMessageButton("OK")
            tryCompare(messageBox, "visible", false)
            page.destroy()
            wait(0)
            updaterDouble[data.signal]()
            compare(messageBox.visible, false)
        }

        function test_changelogAndLogsReader() {
            const page = createTemporaryObject(systemComponent, cases)
            const changelog = findChild(page, "changelogText")
            updaterDouble.changelog = "<p>2.4.0</p><ul><li>Fixes</li></ul>"
            compare(changelog.text, updaterDouble.changelog)
            compare(changelog.textFormat, Text.RichText)
            mouseClick(findChild(page, "logsReaderButton"))
            compare(logsReader.shownCount, 1)
        }
    }
}
