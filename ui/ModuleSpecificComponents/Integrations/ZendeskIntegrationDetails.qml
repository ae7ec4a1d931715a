import QtQuick

HelpdeskIntegrationPage {
    objectName: "zendeskIntegrationDetails"
    sectionName: "zendeskIntegration"
    icon: "qrc:///ui/Images/ZendeskIcon.png"
    name: "Zendesk"
    credentials: [
        { key: "email", label: qsTr("Email"), placeholder: qsTr("Type email"), validator: emailValidator },
        { key: "domain", label: qsTr("Domain"), placeholder: qsTr("Type domain"), validator: domainValidator },
        { key: "token", label: qsTr("Token"), placeholder: qsTr("Type token"), password: true }
    ]
}
