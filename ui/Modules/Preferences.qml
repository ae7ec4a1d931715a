import QtQuick
import zuv.utility 1.0
import Components as Components
import zuv.shell
import zuv.settings

// The account's preferences: one tab per page, and only the current tab's
// page loaded. The dashboard names the tab to open through the application's
// sub-module name before it loads the module.
Components.Module {
    id: preferences

    title: qsTr("Preferences")
    readonly property alias currentTab: tabBar.currentIndex
    readonly property alias pageItem: pageLoader.item
    // Tab order; a name that is none of these opens the first tab.
    readonly property var __submoduleNames: ["generalPreferences", "notificationsPreferences", "audioPreferences",
                                            "keyboardPreferences", "systemPreferences", "aiPreferences"]
    readonly property var __pageDocuments: ["General.qml", "Notifications.qml", "Audio.qml", "Keyboard.qml", "System.qml", "Ai.qml"]
    readonly property bool __fullscreen: ZUVSettings.selectedUserShared.fullscreenMode ?? false
    // Nothing loads before the tab is chosen, so no other page is begun first.
    property bool __tabChosen: false

    objectName: "preferences"

    Component.onCompleted: {
        tabBar.currentIndex = Math.max(0, __submoduleNames.indexOf(ZUVShell.currentSubmoduleObjectName))
        __tabChosen = true
    }

    content: Column {
        id: pageColumn
        x: 14
        y: preferences.__fullscreen ? 0 : -14
        width: parent.width - 2 * x
        height: parent.height - y
        spacing: 10

        Components.TabBar {
            id: tabBar
            objectName: "preferencesTabs"
            width: pageColumn.width
            height: 52

            Components.TabToolButton {
                objectName: "generalTab"
                iconSource: ZUVUtility.getImage("settings.svg")
                tip: qsTr("General")
            }
            Components.TabToolButton {
                objectName: "notificationsTab"
                iconSource: ZUVUtility.getImage("notifications.svg")
                tip: qsTr("Notifications")
            }
            Components.TabToolButton {
                objectName: "audioTab"
                iconSource: ZUVUtility.getImage("volume_up.svg")
                tip: qsTr("Audio")
            }
            Components.TabToolButton {
                objectName: "keyboardTab"
                iconSource: ZUVUtility.getImage("keyboard.svg")
                tip: qsTr("Keyboard Shortcuts")
            }
            Components.TabToolButton {
                objectName: "systemTab"
                iconSource: ZUVUtility.getImage("cached.svg")
                tip: qsTr("System / Updates")
            }
            Components.TabToolButton {
                objectName: "aiTab"
                iconSource: ZUVUtility.getImage("sparkle.svg")
                tip: qsTr("AI")
            }
        }

        Loader {
            id: pageLoader
            objectName: "pageLoader"
            width: pageColumn.width
            height: pageColumn.height - tabBar.height - pageColumn.spacing
            asynchronous: true
            source: preferences.__tabChosen ? Qt.resolvedUrl("../ModuleSpecificComponents/Preferences/"
                                                             + preferences.__pageDocuments[tabBar.currentIndex])
                                            : ""

            // The pages name no sub-module: once one is shown the name is spent.
            onItemChanged: ZUVShell.currentSubmoduleObjectName = item ? item.objectName : ""
        }
    }
}
