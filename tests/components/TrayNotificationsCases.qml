import QtQuick
import QtTest
import zuv.enums 1.0
import Modules as Modules
import "markupprobe.js" as MarkupProbe
import zuv.shell
import zuv.objects 1.0

Item {
    id: cases

    Modules.TrayNotifications { id: tray }

    // The log's newest records, to see what a dropped notification wrote.
    Instantiator {
        id: logRecords
        model: ZUVLog.visibleRecords
        delegate: QtObject { required property var listItem }
    }

    // The actions that reach the feature of the cards' origin.
    SignalSpy { id: uiEvents; target: notificationsFixture; signalName: "acted" }

    TestCase {
        name: "TrayNotifications"
        when: windowShown

        readonly property var area: ZUVDesktop.primaryScreen.availableGeometry

        function init() {
            notificationsFixture.listen(NotificationOrigin.ChatMessage)
            uiEvents.clear()
        }

        function cleanup() {
            notificationsFixture.restore()
            while (tray.stack.count > 0)
                ZUVShell.removeNotification(tray.cards.itemAt(0).notificationId)
            compare(tray.stack.hiddenCount, 0)
            compare(tray.cards.count, 0)
        }

        // The card showing the notification `id`; null when none does (yet).
        function card(id) {
            for (let i = 0; i < tray.cards.count; ++i) {
                if (tray.cards.itemAt(i).notificationId === id)
                    return tray.cards.itemAt(i).item
            }
            return null
        }

        // Shows a notification and waits for its card, which is made
        // asynchronously; null when it makes none.
        function show(id, type, timeout, data) {
            const count = tray.stack.count
            ZUVShell.showNotification(id, type, timeout, data ?? { itemId: "item-" + id, origin: NotificationOrigin.ChatMessage })
            if (tray.stack.count === count)
                return card(id)
            tryVerify(() => card(id) !== null)
            return card(id)
        }

        // Where a card stands on the screen.
        function placeOf(notification) {
            const inSurface = notification.mapToItem(tray.surface.contentItem, 0, 0)
            return Qt.point(tray.surface.x + inSurface.x, tray.surface.y + inSurface.y)
        }

        function hideTimer(notification) {
            return findChild(notification, "hideTimer")
        }

        function closeAndWait(notification) {
            const count = tray.stack.count
            mouseClick(findChild(notification, "closeButton"))
            tryCompare(tray.stack, "count", count - 1)
        }

        function test_stacksUpwardsAndGlidesDown() {
            const first = show("a", "default", 0)
            const second = show("b", "withCall", 0)
            const third = show("c", "withTextInput", 0)
            const bottom = area.y + area.height
            compare(first.height, 58)
            compare(second.height, 150)
            compare(tray.surface.visible, true)
            for (const notification of [first, second, third]) {
                compare(placeOf(notification).x, area.x + area.width - 340 - 20)
                compare(notification.visible, true)
            }
            tryVerify(() => placeOf(first).y === bottom - 58 - 20)
            tryVerify(() => placeOf(second).y === placeOf(first).y - 150 - 20)
            tryVerify(() => placeOf(third).y === placeOf(second).y - 150 - 20)

            closeAndWait(first)
            tryVerify(() => placeOf(second).y === bottom - 150 - 20)
            tryVerify(() => placeOf(third).y === bottom - 2 * (150 + 20))
        }

        function test_sameIdShownOnceUntilClosed() {
            const first = show("same", "default", 0, { headerText: "first" })
            show("same", "withCall", 0, { headerText: "second" })
            compare(tray.stack.count, 1)
            compare(tray.cards.count, 1)
            compare(findChild(first, "headerText").text, "first")

            closeAndWait(first)
            const again = show("same", "default", 0, { headerText: "again" })
            compare(tray.stack.count, 1)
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
            tryCompare(tray.stack, "count", 0)
            compare(uiEvents.count, 0)
        }

        function test_focusedReplyFieldHoldsTheTimeout() {
            const notification = show("f", "withTextInput", 7000)
            const timer = hideTimer(notification)
            const input = findChild(notification, "replyInput")
            compare(timer.running, true)
            // The surface shows without the keyboard; a press into the
            // reply field hands it over, until the surface hides.
            verify(tray.surface.flags & Qt.WindowDoesNotAcceptFocus)
            mouseClick(input)
            verify(!(tray.surface.flags & Qt.WindowDoesNotAcceptFocus))
            tryCompare(input, "activeFocus", true)
            compare(timer.running, false)

            input.focus = false
            compare(timer.running, true)
            compare(timer.interval, 7000)
            timer.triggered()
            tryCompare(tray.surface, "visible", false)
            verify(tray.surface.flags & Qt.WindowDoesNotAcceptFocus)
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
            compare(tray.stack.count, 1)

            input.text = "On my way"
            input.accepted()
            compare(uiEvents.count, 1)
            compare(uiEvents.signalArguments[0][2], NotificationAction.Reply)
            compare(uiEvents.signalArguments[0][3], "On my way")
            compare(input.text, "")
            tryCompare(tray.stack, "count", 0)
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
                { tag: "action button", type: "default", button: "actionButton", sent: NotificationAction.Press },
                { tag: "answer", type: "withCall", button: "answerButton", sent: NotificationAction.Answer },
                { tag: "hang up", type: "withCall", button: "hangupButton", sent: NotificationAction.Hangup },
                { tag: "open", type: "default", button: "openArea", sent: NotificationAction.Open }
            ]
        }

        function test_userActionGoesBackToTheItem(data) {
            const notification = show("e", data.type, 0, {
                itemId: "42", origin: NotificationOrigin.ChatMessage, buttonName: "Pick up", canAnswer: true
            })
            const button = findChild(notification, data.button)
            mouseClick(button, 2, 2)
            compare(uiEvents.count, 1)
            compare(uiEvents.signalArguments[0][0], NotificationOrigin.ChatMessage)
            compare(uiEvents.signalArguments[0][1], "42")
            compare(uiEvents.signalArguments[0][2], data.sent)
            compare(uiEvents.signalArguments[0][3], "")
            // A second press while the window fades sends nothing more.
            mouseClick(button, 2, 2)
            tryCompare(tray.stack, "count", 0)
            compare(uiEvents.count, 1)
        }

        // Cards whose fades end on the same frame all go, none is left
        // behind invisible, holding its id.
        function test_cardsClosingTogetherAllGo() {
            const first = show("t1", "default", 7000)
            const second = show("t2", "default", 7000)
            hideTimer(first).triggered()
            hideTimer(second).triggered()
            tryCompare(tray.stack, "count", 0)
            compare(show("t1", "default", 0) !== null, true)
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
            compare(tray.stack.count, 0)
            tryVerify(() => logRecords.count > 0
                      && logRecords.objectAt(0).listItem.description === "Notification of unknown type dropped")
            const record = logRecords.objectAt(0).listItem
            compare(record.moduleName, "TrayNotifications")
            compare(JSON.parse(record.data), { id: "odd", type: "fancy" })

            show("odd", "default", 0)
            compare(tray.stack.count, 1)
        }

        function test_removeRequestClosesAtOnce() {
            show("x", "default", 0)
            show("y", "default", 0)
            ZUVShell.removeNotification("x")
            compare(tray.stack.count, 1)
            compare(tray.cards.count, 1)
            compare(tray.cards.itemAt(0).notificationId, "y")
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
            waitForRendering(notification)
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
            show("m", "default", 0)
            compare(tray.surface.visible, true)
            // Going to the tray is a close of the main window too.
            window.closing()
            compare(tray.surface.visible, true)
            window.isClosing = true
            window.closing()
            window.isClosing = false
            compare(tray.surface.visible, false)
        }

        // A burst: a handful of cards, one per group, the rest counted above
        // them and shown, oldest first, as cards close; all on one surface.
        function test_burstShowsAHandfulAndCountsTheRest() {
            for (let i = 0; i < 10; ++i)
                show("n" + i, "default", 0, { itemId: "v" + i, origin: NotificationOrigin.Voicemail, headerText: "n" + i })
            compare(tray.stack.count, tray.stack.limit)
            compare(tray.cards.count, tray.stack.limit)
            compare(tray.stack.hiddenCount, 10 - tray.stack.limit)
            const waiting = findChild(tray.surface.contentItem, "waitingCount")
            compare(waiting.visible, true)
            compare(waiting.text, "+" + (10 - tray.stack.limit) + " more")
            // The oldest at the bottom, the newest shown on top.
            compare(tray.cards.itemAt(tray.cards.count - 1).notificationId, "n0")
            compare(tray.cards.itemAt(0).notificationId, "n" + (tray.stack.limit - 1))

            mouseClick(findChild(card("n0"), "closeButton"))
            tryCompare(tray.stack, "hiddenCount", 10 - tray.stack.limit - 1)
            compare(tray.stack.count, tray.stack.limit)
            compare(tray.cards.itemAt(0).notificationId, "n" + tray.stack.limit)
        }

        function test_groupSharesOneCard() {
            for (let i = 0; i < 5; ++i) {
                show("m" + i, "withTextInput", 7000, {
                    itemId: "room1", origin: NotificationOrigin.ChatMessage, group: "room1", contentText: "message " + i
                })
            }
            compare(tray.stack.count, 1)
            const notification = card("m4")
            verify(notification)
            compare(findChild(notification, "contentText").text, "message 4")
            compare(findChild(notification, "groupCount").visible, true)
            compare(findChild(notification, "groupCount").text, "+4 more")

            // The reply goes to the room, and the card closes over all five.
            const input = findChild(notification, "replyInput")
            input.text = "Coming"
            input.accepted()
            compare(uiEvents.count, 1)
            compare(uiEvents.signalArguments[0][1], "room1")
            tryCompare(tray.stack, "count", 0)
            show("m0", "default", 0)
            compare(tray.stack.count, 1)
        }

        // A message that comes as its room's card fades out takes the card
        // over: it shows again and is not lost with the older ones.
        function test_newerOfGroupKeepsAFadingCard() {
            const data = (text) => ({ itemId: "room2", origin: NotificationOrigin.ChatMessage, group: "room2", contentText: text })
            const notification = show("f0", "withTextInput", 7000, data("first"))
            tryCompare(notification, "opacity", 1)
            hideTimer(notification).triggered()
            show("f1", "withTextInput", 7000, data("second"))
            compare(notification.closing, false)
            tryCompare(notification, "opacity", 1)
            compare(tray.stack.count, 1)
            compare(findChild(notification, "contentText").text, "second")
            compare(hideTimer(notification).running, true)
        }
    }
}
