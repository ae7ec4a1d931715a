import QtQuick
import QtTest
import Components
import zuv.shell
import zuv.objects
import zuv.settings

Item {
    id: inputs

    Column {
        TextArea { id: textArea; width: 300 }
        LineEdit { id: lineEdit; width: 300 }
        TextSlider { id: shortSlider; width: 100; text: "fits"; animateAlways: true }
        TextSlider { id: longSlider; width: 60; text: "a little too wide" }
        SearchBar { id: searchBar; width: 400 }
        SelectableTextLine { id: textLine; width: 100; text: "A line far too long for its field" }
        SelectableTextArea { id: textArea2; width: 200; text: "Some <b>rich</b> text" }
    }

    AppShortcut { id: searchShortcut; shortcutId: "searchFieldActivate" }

    SignalSpy { id: acceptedSpy; target: textArea; signalName: "accepted" }
    SignalSpy { id: activatedSpy; target: searchShortcut; signalName: "activated" }
    SignalSpy { id: tableSpy; signalName: "triggeredByTextInput" }
    SignalSpy { id: lineClickedSpy; target: textLine; signalName: "clicked" }
    SignalSpy { id: removeAllSpy; target: searchBar; signalName: "removeAllClicked" }

    TestCase {
        name: "Inputs"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared

        function init() {
            textArea.clear()
            textArea.charactersLimit = 999999
            textArea.triggerAcceptedOnEnter = true
            lineEdit.clear()
            acceptedSpy.clear()
            activatedSpy.clear()
            tableSpy.clear()
            tableSpy.target = null
            lineClickedSpy.clear()
            removeAllSpy.clear()
        }

        // What a copy put on the clipboard, read back through a paste.
        function clipboardText() {
            lineEdit.clear()
            lineEdit.paste()
            return lineEdit.text
        }

        function copyThroughMenu(owner) {
            mouseClick(owner, 5, 5, Qt.RightButton)
            const menu = findChild(owner, "contextMenu")
            tryCompare(menu, "opened", true)
            mouseClick(menu.itemAt(0))
            tryCompare(menu, "visible", false)
        }

        function test_searchButtonEmptiesTheText() {
            const button = findChild(searchBar, "__searchButton")
            const field = findChild(searchBar, "__field")
            verify(button.iconSource.toString().endsWith("search.svg"))
            searchBar.text = "alice"
            verify(button.iconSource.toString().endsWith("close.svg"))
            mouseClick(button)
            compare(searchBar.text, "")
            verify(field.activeFocus)
            verify(button.iconSource.toString().endsWith("search.svg"))
        }

        function test_searchBarRemoveAll() {
            mouseClick(findChild(searchBar, "__removeAllText"))
            mouseClick(findChild(searchBar, "__removeAllButton"))
            compare(removeAllSpy.count, 2)
            searchBar.removeAllVisible = false
            verify(!findChild(searchBar, "__removeAllText").visible)
            verify(!findChild(searchBar, "__removeAllButton").visible)
            searchBar.removeAllVisible = true
        }

        function test_textLineCopy_data() {
            return [
                { tag: "nothing selected", from: -1, to: -1, whole: true },
                { tag: "all that shows selected", from: 0, to: -2, whole: true },
                { tag: "a part selected", from: 2, to: 6, whole: false },
            ]
        }

        function test_textLineCopy(data) {
            ZUVShell.setClipboardText("")
            verify(textLine.fullTextWidth > textLine.width)
            const field = textLine.children[0]
            verify(field.text.length < textLine.text.length)
            if (data.from >= 0)
                field.select(data.from, data.to === -2 ? field.length : data.to)
            const selected = textLine.selectedText
            copyThroughMenu(textLine)
            compare(clipboardText(), data.whole ? textLine.text : selected)
            compare(textLine.selectedText, "")
        }

        function test_textLineMouse() {
            mouseClick(textLine, 5, 5)
            compare(lineClickedSpy.count, 1)
            mouseDrag(textLine, 1, 5, 40, 0)
            verify(textLine.selectedText.length > 0)
            verify(textLine.text.startsWith(textLine.selectedText))
            // Leaving the line drops its selection.
            lineEdit.forceActiveFocus()
            compare(textLine.selectedText, "")
            mouseDoubleClickSequence(textLine, 5, 5)
            compare(textLine.selectedText, "A")
        }

        function test_textAreaCopy_data() {
            return [
                { tag: "nothing selected copies all", from: -1, copied: "Some rich text" },
                { tag: "a selection copies itself", from: 5, copied: "rich" },
            ]
        }

        function test_textAreaCopy(data) {
            ZUVShell.setClipboardText("")
            const edit = textArea2.children[0]
            if (data.from >= 0) {
                edit.forceActiveFocus()
                edit.select(data.from, data.from + data.copied.length)
            }
            copyThroughMenu(textArea2)
            compare(clipboardText(), data.copied)
            compare(edit.selectedText, "")
        }

        function test_textAreaPasteKeepsTheHeadUpToTheLimit() {
            textArea.charactersLimit = 255
            const pasted = "0123456789".repeat(30)
            ZUVShell.setClipboardText(pasted)
            textArea.forceActiveFocus()
            textArea.paste()
            compare(textArea.length, 255)
            compare(textArea.text, pasted.substring(0, 255))
        }

        function test_textAreaEnter_data() {
            return [
                { tag: "Enter accepts", key: Qt.Key_Return, modifiers: Qt.NoModifier, trigger: true, accepts: true, text: "ab" },
                { tag: "keypad Enter accepts", key: Qt.Key_Enter, modifiers: Qt.NoModifier, trigger: true, accepts: true, text: "ab" },
                { tag: "Shift+Enter is a new line", key: Qt.Key_Return, modifiers: Qt.ShiftModifier, trigger: true, accepts: false, text: "a\nb" },
                // The field itself has no use for Ctrl+Enter; it only must not accept.
                { tag: "Ctrl+Enter goes to the field", key: Qt.Key_Return, modifiers: Qt.ControlModifier, trigger: true, accepts: false, text: "ab" },
                { tag: "Enter without trigger is a new line", key: Qt.Key_Return, modifiers: Qt.NoModifier, trigger: false, accepts: false, text: "a\nb" },
            ]
        }

        function test_textAreaEnter(data) {
            textArea.triggerAcceptedOnEnter = data.trigger
            textArea.text = "ab"
            textArea.forceActiveFocus()
            textArea.cursorPosition = 1
            keyClick(data.key, data.modifiers)
            compare(acceptedSpy.count, data.accepts ? 1 : 0)
            compare(textArea.text, data.text)
        }

        function test_textAreaMultilinePlaceholderGrowsTheField() {
            const empty = textArea.implicitHeight
            textArea.multilinePlaceholder = "a placeholder long enough to wrap over several lines of a narrow field, "
                                            + "and then some more words to be sure"
            verify(textArea.implicitHeight > empty)
            textArea.text = "x"
            compare(textArea.implicitHeight, empty)
            textArea.multilinePlaceholder = ""
        }

        function test_lineEditOffersKeysToTheShortcutTable() {
            // Ctrl+Right belongs to a shortcut; the field would move the cursor.
            tableSpy.target = shared.findShortcut("attendedTransfer")
            lineEdit.text = "hello world"
            lineEdit.forceActiveFocus()
            lineEdit.cursorPosition = 0
            keyClick(Qt.Key_Right, Qt.ControlModifier)
            compare(tableSpy.count, 1)
            compare(lineEdit.cursorPosition, 0)

            // Keys that no shortcut has go on to the field.
            keyClick(Qt.Key_End)
            keyClick(Qt.Key_Left, Qt.ControlModifier)
            compare(lineEdit.cursorPosition, 6)
            keyClick(Qt.Key_X)
            compare(lineEdit.text, "hello xworld")
            compare(tableSpy.count, 1)
        }

        function test_appShortcutFollowsTheTable() {
            compare(searchShortcut.shortcutObject, shared.findShortcut("searchFieldActivate"))
            verify(shared.processTextInputSequence("Ctrl+F"))
            compare(activatedSpy.count, 1)

            searchShortcut.forceActiveFocus()
            keyClick(Qt.Key_F, Qt.ControlModifier)
            compare(activatedSpy.count, 2)

            searchShortcut.active = false
            keyClick(Qt.Key_F, Qt.ControlModifier)
            verify(shared.processTextInputSequence("Ctrl+F"))
            compare(activatedSpy.count, 2)
            searchShortcut.active = true
        }

        function test_appShortcutWithAnUnknownIdHasNoShortcut() {
            searchShortcut.shortcutId = "noSuchShortcut"
            compare(searchShortcut.shortcutObject, null)
            searchShortcut.forceActiveFocus()
            keyClick(Qt.Key_F, Qt.ControlModifier)
            compare(activatedSpy.count, 0)
            searchShortcut.shortcutId = "searchFieldActivate"
        }

        function test_textSliderThatFitsStaysPut() {
            const text = shortSlider.children[0]
            verify(shortSlider.scrollDistance < 0)
            mouseMove(shortSlider, 1, 1)
            verify(shortSlider.containsMouse)
            // A fitting text has nothing to show; nothing may start sliding.
            compare(shortSlider.__sliding, false)
            compare(text.width, shortSlider.width)
            compare(text.x, 0)
        }

        function test_textSliderShowsTheHiddenPart() {
            const text = longSlider.children[0]
            verify(longSlider.scrollDistance > 0)
            fuzzyCompare(longSlider.animateDuration,
                         Math.max(600, longSlider.scrollDistance / 60 * 1000), 1)
            mouseMove(longSlider, 1, 1)
            compare(text.width, text.implicitWidth)
            mouseMove(inputs, inputs.width - 1, inputs.height - 1)
            compare(text.width, longSlider.width)

            // The hover of the offscreen window does not last; the motion is
            // followed with animateAlways.
            longSlider.animateAlways = true
            tryCompare(text, "x", -longSlider.scrollDistance, 10000)
            longSlider.animateAlways = false
            compare(text.x, 0)
            compare(text.width, longSlider.width)
        }
    }
}
