import QtQuick
import QtQuick.Layouts
import zuv.integrations
import Components as Components
import zuv.settings

// The page of a connector the platform runs (Lime, Dynamics 365): its
// credentials and the events, stored on the platform by Save. The page
// closes once the platform has them and says so when it refused them.
IntegrationPage {
    id: platformPage

    required property string sectionName
    required property var credentials
    // The connector whose saveRequest stores the section.
    required property ZUVPlatformConnector connector
    // The connector's name in the help text.
    property string helpName: name
    readonly property var section: ZUVSettings.selectedUserShared[sectionName] ?? null

    canSave: section !== null && fields.complete
    onReload: {
        fields.load(section)
        triggers.load(section)
    }
    onSaveClicked: {
        fields.write(section)
        triggers.write(section)
        saveListener.target = connector
        connector.saveRequest()
    }

    Connections {
        id: saveListener
        target: null
        ignoreUnknownSignals: true

        function onSaveFinished(success) {
            saveListener.target = null
            if (success)
                platformPage.close()
            else
                Components.Shell.madeMessageBox()?.show(qsTr("Error"), qsTr("An error occured"), true, false, null)
        }
    }

    CredentialFields {
        id: fields
        Layout.fillWidth: true
        fields: platformPage.credentials
    }

    TriggersColumn {
        id: triggers
        Layout.topMargin: 8
        connectorName: platformPage.helpName
    }
}
