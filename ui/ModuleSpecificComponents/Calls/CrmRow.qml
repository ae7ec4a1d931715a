import QtQuick
import QtQuick.Layouts
import zuv.objects 1.0
import zuv.integrations
import zuv.calls
import Components as Components

// What the CRM and helpdesk services found about the call's party: one
// button per service, shown once that service found the party's record.
// The row stays hidden until the first one.
RowLayout {
    id: crmRow

    required property ZUVCall call
    // The services' labels, in the order their buttons stand.
    required property var connectors

    objectName: "crmRow"
    visible: false
    spacing: 8
    clip: true

    Repeater {
        id: buttons

        model: crmRow.connectors

        delegate: Components.IntegrationButton {
            id: crmButton

            required property string modelData

            objectName: "crmButton" + crmButton.modelData
            Layout.fillWidth: true
            Layout.minimumWidth: crmButton.labelWidth
            Layout.maximumWidth: crmButton.implicitWidth
            visible: false
            text: crmButton.modelData
        }
    }

    Item { Layout.fillWidth: true }

    Connections {
        target: ZUVIntegrations

        function onRecordFound(connector, key, name, url) {
            if (!ZUVIntegrations.isRecordOf(connector, key, crmRow.call))
                return
            const button = buttons.itemAt(crmRow.connectors.indexOf(connector))
            if (!button)
                return
            button.name = name
            button.url = url
            button.visible = true
            crmRow.visible = true
        }
    }
}
