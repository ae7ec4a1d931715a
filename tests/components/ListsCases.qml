import QtQuick
import QtQuick.Controls as Controls
import QtTest
import "qrc:/ui/Components"

Item {
    id: lists

    Flickable {
        id: flickable
        width: 200
        height: 100
        contentHeight: 1000
        Controls.ScrollIndicator.vertical: ScrollIndicator { id: indicator }
    }

    ContextMenu {
        id: contextMenu
        Controls.Action { id: copyAction; text: "Copy" }
        Controls.Action { text: "A text far too long to fit into the menu" }
        Controls.Action { text: "Disabled"; enabled: false }
    }

    SignalSpy { id: copySpy; target: copyAction; signalName: "triggered" }

    TestCase {
        name: "Lists"
        when: windowShown

        function cleanup() {
            contextMenu.close()
            flickable.contentHeight = 1000
            flickable.contentY = 0
        }

        function test_scrollIndicatorShowsWhileMovingThenFades() {
            const bar = indicator.contentItem
            compare(bar.visible, true)
            compare(bar.width, 2)
            compare(bar.opacity, 0)
            flickable.flick(0, -1000)
            tryCompare(bar, "opacity", 0.75)
            tryCompare(bar, "opacity", 0, 5000)
        }

        function test_scrollIndicatorAbsentWhenContentFits() {
            flickable.contentHeight = 50
            compare(indicator.contentItem.visible, false)
        }

        function test_contextMenuEntries() {
            contextMenu.popup(flickable, 0, 0)
            tryCompare(contextMenu, "opened", true)
            compare(contextMenu.objectName, "contextMenu")
            const copy = contextMenu.itemAt(0)
            const style = contextMenu.style.buttonStyle
            compare(copy.width, 120)
            compare(copy.height, 42)
            compare(copy.background.color, style.backgroundNormalColor)
            compare(contextMenu.itemAt(1).contentItem.truncated, true)
            compare(contextMenu.itemAt(2).contentItem.color, style.textDisabledColor)

            mouseMove(copy, 20, 20)
            tryCompare(copy.background, "color", style.backgroundPressedColor)
            compare(copy.contentItem.color, style.textPressedColor)
            // A disabled entry is not highlighted and does nothing.
            const disabled = contextMenu.itemAt(2)
            mouseMove(disabled, 20, 20)
            compare(disabled.background.color, style.backgroundNormalColor)
            mouseClick(disabled)
            compare(contextMenu.opened, true)

            mouseClick(copy)
            compare(copySpy.count, 1)
            tryCompare(contextMenu, "visible", false)
        }
    }
}
