pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.contacts
import Components as Components

// A card of the user details: a header, one row per value (with the
// caller's row actions) and, when editable, an input that adds a value.
Components.GroupBox {
    id: card

    property var model: null
    property bool editable: false
    property string placeholder: ""
    // Extra rows above the model's, e.g. the extension.
    default property alias extraRows: extra.data
    // The type choices of a new value; none: the card's one type.
    property var types: []
    property string fieldType: ""
    // New values must be phone numbers.
    property bool phoneNumbers: false
    property Component rowActions: null

    readonly property int rowCount: (model?.count ?? 0) + extra.visibleChildren.length

    signal addRequested(string type, string value)
    signal removeRequested(ZUVField field)

    function __add() {
        if (!addButton.enabled)
            return
        addRequested(types.length > 0 ? types[typeDropdown.currentIndex] : fieldType, input.text)
        input.clear()
    }

    visible: rowCount > 0 || editable

    ColumnLayout {
        width: card.width
        spacing: 4

        ColumnLayout {
            id: extra
            Layout.fillWidth: true
        }

        Repeater {
            model: card.model

            RowLayout {
                id: valueRow

                required property ZUVField listItem

                Layout.fillWidth: true

                Components.SelectableTextLine {

                    color: CurrentStyle.object.label.textNormalColor
                    Layout.fillWidth: true
                    text: valueRow.listItem?.value ?? ""
                }

                Loader {
                    property ZUVField field: valueRow.listItem
                    visible: !card.editable
                    sourceComponent: card.rowActions
                }

                Components.ToolButton {

                    style: CurrentStyle.object.toolButton2
                    objectName: "removeField"
                    visible: card.editable
                    iconSource: ZUVUtility.getImage("delete.svg")
                    iconSize: 18
                    tip: qsTr("Remove")
                    onClicked: card.removeRequested(valueRow.listItem)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: card.editable

            Components.LineEdit {
                id: input
                objectName: "newValue"
                Layout.fillWidth: true
                placeholderText: card.placeholder
                onAccepted: card.__add()
            }

            Components.Dropdown {
                id: typeDropdown
                Layout.preferredWidth: 90
                visible: card.types.length > 0
                popupModel: card.types.map(type => ({ id: type, text: type }))
                displayText: card.types[currentIndex] ?? ""
                onClicked: (itemId, index) => currentIndex = index
            }

            Components.ToolButton {

                style: CurrentStyle.object.toolButton2
                id: addButton
                objectName: "addValue"
                enabled: input.text !== "" && (!card.phoneNumbers || ZUVUtility.isPhoneNumber(input.text))
                iconSource: ZUVUtility.getImage("add.svg")
                tip: qsTr("Add")
                onClicked: card.__add()
            }
        }
    }
}
