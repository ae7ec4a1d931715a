import QtQuick

OAuthIntegrationPage {
    objectName: "pipedriveIntegrationDetails"
    sectionName: "pipedriveIntegration"
    icon: "qrc:///ui/Images/PipedriveIcon.png"
    name: "Pipedrive"
}
