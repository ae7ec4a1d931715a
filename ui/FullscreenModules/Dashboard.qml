import QtQuick
import QtQuick.Controls as Controls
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

// The operator layout: contacts, calls, queues and callers stay on screen;
// the chosen module opens in a panel under the contacts.
Rectangle {
    id: dashboard

    objectName: "fullscreenDashboard"

    readonly property alias moduleItem: moduleLoader.item
    readonly property bool moduleReady: moduleLoader.status === Loader.Ready
    readonly property string moduleTitle: moduleReady ? ((moduleLoader.item as Components.Module)?.title ?? "") : ""
    readonly property alias contactsExpanded: contactsPlace.expanded
    // The window's side menu.
    property AppWindow.SideMenu sideMenu: Components.Shell.sideMenu as AppWindow.SideMenu
    readonly property int __collapsedContactsHeight: 260
    readonly property bool __animationsOn: ZUVSettings.selectedUserShared.enableAnimations ?? false

    // Loads the module each time, also when it is already open.
    function navigate(name, initData) {
        if (name === "assistant") {
            Components.Shell.assistantPanel?.show()
            return
        }
        const target = moduleTable.target(name, initData ?? {})
        if (!target)
            return
        if (target.subPage !== "")
            ZUVShell.currentSubmoduleObjectName = target.subPage
        moduleLoader.load(target.source, target.properties)
    }

    function closeModule() {
        moduleLoader.setSource("")
        if (sideMenu)
            sideMenu.uncheck()
        contactsPlace.resize(true)
    }

    function __navigateFromMenu(buttonId) {
        const name = moduleTable.menuModule(buttonId)
        if (name !== "")
            ZUVShell.navigateTo(name)
    }

    // The operator layout keeps no module shown before.
    function __closeModule(closing, previous, initData) {
        const next = moduleTable.afterClose(closing, previous, initData, "")
        if (next.unload)
            closeModule()
        else if (next.module !== "")
            ZUVShell.navigateTo(next.module, next.startData)
    }

    color: CurrentStyle.object.app.canvasBackgroundColor

    // The contacts list is always on screen; no module is open yet, whatever
    // the dashboard this one replaces had open.
    Component.onCompleted: {
        ZUVShell.currentMainSwitcherTab = "contacts"
        ZUVShell.currentModuleObjectName = ""
        if (sideMenu)
            __navigateFromMenu(sideMenu.currentButtonId)
    }

    Dashboard.ModuleTable {
        id: moduleTable
        fullscreen: true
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
        spacing: 0

        AppWindow.ConnectionLostIndicator {
            Layout.fillWidth: true
            Layout.preferredHeight: height
        }

        Calls {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            Layout.topMargin: 4
        }

        CallViews.CallEndNotice {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            Layout.topMargin: 4
        }

        // Drawn above the rest: its details panel covers most of the window.
        WebchatViews.Webchats {
            Layout.fillWidth: true
            Layout.preferredHeight: height
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            Layout.topMargin: height > 0 ? 4 : 0
            z: 1
        }

        // Two columns: the left one half the row, the right one the rest.
        Item {
            id: row
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 4

            ColumnLayout {
                width: row.width / 2
                height: row.height
                spacing: 5

                AppWindow.SearchBar {
                    Layout.fillWidth: true
                    Layout.preferredHeight: height
                }

                Components.Splitter {
                    id: leftSplitter
                    Layout.fillWidth: true
                    Layout.fillHeight: true

                    // Expanded, the contacts take the whole height; collapsed, 260.
                    // A dragged handle keeps what the user chose.
                    onHeightChanged: {
                        if (contactsPlace.expanded && !heightAnimation.running)
                            contactsPlace.Controls.SplitView.preferredHeight = height - handleWidth
                    }

                    Item {
                        id: contactsPlace

                        property bool expanded: true

                        function resize(expand) {
                            expanded = expand
                            heightAnimation.to = expand ? leftSplitter.height - leftSplitter.handleWidth
                                                        : dashboard.__collapsedContactsHeight
                            heightAnimation.restart()
                        }

                        objectName: "contactsPlace"
                        Controls.SplitView.fillWidth: true

                        NumberAnimation {
                            id: heightAnimation
                            target: contactsPlace
                            property: "Controls.SplitView.preferredHeight"
                            duration: dashboard.__animationsOn ? 100 : 0
                        }

                        Contacts {
                            anchors.fill: parent
                        }
                    }

                    ColumnLayout {
                        id: modulePanel
                        Controls.SplitView.fillHeight: true
                        spacing: 0

                        Components.ModuleHeader {
                            Layout.fillWidth: true
                            text: dashboard.moduleReady ? dashboard.moduleTitle : qsTr("No module selected")
                            closeButtonVisible: dashboard.moduleReady
                            onCloseClicked: dashboard.closeModule()
                        }

                        Components.AnimatedLoader {
                            id: moduleLoader
                            Layout.fillWidth: true
                            Layout.fillHeight: true

                            onItemChanged: ZUVShell.currentModuleObjectName = item ? item.objectName : ""
                            onLoaded: {
                                if (contactsPlace.expanded)
                                    contactsPlace.resize(false)
                            }
                        }
                    }
                }
            }

            Components.Splitter {
                id: rightSplitter
                x: row.width / 2 + 4
                width: row.width - x
                height: row.height

                // Queues and members.
                QueuesAndMembers {
                    Controls.SplitView.preferredHeight: Math.max(1, rightSplitter.height / 2)
                }

                // Callers and history.
                CallersAndHistory {
                    Controls.SplitView.fillHeight: true
                }
            }
        }
    }

    // The chats manager's visibility flag follows the loaded module.
    Binding {
        target: ZUVMessaging.chatsManager
        property: "isModuleVisible"
        value: (moduleLoader.item?.objectName ?? "") === "chats"
    }
}
