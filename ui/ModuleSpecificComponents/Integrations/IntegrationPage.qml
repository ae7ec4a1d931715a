import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Styles
import Components as Components

// The frame of a connector's page: its icon and name over the page's own
// fields. The details module's header bar saves and leaves through it. A
// page shows the settings anew each time it is shown and writes nothing
// before Save.
Flickable {
    id: integrationPage

    // The connector's row in the list and the registry.
    required property int listRow
    required property string icon
    required property string name
    // Whether Save may act now.
    property bool canSave: true
    default property alias fields: body.data

    signal close()
    // Show the section's values again.
    signal reload()
    signal saveClicked()

    function save() {
        if (canSave)
            saveClicked()
    }

    // Leaves without saving: what was typed is dropped.
    function back() {
        reload()
        close()
    }

    objectName: "integrationPage"
    contentHeight: body.height + body.y + 20
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Controls.ScrollIndicator.vertical: Components.ScrollIndicator {}

    Component.onCompleted: reload()
    onVisibleChanged: {
        if (visible)
            reload()
    }

    ColumnLayout {
        id: body
        x: 20
        width: integrationPage.width - 40
        spacing: 12

        Item { Layout.preferredHeight: 4 }

        RowLayout {
            spacing: 12

            Image {
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                sourceSize.width: 36
                sourceSize.height: 36
                fillMode: Image.PreserveAspectFit
                source: integrationPage.icon
            }

            Text {
                objectName: "pageTitle"
                textFormat: Text.PlainText
                font.family: Fonts.bold
                font.pixelSize: 18
                color: CurrentStyle.object.module.defaultTextColor
                text: integrationPage.name
            }
        }
    }
}
