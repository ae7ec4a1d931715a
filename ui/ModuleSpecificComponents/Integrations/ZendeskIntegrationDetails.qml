import QtQuick
import Components as Components

HelpdeskIntegrationPage {
    id: zendeskPage

    objectName: "zendeskIntegrationDetails"
    sectionName: "zendeskIntegration"
    icon: "qrc:///ui/Images/ZendeskIcon.png"
    name: "Zendesk"
    credentials: [
        { key: "email", label: qsTr("Email"), placeholder: qsTr("Type email"), validator: Components.Shell.emailValidator },
        zendeskPage.domainField,
        { key: "token", label: qsTr("Token"), placeholder: qsTr("Type token"), password: true }
    ]
}
