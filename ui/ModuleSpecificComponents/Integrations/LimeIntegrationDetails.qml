import QtQuick
import zuv.integrations

PlatformIntegrationPage {
    objectName: "limeIntegrationDetails"
    sectionName: "limeIntegration"
    connector: ZUVIntegrations.limeIntegration
    icon: "qrc:///ui/Images/LimeIcon.png"
    name: "Lime"
    credentials: [
        { key: "token", label: qsTr("Token"), placeholder: qsTr("Type token"), password: true },
        { key: "domain", label: qsTr("Domain"), placeholder: qsTr("Type domain") }
    ]
}
