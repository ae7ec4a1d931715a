import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Contacts as Contacts
import zuv.objects
import zuv.settings
import zuv.backend
import zuv.objects 1.0
import zuv.contacts

// The contact form over the contact editor: a new contact, or the selected
// one after the editor loaded it (edit). The form keeps what was typed
// until the platform took the save; a refused save shows why and keeps it.
Components.Module {
    id: contactCreator

    property bool edit: false
    property string initNumber: ""
    property bool avatarSlotVisible: true

    readonly property ZUVContactCreator editor: ZUVDirectory.contactCreatorManager
    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property var __departments: __shared?.sortedAndFilteredDepartments ?? null
    readonly property bool kindChoosable: ZUVPermissions.canCreate(ZUVPermissions.commonContactsPermission)
    readonly property var __kinds: [{ id: "common", text: qsTr("Common") }, { id: "department", text: qsTr("Department") },
                                    { id: "private", text: qsTr("Private") }]
    readonly property string kind: kindChoosable ? __kinds[kindChoice.currentIndex].id : "private"
    readonly property bool saving: editor?.busy ?? false
    readonly property alias nameText: nameLine.text

    // After save and cancel: the dashboards go on to the module shown before.
    signal close(string previousModuleName, var initData)

    function save() {
        if (editor === null || nameLine.text === "" || saving)
            return
        // A value typed but not added is saved too; one that cannot be added
        // stops the save rather than being dropped unseen.
        for (const card of [numbersCard, emailsCard, customCard, tagsCard]) {
            if (!card.takePending()) {
                errorText.text = qsTr("\"%1\" cannot be added to %2: correct it or clear it, then save.")
                                 .arg(card.pendingText()).arg(card.title)
                return
            }
        }
        editor.contactName = nameLine.text
        editor.commonContact = kind !== "private"
        editor.departmentContact = kind === "department"
        editor.departmentId = __departments?.qmlGetIdByIndex(departmentChoice.currentIndex) ?? ""
        errorText.text = ""
        if (edit)
            editor.update()
        else
            editor.send()
    }

    function cancel() {
        __clear()
        close("", {})
    }

    function __clear() {
        nameLine.text = ""
        for (const card of [numbersCard, emailsCard, customCard, tagsCard])
            card.clear()
        kindChoice.currentIndex = 0
        departmentChoice.currentIndex = 0
        errorText.text = ""
        edit = false
        editor?.reset()
    }

    function __preselect() {
        if (editor === null)
            return
        nameLine.text = editor.contactName
        kindChoice.currentIndex = editor.departmentContact ? 1 : editor.commonContact ? 0 : 2
        departmentChoice.currentIndex = Math.max(0, __departments?.findIndex(editor.departmentId) ?? 0)
    }

    title: qsTr("Contact creator")
    objectName: "contactCreator"

    Component.onCompleted: {
        __preselect()
        if (initNumber !== "")
            editor?.qmlCreateField("number", initNumber)
        nameLine.forceActiveFocus()
    }

    Connections {
        target: contactCreator.editor
        ignoreUnknownSignals: true
        function onContactNameChanged() { nameLine.text = contactCreator.editor.contactName }
        function onSaved() {
            contactCreator.__clear()
            contactCreator.close("", {})
        }
        function onSaveFailed(error) { errorText.text = error }
    }

    header: Components.ModuleHeaderBar {
        backButtonVisible: false
        title: contactCreator.title

        Components.ToolButton {
            objectName: "saveButton"
            style: CurrentStyle.object.module.headerButtonStyle
            width: 34
            height: 34
            enabled: contactCreator.editor !== null && nameLine.text !== "" && !contactCreator.saving
            iconSource: ZUVUtility.getImage("done.svg")
            tip: qsTr("Save")
            onClicked: contactCreator.save()
        }

        Components.ToolButton {
            objectName: "cancelButton"
            style: CurrentStyle.object.module.headerButtonStyle
            width: 34
            height: 34
            iconSource: ZUVUtility.getImage("close.svg")
            tip: qsTr("Cancel")
            onClicked: contactCreator.cancel()
        }
    }

    content: Flickable {
        width: parent.width
        height: parent.height
        contentHeight: cards.height + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: cards
            x: 14
            width: parent.width - 2 * x
            spacing: 14

            Components.Label {
                id: errorText
                objectName: "saveError"
                width: parent.width
                visible: text !== ""
                error: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }

            RowLayout {
                width: parent.width
                spacing: 14

                Image {
                    visible: contactCreator.avatarSlotVisible
                    Layout.preferredWidth: 156
                    Layout.preferredHeight: 156
                    source: "qrc:///ui/Images/NoAvatar.svg"
                    sourceSize.width: 156
                    sourceSize.height: 156
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Components.Label {
                        text: qsTr("Name")
                        font.pixelSize: 12
                    }

                    Components.LineEdit {
                        id: nameLine
                        objectName: "nameLine"
                        Layout.fillWidth: true
                        onAccepted: {
                            if (contactCreator.editor)
                                contactCreator.editor.contactName = text
                        }
                    }

                    RowLayout {
                        visible: contactCreator.kindChoosable
                        spacing: 8

                        Components.Dropdown {
                            id: kindChoice
                            objectName: "kindChoice"
                            Layout.preferredWidth: 120
                            popupModel: contactCreator.__kinds
                        }

                        Components.Dropdown {
                            id: departmentChoice
                            objectName: "departmentChoice"
                            Layout.preferredWidth: 180
                            visible: contactCreator.kind === "department"
                            popupModel: contactCreator.__departments
                        }
                    }
                }
            }

            Contacts.ContactFieldsCard {
                id: numbersCard
                objectName: "numbersCard"
                width: parent.width
                title: qsTr("Numbers")
                fields: contactCreator.editor?.numbers ?? null
                placeholderText: qsTr("New number")
                types: ["home", "mobile", "number", "work"]
                phoneNumbers: true
                onAddRequested: (type, value) => contactCreator.editor.qmlCreateField(type, value)
                onRemoveRequested: field => contactCreator.editor.qmlRemoveField(field)
            }

            Contacts.ContactFieldsCard {
                id: emailsCard
                objectName: "emailsCard"
                width: parent.width
                title: qsTr("Emails")
                fields: contactCreator.editor?.emails ?? null
                placeholderText: qsTr("New email")
                inputMethodHints: Qt.ImhEmailCharactersOnly
                validator: RegularExpressionValidator { regularExpression: /[^\s@]+@[^\s@]+/ }
                onAddRequested: (type, value) => contactCreator.editor.qmlCreateField("email", value)
                onRemoveRequested: field => contactCreator.editor.qmlRemoveField(field)
            }

            Contacts.ContactFieldsCard {
                id: customCard
                objectName: "customCard"
                width: parent.width
                title: qsTr("Custom")
                fields: contactCreator.editor?.customFields ?? null
                placeholderText: qsTr("New Custom Field")
                onAddRequested: (type, value) => contactCreator.editor.qmlCreateField("custom", value)
                onRemoveRequested: field => contactCreator.editor.qmlRemoveField(field)
            }

            Contacts.ContactFieldsCard {
                id: tagsCard
                objectName: "tagsCard"
                width: parent.width
                title: qsTr("Tags")
                fields: contactCreator.editor?.tags ?? null
                placeholderText: qsTr("New tag")
                onAddRequested: (type, value) => contactCreator.editor.qmlCreateField("tag", value)
                onRemoveRequested: field => contactCreator.editor.qmlRemoveField(field)
            }
        }
    }
}
