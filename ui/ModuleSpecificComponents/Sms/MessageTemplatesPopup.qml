pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import Components as Components
import zuv.messaging

// The user's message templates: a list to pick one from for editing or
// removal, and an editor for a new or a chosen template. A template made
// here goes on to the SMS editor.
Components.Popup {
    id: templatesPopup

    // The templates manager (a case may hand in its own).
    property var manager: ZUVMessaging.messageTemplatesManager
    // The template being edited; empty when none is.
    property string editingTemplateId: ""
    property bool createNew: false
    readonly property bool editorState: editingTemplateId !== "" || createNew
    // What the content shows: follows editorState once the old content faded out.
    property bool __editorShown: false
    // The template a confirmed removal takes out.
    property string __removingId: ""
    readonly property alias templateList: templateList
    readonly property alias nameField: nameField
    readonly property alias messageField: messageField
    readonly property alias saveButton: saveButton
    readonly property int __editorHeight: 300

    signal templateSelected(string templateId, string text)

    function edit(template) {
        nameField.text = template.name
        messageField.text = template.text
        editingTemplateId = template.id
        messageField.forceActiveFocus()
    }

    function startNew() {
        nameField.text = ""
        messageField.text = ""
        createNew = true
        nameField.forceActiveFocus()
    }

    function save() {
        if (!saveButton.enabled)
            return
        if (editingTemplateId !== "")
            manager.update(editingTemplateId, nameField.text, messageField.text, "sms")
        else
            manager.create(nameField.text, messageField.text, "sms")
        backToList()
    }

    function backToList() {
        editingTemplateId = ""
        createNew = false
    }

    function __showChosenContent() {
        __editorShown = editorState
    }

    function __askRemove(templateId) {
        __removingId = templateId
        Components.Shell.madeMessageBox()?.show(qsTr("Information"), qsTr("Are you sure you want to remove this template?"),
                                                true, true, removeAnswer)
    }

    objectName: "messageTemplatesPopup"
    title: qsTr("Templates")

    onAboutToShow: {
        backToList()
        nameField.text = ""
        messageField.text = ""
    }

    onEditorStateChanged: {
        if (animationsEnabled)
            switchAnimation.restart()
        else
            __showChosenContent()
    }

    Connections {
        target: templatesPopup.manager
        ignoreUnknownSignals: true

        function onCreateFinished(templateId, text) {
            templatesPopup.templateSelected(templateId, text)
            templatesPopup.close()
        }
    }

    Connections {
        id: removeAnswer
        target: null
        enabled: false

        function onOkClicked() {
            templatesPopup.manager?.remove(templatesPopup.__removingId)
        }
    }

    SequentialAnimation {
        id: switchAnimation
        NumberAnimation { target: body; property: "opacity"; to: 0; duration: 120 }
        ScriptAction { script: templatesPopup.__showChosenContent() }
        PauseAnimation { duration: 200 }
        NumberAnimation { target: body; property: "opacity"; to: 1; duration: 120 }
    }

    Item {
        id: body
        width: 400
        height: templatesPopup.__editorShown ? templatesPopup.__editorHeight : 400

        Behavior on height {
            enabled: templatesPopup.animationsEnabled
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }

        ColumnLayout {
            anchors.fill: parent
            visible: !templatesPopup.__editorShown
            spacing: 12

            ListView {
                id: templateList
                objectName: "templateList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 6
                boundsBehavior: Flickable.StopAtBounds
                model: ZUVMessaging.messageTemplates

                delegate: MessageTemplateDelegate {
                    id: templateRow
                    width: ListView.view.width
                    onClicked: templatesPopup.edit(templateRow.listItem)
                    onRemoveClicked: templatesPopup.__askRemove(templateRow.listItem.id)
                }
            }

            Components.RectButton {
                objectName: "createNewButton"
                Layout.alignment: Qt.AlignRight
                visible: !templatesPopup.createNew
                enabled: templatesPopup.manager !== null
                text: qsTr("Create new")
                onClicked: templatesPopup.startNew()
            }
        }

        ColumnLayout {
            anchors.fill: parent
            visible: templatesPopup.__editorShown
            spacing: 12

            Components.LineEdit {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                placeholderText: qsTr("Template name")
                // KeyNavigation never sees the field's Tab: the step is taken here.
                Keys.onTabPressed: messageField.forceActiveFocus()
                Keys.onBacktabPressed: messageField.forceActiveFocus()
            }

            Components.TextArea {
                id: messageField
                objectName: "templateMessageField"
                Layout.fillWidth: true
                Layout.fillHeight: true
                textFormat: TextEdit.PlainText
                triggerAcceptedOnEnter: false
                frameVisible: true
                multilinePlaceholder: qsTr("Message")
                // A tab steps to the name instead of going into the text.
                Keys.onTabPressed: nameField.forceActiveFocus()
                Keys.onBacktabPressed: nameField.forceActiveFocus()
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8

                Components.RectButton {
                    objectName: "cancelButton"
                    text: qsTr("Cancel")
                    onClicked: templatesPopup.backToList()
                }

                Components.RectButton {
                    id: saveButton
                    objectName: "saveButton"
                    enabled: nameField.text !== "" && messageField.text !== "" && templatesPopup.manager !== null
                    text: qsTr("Save")
                    onClicked: templatesPopup.save()
                }
            }
        }
    }
}
