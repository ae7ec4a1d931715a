pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components

// A card of the contact form: the editor's fields of one kind, each with a
// remove button, and a line with an add button for a new one. Numbers also
// show and choose their type.
Components.GroupBox {
    id: fieldsCard

    // The editor's view of the fields of this card.
    required property var fields
    property alias placeholderText: newValue.placeholderText
    property alias validator: newValue.validator
    property alias inputMethodHints: newValue.inputMethodHints
    // Number types the add line offers; empty: the card has one type.
    property var types: []
    // The line takes phone numbers only.
    property bool phoneNumbers: false
    readonly property bool addEnabled: newValue.text !== "" && newValue.acceptableInput
                                       && (!phoneNumbers || ZUVUtility.isPhoneNumber(newValue.text))
    readonly property var __icons: ({ number: "call.svg", work: "business.svg", mobile: "mobile.svg", home: "home.svg" })

    // The line's text is to be added with the type (the chosen one, or empty).
    signal addRequested(string type, string value)
    signal removeRequested(var field)

    function add() {
        if (!addEnabled)
            return
        addRequested(types.length > 0 ? types[typeChoice.currentIndex] : "", newValue.text)
        newValue.text = ""
    }

    // Save takes what the add line still holds: true when it was added or
    // the line is empty, false when it is no valid value (the line keeps it).
    function takePending() {
        if (newValue.text === "")
            return true
        if (!addEnabled)
            return false
        add()
        return true
    }

    // What the add line holds.
    function pendingText() {
        return newValue.text
    }

    function clear() {
        newValue.text = ""
        typeChoice.currentIndex = 0
    }

    implicitHeight: topPadding + fieldsColumn.childrenRect.height + bottomPadding

    Column {
        id: fieldsColumn
        width: fieldsCard.availableWidth
        spacing: 4

        Repeater {
            model: fieldsCard.fields

            RowLayout {
                id: fieldRow

                required property var listItem

                width: parent.width
                spacing: 8

                Components.SvgIcon {
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 18
                    visible: fieldsCard.types.length > 0
                    iconSize: 18
                    source: ZUVUtility.getImage(fieldsCard.__icons[fieldRow.listItem.type] ?? "call.svg")
                    color: CurrentStyle.object.defaultToolButton.iconNormalColor
                }

                Components.SelectableTextLine {
                    objectName: "fieldValue"
                    Layout.fillWidth: true
                    text: fieldRow.listItem.value
                    color: CurrentStyle.object.module.headerTextColor
                }

                Components.Label {
                    visible: fieldsCard.types.length > 0
                    text: fieldRow.listItem.type
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    opacity: 0.7
                }

                Components.ToolButton {
                    objectName: "removeFieldButton"
                    Layout.preferredWidth: 30
                    Layout.preferredHeight: 30
                    iconSource: ZUVUtility.getImage("close.svg")
                    iconSize: 16
                    tip: qsTr("Remove")
                    onClicked: fieldsCard.removeRequested(fieldRow.listItem)
                }
            }
        }

        RowLayout {
            width: parent.width
            spacing: 8

            Components.LineEdit {
                id: newValue
                objectName: "newFieldValue"
                Layout.fillWidth: true
                onAccepted: fieldsCard.add()
            }

            Components.Dropdown {
                id: typeChoice
                objectName: "newFieldType"
                Layout.preferredWidth: 90
                visible: fieldsCard.types.length > 0
                popupModel: fieldsCard.types.map(type => ({ id: type, text: type }))
            }

            Components.ToolButton {
                objectName: "addFieldButton"
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                enabled: fieldsCard.addEnabled
                iconSource: ZUVUtility.getImage("add.svg")
                iconSize: 18
                tip: qsTr("Add")
                onClicked: fieldsCard.add()
            }
        }
    }
}
