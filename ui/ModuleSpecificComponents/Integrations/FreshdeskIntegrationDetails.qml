import QtQuick

HelpdeskIntegrationPage {
    objectName: "freshdeskIntegrationDetails"
    sectionName: "freshdeskIntegration"
    icon: "qrc:///ui/Images/FreshdeskIcon.png"
    name: "Freshdesk"
    helpName: "freshdesk"
}
