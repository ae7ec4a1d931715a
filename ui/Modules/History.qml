import QtQuick
import QtQuick.Layouts
import Components as Components
import ModuleSpecificComponents.History as History
import "../Diagnostics.js" as Diagnostics
import zuv.shell

// The user's own calls and, on the second tab, the user's ended web chats.
// The application's sub-module name picks the tab, and the page shown names
// the sub-module in turn.
Components.Module {
    id: historyModule

    objectName: "history"
    title: qsTr("History")

    readonly property alias currentTab: tabs.currentIndex
    readonly property alias pageItem: pageLoader.item
    readonly property var __pages: [callHistoryPage, webchatHistoryPage]
    readonly property var __diagnostics: Diagnostics
    // Nothing loads before the tab is chosen, so no other page is begun first.
    property bool __tabChosen: false

    function __tabOf(submodule) {
        return submodule === "webchatHistory" ? 1 : 0
    }

    Component.onCompleted: {
        tabs.currentIndex = __tabOf(ZUVShell.currentSubmoduleObjectName)
        __tabChosen = true
    }

    // A navigation to the other tab while the module is open. The empty name
    // between two pages is no request for the first tab.
    Connections {
        target: ZUVShell
        function onCurrentSubmoduleObjectNameChanged() {
            const name = ZUVShell.currentSubmoduleObjectName
            if (name === "callHistory" || name === "webchatHistory")
                tabs.currentIndex = historyModule.__tabOf(name)
        }
    }

    Component { id: callHistoryPage; History.CallHistoryList {} }
    Component { id: webchatHistoryPage; History.WebchatHistoryList {} }

    content: ColumnLayout {
        anchors.fill: parent
        spacing: 4

        Components.TabBar {
            id: tabs
            objectName: "historyTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 42

            Components.TabButton {
                objectName: "callsTab"
                text: qsTr("CALLS")
                onClicked: historyModule.__diagnostics.sendDiagnosticsText("callHistory_callsTab")
            }

            Components.TabButton {
                objectName: "livechatTab"
                text: qsTr("LIVECHAT")
                onClicked: historyModule.__diagnostics.sendDiagnosticsText("callHistory_chatsTab")
            }
        }

        Loader {
            id: pageLoader
            objectName: "historyPage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: historyModule.__tabChosen ? historyModule.__pages[tabs.currentIndex] : null

            onItemChanged: ZUVShell.currentSubmoduleObjectName = item ? item.objectName : ""
        }
    }
}
