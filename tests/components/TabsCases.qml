import QtQuick
import QtTest
import Components
import zuv.settings

Item {
    id: cases

    TabBar {
        id: tabBar
        x: 10
        y: 10
        width: 301
        height: 42

        TabButton { id: chatsTab; text: "Chats"; tip: "Your chats" }
        TabButton { id: callsTab; text: "Calls" }
        TabButton { id: queuesTab; text: "Queues" }
    }

    TabBar {
        id: toolBar
        x: 10
        y: 70
        width: 104
        height: 52

        TabToolButton { id: firstToolTab }
        TabToolButton { id: secondToolTab; tip: "Contacts" }
    }

    SignalSpy { id: spy }

    TestCase {
        name: "Tabs"
        when: windowShown

        property bool __animations: false

        function initTestCase() {
            __animations = ZUVSettings.selectedUserShared.enableAnimations
            ZUVSettings.selectedUserShared.enableAnimations = false
        }

        function cleanupTestCase() {
            ZUVSettings.selectedUserShared.enableAnimations = __animations
        }

        function cleanup() {
            for (const tab of [chatsTab, callsTab, queuesTab])
                tab.visible = true
            tabBar.width = 301
            tabBar.currentIndex = 0
            toolBar.currentIndex = 0
            chatsTab.unreadDot.count = 0
        }

        function highlightOf(bar) {
            return bar.children[0].children[0]
        }

        function tipOf(item) {
            for (let i = 0; i < item.data.length; ++i) {
                const object = item.data[i]
                if (object.delay !== undefined && object.timeout !== undefined)
                    return object
            }
            return null
        }

        function test_widthsShareTheBar_data() {
            return [
                { tag: "all shown", hidden: null, widths: [100.33, 100.33, 100.33] },
                { tag: "middle hidden", hidden: callsTab, widths: [150.5, 0, 150.5] },
                { tag: "last hidden", hidden: queuesTab, widths: [150.5, 150.5, 0] }
            ]
        }

        function test_widthsShareTheBar(data) {
            if (data.hidden)
                data.hidden.visible = false
            // The row places its children when it is next polished.
            tryVerify(() => !isPolishScheduled(tabBar))
            const tabs = [chatsTab, callsTab, queuesTab]
            let lastRight = 0
            for (let i = 0; i < tabs.length; ++i) {
                if (!tabs[i].visible)
                    continue
                fuzzyCompare(tabs[i].width, data.widths[i], 0.01)
                lastRight = tabs[i].x + tabs[i].width
            }
            compare(lastRight, tabBar.width)
            // A later resize still ends at the right edge.
            tabBar.width = 250
            tryVerify(() => !isPolishScheduled(tabBar))
            lastRight = 0
            for (const tab of tabs) {
                if (tab.visible)
                    lastRight = tab.x + tab.width
            }
            compare(lastRight, 250)
        }

        function test_clickSelects() {
            mouseClick(queuesTab)
            compare(tabBar.currentIndex, 2)
            compare([chatsTab.checked, callsTab.checked, queuesTab.checked], [false, false, true])
            const highlight = highlightOf(tabBar)
            compare(highlight.x, queuesTab.x)
            compare(highlight.width, queuesTab.width)
            compare(highlight.y + highlight.height, tabBar.height)

            mouseClick(secondToolTab)
            compare(toolBar.currentIndex, 1)
            compare([firstToolTab.checked, secondToolTab.checked], [false, true])
        }

        // A view that sets the index directly gets the same marks as a click.
        function test_currentIndexMarksTab() {
            tabBar.currentIndex = 1
            compare([chatsTab.checked, callsTab.checked, queuesTab.checked], [false, true, false])
            compare(highlightOf(tabBar).x, callsTab.x)
        }

        function test_checkedTabColour() {
            const style = chatsTab.style.buttonStyle
            const label = chatsTab.children[0]
            compare(label.color, style.textCheckedColor)
            compare(callsTab.children[0].color, style.textNormalColor)
            callsTab.enabled = false
            callsTab.checked = true
            compare(callsTab.children[0].color, style.textDisabledColor)
            callsTab.enabled = true
            callsTab.checked = false
        }

        function test_unreadDot_data() {
            return [
                { tag: "short title", text: "Chats", barWidth: 301 },
                { tag: "title wider than its tab", text: "VOICEMAIL AND RECORDINGS", barWidth: 240 }
            ]
        }

        // The badge stands beside the title, clear of its last letter and
        // inside the tab.
        function test_unreadDot(data) {
            const title = chatsTab.text
            chatsTab.text = data.text
            tabBar.width = data.barWidth
            tryVerify(() => !isPolishScheduled(tabBar))
            const dot = chatsTab.unreadDot
            const label = chatsTab.children[0]
            compare(dot.visible, false)
            compare(dot.animateInterval, 19000)
            dot.count = 3
            compare(dot.visible, true)
            const dotBox = dot.mapToItem(chatsTab, 0, 0, dot.width, dot.height)
            const textRight = label.x + label.width - label.rightPadding
            verify(dotBox.x >= textRight, `badge at ${dotBox.x}, text ends at ${textRight}`)
            verify(dotBox.x + dotBox.width <= chatsTab.width, `badge ends at ${dotBox.x + dotBox.width}`)
            verify(label.x >= 0)
            chatsTab.text = title
        }

        function test_tipWhileHovered_data() {
            return [
                { tag: "TabButton", item: chatsTab },
                { tag: "TabToolButton", item: secondToolTab }
            ]
        }

        function test_tipWhileHovered(data) {
            const tip = tipOf(data.item)
            tip.delay = 0
            mouseMove(data.item)
            tryCompare(tip, "visible", true)
            compare(tip.text, data.item.tip)
            mouseMove(cases, cases.width - 1, cases.height - 1)
            tryCompare(tip, "visible", false)
        }
    }
}
