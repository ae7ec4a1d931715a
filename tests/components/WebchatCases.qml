import QtQuick
import QtTest
import zuv.enums 1.0
import Styles
import ModuleSpecificComponents.Webchat as Webchat
import ModuleSpecificComponents.Queues as Queues
import zuv.shell
import zuv.objects
import zuv.settings
import zuv.contactcentre

// The live web chat views on real sessions and messages (webchatFixture),
// whose requests reach the fixture's recording platform: the chat strip and
// its panel, the message rows, the typing indicator, the ended chat's input
// header and a queue's live chats.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    Component { id: stripComponent; Webchat.Webchats { width: 900 } }
    Component { id: messageComponent; Webchat.MessageDelegate { width: 600 } }
    Component { id: typingComponent; Webchat.TypingIndicator {} }
    Component {
        id: typingWindowComponent

        Window {
            readonly property Webchat.TypingIndicator indicator: windowIndicator

            width: 100
            height: 100
            Webchat.TypingIndicator { id: windowIndicator }
        }
    }
    Component { id: queueChatsComponent; Queues.QueueChatsModule { width: 420; height: 300 } }
    Component { id: historyHeaderComponent; Webchat.WebchatDetailsHeader { width: 600 } }

    TestCase {
        id: testCase
        name: "Webchat"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false
        // The requests apart from the message pages a chat loads when first shown.
        readonly property var sent: webchatFixture.requests.filter(request => !request.startsWith("GET "))

        function input(key, value) {
            return { input_key: key, input_value: value }
        }

        // A chat of group "g1" with the visitor's form inputs; held: the user took it.
        function addChat(id, inputs, held, extra) {
            const record = Object.assign({ session_id: id, omnigroup_id: "g1", input: inputs ?? [] },
                                         held ? { pbx_user_id: "7" } : {}, extra ?? {})
            return webchatFixture.addSession(record, held)
        }

        function heldChat(id, name, extra) {
            return addChat(id, name ? [input("name", name)] : [], true, extra)
        }

        function message(id, author, text, extra) {
            return Object.assign({ message_id: id, session_id: "s1", pbx_user_id: author, text_msg: text,
                                   event_type: "text", created_utc: "2026-03-02T13:05:00Z" }, extra ?? {})
        }

        function showStrip() {
            webchatFixture.setInitialized(true)
            const strip = createTemporaryObject(stripComponent, cases)
            verify(strip)
            return strip
        }

        function tabAt(strip, row) {
            strip.tabsList.forceLayout()
            return strip.tabsList.itemAtIndex(row)
        }

        function panelChild(strip, name) {
            return findChild(strip.details.contentItem, name)
        }

        // Whether a text item under item shows exactly text.
        function hasText(item, text) {
            if (!item)
                return false
            if (item.text === text)
                return true
            for (let i = 0; i < item.children.length; ++i) {
                if (hasText(item.children[i], text))
                    return true
            }
            return false
        }

        function init() {
            failOnWarning(/.?/)
            animations = shared.enableAnimations
            shared.enableAnimations = false
        }

        function cleanup() {
            webchatFixture.clear()
            webchatFixture.setInitialized(false)
            shared.enableAnimations = animations
            if (messageBox.visible)
                messageBox.close()
            tryCompare(window, "openOverlayCount", 0)
            ZUVShell.setStyle(0)
        }

        function test_names_data() {
            return [
                { tag: "name", inputs: [input("name", "ada lovelace"), input("email", "ada@x.org")],
                  name: "ada lovelace", acronym: "AL" },
                { tag: "doubled blanks", inputs: [input("name", "Ada  von   Lund")], name: "Ada  von   Lund",
                  acronym: "AVL" },
                { tag: "cut to three", inputs: [input("name", "a b c d")], name: "a b c d", acronym: "ABC" },
                { tag: "e-mail only", inputs: [input("email", "bo.ek@mail.se")], name: "bo.ek@mail.se",
                  acronym: "BM" },
                { tag: "anonymous", inputs: [], name: "Anonymous", acronym: "AA" }
            ]
        }

        // The tab names the visitor by name, else e-mail, else "Anonymous",
        // with the initials in the circle.
        function test_names(data) {
            addChat("s1", data.inputs, true)
            const strip = showStrip()
            tryCompare(strip, "tabCount", 1)
            const tab = tabAt(strip, 0)
            compare(tab.displayName, data.name)
            compare(findChild(tab, "tabAcronym").text, data.acronym)
            compare(findChild(tab, "tabName").text, data.name)
            compare(findChild(tab, "tabName").textFormat, Text.PlainText)
        }

        // No chat held and none waiting: no strip; a waiting chat alone
        // brings only the take button.
        function test_stripHeight() {
            const strip = showStrip()
            compare(strip.height, 0)
            verify(!strip.visible)
            const waiting = addChat("s9", [input("name", "Eva Berg")], false)
            ZUVContactCentre.nextWaitingWebchatSession = waiting
            tryCompare(strip, "height", 44)
            verify(strip.visible)
            compare(strip.tabCount, 0)
            const take = findChild(strip.tabsList.footerItem, "takeButton")
            verify(take.visible)
            verify(take.width >= 215 - strip.tabsList.spacing)
            compare(findChild(take, "takeName").text, "Eva Berg")
            webchatFixture.setInitialized(false)
            compare(strip.height, 0)
            verify(!strip.visible)
        }

        // Take: the waiting chat is reserved and the panel opens.
        function test_takeWaitingChat() {
            const waiting = addChat("s9", [input("name", "Eva Berg")], false)
            const strip = showStrip()
            ZUVContactCentre.nextWaitingWebchatSession = waiting
            tryCompare(strip, "height", 44)
            mouseClick(findChild(strip.tabsList.footerItem, "takeArea"))
            tryCompare(testCase, "sent", ["POST /user/webchat/session/s9/action/reserve"])
            verify(waiting.isReserveRequested)
            tryCompare(strip.details, "opened", true)
            compare(strip.details.height, Math.round(window.height * 0.75))
        }

        // A click on a tab opens it, on another tab moves there, on the open
        // tab again closes the panel and clears the selection; the open tab
        // is expanded and wide.
        function test_tabClicks() {
            const first = heldChat("s1", "Ada Lund")
            const second = heldChat("s2", "Bo Ek")
            const strip = showStrip()
            tryCompare(strip, "tabCount", 2)
            const firstTab = tabAt(strip, 0)
            const secondTab = tabAt(strip, 1)
            mouseClick(firstTab)
            compare(ZUVContactCentre.selectedWebchatSession, first)
            verify(strip.details.isOpen)
            tryVerify(() => first.isExpanded)
            mouseMove(cases, 5, cases.height - 5)
            tryCompare(firstTab, "width", 210)
            compare(secondTab.width, 90)
            mouseClick(secondTab)
            compare(ZUVContactCentre.selectedWebchatSession, second)
            verify(strip.details.isOpen)
            verify(!first.isExpanded)
            tryVerify(() => second.isExpanded)
            tryCompare(strip.tabsList, "currentIndex", 1)
            mouseClick(secondTab)
            compare(ZUVContactCentre.selectedWebchatSession, null)
            verify(!strip.details.isOpen)
            tryVerify(() => !second.isExpanded)
        }

        // The tabs take the palette's colours in turn, once.
        function test_tabColours() {
            const chats = [heldChat("s1", "A"), heldChat("s2", "B"), heldChat("s3", "C"), heldChat("s4", "D")]
            const strip = showStrip()
            tryCompare(strip, "tabCount", 4)
            strip.tabsList.forceLayout()
            compare(chats.map(chat => chat.tabColor), ["#F3E0CC", "#B4D3D4", "#C6A8A8", "#F3E0CC"])
            compare(findChild(tabAt(strip, 1), "tabCircle").color, "#b4d3d4")
        }

        // Answer: typing tells the platform once, Enter sends and empties the
        // field, which tells it "idle".
        function test_answerChat() {
            const chat = heldChat("s1", "Ada Lund")
            const strip = showStrip()
            tryCompare(strip, "tabCount", 1)
            mouseClick(tabAt(strip, 0))
            tryCompare(strip.details, "opened", true)
            const field = strip.details.input.textArea
            const placeholder = field.placeholderText
            compare(placeholder, "Type your message here")
            field.forceActiveFocus()
            keyClick(Qt.Key_H)
            keyClick(Qt.Key_I)
            compare(chat.messageText, "hi")
            verify(chat.isTyping)
            tryCompare(testCase, "sent", ["POST /user/webchat/session/s1/status/typing"])
            keyClick(Qt.Key_Return)
            compare(field.text, "")
            verify(!chat.isTyping)
            tryVerify(() => sent.length === 3)
            // The two go out together; either may arrive first.
            compare(sent.slice(1).sort(), ["POST /user/webchat/session/s1/message {\"text_msg\":\"hi\"}",
                                           "POST /user/webchat/session/s1/status/idle"])
            compare(chat.messages.count, 1)
            // An empty field sends nothing.
            keyClick(Qt.Key_Return)
            wait(0)
            compare(sent.length, 3)
        }

        function test_returnAndEnd_data() {
            return [
                { tag: "return to queue", button: "returnButton",
                  text: "Are you sure you want to return this chat back to the queue?", action: "unreserve" },
                { tag: "resolve and end", button: "endButton",
                  text: "Are you sure you want to resolve and end the chat?", action: "terminate" }
            ]
        }

        // Both ask first; cancel keeps the chat, OK sends and closes the panel.
        function test_returnAndEnd(data) {
            heldChat("s1", "Ada Lund")
            const strip = showStrip()
            tryCompare(strip, "tabCount", 1)
            mouseClick(tabAt(strip, 0))
            tryCompare(strip.details, "opened", true)
            const button = strip.details.header[data.button]
            mouseClick(button)
            tryCompare(messageBox, "opened", true)
            compare(messageBox.title, "Information")
            verify(hasText(messageBox.contentItem, data.text))
            messageBox.cancelClicked()
            messageBox.close()
            tryCompare(messageBox, "visible", false)
            verify(strip.details.isOpen)
            compare(sent, [])
            mouseClick(button)
            tryCompare(messageBox, "opened", true)
            messageBox.__answer(true)
            tryCompare(testCase, "sent", ["POST /user/webchat/session/s1/action/" + data.action])
            verify(!strip.details.isOpen)
        }

        // An ended chat: close icon on its tab, no return or end, the field
        // blocked, the end note; closing it takes the chat away.
        function test_endedChat() {
            const chat = heldChat("s1", "Ada Lund")
            const strip = showStrip()
            tryCompare(strip, "tabCount", 1)
            mouseClick(tabAt(strip, 0))
            tryCompare(strip.details, "opened", true)
            webchatFixture.end(chat, "USER")
            const tab = tabAt(strip, 0)
            verify(findChild(tab, "tabEndedIcon").visible)
            verify(!findChild(tab, "tabAcronym").visible)
            verify(!strip.details.header.returnButton.enabled)
            verify(!strip.details.header.endButton.enabled)
            verify(strip.details.input.blocked)
            verify(strip.details.input.textArea.readOnly)
            compare(strip.details.endNoteText, "The chat was ended at 14:05 by the customer".replace("14:05",
                    Qt.formatTime(chat.endedWhen, "hh:mm")))
            const footer = strip.details.messagesList.footerItem
            compare(footer.height, 92)
            mouseClick(findChild(footer, "closeChatButton"))
            tryCompare(strip, "tabCount", 0)
            verify(!strip.details.isOpen)
            compare(sent, [])
        }

        function test_endNote_data() {
            return [
                { tag: "customer", by: "USER", who: "the customer" },
                { tag: "agent", by: "AGENT", who: "agent" },
                { tag: "other", by: "SYSTEM", who: "SYSTEM" },
                { tag: "unknown", by: "", who: "" }
            ]
        }

        function test_endNote(data) {
            const chat = heldChat("s1", "Ada Lund")
            const strip = showStrip()
            ZUVContactCentre.selectedWebchatSession = chat
            webchatFixture.end(chat, data.by)
            const when = Qt.formatTime(chat.endedWhen, "hh:mm")
            compare(strip.details.endNoteText,
                    data.who === "" ? "" : "The chat was ended at " + when + " by " + data.who)
        }

        // The arrows show the tabs out of view; an arrow is in the warning
        // colour while a held chat out of view on its side has unread messages.
        // The held chat shown in that tab.
        function chatAtRow(row) {
            const id = ZUVContactCentre.reservedWebchatSessions.qmlGetIdByIndex(row)
            return ZUVContactCentre.webchatSessions.qmlGetById(id)
        }

        function test_unreadArrows() {
            for (let i = 1; i <= 12; ++i)
                heldChat("s" + i, "Visitor " + i)
            const strip = showStrip()
            strip.width = 500
            tryCompare(strip, "tabCount", 12)
            verify(!strip.leftArrow.visible)
            tryCompare(strip.rightArrow, "visible", true)
            compare(String(strip.rightArrow.iconNormalColor), "#999999")
            const last = chatAtRow(11)
            webchatFixture.addMessage(last, message("m1", "0", "hello", { session_id: last.id }))
            tryCompare(strip, "unreadRight", 1)
            compare(String(strip.rightArrow.iconNormalColor), String(CurrentStyle.object.basics.warningColor))
            compare(strip.unreadLeft, 0)
            // To the end: the left arrow shows, the right one goes.
            for (let i = 0; i < 8 && strip.rightArrow.visible; ++i)
                mouseClick(strip.rightArrow)
            verify(!strip.rightArrow.visible)
            verify(strip.leftArrow.visible)
            tryCompare(strip, "unreadRight", 0)
            compare(String(strip.leftArrow.iconNormalColor), "#999999")
            // An unread chat at the start now lies out of view on the left.
            const first = chatAtRow(0)
            webchatFixture.addMessage(first, message("m2", "0", "hi", { session_id: first.id }))
            tryCompare(strip, "unreadLeft", 1)
            compare(String(strip.leftArrow.iconNormalColor), String(CurrentStyle.object.basics.warningColor))
            const before = strip.tabsList.contentX
            tryCompare(strip.leftArrow, "width", 40)
            mouseClick(strip.leftArrow)
            verify(!strip.details.isOpen)
            compare(strip.tabsList.contentX, before - 215)
        }

        // Ctrl+Home and Ctrl+End jump to the ends, the arrows wrap, and
        // another chat starts with no current row.
        function test_messageKeys() {
            const chat = heldChat("s1", "Ada Lund")
            const other = heldChat("s2", "Bo Ek")
            for (let i = 1; i <= 3; ++i)
                webchatFixture.addMessage(chat, message("m" + i, "0", "line " + i, { session_id: "s1" }))
            const strip = showStrip()
            tryCompare(strip, "tabCount", 2)
            mouseClick(tabAt(strip, 0))
            tryCompare(strip.details, "opened", true)
            const list = strip.details.messagesList
            tryCompare(list, "count", 3)
            list.forceActiveFocus()
            keyClick(Qt.Key_Home, Qt.ControlModifier)
            compare(list.currentIndex, 0)
            keyClick(Qt.Key_Up)
            compare(list.currentIndex, 2)
            keyClick(Qt.Key_Down)
            compare(list.currentIndex, 0)
            keyClick(Qt.Key_End, Qt.ControlModifier)
            compare(list.currentIndex, 2)
            ZUVContactCentre.selectedWebchatSession = other
            compare(list.currentIndex, -1)
        }

        // The requests of the shell and of a tray notice open the panel.
        function test_openRequests() {
            const chat = heldChat("s1", "Ada Lund")
            const other = heldChat("s2", "Bo Ek")
            const strip = showStrip()
            ZUVContactCentre.selectedWebchatSession = chat
            globalSignals.requestWebchatDetails()
            verify(strip.details.isOpen)
            strip.details.isOpen = false
            ZUVShell.actOnNotification(NotificationOrigin.WebchatSession, "s2", NotificationAction.Open, "")
            verify(!strip.details.isOpen)
            ZUVShell.actOnNotification(NotificationOrigin.WebchatMessage, "s2", NotificationAction.Press, "")
            verify(!strip.details.isOpen)
            ZUVShell.actOnNotification(NotificationOrigin.WebchatMessage, "s9", NotificationAction.Open, "")
            verify(!strip.details.isOpen)
            ZUVShell.actOnNotification(NotificationOrigin.WebchatMessage, "s2", NotificationAction.Open, "")
            compare(ZUVContactCentre.selectedWebchatSession, other)
            verify(strip.details.isOpen)
        }

        // A press outside the panel and the strip, or Escape, closes it; a
        // press on the strip does not.
        function test_closeOutside() {
            heldChat("s1", "Ada Lund")
            const strip = showStrip()
            tryCompare(strip, "tabCount", 1)
            mouseClick(tabAt(strip, 0))
            tryCompare(strip.details, "opened", true)
            mouseClick(strip, strip.width - 5, 20)
            verify(strip.details.isOpen)
            mouseClick(cases, cases.width - 5, cases.height - 5)
            tryCompare(strip.details, "isOpen", false)
            mouseClick(tabAt(strip, 0))
            tryCompare(strip.details, "opened", true)
            keyClick(Qt.Key_Escape)
            tryCompare(strip.details, "isOpen", false)
        }

        function test_messageHeader_data() {
            return [
                { tag: "own", author: "7", first: true, header: "time", align: Text.AlignRight },
                { tag: "visitor of a live chat", author: "0", first: true, header: "Ada Lund time",
                  align: Text.AlignLeft }
            ]
        }

        // The run's header: the time alone for own messages, the author and
        // time for the others.
        function test_messageHeader(data) {
            const chat = heldChat("s1", "Ada Lund")
            const item = webchatFixture.addMessage(chat, message("m1", data.author, "hello"))
            const row = createTemporaryObject(messageComponent, cases, { message: item })
            verify(item.isFirst)
            compare(row.headerText, data.header.replace("time", item.createdWhenText))
            compare(findChild(row, "messageHeader").horizontalAlignment, data.align)
        }

        function test_bubbleColour_data() {
            return [
                { tag: "own, not delivered", author: "7", delivered: 0, check: true, own: false },
                { tag: "own, delivered", author: "7", delivered: 1, check: true, own: true },
                { tag: "own, history", author: "7", delivered: 0, check: false, own: true },
                { tag: "visitor", author: "0", delivered: 1, check: true, own: false }
            ]
        }

        // A live chat's own message shows the visitor colour until delivered;
        // the history shows own-or-visitor colours.
        function test_bubbleColour(data) {
            const chat = heldChat("s1", "Ada Lund")
            const item = webchatFixture.addMessage(chat, message("m1", data.author, "hello",
                                                                 { delivered: data.delivered }))
            const row = createTemporaryObject(messageComponent, cases,
                                              { message: item, enableDeliveryStatusCheck: data.check })
            const style = CurrentStyle.object.chatMessage
            compare(row.bubble.color, data.own ? style.ownBackgroundColor : style.userBackgroundColor)
        }

        // The text stays plain; a deleted message says so in italics.
        function test_messageText() {
            const chat = heldChat("s1", "Ada Lund")
            const item = webchatFixture.addMessage(chat, message("m1", "0", "<b>bold</b> & 100%25"))
            const row = createTemporaryObject(messageComponent, cases, { message: item })
            compare(row.messageText.text, "<b>bold</b> & 100%25")
            compare(row.messageText.textFormat, TextEdit.PlainText)
            const deleted = webchatFixture.addMessage(chat, message("m2", "0", "gone", { msg_state: "deleted" }))
            const deletedRow = createTemporaryObject(messageComponent, cases, { message: deleted })
            compare(deletedRow.messageText.text, "This message has been deleted.")
            verify(deletedRow.messageText.font.italic)
        }

        // Edit: the bar shows on hover (not read-only); the editor sends
        // only a changed, non-empty text; Escape leaves the message.
        function test_editMessage() {
            const chat = heldChat("s1", "Ada Lund")
            const item = webchatFixture.addMessage(chat, message("m1", "7", "hello", { delivered: 1 }))
            const readOnlyRow = createTemporaryObject(messageComponent, cases, { message: item, readOnly: true, y: 40 })
            mouseMove(readOnlyRow.bubble, 10, 10)
            wait(0)
            verify(!readOnlyRow.hoverBar.visible)
            readOnlyRow.destroy()
            const row = createTemporaryObject(messageComponent, cases, { message: item, y: 40 })
            mouseMove(row.bubble, 10, 10)
            tryCompare(row.hoverBar, "visible", true)
            mouseClick(findChild(row.hoverBar, "editButton"))
            verify(item.isEditing)
            const editor = row.editor
            verify(editor.visible)
            compare(editor.text, "hello")
            verify(editor.textArea.activeFocus)
            const send = findChild(editor, "sendEditButton")
            verify(!send.enabled)
            editor.textArea.selectAll()
            keyClick(Qt.Key_Delete)
            verify(!send.enabled)
            keyClick(Qt.Key_Escape)
            verify(!item.isEditing)
            compare(sent, [])
            // The bar went with the editor; it shows on the next hover.
            verify(!row.hoverBar.visible)
            mouseMove(cases, cases.width - 5, cases.height - 5)
            mouseMove(row.bubble, 10, 10)
            tryCompare(row.hoverBar, "visible", true)
            mouseClick(findChild(row.hoverBar, "editButton"))
            editor.textArea.forceActiveFocus()
            keyClick(Qt.Key_S)
            verify(send.enabled)
            keyClick(Qt.Key_Return)
            verify(!item.isEditing)
            tryCompare(testCase, "sent", ["POST /user/webchat/message/m1 {\"text_msg\":\"hellos\"}"])
            mouseMove(cases, cases.width - 5, cases.height - 5)
            mouseMove(row.bubble, 10, 10)
            tryCompare(row.hoverBar, "visible", true)
            mouseClick(findChild(row.hoverBar, "deleteButton"))
            tryCompare(testCase, "sent", ["POST /user/webchat/message/m1 {\"text_msg\":\"hellos\"}",
                                          "DELETE /user/webchat/message/m1"])
        }

        // The dots light one after another and go out together; when typing
        // stops the picture goes at once and the cycle runs out.
        function test_typingIndicator() {
            const indicator = createTemporaryObject(typingComponent, cases)
            verify(!indicator.visible)
            indicator.typing = true
            verify(indicator.visible)
            tryCompare(indicator, "litDots", 1)
            tryCompare(indicator, "litDots", 2)
            tryCompare(indicator, "litDots", 3)
            tryCompare(indicator, "litDots", 0)
            tryCompare(indicator, "litDots", 1)
            indicator.typing = false
            verify(!indicator.visible)
            verify(indicator.cycleTimer.running)
            tryCompare(indicator, "litDots", 0)
            tryCompare(indicator.cycleTimer, "running", false)
        }

        // Nobody sees the dots of a hidden window: they rest, and light from
        // the first again when it shows.
        function test_typingIndicatorRestsInHiddenWindow() {
            const window = createTemporaryObject(typingWindowComponent, cases)
            window.show()
            tryVerify(() => window.visibility !== Window.Hidden)
            window.indicator.typing = true
            tryCompare(window.indicator, "litDots", 2)
            window.hide()
            tryVerify(() => !window.indicator.cycleTimer.running)
            compare(window.indicator.litDots, 0)
            window.show()
            tryVerify(() => window.indicator.cycleTimer.running)
            tryCompare(window.indicator, "litDots", 1)
        }

        // The queue's live chats: shown only for a queue with a web chat
        // channel; a chat's button takes it and opens the panel.
        function test_queueChats() {
            const strip = showStrip()
            // The fixture's first session makes its context; the queue needs it.
            addChat("s0", [], false)
            const empty = createTemporaryObject(queueChatsComponent, cases, { queue: webchatFixture.queue("") })
            verify(!empty.visible)
            const queue = webchatFixture.queue("ch-1")
            const module = createTemporaryObject(queueChatsComponent, cases, { queue: queue })
            verify(module.visible)
            compare(module.title, "LIVECHAT")
            const list = findChild(module, "chatsList")
            tryCompare(list, "count", 1)
            const waiting = addChat("s5", [input("email", "eva@berg.se")], false)
            tryCompare(list, "count", 2)
            list.forceLayout()
            const row = list.itemAtIndex(1)
            compare(findChild(row, "displayName").text, "eva@berg.se")
            compare(findChild(row, "acronym").text, "EB")
            compare(waiting.tabColor, "#B4D3D4")
            mouseClick(findChild(row, "takeChatButton"))
            compare(ZUVContactCentre.selectedWebchatSession, waiting)
            verify(strip.details.isOpen)
            tryCompare(testCase, "sent", ["POST /user/webchat/session/s5/action/reserve"])
        }

        // No waiting chat: the hint rotates its texts.
        function test_queueChatsPlaceholder() {
            addChat("s0", [], true)
            const module = createTemporaryObject(queueChatsComponent, cases, { queue: webchatFixture.queue("ch-1") })
            const placeholder = findChild(module, "chatsPlaceholder")
            verify(placeholder.visible)
            compare(placeholder.texts, ["All caught up", "No waiting live chats", "Inbox is clear",
                                        "Ready when needed"])
        }

        // The ended chat's inputs with their icons, two by two.
        function test_historyHeader() {
            const chat = addChat("s1", [input("email", "ada@x.org"), input("customerid", "C-7"),
                                        input("callbacknumber", "+4670"), input("name", "Ada")], true)
            const header = createTemporaryObject(historyHeaderComponent, cases, { history: chat })
            tryVerify(() => findChild(header, "headerCell") !== null)
            const icons = []
            for (let i = 0; i < header.children.length; ++i) {
                const cell = header.children[i]
                if (cell.objectName === "headerCell")
                    icons.push(findChild(cell, "cellIcon").fileName + ":" + findChild(cell, "cellValue").text)
            }
            compare(icons.length, 3)
            verify(icons.includes("flash_on.svg:C-7"))
            verify(icons.includes("call.svg:+4670"))
            verify(icons.includes("email.svg:ada@x.org"))
        }

        // Pictures for a look (ZUV_SCREENSHOT_DIR): webchat-<style>.png, the
        // strip with two chats and a waiting one, the panel open on a chat
        // with a run of messages, an edited one and the visitor typing.
        function test_pictures_data() {
            return [{ tag: "light", style: 0 }, { tag: "dark", style: 1 }]
        }

        function test_pictures(data) {
            ZUVShell.setStyle(data.style)
            const chat = addChat("s1", [input("name", "Ada Lund"), input("email", "ada@lund.se"),
                                        input("customerid", "C-1042"), input("callbacknumber", "+46701234567")],
                                 true)
            heldChat("s2", "Bo Ek")
            ZUVContactCentre.nextWaitingWebchatSession = addChat("s3", [input("email", "eva@berg.se")], false)
            webchatFixture.addMessage(chat, message("m1", "0", "Hi! My order has not arrived yet.",
                                                    { session_id: "s1", delivered: 1 }))
            webchatFixture.addMessage(chat, message("m2", "0", "It is order 1042.",
                                                    { session_id: "s1", delivered: 1 }))
            webchatFixture.addMessage(chat, message("m3", "7", "Let me look that up for you.",
                                                    { session_id: "s1", delivered: 1, created_utc: "2026-03-02T13:07:00Z" }))
            webchatFixture.addMessage(chat, message("m4", "7", "It left the warehouse this morning.",
                                                    { session_id: "s1", created_utc: "2026-03-02T13:07:00Z" }))
            chat.remoteIsTyping = true
            const strip = showStrip()
            tryCompare(strip, "tabCount", 2)
            mouseClick(tabAt(strip, 0))
            tryCompare(strip.details, "opened", true)
            waitForRendering(strip.details.contentItem)
            if (galleryScreenshotDir !== "")
                grabImage(window).save(galleryScreenshotDir + "/webchat-" + data.tag + ".png")
        }
    }
}
