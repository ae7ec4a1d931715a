import QtQuick
import QtQuick.Layouts
import zuv.integrations
import zuv.settings

// The page of a connector that signs in through the browser (HubSpot,
// Pipedrive, Salesforce): Save forgets the looked-up records, signs in
// again and stores the events and devices.
IntegrationPage {
    id: oauthPage

    required property string sectionName
    readonly property var section: ZUVSettings.selectedUserShared[sectionName] ?? null

    canSave: section !== null
    onReload: columns.load(section)
    onSaveClicked: {
        ZUVIntegrations.cleanCache(listRow)
        ZUVIntegrations.probe(listRow)
        columns.write(section)
        close()
    }

    TriggerColumns {
        id: columns
        Layout.fillWidth: true
        connectorName: oauthPage.name
    }
}
