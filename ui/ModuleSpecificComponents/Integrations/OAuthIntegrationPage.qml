import QtQuick
import QtQuick.Layouts
import com.integrations 1.0

// The page of a connector that signs in through the browser (HubSpot,
// Pipedrive, Salesforce): Save forgets the looked-up records, signs in
// again and stores the events and devices.
IntegrationPage {
    id: oauthPage

    required property string sectionName
    // The registry (a case may hand in its own).
    property ZUVIntegrations registry: ZUVApplication.integrations
    readonly property var section: ZUVApplication.settings.selectedUserShared?.[sectionName] ?? null

    canSave: section !== null
    onReload: columns.load(section)
    onSaveClicked: {
        registry.cleanCache(listRow)
        registry.probe(listRow)
        columns.write(section)
        close()
    }

    TriggerColumns {
        id: columns
        Layout.fillWidth: true
        connectorName: oauthPage.name
    }
}
