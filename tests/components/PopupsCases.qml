import QtQuick
import QtTest
import Components
import "contrast.js" as Contrast
import zuv.shell
import zuv.settings
import zuv.objects 1.0

Item {
    id: popups

    // What the callers of the shared dialogs heard, in order.
    property var answers: []

    Popup {
        id: plainPopup
        Rectangle { width: 200; height: 100 }
    }

    Popup {
        id: titledPopup
        title: "Title"
        Rectangle { width: 300; height: 50 }
    }

    Connections {
        id: boxConnection
        target: messageBox
        enabled: false
        function onOkClicked() { popups.answers.push("ok") }
        function onCancelClicked() { popups.answers.push("cancel") }
    }

    Connections {
        id: otherBoxConnection
        target: messageBox
        enabled: false
        function onOkClicked() { popups.answers.push("other ok") }
        function onCancelClicked() { popups.answers.push("other cancel") }
    }

    Connections {
        id: editorConnection
        target: textEditor
        enabled: false
        function onOkClicked(text) { popups.answers.push("ok " + text) }
        function onCancelClicked() { popups.answers.push("cancel") }
    }

    Component {
        id: notificationComponent
        NotificationWindow {
            qScreen: ZUVDesktop.primaryScreen
        }
    }


    TestCase {
        name: "Popups"
        when: windowShown

        property bool animations: false

        function init() {
            const shared = ZUVSettings.selectedUserShared
            animations = shared.enableAnimations
            shared.enableAnimations = false
            popups.answers = []
        }

        function cleanup() {
            for (const popup of [plainPopup, titledPopup, messageBox, textEditor])
                popup.close()
            tryCompare(window, "openOverlayCount", 0)
            for (const connection of [boxConnection, otherBoxConnection, editorConnection])
                connection.enabled = false
            ZUVSettings.selectedUserShared.enableAnimations = animations
            ZUVShell.setStyle(0)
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

        function button(popup, text) {
            return findItem(popup.contentItem, item => item.objectName === "rectButton" && item.text === text)
        }

        // The button row lays out the shown buttons when it is next polished.
        function clickButton(popup, text) {
            const target = button(popup, text)
            tryVerify(() => !isPolishScheduled(target.parent))
            mouseClick(target)
        }

        function openBox(okVisible, cancelVisible) {
            messageBox.show("Header", "Body", okVisible, cancelVisible, boxConnection)
            tryCompare(messageBox, "opened", true)
        }

        function test_openPopupsAreCounted() {
            plainPopup.show()
            titledPopup.show()
            compare(window.openOverlayCount, 2)
            plainPopup.hide()
            compare(window.openOverlayCount, 1)
            titledPopup.hide()
            compare(window.openOverlayCount, 0)
            tryCompare(titledPopup, "visible", false)
        }

        function test_sizeFollowsContentAndHeader_data() {
            // Header 20, spacing 10, separator 1 and margin 20 below it.
            return [
                { tag: "no title", popup: plainPopup, width: 240, height: 140, shownParts: 1 },
                { tag: "title", popup: titledPopup, width: 340, height: 90 + 51, shownParts: 3 },
            ]
        }

        function test_sizeFollowsContentAndHeader(data) {
            data.popup.show()
            tryCompare(data.popup, "opened", true)
            compare(data.popup.width, data.width)
            compare(data.popup.height, data.height)
            const parts = Array.from(data.popup.contentItem.children)
            compare(parts.filter(part => part.visible).length, data.shownParts)
            compare(data.popup.x, Math.round((data.popup.parent.width - data.width) / 2))
            compare(data.popup.y, Math.round((data.popup.parent.height - data.height) / 2))
        }

        function test_headerCloseButtonClosesPopup() {
            titledPopup.show()
            tryCompare(titledPopup, "opened", true)
            const close = findItem(titledPopup.contentItem, item => item.tip === "Close")
            verify(close)
            mouseClick(close)
            tryCompare(titledPopup, "visible", false)
            titledPopup.closeButtonVisible = false
            compare(close.visible, false)
            titledPopup.closeButtonVisible = true
        }

        function test_messageBoxClosingRule_data() {
            return [
                { tag: "OK only, Escape", ok: true, cancel: false, by: "escape", answers: ["ok"] },
                { tag: "both, Escape", ok: true, cancel: true, by: "escape", answers: ["cancel"] },
                { tag: "both, press outside", ok: true, cancel: true, by: "outside", answers: ["cancel"] },
                { tag: "both, Enter", ok: true, cancel: true, by: "enter", answers: ["ok"] },
                { tag: "Cancel only, Enter", ok: false, cancel: true, by: "enter", answers: ["cancel"] },
                { tag: "none, Escape", ok: false, cancel: false, by: "escape", answers: ["cancel"] },
                { tag: "both, OK clicked", ok: true, cancel: true, by: "OK", answers: ["ok"] },
                { tag: "both, Cancel clicked", ok: true, cancel: true, by: "Cancel", answers: ["cancel"] },
            ]
        }

        function test_messageBoxClosingRule(data) {
            openBox(data.ok, data.cancel)
            compare(button(messageBox, "OK").visible, data.ok)
            compare(button(messageBox, "Cancel").visible, data.cancel)
            if (data.by === "escape")
                keyClick(Qt.Key_Escape)
            else if (data.by === "enter")
                keyClick(Qt.Key_Return)
            else if (data.by === "outside")
                mouseClick(popups, 5, 5)
            else
                clickButton(messageBox, data.by)
            tryCompare(messageBox, "visible", false)
            compare(popups.answers, data.answers)
        }

        function test_messageBoxLinkReadable_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        // A link in the message reads on the box in both styles.
        function test_messageBoxLinkReadable(data) {
            ZUVShell.setStyle(data.style)
            messageBox.show("Header", "Calls end. <a href=\"https://example.invalid\">Read more</a>", true, false, null)
            tryCompare(messageBox, "opened", true)
            const body = findItem(messageBox.contentItem, item => "linkColor" in item && item.text.includes("Read more"))
            verify(Contrast.ratio(body.linkColor, messageBox.background.color) >= 3,
                   body.linkColor + " on " + messageBox.background.color)
        }

        function test_messageBoxConnectionOnlyWhileOpen() {
            compare(boxConnection.enabled, false)
            openBox(true, false)
            compare(boxConnection.enabled, true)
            compare(messageBox.connector, boxConnection)
            keyClick(Qt.Key_Escape)
            tryCompare(messageBox, "visible", false)
            compare(boxConnection.enabled, false)
            // A box opened without a connection is heard by nobody.
            messageBox.show("Header", "Body", true, false, null)
            compare(messageBox.connector, null)
            messageBox.close()
            compare(popups.answers, ["ok"])
        }

        function test_messageBoxReopenedHearsOnlyNewCaller() {
            openBox(true, true)
            messageBox.show("Header", "Other", true, true, otherBoxConnection)
            compare(boxConnection.enabled, false)
            compare(otherBoxConnection.enabled, true)
            clickButton(messageBox, "OK")
            tryCompare(messageBox, "visible", false)
            compare(popups.answers, ["other ok"])
        }

        function test_textEditorAnswers_data() {
            return [
                { tag: "OK", button: "OK", answers: ["ok a note", "cancel"] },
                { tag: "Cancel", button: "Cancel", answers: ["cancel"] },
            ]
        }

        function test_textEditorAnswers(data) {
            textEditor.show("Note", "a note", editorConnection)
            tryCompare(textEditor, "opened", true)
            compare(editorConnection.enabled, true)
            const area = findItem(textEditor.contentItem, item => item.charactersLimit === 255)
            compare(area.text, "a note")
            clickButton(textEditor, data.button)
            tryCompare(textEditor, "visible", false)
            compare(popups.answers, data.answers)
            compare(area.text, "")
            compare(editorConnection.enabled, false)
        }

        function createNotification() {
            const notification = createTemporaryObject(notificationComponent, null, { contentHeight: 44 })
            notification.show()
            compare(notification.visible, true)
            return notification
        }

        // The surface stands in the bottom right corner and grows upwards
        // with what it holds.
        function test_notificationPlacedAtScreenRight() {
            const notification = createNotification()
            const area = ZUVDesktop.primaryScreen.availableGeometry
            compare(notification.x, area.x + area.width - 340 - 20)
            compare(notification.width, 340)
            tryCompare(notification, "height", 44)
            tryCompare(notification, "y", area.y + area.height - 44 - 20)
            notification.contentHeight = 100
            tryCompare(notification, "height", 100)
            tryCompare(notification, "y", area.y + area.height - 100 - 20)
        }

        function test_notificationClosesWhenProgramQuits() {
            const notification = createNotification()
            // Going to the tray is a close of the main window too.
            window.closing()
            compare(notification.visible, true)
            window.isClosing = true
            window.closing()
            window.isClosing = false
            compare(notification.visible, false)
        }
    }
}
