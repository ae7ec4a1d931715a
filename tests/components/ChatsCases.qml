import QtQuick
import QtTest
import zuv.messaging
import Styles
import Modules as Modules
import zuv.objects
import zuv.settings
import zuv.contacts

// The chat views on real rooms and messages (chatsFixture) over the
// directory of contactsFixture (Ada, 1_user, is the own user; Bob 2, Cy 3,
// Eve 4): the room list's rows and click, and the room view's input,
// typing line and paging line. Requests reach the fixture's recording
// platform; the input sends through the fixture's chats manager.
Item {
    id: cases

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        color: CurrentStyle.object.module.backgroundColor1
    }

    Component { id: listComponent; Modules.Chats { width: 360; height: 500 } }
    Component { id: detailsComponent; Modules.ChatDetails { width: 600; height: 500 } }

    TestCase {
        id: testCase
        name: "Chats"
        when: windowShown

        readonly property QtObject messaging: ZUVMessaging
        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations: false
        // The requests apart from the message pages a room asks for when shown.
        readonly property var sent: chatsFixture.requests.filter(request => !request.startsWith("GET "))

        function room(id, extra) {
            return chatsFixture.addRoom(Object.assign({ id: id, name: "Room " + id, pbx_user_id: "1",
                                                        users: [{ pbx_user_id: "1" }, { pbx_user_id: "2" }] },
                                                      extra ?? {}))
        }

        function rowOf(list, chat) {
            list.list.forceLayout()
            for (let i = 0; i < list.list.count; ++i) {
                const row = list.list.itemAtIndex(i)
                if (row && row.listItem === chat)
                    return row
            }
            return null
        }

        // A room view on the room, sending through the fixture's manager.
        function showRoom(chat) {
            messaging.selectedChat = chat
            const details = createTemporaryObject(detailsComponent, cases)
            verify(details)
            details.input.manager = chatsFixture.manager
            return details
        }

        function type(details, text) {
            const field = details.input.textArea
            field.forceActiveFocus()
            for (const character of text)
                keyClick(character)
            compare(field.text, text)
            return field
        }

        function init() {
            failOnWarning(/.?/)
            animations = shared.enableAnimations
            shared.enableAnimations = false
            contactsFixture.fill()
        }

        function cleanup() {
            chatsFixture.clear()
            contactsFixture.clear()
            shared.enableAnimations = animations
        }

        function test_rows_data() {
            return [
                { tag: "unread, two others", users: ["1", "2", "3"], unread: 2, bold: true, badge: "+1",
                  opacity: 1, last: "Hello" },
                { tag: "read, one other", users: ["1", "2"], unread: 0, bold: false, badge: "",
                  opacity: 1, last: "Hello" },
                { tag: "no members", users: ["1"], unread: 0, bold: false, badge: "", opacity: 0.5,
                  last: "Members unavailable" }
            ]
        }

        // The name is bold while unread, the badge counts the members beside
        // the first, and a room nobody else is in is dimmed and says so.
        function test_rows(data) {
            const chat = room("r1", { unread_count: data.unread, users: data.users.map(id => ({ pbx_user_id: id })),
                                      last_pbx_message_id: "9", last_pbx_message_message: "Hello",
                                      last_pbx_message_created: "2026-03-02T13:05:00Z",
                                      last_pbx_message_pbx_user_id: "2" })
            const list = createTemporaryObject(listComponent, cases)
            const row = rowOf(list, chat)
            verify(row)
            compare(findChild(row, "roomName").font.bold, data.bold)
            compare(findChild(row, "lastMessage").font.bold, data.bold)
            compare(row.opacity, data.opacity)
            verify(String(findChild(row, "lastMessage").text).includes(data.last))
            const badge = findChild(row, "membersCounter")
            compare(badge.visible, data.badge !== "")
            if (data.badge !== "")
                compare(findChild(badge, "membersCounterText").text, data.badge)
            compare(findChild(row, "unreadDot").visible, data.unread > 0)
        }

        // The summary of a message by somebody else is shown as text, never as markup.
        function test_lastMessageEscaped() {
            const chat = room("r1", { last_pbx_message_id: "9", last_pbx_message_pbx_user_id: "2",
                                      last_pbx_message_message: "<img src=x onerror=alert(1)><b>bold</b>",
                                      last_pbx_message_created: "2026-03-02T13:05:00Z" })
            const list = createTemporaryObject(listComponent, cases)
            const line = findChild(rowOf(list, chat), "lastMessage")
            compare(line.textFormat, Text.RichText)
            verify(!String(line.text).includes("<img"))
            verify(!String(line.text).includes("<b>"))
        }

        // A click opens the room and clears its unread counter, which posts the read mark.
        function test_clickSelectsAndMarksRead() {
            const chat = room("r1", { unread_count: 3 })
            const list = createTemporaryObject(listComponent, cases)
            mouseClick(rowOf(list, chat))
            compare(messaging.selectedChat, chat)
            compare(chat.unreadCount, 0)
            tryCompare(chatsFixture, "requests", ["POST /unread/chatroom/r1"])
        }

        // Tab steps from the room opened last; a new search starts over.
        function test_tabSteps() {
            const first = room("r1")
            const second = room("r2")
            const list = createTemporaryObject(listComponent, cases)
            const order = [0, 1].map(row => messaging.chats.qmlGetById(messaging.visibleChats.qmlGetIdByIndex(row)))
            verify(order.includes(first) && order.includes(second))
            list.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            compare(messaging.selectedChat, order[0])
            keyClick(Qt.Key_Tab)
            compare(messaging.selectedChat, order[1])
            keyClick(Qt.Key_Tab)
            compare(messaging.selectedChat, order[0])
            ZUVDirectory.searchText = "x"
            compare(list.steppedId, "")
            ZUVDirectory.searchText = ""
        }

        function test_enterSends_data() {
            return [
                { tag: "Return", key: Qt.Key_Return },
                { tag: "Enter", key: Qt.Key_Enter }
            ]
        }

        // Enter hands the text on and empties the field; the room hears the typing.
        function test_enterSends(data) {
            const chat = room("r1")
            const details = showRoom(chat)
            const field = type(details, "hi")
            verify(chat.writting)
            keyClick(data.key)
            compare(field.text, "")
            verify(!chat.writting)
            tryCompare(testCase, "sent", ["POST /chat/room/r1/message message=hi"])
        }

        function test_modifiedEnterBreaksLine_data() {
            return [
                { tag: "Shift+Return", key: Qt.Key_Return, modifiers: Qt.ShiftModifier },
                { tag: "Ctrl+Return", key: Qt.Key_Return, modifiers: Qt.ControlModifier },
                { tag: "Shift+Enter", key: Qt.Key_Enter, modifiers: Qt.ShiftModifier }
            ]
        }

        // With Shift or Ctrl, Enter breaks the line and sends nothing.
        function test_modifiedEnterBreaksLine(data) {
            const details = showRoom(room("r1"))
            const field = type(details, "ab")
            field.cursorPosition = 1
            keyClick(data.key, data.modifiers)
            compare(field.text, "a\nb")
            wait(0)
            compare(sent, [])
        }

        // An empty field sends nothing.
        function test_emptySendsNothing() {
            const details = showRoom(room("r1"))
            details.input.textArea.forceActiveFocus()
            keyClick(Qt.Key_Return)
            verify(!details.input.sendButton.enabled)
            wait(0)
            compare(sent, [])
        }

        function test_edit_data() {
            return [
                { tag: "new text", text: " again", request: ["PATCH /chat/message/m5 message=old%20again"] },
                { tag: "emptied", clear: true, request: [] }
            ]
        }

        // An edit replaces the message's text; emptied, it sends nothing.
        // Either way the next text is a new message again.
        function test_edit(data) {
            const details = showRoom(room("r1"))
            details.input.edit("m5", "old")
            const field = details.input.textArea
            compare(field.text, "old")
            verify(field.activeFocus)
            if (data.clear)
                field.clear()
            for (const character of data.text ?? "")
                keyClick(character)
            keyClick(Qt.Key_Return)
            compare(details.input.editMessageId, "")
            compare(field.text, "")
            wait(0)
            tryCompare(testCase, "sent", data.request)
        }

        // A send the platform refuses gives the text back to the field.
        function test_failedSendKeepsText() {
            chatsFixture.setReply("POST /chat/room/r1/message", 500, {})
            const details = showRoom(room("r1"))
            const field = type(details, "keep me")
            keyClick(Qt.Key_Return)
            compare(field.text, "")
            tryCompare(field, "text", "keep me")
        }

        function test_footer_data() {
            return [
                { tag: "more on the platform", held: 2, count: 120, text: "Loading..." },
                { tag: "all held", held: 2, count: 2, text: "No more data" }
            ]
        }

        // The oldest end says whether older messages remain.
        function test_footer(data) {
            chatsFixture.setReply("GET /chat/room/r1/messages", 200, { messages: [], count: data.count })
            const chat = room("r1")
            for (let i = 0; i < data.held; ++i)
                chatsFixture.addMessage(chat, { id: "m" + i, pbx_chat_room_id: "r1", message: "text " + i,
                                                pbx_user_id: "2", created: "2026-03-02T13:0" + i + ":00Z" })
            chatsFixture.setAllRowsCount(chat, data.count)
            const details = showRoom(chat)
            tryCompare(details, "pagingText", data.text)
            tryCompare(findChild(details.messagesView.footerItem, "footerText"), "text", data.text)
        }

        // A row's bubble is told its message, its place and the hour; its
        // edit request reaches the input.
        function test_rowTellsItsBubble() {
            const chat = room("r1")
            chatsFixture.addMessage(chat, { id: "m1", pbx_chat_room_id: "r1", pbx_user_id: "2", message: "hello",
                                            created: "2026-03-02T13:05:00Z" })
            chatsFixture.setAllRowsCount(chat, 1)
            const details = showRoom(chat)
            details.messagesView.forceLayout()
            const bubble = findChild(details.messagesView, "messageDelegate")
            verify(bubble)
            compare(bubble.message.id, "m1")
            compare(bubble.messages, details.messagesView.model)
            compare(bubble.row, 0)
            compare(bubble.inAssistantRoom, false)
            details.timeTick = 3
            compare(bubble.timeTick, 3)
            bubble.editRequested("m1", "hello")
            compare(details.input.editMessageId, "m1")
            compare(details.input.textArea.text, "hello")
        }

        // The typing line names another member, never the own user.
        function test_typingLine() {
            const chat = room("r1")
            const details = showRoom(chat)
            verify(!details.typingText.visible)
            chatsFixture.setWrittingContact(chat, "2_user")
            verify(details.typingText.visible)
            verify(details.typingText.text.startsWith("Bob is typing."))
            chatsFixture.setWrittingContact(chat, "1_user")
            verify(!details.typingText.visible)
        }

        // Users ticked in the member picker reach the room's join requests, one per user.
        function test_pickedMembersJoin() {
            const chat = room("r1")
            const details = showRoom(chat)
            const popup = details.header.membersPopup
            popup.open()
            tryCompare(popup, "opened", true)
            chatsFixture.clearRequests()
            popup.usersToAdd = [{ userId: "3_user", userName: "Cy" }, { userId: "4_user", userName: "Eve" }]
            popup.joinTicked()
            // One request per user; they may arrive in either order.
            tryVerify(() => sent.length === 2)
            compare(sent.slice().sort(), ["POST /chat/room/r1/user/3", "POST /chat/room/r1/user/4"])
        }

        function test_longMessageLaysOutItsShownPart_data() {
            return [ { tag: "50,000", size: 50000 }, { tag: "200,000", size: 200000 }, { tag: "1.5 MB", size: 1500000 } ]
        }

        // One unbroken long message costs the room list and the room view
        // only what they show: the summary is cut before layout, the view
        // shows a first part and more on request.
        function test_longMessageLaysOutItsShownPart(data) {
            const longText = "x".repeat(data.size)
            const started = Date.now()
            const chat = room("r1", { last_pbx_message_id: "m1", last_pbx_message_pbx_user_id: "2",
                                      last_pbx_message_message: longText,
                                      last_pbx_message_created: "2026-03-02T13:05:00Z" })
            chatsFixture.addMessage(chat, { id: "m1", pbx_chat_room_id: "r1", message: longText, pbx_user_id: "2",
                                            created: "2026-03-02T13:05:00Z" })
            chatsFixture.setAllRowsCount(chat, 1)
            const list = createTemporaryObject(listComponent, cases)
            const line = findChild(rowOf(list, chat), "lastMessage")
            verify(line.text.length < 2000)
            const details = showRoom(chat)
            details.messagesView.forceLayout()
            const message = findChild(details.messagesView, "messageDelegate")
            verify(message)
            const shown = message.messageText.text.length
            wait(0)
            const stall = Date.now() - started
            verify(stall < chatsFixture.scaledMs(3000), "stalled " + stall + " ms")
            const more = findChild(message, "showMore")
            verify(more.visible)
            mouseClick(more)
            verify(message.messageText.text.length > shown)
        }

        // A message with a link and words shows the words with the link's preview.
        function test_linkWithWordsShowsTheWords() {
            const chat = room("r1")
            chatsFixture.addMessage(chat, { id: "m1", pbx_chat_room_id: "r1", pbx_user_id: "2",
                                            message: "the plan is at http://127.0.0.1:1/plan please read it",
                                            created: "2026-03-02T13:05:00Z" })
            chatsFixture.setAllRowsCount(chat, 1)
            const details = showRoom(chat)
            details.messagesView.forceLayout()
            const preview = findChild(details.messagesView, "webPreviewDelegate")
            verify(preview)
            verify(preview.words.visible)
            verify(preview.words.textArea.text.includes("the plan is at"))
            verify(preview.words.textArea.text.includes("please read it"))
        }

        function test_limitIsTold_data() {
            return [
                { tag: "far below", length: 2000, counter: "" },
                { tag: "near", length: 2450, counter: "2450 / 2500" },
                { tag: "paste beyond", length: 3000, counter: "Cut to 2500 characters" }
            ]
        }

        // Near the limit the input counts; a paste beyond it is cut and says so.
        function test_limitIsTold(data) {
            const details = showRoom(room("r1"))
            const field = details.input.textArea
            field.insert(0, "y".repeat(data.length))
            compare(field.length, Math.min(data.length, 2500))
            const counter = findChild(details.input, "charactersCounter")
            compare(counter.visible, data.counter !== "")
            if (data.counter !== "")
                compare(counter.text, data.counter)
        }
    }
}
