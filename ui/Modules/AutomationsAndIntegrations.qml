import QtQuick
import QtQuick.Layouts
import Components as Components
import zuv.shell

// The CRM integrations and the user's call automations, one tab each. The
// application's sub-module name picks the tab, and the page shown names the
// sub-module in turn, so closing an editor comes back to the same tab.
Components.Module {
    id: automationsAndIntegrations

    readonly property alias currentTab: tabs.currentIndex
    readonly property alias pageItem: pageLoader.item
    readonly property var __pages: [
        { source: "qrc:///ui/ModuleSpecificComponents/Integrations/IntegrationsList.qml", properties: {} },
        { source: "qrc:///ui/ModuleSpecificComponents/Automations/AutomationsList.qml", properties: {} }
    ]
    // Nothing loads before the tab is chosen, so no other page is begun first.
    property bool __tabChosen: false

    function __tabOf(submodule) {
        return submodule === "automations" ? 1 : 0
    }

    objectName: "automationsAndIntegrations"
    title: qsTr("Automations and integrations")

    Component.onCompleted: {
        tabs.currentIndex = __tabOf(ZUVShell.currentSubmoduleObjectName)
        __tabChosen = true
    }

    onCurrentTabChanged: __load()
    on__TabChosenChanged: __load()

    function __load() {
        if (!__tabChosen)
            return
        const page = __pages[tabs.currentIndex]
        pageLoader.setSource(page.source, page.properties)
    }

    // A navigation to the other tab while the module is open. The empty name
    // between two pages is no request for the first tab.
    Connections {
        target: ZUVShell
        function onCurrentSubmoduleObjectNameChanged() {
            const name = ZUVShell.currentSubmoduleObjectName
            if (name === "integrations" || name === "automations")
                tabs.currentIndex = automationsAndIntegrations.__tabOf(name)
        }
    }

    content: ColumnLayout {
        anchors.fill: parent
        spacing: 4

        Components.TabBar {
            id: tabs
            objectName: "automationsAndIntegrationsTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 42

            Components.TabButton {
                objectName: "integrationsTab"
                text: qsTr("INTEGRATIONS")
            }

            Components.TabButton {
                objectName: "automationsTab"
                text: qsTr("AUTOMATIONS")
            }
        }

        Loader {
            id: pageLoader
            objectName: "automationsAndIntegrationsPage"
            Layout.fillWidth: true
            Layout.fillHeight: true

            onItemChanged: ZUVShell.currentSubmoduleObjectName = item ? item.objectName : ""
        }
    }
}
