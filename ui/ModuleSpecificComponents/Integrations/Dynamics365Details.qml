import QtQuick
import zuv.integrations

PlatformIntegrationPage {
    objectName: "dynamics365Details"
    sectionName: "dynamics365Integration"
    connector: ZUVIntegrations.dynamics365Integration
    icon: "qrc:///ui/Images/Dynamics365Icon.svg"
    name: "Dynamics 365"
    helpName: "Dynamics365"
    credentials: [
        { key: "clientId", label: qsTr("App id"), placeholder: qsTr("Type app id") },
        { key: "tenantId", label: qsTr("Tenant id"), placeholder: qsTr("Type tenant id") },
        { key: "clientSecret", label: qsTr("Client secret"), placeholder: qsTr("Type clinet secret"), password: true },
        { key: "url", label: qsTr("Dynamics 365 domain"), placeholder: qsTr("Type domain") },
        { key: "api", label: qsTr("Dynamics 365 api"), placeholder: qsTr("Type api") }
    ]
}
