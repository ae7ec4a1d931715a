import QtQuick
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import zuv.integrations
import Components as Components
import zuv.shell

// The page of the connector chosen in the list. The header bar leaves and
// saves through the page. A new sign-in signs the browser-based connectors
// in again.
Components.Module {
    id: integrationDetails

    property int selectedIntegrationIndex: 0
    readonly property var page: pageLoader.item
    readonly property var __pages: ["ZendeskIntegrationDetails", "SalesforceIntegrationDetails",
                                    "SupportpalIntegrationDetails", "FreshdeskIntegrationDetails",
                                    "HubspotIntegrationDetails", "PipedriveIntegrationDetails",
                                    "Dynamics365Details", "LimeIntegrationDetails"]

    property bool __completed: false

    signal close(string previousModuleName, var initData)

    objectName: "integrationDetails"
    title: qsTr("Integration details")

    Connections {
        target: ZUVShell.auth

        function onStatusChanged() {
            if (ZUVShell.auth.status === AuthStatus.Success)
                ZUVIntegrations.renewSignIns()
        }
    }

    Connections {
        target: integrationDetails.page
        ignoreUnknownSignals: true

        function onClose() {
            integrationDetails.close("", {})
        }
    }

    Shortcut {
        sequence: ZUVKeys.save
        enabled: integrationDetails.page?.canSave ?? false
        onActivated: integrationDetails.page.save()
    }

    header: Components.ModuleHeaderBar {
        title: integrationDetails.title
        onBackClicked: {
            if (integrationDetails.page)
                integrationDetails.page.back()
            else
                integrationDetails.close("", {})
        }

        Components.ToolButton {
            objectName: "saveButton"
            width: 50
            height: 50
            style: CurrentStyle.object.module.headerButtonStyle
            enabled: integrationDetails.page?.canSave ?? false
            iconSource: ZUVUtility.getImage("save.svg")
            iconSize: 18
            tip: qsTr("Save")
            onClicked: integrationDetails.page.save()
        }
    }

    // The list's row of a connector is its registry row, which its page works with.
    function __load() {
        if (!__completed)
            return
        const index = selectedIntegrationIndex
        if (index < 0 || index >= __pages.length) {
            pageLoader.source = ""
            return
        }
        pageLoader.setSource("qrc:///ui/ModuleSpecificComponents/Integrations/" + __pages[index] + ".qml",
                             { listRow: index })
    }

    Component.onCompleted: {
        __completed = true
        __load()
    }
    onSelectedIntegrationIndexChanged: __load()

    content: Loader {
        id: pageLoader
        objectName: "integrationPageLoader"
        anchors.fill: parent
        asynchronous: true
    }
}
