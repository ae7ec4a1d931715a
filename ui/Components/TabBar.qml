import QtQuick
import Styles
import zuv.settings

// The tabs are the children after the first one, which holds the highlight:
// tab i is child i + 1.
Row {
    id: tabBar

    property int currentIndex: 0
    property real selectedLineOpacity: 1

    readonly property bool __animated: ZUVSettings.selectedUserShared.enableAnimations ?? false
    readonly property Item __currentTab: currentIndex >= 0 && currentIndex + 1 < children.length
                                         ? children[currentIndex + 1] : null
    // Reads every tab's visibility, so a tab shown or hidden resizes the others.
    readonly property int __visibleTabCount: {
        let count = 0
        for (let i = 1; i < children.length; ++i)
            count += children[i].visible ? 1 : 0
        return count
    }
    readonly property Item __lastVisibleTab: {
        for (let i = children.length - 1; i > 0; --i) {
            if (children[i].visible)
                return children[i]
        }
        return null
    }
    readonly property real __tabWidth: (width - (__visibleTabCount - 1) * spacing) / Math.max(1, __visibleTabCount)

    spacing: 0

    onChildrenChanged: __layoutTabs()
    onCurrentIndexChanged: __markCurrentTab()

    function __markCurrentTab() {
        for (let i = 1; i < children.length; ++i)
            children[i].checked = i === currentIndex + 1
    }

    function __layoutTabs() {
        __markCurrentTab()
        for (let i = 1; i < children.length; ++i) {
            const tab = children[i]
            // The last tab takes what the others leave, so rounding never
            // leaves a gap at the right edge.
            tab.width = Qt.binding(() => tab === tabBar.__lastVisibleTab ? tabBar.width - tab.x : tabBar.__tabWidth)
        }
    }

    // Called by a tab when it is clicked.
    function __selectTab(tab) {
        for (let i = 1; i < children.length; ++i) {
            if (children[i] === tab)
                currentIndex = i - 1
        }
        __markCurrentTab()
    }

    // Above the tabs, and of no size so that the row gives it no room.
    Item {
        z: 1
        width: 0
        height: 0

        Rectangle {
            y: tabBar.height - height
            x: tabBar.__currentTab?.x ?? 0
            width: tabBar.__currentTab?.width ?? 0
            height: 3
            radius: 1.5
            visible: tabBar.__currentTab !== null
            color: CurrentStyle.object.tabBar.highlightColor
            opacity: tabBar.selectedLineOpacity

            Behavior on x {
                enabled: tabBar.__animated
                NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
            }
            Behavior on width {
                enabled: tabBar.__animated
                NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
            }
        }
    }
}
