import QtQuick
import QtQuick.Controls as Controls
import QtTest
import Components
import zuv.objects
import zuv.settings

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

    AnimatedListView {
        id: animatedList
        x: 220
        width: 100
        height: 200
        model: ListModel {
            id: animatedModel
            ListElement { name: "a" }
            ListElement { name: "b" }
        }
        delegate: Rectangle { width: 100; height: 20 }
    }

    ExtListView {
        id: extList
        x: 340
        width: 100
        height: 200
        model: 50
        delegate: Rectangle { width: 100; height: 40 }
    }

    // Dragged over extList, in the same coordinates.
    Rectangle { id: dragged; x: 340; y: 80; width: 100; height: 40 }

    ListView {
        id: topList
        x: 460
        width: 100
        height: 200
        model: 100
        header: MoveTopButton {}
        delegate: Rectangle { width: 100; height: 40 }
    }

    Item {
        id: slot
        x: 600
        y: 300
        width: 100
        height: 40

        DragDelegate {
            id: handle
            anchors.fill: parent
            globalRoot: lists
            target: card

            Rectangle { id: card; width: 100; height: 40 }
        }
    }

    DropArea { id: dropArea; x: 560; y: 360; width: 300; height: 200 }

    PageIndicator { id: pages; y: 600; count: 3; currentIndex: 1 }

    SignalSpy { id: drops; target: dropArea; signalName: "dropped" }
    SignalSpy { id: copySpy; target: copyAction; signalName: "triggered" }

    TestCase {
        name: "Lists"
        when: windowShown

        readonly property ZUVUserRecord shared: ZUVSettings.selectedUserShared
        property bool animations

        function init() {
            animations = shared.enableAnimations
        }

        function cleanup() {
            shared.enableAnimations = animations
            contextMenu.close()
            flickable.contentHeight = 1000
            flickable.contentY = 0
            extList.dragScrollConnectionTarget = null
            findChild(extList, "dragScrollTimer").interval = 250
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
            // Every entry is as wide as the widest, which shows in full.
            const longest = contextMenu.itemAt(1)
            verify(longest.implicitWidth > 120)
            compare(copy.width, longest.implicitWidth)
            compare(longest.width, longest.implicitWidth)
            compare(longest.contentItem.truncated, false)
            compare(copy.height, 42)
            compare(copy.background.color, style.backgroundNormalColor)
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

        function test_animatedListWithoutAnimations() {
            shared.enableAnimations = false
            animatedModel.insert(0, { name: "new" })
            animatedList.forceLayout()
            compare(animatedList.itemAtIndex(0).scale, 1)
            compare(animatedList.itemAtIndex(1).y, 20)
            animatedModel.remove(0)
            animatedList.forceLayout()
            compare(animatedList.itemAtIndex(0).y, 0)
            compare(animatedList.itemAtIndex(1).y, 20)
        }

        function test_animatedListGrowsRowsIn() {
            shared.enableAnimations = true
            animatedModel.insert(0, { name: "new" })
            animatedList.forceLayout()
            const added = animatedList.itemAtIndex(0)
            verify(added.scale < 1)
            tryCompare(added, "scale", 1)
            animatedModel.remove(0)
        }

        // The test drives the scrolling ticks itself.
        function test_dragScrollingNearTheEdges() {
            const timer = findChild(extList, "dragScrollTimer")
            compare(timer.interval, 250)
            timer.interval = 3600000
            extList.contentY = 800
            extList.dragScrollConnectionTarget = dragged
            dragged.y = 10
            verify(timer.running)
            for (let i = 0; i < 10 && !extList.atYBeginning; ++i) {
                timer.triggered()
                verify(extList.flicking)
                tryCompare(extList, "flicking", false)
            }
            verify(extList.atYBeginning)
            // Still held there: it keeps trying, but the top is the end.
            verify(timer.running)
            timer.triggered()
            compare(extList.flicking, false)

            dragged.y = 80
            verify(!timer.running)
            dragged.y = 170
            verify(timer.running)
            timer.triggered()
            verify(extList.flicking)
            tryVerify(() => extList.contentY > 0)
            extList.dragScrollConnectionTarget = null
            verify(!timer.running)
        }

        function test_dragDelegateLiftsAndPutsBack_data() {
            return [
                { tag: "back to its place", back: true },
                { tag: "left where dropped", back: false }
            ]
        }

        function test_dragDelegateLiftsAndPutsBack(data) {
            handle.getBackToOriginalPosition = data.back
            drops.clear()
            compare(handle.objectName, "dragDelegate")
            mousePress(handle, 10, 10)
            for (let step = 1; step <= 5; ++step)
                mouseMove(handle, 10, 10 + step * 20)
            compare(handle.dragActive, true)
            compare(card.Drag.active, true)
            compare(card.parent, lists)
            compare(handle.origPos, Qt.point(600, 300))
            verify(card.y > 320)
            mouseRelease(handle, 10, 110)
            compare(drops.count, 1)
            if (data.back)
                tryCompare(card, "parent", handle)
            compare(card.parent, handle)
            compare(Qt.point(card.x, card.y), Qt.point(0, 0))
        }

        function test_moveTopButtonShowsFarFromTheTop() {
            const strip = topList.headerItem
            compare(strip.visible, false)
            topList.contentY = topList.originY + 600
            compare(strip.show, true)
            tryCompare(strip, "height", 30)
            compare(strip.width, topList.width)
            topList.contentY = topList.originY + 400
            compare(strip.show, false)
            tryCompare(strip, "visible", false)

            topList.contentY = topList.originY + 600
            tryCompare(strip, "height", 30)
            mouseClick(strip)
            compare(topList.atYBeginning, true)
            compare(strip.show, false)
        }

        function test_pageIndicatorMarksTheCurrentPage() {
            const dots = () => Array.from(pages.contentItem.children).filter(child => child.radius === 3).map(dot => dot.width)
            tryVerify(() => JSON.stringify(dots()) === "[6,16,6]")
            pages.currentIndex = 2
            tryVerify(() => JSON.stringify(dots()) === "[6,6,16]")
        }
    }
}
