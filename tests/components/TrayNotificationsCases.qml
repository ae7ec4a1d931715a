import QtQuick
import QtTest
import Modules as Modules
import "markupprobe.js" as MarkupProbe

Item {
    id: cases

    Modules.TrayNotifications { id: tray }

    // The log's newest records, to see what a dropped notification wrote.
    Instantiator {
        id: logRecords
        model: tolvenLog.visibleRecords
        delegate: QtObject { required property var listItem }
    }

    SignalSpy { id: uiEvents; target: ZUVApplication; signalName: "notificationUiEvent" }

    TestCase {
        name: "TrayNotifications"
        when: windowShown

        readonly property var area: QScreens[0].availableGeometry

        function init() {
            uiEvents.clear()
        }

        function cleanup() {
            while (tray.entries.count > 0)
                ZUVApplication.removeNotification(tray.entries.get(0).notificationId)
            compare(tray.windows.length, 0)
        }

        function show(id, type, timeout, data) {
            ZUVApplication.showNotification(id, type, timeout, data ?? { itemId: "item-" + id, itemType: "kind" })
            return tray.windows[tray.indexOf(id)]
        }

        function hideTimer(notification) {
            return findChild(notification, "hideTimer")
        }

        function closeAndWait(notification) {
            const count = tray.entries.count
            mouseClick(findChild(notification, "closeButton"))
            tryCompare(tray.entries, "count", count - 1)
        }

        function test_stacksUpwardsAndGlidesDown() {
            const first = show("a", "default", 0)
            const second = show("b", "withCall", 0)
            const third = show("c", "withTextInput", 0)
            const bottom = area.y + area.height
            compare(first.height, 58)
            compare(second.height, 150)
            for (const notification of [first, second, third]) {
                compare(notification.x, area.x + area.width - 340 - 20)
                compare(notification.visible, true)
            }
            tryCompare(first, "y", bottom - 58 - 20)
            tryCompare(second, "y", first.y - 150 - 20)
            tryCompare(third, "y", second.y - 150 - 20)

            closeAndWait(first)
            tryCompare(second, "y", bottom - 150 - 20)
            tryCompare(third, "y", bottom - 2 * (150 + 20))
        }

        function test_sameIdShownOnceUntilClosed() {
            const first = show("same", "default", 0, { headerText: "first" })
            show("same", "withCall", 0, { headerText: "second" })
            compare(tray.entries.count, 1)
            compare(tray.windows.length, 1)
            compare(findChild(first, "headerText").text, "first")

            closeAndWait(first)
            const again = show("same", "default", 0, { headerText: "again" })
            compare(tray.entries.count, 1)
            compare(findChild(again, "headerText").text, "again")
        }

        function test_timeout_data() {
            return [
                { tag: "0 stays", timeout: 0, runs: false },
                { tag: "negative stays", timeout: -5, runs: false },
                { tag: "7000 closes", timeout: 7000, runs: true }
            ]
        }

        function test_timeout(data) {
            const notification = show("t", "default", data.timeout)
            const timer = hideTimer(notification)
            compare(timer.running, data.runs)
            if (!data.runs)
                return
            compare(timer.interval, data.timeout)
            timer.triggered()
            tryCompare(tray.entries, "count", 0)
            compare(uiEvents.count, 0)
        }

        function test_focusedReplyFieldHoldsTheTimeout() {
            const notification = show("f", "withTextInput", 7000)
            const timer = hideTimer(notification)
            const input = findChild(notification, "replyInput")
            compare(timer.running, true)
            notification.requestActivate()
            input.forceActiveFocus()
            tryCompare(input, "activeFocus", true)
            compare(timer.running, false)

            input.focus = false
            compare(timer.running, true)
            compare(timer.interval, 7000)
        }

        function test_emptyReplySendsNothing() {
            const notification = show("r", "withTextInput", 0)
            const input = findChild(notification, "replyInput")
            // Return in the field is its accepted signal; key events of the
            // test go to the test's own window.
            mouseClick(findChild(notification, "sendButton"))
            input.accepted()
            compare(uiEvents.count, 0)
            compare(notification.closing, false)
            compare(tray.entries.count, 1)

            input.text = "On my way"
            input.accepted()
            compare(uiEvents.count, 1)
            compare(uiEvents.signalArguments[0][2], { inputText: "On my way" })
            compare(input.text, "")
            tryCompare(tray.entries, "count", 0)
        }

        function test_answerShownOnlyWhenCallCanBeAnswered_data() {
            return [
                { tag: "missing", data: {}, answer: false },
                { tag: "false", data: { canAnswer: false }, answer: false },
                { tag: "true", data: { canAnswer: true }, answer: true }
            ]
        }

        function test_answerShownOnlyWhenCallCanBeAnswered(data) {
            const notification = show("call", "withCall", 0, data.data)
            compare(findChild(notification, "answerButton").visible, data.answer)
            compare(findChild(notification, "hangupButton").visible, true)
        }

        function test_userActionGoesBackToTheItem_data() {
            return [
                { tag: "action button", type: "default", button: "actionButton", sent: {} },
                { tag: "answer", type: "withCall", button: "answerButton", sent: { action: "answer" } },
                { tag: "hang up", type: "withCall", button: "hangupButton", sent: { action: "hangup" } },
                { tag: "open", type: "default", button: "openArea", sent: { action: "open" } }
            ]
        }

        function test_userActionGoesBackToTheItem(data) {
            const notification = show("e", data.type, 0, {
                itemId: "42", itemType: "queueCall", buttonName: "Pick up", canAnswer: true
            })
            const button = findChild(notification, data.button)
            mouseClick(button, 2, 2)
            compare(uiEvents.count, 1)
            compare(uiEvents.signalArguments[0][0], "42")
            compare(uiEvents.signalArguments[0][1], "queueCall")
            compare(uiEvents.signalArguments[0][2], data.sent)
            // A second press while the window fades sends nothing more.
            mouseClick(button, 2, 2)
            tryCompare(tray.entries, "count", 0)
            compare(uiEvents.count, 1)
        }

        function test_noActionButtonWithoutCaption() {
            const notification = show("nb", "default", 0, { itemId: "1" })
            compare(findChild(notification, "actionButton").visible, false)
        }

        function test_closeButtonSendsNothing() {
            closeAndWait(show("c", "default", 0))
            compare(uiEvents.count, 0)
        }

        function test_unknownTypeDroppedAndLogged() {
            show("odd", "fancy", 0)
            compare(tray.entries.count, 0)
            tryVerify(() => logRecords.count > 0
                      && logRecords.objectAt(0).listItem.description === "Notification of unknown type dropped")
            const record = logRecords.objectAt(0).listItem
            compare(record.moduleName, "TrayNotifications")
            compare(JSON.parse(record.data), { id: "odd", type: "fancy" })

            show("odd", "default", 0)
            compare(tray.entries.count, 1)
        }

        function test_removeRequestClosesAtOnce() {
            show("x", "default", 0)
            show("y", "default", 0)
            ZUVApplication.removeNotification("x")
            compare(tray.entries.count, 1)
            compare(tray.entries.get(0).notificationId, "y")
            compare(tray.windows.length, 1)
        }

        function test_othersTextsArePlain() {
            const markup = "<b>Eve</b><img src='x'>"
            const notification = show("p", "withTextInput", 0, {
                headerText: markup, subHeaderText: markup + "!", contentText: markup
            })
            for (const name of ["headerText", "contentText"]) {
                const text = findChild(notification, name)
                compare(text.text, markup)
                compare(text.textFormat, Text.PlainText)
            }
            const subHeader = findChild(notification, "subHeaderText")
            compare(subHeader.text, markup + "!")
            compare(subHeader.children[0].textFormat, Text.PlainText)
        }

        // An incoming call's notification names the caller as written and
        // fetches nothing the name points at.
        function test_callerFetchesNothing() {
            const base = callsFixture.platformUrl()
            const notification = show("c", "withCall", 0, {
                headerText: "Incoming call", subHeaderText: MarkupProbe.name(base),
                contentText: MarkupProbe.number(base), canAnswer: true
            })
            compare(findChild(notification, "subHeaderText").text, MarkupProbe.name(base))
            compare(findChild(notification, "contentText").text, MarkupProbe.number(base))
            waitForRendering(notification.contentItem)
            MarkupProbe.send(base)
            tryVerify(() => MarkupProbe.sent(callsFixture.requests))
            compare(MarkupProbe.pictures(callsFixture.requests), [])
            callsFixture.clearRequests()
        }

        function test_contentHiddenWhenItRepeatsTheSubHeader() {
            const notification = show("s", "withCall", 0, { subHeaderText: "555 0100", contentText: "555 0100" })
            compare(findChild(notification, "contentText").visible, false)
        }

        function test_closeWithMainWindow() {
            const notification = show("m", "default", 0)
            window.isClosing = true
            window.closing()
            window.isClosing = false
            compare(notification.visible, false)
        }
    }
}
