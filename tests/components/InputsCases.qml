import QtQuick
import QtTest
import "qrc:/ui/Components"

Item {
    id: inputs

    Column {
        TextArea { id: textArea; width: 300 }
        LineEdit { id: lineEdit; width: 300 }
        TextSlider { id: shortSlider; width: 100; text: "fits"; animateAlways: true }
        TextSlider { id: longSlider; width: 60; text: "a little too wide" }
    }

    AppShortcut { id: searchShortcut; shortcutId: "searchFieldActivate" }

    SignalSpy { id: acceptedSpy; target: textArea; signalName: "accepted" }
    SignalSpy { id: activatedSpy; target: searchShortcut; signalName: "activated" }
    SignalSpy { id: tableSpy; signalName: "triggeredByTextInput" }

    TestCase {
        name: "Inputs"
        when: windowShown

        readonly property QtObject shared: ZUVApplication.settings.selectedUserShared

        function init() {
            textArea.clear()
            textArea.charactersLimit = 999999
            textArea.triggerAcceptedOnEnter = true
            lineEdit.clear()
            acceptedSpy.clear()
            activatedSpy.clear()
            tableSpy.clear()
            tableSpy.target = null
        }

        function test_textAreaPasteKeepsTheHeadUpToTheLimit() {
            textArea.charactersLimit = 255
            const pasted = "0123456789".repeat(30)
            ZUVApplication.setClipboardText(pasted)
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
