import QtQuick

OAuthIntegrationPage {
    objectName: "hubspotIntegrationDetails"
    sectionName: "hubspotIntegration"
    icon: "qrc:///ui/Images/HubspotIcon.png"
    name: "Hubspot"
}
