import QtQuick

HelpdeskIntegrationPage {
    objectName: "supportpalIntegrationDetails"
    sectionName: "supportpalIntegration"
    icon: "qrc:///ui/Images/SupportpalIcon.png"
    name: "Supportpal"
}
