import QtQuick
import QtTest
import zuv.messaging
import Components as Components
import ModuleSpecificComponents.Chats as Chats
import ModuleSpecificComponents.Chats.MessageWidgets as Widgets

Item {
    id: chatWidgets

    readonly property var alice: ({ fullName: "Alice Andersson" })
    readonly property var bob: ({ fullName: "Bob Berg" })
    readonly property date start: new Date(2026, 0, 5, 10, 0, 0)

    // A message as the delegates read it.
    function message(contact, secondsAfterStart, content, extra) {
        const shown = Object.assign({
            id: "m" + secondsAfterStart,
            contact: contact,
            created: new Date(start.getTime() + secondsAfterStart * 1000),
            displayTime: "10:00",
            content: content ?? "hello",
            text: content ?? "hello",
            link: "",
            attachments: []
        }, extra ?? {})
        if (shown.shownText === undefined)
            shown.shownText = shown.text
        return shown
    }
    // A room's message list (row 0 the newest); a null entry is a row the
    // list cannot give.
    function messageList(rows) {
        return { count: rows.length, qmlGetByIndex: (row) => rows[row] ?? null }
    }

    EmojiModel { id: emojiModel }

    Chats.MessageDelegate { id: textMessage; width: 600; emojiModel: emojiModel }

    Chats.ImageDelegate { id: imageMessage; y: 200; width: 600 }

    Chats.WebPreviewDelegate { id: previewMessage; y: 300; width: 600 }

    Widgets.StatsMessage { id: stats; x: 620 }

    Widgets.BarsMessage { id: bars; x: 620; y: 300 }

    // A field the picker writes to, as the message inputs offer it.
    TextEdit {
        id: field

        function insertAtCursor(text) {
            insert(cursorPosition, text)
            forceActiveFocus()
        }

        x: 20
        y: 700
        width: 300
        height: 30
    }

    // The picker from the button that opens it, as the inputs hold it.
    Chats.EmojiButton { id: emojiButton; x: 330; y: 700; width: 32; height: 32; input: field }
    readonly property var picker: emojiButton.picker

    SignalSpy { id: editSpy; target: textMessage; signalName: "editRequested" }

    TestCase {
        name: "ChatWidgets"
        when: windowShown

        // The main window's shared model, which the picker reads.
        function initTestCase() {
            Components.Shell.emojiModel = emojiModel
        }

        function cleanupTestCase() {
            Components.Shell.emojiModel = null
        }

        function cleanup() {
            picker.close()
            picker.currentCategory = 0
            textMessage.message = null
            textMessage.messages = null
            imageMessage.message = null
            previewMessage.message = null
            stats.message = null
            bars.message = null
            textMessage.inAssistantRoom = false
            editSpy.clear()
            contactsFixture.clear()
        }

        function test_grouping_data() {
            const newest = message(alice, 200)
            return [
                { tag: "119 s after the same author", older: message(alice, 81), first: false },
                { tag: "121 s after the same author", older: message(alice, 79), first: true },
                { tag: "after another author", older: message(bob, 199), first: true },
                { tag: "the oldest loaded", older: undefined, first: true },
                { tag: "older neighbour missing", older: null, first: true }
            ].map((row) => Object.assign(row, { newest: newest }))
        }

        function test_grouping(data) {
            const rows = data.older === undefined ? [data.newest] : [data.newest, data.older]
            textMessage.messages = messageList(rows)
            textMessage.row = 0
            textMessage.message = data.newest
            compare(textMessage.isFirstInGroup, data.first)
            compare(textMessage.timeLabel.visible, data.first)
            compare(findChild(textMessage, "authorName").visible, data.first)
            compare(findChild(textMessage, "authorAvatar").visible, data.first)
        }

        function test_singleEmojiIsLarge_data() {
            return [
                { tag: "one emoji", content: "\u{1F600}", size: 24 },
                { tag: "a flag", content: "\u{1F1F8}\u{1F1EA}", size: 24 },
                { tag: "emoji and a space", content: "\u{1F600} ", size: 14 },
                { tag: "two emoji", content: "\u{1F600}\u{1F600}", size: 14 },
                { tag: "text", content: "hello", size: 14 }
            ]
        }

        function test_singleEmojiIsLarge(data) {
            textMessage.message = message(alice, 0, data.content)
            compare(textMessage.messageText.font.pixelSize, data.size)
        }

        function test_bubbleWidth() {
            textMessage.message = message(alice, 0, "hi")
            textMessage.messages = messageList([textMessage.message])
            textMessage.row = 0
            // At least the author line, however short the text.
            const nameWidth = findChild(textMessage, "authorName").implicitWidth
            verify(textMessage.bubble.width >= nameWidth + 24, textMessage.bubble.width + " " + nameWidth)
            textMessage.message = message(alice, 0, "word ".repeat(400))
            compare(textMessage.bubble.width, Math.round(textMessage.maxBubbleWidth))
        }

        // Only the user's own messages have the menu, and not in the
        // assistant room; text messages can be edited, pictures only removed.
        function test_ownMessageMenu() {
            contactsFixture.fill()
            const own = contactsFixture.entry("1_user")
            textMessage.message = message(alice, 0, "hers")
            verify(!textMessage.moreButton.visible)

            textMessage.message = message(own, 0, "tpyo", { id: "42" })
            verify(textMessage.isOwn)
            verify(textMessage.moreButton.visible)
            mouseClick(textMessage.moreButton)
            tryCompare(textMessage.moreMenu, "opened", true)
            compare(textMessage.moreMenu.count, 2)
            compare(textMessage.moreMenu.actionAt(0).text, "Remove")
            compare(textMessage.moreMenu.actionAt(1).text, "Edit")
            textMessage.moreMenu.actionAt(1).trigger()
            compare(editSpy.count, 1)
            compare(editSpy.signalArguments[0][0], "42")
            compare(editSpy.signalArguments[0][1], "tpyo")
            textMessage.moreMenu.close()

            imageMessage.message = message(own, 0, "http://127.0.0.1:1/a.png", { link: "http://127.0.0.1:1/a.png" })
            compare(imageMessage.moreMenu.count, 1)

            textMessage.inAssistantRoom = true
            verify(!textMessage.moreButton.visible)
        }

        function test_imageFailureShowsText_data() {
            return [
                { tag: "unreachable picture", link: "http://127.0.0.1:1/none.png", loaded: true },
                { tag: "not a web link", link: "file:///etc/hostname.png", loaded: false }
            ]
        }

        function test_imageFailureShowsText(data) {
            imageMessage.message = message(alice, 0, data.link, { text: "see " + data.link, link: data.link })
            compare(imageMessage.picture.source.toString(), data.loaded ? data.link : "")
            tryCompare(imageMessage, "failed", true)
            verify(imageMessage.fallbackText.visible)
            verify(imageMessage.fallbackText.text.includes("see " + data.link))
            verify(!findChild(imageMessage, "spinner").visible)
        }

        function test_previewOfAFileLinkFetchesNothing() {
            previewMessage.message = message(alice, 0, "file:///etc/passwd", { link: "file:///etc/passwd" })
            compare(previewMessage.preview.url, "file:///etc/passwd")
            verify(previewMessage.preview.failed)
            compare(previewMessage.titleText.text, "file:///etc/passwd")
            compare(previewMessage.titleText.textFormat, Text.PlainText)
            compare(previewMessage.descriptionText.text, "Couldn't load preview")
            compare(previewMessage.descriptionText.textFormat, Text.PlainText)
            verify(findChild(previewMessage, "brokenImage").visible)
            compare(previewMessage.bubble.width, 440)
        }

        function test_statsHeight_data() {
            return [
                { tag: "none", items: [], height: 0, shown: false },
                { tag: "one", items: [{ label: "Calls", display: "12" }], height: 48, shown: true },
                { tag: "three", items: [{ label: "a", display: "1" }, { label: "b", value: 2 }, { label: "c" }],
                  height: 3 * 24 + 2 * 8 + 24, shown: true }
            ]
        }

        function test_statsHeight(data) {
            stats.message = { attachments: data.items }
            compare(stats.visible, data.shown)
            compare(stats.height, data.height)
            if (data.items.length === 3)
                compare([0, 1, 2].map((i) => stats.valueText(data.items[i])), ["1", "2", ""])
        }

        function test_bars_data() {
            return [
                { tag: "none", items: [], height: 0, fills: [] },
                { tag: "against the largest", items: [{ label: "a", value: 5 }, { label: "b", value: 10 }],
                  height: 2 * 38 + 8 + 24, fills: [0.5, 1] },
                { tag: "a text value counts 0", items: [{ label: "a", value: "x" }, { label: "b", value: 4 }],
                  height: 2 * 38 + 8 + 24, fills: [0, 1] },
                { tag: "nothing above 0", items: [{ label: "a", value: 0 }, { label: "b", value: -3 }],
                  height: 2 * 38 + 8 + 24, fills: [0, 0] }
            ]
        }

        function test_bars(data) {
            bars.message = { attachments: data.items }
            compare(bars.visible, data.items.length > 0)
            compare(bars.height, data.height)
            compare(data.items.map((item) => bars.fraction(item)), data.fills)
        }

        function test_pickerInsertsAtTheCursor() {
            field.text = "ab"
            field.cursorPosition = 1
            mouseClick(emojiButton)
            tryCompare(picker, "opened", true)
            compare(picker.width, 300)
            compare(picker.height, 300)
            compare(findChild(picker.contentItem, "emojiCategories").count, 8)
            const cell = picker.grid.itemAtIndex(0)
            verify(cell)
            mouseClick(cell)
            compare(field.text, "a\u{1F600}b")
            verify(field.activeFocus)
            tryCompare(picker, "visible", false)
        }

        function test_pickerCategories() {
            picker.open()
            tryCompare(picker, "opened", true)
            picker.categories.positionViewAtEnd()
            const flags = findChild(picker.contentItem, "emojiCategory7")
            verify(flags)
            mouseClick(flags)
            compare(picker.currentCategory, 7)
            compare(picker.grid.count, emojiModel.emoticons(7).length)
            compare(picker.emoticons[0].zuv_note, "Chequered Flag")
        }
    }
}
