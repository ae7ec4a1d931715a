pragma ComponentBehavior: Bound

import QtQuick
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.routing
import Components as Components
import zuv.shell
import zuv.settings

// The account's call automations; a row opens it in the editor, the round
// button makes a new one.
Item {
    id: automationsList

    // The editor's manager (a case may hand in its own).
    property var manager: ZUVRouting.automationsManager
    readonly property ZUVList rows: ZUVSettings.selectedUserLocal.automations ?? null
    readonly property alias listView: listView
    readonly property alias addButton: addButton
    property int __rowToRemove: -1

    function __askRemove(row) {
        __rowToRemove = row
        Components.Shell.madeMessageBox()?.show(qsTr("Information"),
                                                qsTr("Are you sure you want to remove this entry?"),
                                                true, true, removeAnswer)
    }

    objectName: "automations"

    Connections {
        id: removeAnswer
        enabled: false
        ignoreUnknownSignals: true

        function onOkClicked() {
            automationsList.manager?.qmlRemoveAutomation(automationsList.__rowToRemove)
        }
    }

    Components.AnimatedListView {
        id: listView
        objectName: "automationsListView"
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: automationsList.rows
        // Room below the last row for the add button.
        bottomMargin: 56

        delegate: AutomationDelegate {
            required property int index

            width: listView.width
            onClicked: {
                // A stored automation opens for editing, so it can be removed there too.
                automationsList.manager?.qmlEditAutomation(index)
                ZUVShell.navigateTo("automationDetails", { edit: true })
            }
            onRemoveClicked: automationsList.__askRemove(index)
        }
    }

    Components.RoundButton {
        id: addButton
        objectName: "addButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 12
        size: 44
        iconSize: 24
        enabled: automationsList.manager !== null
        iconSource: ZUVUtility.getImage("add.svg")
        tip: qsTr("Create new automation")
        onClicked: {
            automationsList.manager.qmlCreateAutomation()
            ZUVShell.navigateTo("automationDetails", { edit: false })
        }
    }
}
