pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import zuv.integrations
import Components as Components
import zuv.shell

// The CRM and helpdesk connectors, one row each, in the registry's row
// order; a row opens its connector's page. The rows wait for the records the
// platform keeps for the account. A waiting Salesforce sign-in shows its
// code above them.
Item {
    id: integrationsList

    readonly property alias listView: listView
    readonly property var __rows: [
        { icon: "qrc:///ui/Images/ZendeskIcon.png", name: "Zendesk", section: "zendeskIntegration",
          diagnostics: "integrations_zendeskToggle" },
        { icon: "qrc:///ui/Images/SalesforceIcon.png", name: "Salesforce", section: "salesforceIntegration",
          diagnostics: "integrations_salesforceToggle" },
        { icon: "qrc:///ui/Images/SupportpalIcon.png", name: "Supportpal", section: "supportpalIntegration",
          diagnostics: "integrations_supportpalToggle" },
        { icon: "qrc:///ui/Images/FreshdeskIcon.png", name: "Freshdesk", section: "freshdeskIntegration",
          diagnostics: "integrations_freshdeskToggle" },
        { icon: "qrc:///ui/Images/HubspotIcon.png", name: "Hubspot", section: "hubspotIntegration",
          diagnostics: "integrations_hubspotToggle" },
        { icon: "qrc:///ui/Images/PipedriveIcon.png", name: "Pipedrive", section: "pipedriveIntegration",
          diagnostics: "integrations_pipedriveToggle" },
        { icon: "qrc:///ui/Images/Dynamics365Icon.svg", name: "Dynamics 365", section: "dynamics365Integration",
          diagnostics: "integrations_dynamics365Toggle", platformKept: true },
        { icon: "qrc:///ui/Images/LimeIcon.png", name: "Lime", section: "limeIntegration",
          diagnostics: "integrations_limeToggle", platformKept: true }
    ]

    objectName: "integrations"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        Components.Label {
            objectName: "loadFailedText"
            Layout.fillWidth: true
            visible: ZUVIntegrations.loadFailed
            error: true
            wrapMode: Text.Wrap
            text: qsTr("The company's CRM settings could not be loaded. Dynamics 365 and Lime show only what was set here.")
        }

        DeviceSignInPanel {
            Layout.fillWidth: true
            userCode: ZUVIntegrations.salesforceIntegration.userCode
            page: String(ZUVIntegrations.salesforceIntegration.verificationPage)
        }

        Components.AnimatedListView {
            id: listView
            objectName: "integrationsListView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 6
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: integrationsList.__rows

            delegate: IntegrationDelegate {
                required property int index
                required property var modelData

                width: ListView.view.width
                listRow: index
                icon: modelData.icon
                name: modelData.name
                sectionName: modelData.section
                diagnosticsText: modelData.diagnostics
                platformKept: modelData.platformKept ?? false
                enabled: !ZUVIntegrations.blocked
                onClicked: {
                    listView.currentIndex = index
                    ZUVShell.navigateTo("integrationDetails", { selectedIntegrationIndex: index })
                }
            }
        }
    }
}
