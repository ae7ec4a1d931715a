import QtQuick
import QtQuick.Layouts
import Styles
import Components as Components
import ModuleSpecificComponents.AppWindow as AppWindow
import ModuleSpecificComponents.Calls as CallViews
import ModuleSpecificComponents.Dashboard as Dashboard
import ModuleSpecificComponents.Webchat as WebchatViews
import zuv.messaging
import zuv.shell
import zuv.settings

// The normal dashboard: the list column beside one module area. It turns
// navigation requests and side-menu choices into the module it loads.
Item {
    id: dashboard

    objectName: "dashboard"

    readonly property alias currentModuleName: moduleLoader.currentModuleName
    readonly property alias previousModuleName: moduleLoader.previousModuleName
    readonly property alias moduleItem: moduleLoader.item
    readonly property alias listSwitcher: listSwitcher
    readonly property string moduleTitle: moduleLoader.status === Loader.Ready ? ((moduleLoader.item as Components.Module)?.title ?? "") : ""
    // The window's side menu.
    property AppWindow.SideMenu sideMenu: Components.Shell.sideMenu as AppWindow.SideMenu
    // Module views that are not side-menu entries.
    readonly property var __modulesOutsideMenu: ["queueDetails", "callDetails", "chatDetails", "userDetails", "allCallers"]

    function navigate(name, initData) {
        if (name === moduleLoader.currentModuleName)
            return
        // The panel is shown over the module; the bookkeeping stays, so the
        // same request can show it again.
        if (name === "assistant") {
            Components.Shell.assistantPanel?.show()
            return
        }
        moduleLoader.previousModuleName = moduleLoader.currentModuleName
        moduleLoader.currentModuleName = name
        const target = moduleTable.target(name, initData ?? {})
        if (!target)
            return
        if (target.subPage !== "")
            ZUVShell.currentSubmoduleObjectName = target.subPage
        moduleLoader.load(target.source, target.properties)
    }

    // A tab chosen by hand opens its module; tabs moved by a navigation do not.
    function __navigateFromTab(index) {
        if (listSwitcher.autoSelecting)
            return
        if (ZUVSettings.selectedUserShared.allCallersAsDefaultView ?? false)
            ZUVShell.navigateTo("allCallers")
        else if (index > 0)
            ZUVShell.navigateTo(["", "chatDetails", "queueDetails", "callDetails"][index])
    }

    function __navigateFromMenu(buttonId) {
        const name = moduleTable.menuModule(buttonId)
        if (name === "scheduler")
            ZUVShell.navigateTo(name, { initCurrent: true })
        else if (name !== "")
            ZUVShell.navigateTo(name)
    }

    function __closeModule(closing, previous, initData) {
        // The list in front stays: after a save it shows the stored contact
        // selected, rather than the queues tab of the home view.
        if (closing === "contactCreator")
            listSwitcher.holdAutoNavigation = true
        const next = moduleTable.afterClose(closing, previous, initData, moduleLoader.previousModuleName)
        if (next.module !== "")
            ZUVShell.navigateTo(next.module, next.startData)
    }

    onModuleTitleChanged: Components.Shell.currentModuleTitle = moduleTitle

    // A list of the tab stack, made the first time its tab is chosen and then
    // kept, so that its scroll position and open rows survive a tab change.
    component LaterList: Loader {
        id: laterList
        active: false
        Binding {
            target: laterList
            property: "active"
            value: true
            when: laterList.StackLayout.isCurrentItem
            restoreMode: Binding.RestoreNone
        }
    }

    Dashboard.ModuleTable {
        id: moduleTable
    }

    Dashboard.MicrophoneProblem {}

    Connections {
        target: ZUVShell
        function onModuleNavigationRequested(moduleObjectName, initData) {
            dashboard.navigate(moduleObjectName, initData)
        }
    }

    Connections {
        target: dashboard.sideMenu

        function onItemClicked(buttonId) {
            dashboard.__navigateFromMenu(buttonId)
        }
    }

    Connections {
        target: moduleLoader.item
        ignoreUnknownSignals: true

        function onClose(previousModuleName, initData) {
            dashboard.__closeModule(moduleLoader.item.objectName, previousModuleName, initData ?? {})
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 5

        AppWindow.ConnectionLostIndicator {
            Layout.fillWidth: true
            Layout.preferredHeight: height
        }

        CallViews.MovableCalls {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
        }

        CallViews.CallEndNotice {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
        }

        // Drawn above the rest: its details panel covers most of the window.
        WebchatViews.Webchats {
            Layout.fillWidth: true
            Layout.preferredHeight: height
            z: 1
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 5

            ColumnLayout {
                id: leftColumn
                Layout.preferredWidth: 360
                Layout.maximumWidth: 360
                Layout.fillHeight: true
                spacing: 5

                AppWindow.SearchBar {
                    Layout.fillWidth: true
                    Layout.preferredHeight: height
                }

                Rectangle {
                    id: listPanel
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    radius: CurrentStyle.object.module.radius
                    border.color: CurrentStyle.object.module.borderColor
                    color: CurrentStyle.object.module.backgroundColor1

                    AppWindow.ListSwitcher {
                        id: listSwitcher
                        anchors {
                            top: parent.top
                            left: parent.left
                            right: parent.right
                            margins: 5
                        }
                        onCurrentIndexChanged: dashboard.__navigateFromTab(currentIndex)
                    }

                    // The four lists in tab order; each view fills its place when it lands.
                    // The contacts show first; the others are made when their tab first shows.
                    StackLayout {
                        id: listStack
                        anchors {
                            top: listSwitcher.bottom
                            left: parent.left
                            right: parent.right
                            bottom: parent.bottom
                            margins: 5
                        }
                        currentIndex: listSwitcher.currentIndex

                        onCurrentIndexChanged: ZUVShell.currentMainSwitcherTab = children[currentIndex]?.objectName ?? ""
                        Component.onCompleted: ZUVShell.currentMainSwitcherTab = children[currentIndex]?.objectName ?? ""

                        Contacts {}
                        LaterList {
                            objectName: "chats"
                            sourceComponent: Chats {}
                        }
                        LaterList {
                            objectName: "queues"
                            sourceComponent: Queues {
                                onShowAllCallersClicked: ZUVShell.navigateTo("allCallers")
                            }
                        }
                        LaterList {
                            objectName: "calls"
                            sourceComponent: Calls {}
                        }
                    }
                }
            }

            Item {
                id: moduleArea
                Layout.fillWidth: true
                Layout.fillHeight: true

                // Hidden here rather than on the area, which the row would then give no width.
                Components.AnimatedLoader {
                    id: moduleLoader

                    property string currentModuleName
                    property string previousModuleName

                    anchors.fill: parent
                    visible: moduleArea.width > 0

                    onItemChanged: ZUVShell.currentModuleObjectName = item ? item.objectName : ""
                    onCurrentModuleNameChanged: {
                        if (dashboard.__modulesOutsideMenu.includes(currentModuleName) && dashboard.sideMenu)
                            dashboard.sideMenu.uncheck()
                    }

                    // The queue home view opens while the contacts tab stays selected.
                    Component.onCompleted: {
                        listSwitcher.holdAutoNavigation = true
                        ZUVShell.navigateTo("queueDetails")
                        if (dashboard.sideMenu)
                            dashboard.__navigateFromMenu(dashboard.sideMenu.currentButtonId)
                    }
                }

                // Reaches over the dashboard's 5 px right margin to the window's edge.
                Dashboard.Mask {
                    width: moduleArea.width + 5
                    height: moduleArea.height
                    appWindow: dashboard.Window.window
                }
            }
        }
    }

    // The chats manager's visibility flag follows the loaded module.
    Binding {
        target: ZUVMessaging.chatsManager
        property: "isModuleVisible"
        value: (moduleLoader.item?.objectName ?? "") === "chatDetails"
    }
    // A click on a call window and the end of a transfer in the call strip show the calls tab.

    Connections {
        target: Components.Shell.globalSignals

        function onSwitchToContactsList() {
            listSwitcher.currentIndex = 0
        }
    }

    // The queues list's request for all callers, the contacts list's drop rule
    // and the chat shortcut on the selected contact come with the lists, chats
    // and calls.
}
