import QtQuick

OAuthIntegrationPage {
    objectName: "salesforceIntegrationDetails"
    sectionName: "salesforceIntegration"
    icon: "qrc:///ui/Images/SalesforceIcon.png"
    name: "Salesforce"
}
