pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import Components as Components
import zuv.contacts

// The tags of the entry the user-information page shows, to add and
// remove. They change only on a selected entry: the own user's page (no
// selection) can only look.
Components.Popup {
    id: tagEditor

    readonly property ZUVContact shown: ZUVDirectory.schedulerManager.selectedContact
    readonly property ZUVContact target: ZUVDirectory.selectedContact as ZUVContact
    readonly property bool canEdit: !!target

    function __add() {
        if (!canEdit || tagInput.text === "")
            return
        ZUVDirectory.userDetailsManager.qmlCreateField(target, "tag", tagInput.text)
        tagInput.clear()
    }

    title: qsTr("Edit Tags")

    onOpened: {
        tagInput.clear()
        tagInput.forceActiveFocus()
    }

    ColumnLayout {
        width: 320
        spacing: 8

        Repeater {
            model: tagEditor.shown?.searchTags ?? null

            RowLayout {
                required property ZUVField listItem

                Layout.fillWidth: true

                Components.Label {
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: parent.listItem?.value ?? ""
                }

                Components.RectButton {
                    objectName: "removeTag"
                    Layout.preferredHeight: 28
                    enabled: tagEditor.canEdit
                    text: qsTr("Remove")
                    onClicked: ZUVDirectory.userDetailsManager.qmlRemoveField(tagEditor.target, parent.listItem)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Components.LineEdit {
                id: tagInput

                objectName: "tagInput"
                Layout.fillWidth: true
                enabled: tagEditor.canEdit
                placeholderText: qsTr("New tag")
                onAccepted: tagEditor.__add()
            }

            Components.ToolButton {

                style: CurrentStyle.object.toolButton2
                objectName: "addTag"
                enabled: tagEditor.canEdit && tagInput.text !== ""
                iconSource: ZUVUtility.getImage("add.svg")
                tip: qsTr("Add tag")
                onClicked: tagEditor.__add()
            }
        }
    }
}
