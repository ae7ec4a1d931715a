import QtQuick
import QtQuick.Layouts
import zuv.integrations
import zuv.settings

// The page of a helpdesk (SupportPal, Freshdesk, Zendesk): its credentials,
// the events and the devices. Save is open with every credential acceptable,
// or with all of them empty, which clears them; the new credentials are
// tested at once, without waiting for the answer.
IntegrationPage {
    id: helpdeskPage

    required property string sectionName
    // The "Domain" field: a host, perhaps with a port; why another text is
    // refused shows under it.
    readonly property var domainField: ({ key: "domain", label: qsTr("Domain"), placeholder: qsTr("Type domain"),
                                          check: text => ZUVIntegrations.helpdeskDomainProblem(text) })
    // SupportPal's and Freshdesk's; Zendesk asks for others. The validators
    // are the shell's.
    property var credentials: [
        domainField,
        { key: "token", label: qsTr("Token"), placeholder: qsTr("Type token"), password: true },
        { key: "countryCode", label: qsTr("Country code (ex. +46)"), placeholder: qsTr("Type country code"),
          maximumWidth: 200 }
    ]
    // The connector's name in the help texts.
    property string helpName: name
    readonly property var section: ZUVSettings.selectedUserShared[sectionName] ?? null

    canSave: section !== null && (fields.complete || fields.empty)
    onReload: {
        fields.load(section)
        columns.load(section)
    }
    onSaveClicked: {
        ZUVIntegrations.cleanCache(listRow)
        fields.write(section)
        ZUVIntegrations.probe(listRow)
        columns.write(section)
        close()
    }

    CredentialFields {
        id: fields
        Layout.fillWidth: true
        fields: helpdeskPage.credentials
    }

    TriggerColumns {
        id: columns
        Layout.fillWidth: true
        Layout.topMargin: 8
        connectorName: helpdeskPage.helpName
    }
}
