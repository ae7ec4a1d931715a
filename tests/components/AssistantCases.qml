import QtQuick
import QtTest
import zuv.ai
import Modules as Modules

// The assistant panel over the program's AI feature (ZUVAI): its rows drawn
// from the conversation, widget messages from their payload, the
// confirmation card answering the oldest request, the chips, the keys.
Item {
    id: cases

    Modules.AssistantWidget {
        id: panel
    }

    TestCase {
        name: "Assistant"
        when: windowShown

        function init() {
            assistantFixture.reset()
            panel.open()
            tryCompare(panel, "opened", true)
        }

        function cleanup() {
            panel.close()
            tryCompare(panel, "visible", false)
        }

        // The row of the list that draws the message, found by its object name.
        function rowsNamed(name) {
            const found = []
            const view = panel.messagesView
            for (let row = 0; row < view.count; ++row) {
                view.positionViewAtIndex(row, ListView.Contain)
                const item = view.itemAtIndex(row)
                const drawn = item ? findChild(item, name) : null
                if (drawn)
                    found.push(drawn)
            }
            return found
        }

        function test_greetingAndChips() {
            compare(panel.messagesView.count, 1)
            const bubbles = rowsNamed("assistantText")
            compare(bubbles.length, 1)
            compare(bubbles[0].text, "Hi! Ask me anything about your queues, chats and more.")
            const footer = panel.messagesView.footerItem
            tryCompare(footer.followups, "visible", true)
            compare(footer.followups.children.length - 1, 2)
            verify(!footer.confirmation.visible)
        }

        function test_widgetsRenderFromTheirPayload() {
            assistantFixture.addWidget({ kind: "stats", items: [{ label: "Waiting", display: "3" },
                                                                { label: "Answered", value: 41 }] })
            assistantFixture.addWidget({ kind: "bars", items: [{ label: "Sales", value: 5 }, { label: "Support", value: 10 }] })
            tryCompare(panel.messagesView, "count", 3)
            const stats = rowsNamed("statsMessage")
            compare(stats.length, 1)
            compare(stats[0].items.length, 2)
            compare(stats[0].height, 2 * 24 + 8 + 24)
            compare(stats[0].valueText(stats[0].items[0]), "3")
            const bars = rowsNamed("barsMessage")
            compare(bars.length, 1)
            compare(bars[0].items.map((item) => bars[0].fraction(item)), [0.5, 1])
        }

        function test_answersShowOnlySafeMarkup() {
            assistantFixture.addAnswer("<b>bold</b> <img src=\"http://tracker.invalid/p.png\"> https://example.com")
            tryCompare(panel.messagesView, "count", 2)
            const bubbles = rowsNamed("assistantText")
            const shown = bubbles[1].text
            verify(shown.indexOf("<b>bold</b>") >= 0)
            verify(shown.indexOf("<img") < 0)
            verify(shown.indexOf("&lt;img") >= 0)
            verify(shown.indexOf("<a href=\"https://example.com\">") >= 0)
        }

        function test_confirmationButtonsAct() {
            const footer = panel.messagesView.footerItem
            assistantFixture.requestConfirmation("c1", "Call 200?")
            assistantFixture.requestConfirmation("c2", "Send an SMS to 300?")
            tryCompare(footer.confirmation, "visible", true)
            verify(!footer.followups.visible)
            compare(findChild(footer.confirmation, "confirmationText").text, "Call 200?")
            mouseClick(footer.confirmation.confirmButton)
            tryCompare(findChild(footer.confirmation, "confirmationText"), "text", "Send an SMS to 300?")
            mouseClick(footer.confirmation.cancelButton)
            tryCompare(footer.confirmation, "visible", false)
            verify(!ZUVAI.panel.confirmationPending)
            tryCompare(footer.followups, "visible", true)
        }

        function test_keys() {
            verify(panel.input.activeFocus)
            compare(panel.sendButton.enabled, false)
            // Without a set-up model the question gets the notice, and the field is free again.
            keyClick("h")
            keyClick("i")
            compare(panel.sendButton.enabled, true)
            keyClick(Qt.Key_Return)
            tryCompare(panel.messagesView, "count", 3)
            compare(panel.input.text, "")
            const bubbles = rowsNamed("assistantText")
            compare(bubbles[1].text, "hi")
            compare(bubbles[2].text, "The assistant is not available right now.")
            keyClick(Qt.Key_Escape)
            tryCompare(panel, "visible", false)
        }
    }
}
