pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Contacts as Contacts
import ModuleSpecificComponents.Dashboard as Dashboard
import zuv.backend
import zuv.contacts

// The user-information page of the full-screen window: the shown entry (the
// selected one, else the own user) on the left with presence, operator note
// and values; its planned presence, or the contact editor, on the right.
Components.Module {
    id: userInformation

    readonly property ZUVContact selected: ZUVDirectory.selectedContact as ZUVContact
    readonly property ZUVContact ownUser: ZUVDirectory.ownUser as ZUVContact
    readonly property ZUVContact shown: ZUVDirectory.schedulerManager.selectedContact
    readonly property bool editable: !!shown && shown === ownUser
    property bool edit: false
    readonly property bool createdByOwnUser: !!shown && !!ownUser && shown.creatorId !== ""
                                              && shown.creatorId === ownUser.baseId
    readonly property bool isExchange: (shown?.origin ?? "") === "exchange"
    readonly property int __commonRights: ZUVPermissions.commonContactsPermission
    readonly property bool canEdit: !!shown && !isExchange
        && ((shown.isCommon && ZUVPermissions.canUpdate(__commonRights)) || editable || createdByOwnUser)
    // Only what the editor removes is offered: the own user's own contacts.
    readonly property bool canRemove: !!shown && shown === selected && !isExchange
        && ZUVDirectory.contactCreatorManager.canRemoveSelectedContact

    signal close()

    function __show() {
        const entry = selected ?? ownUser
        ZUVDirectory.schedulerManager.selectedContact = entry
        entry?.requestOperatorNote()
    }

    function __search(text) {
        const current = ZUVDirectory.searchText
        ZUVDirectory.searchText = current === "" ? text : current + " " + text
    }

    objectName: "userDetails"
    title: qsTr("User information")

    Component.onCompleted: __show()
    onSelectedChanged: __show()

    // The editor closes after its save or cancel; the saved contact is the
    // selected one by then.
    Connections {
        target: rightPane.item
        ignoreUnknownSignals: true

        function onClose() {
            userInformation.edit = false
        }
    }

    Dashboard.ModuleTable {
        id: moduleTable
        fullscreen: true
    }

    Contacts.TagEditor {
        id: tagEditor
        objectName: "tagEditor"
    }

    Connections {
        id: removeAnswer

        target: null
        enabled: false

        function onOkClicked() {
            ZUVDirectory.userDetailsManager.qmlRemoveContact(userInformation.selected)
        }
    }

    // The page closes only once the platform removed the contact.
    Connections {
        target: ZUVDirectory.userDetailsManager

        function onContactRemoved(contactId) {
            if (contactId === (userInformation.selected?.id ?? ""))
                userInformation.close()
        }
        function onContactRemovalFailed(contactId) {
            if (contactId === (userInformation.selected?.id ?? ""))
                Components.Shell.madeMessageBox()?.show(qsTr("Warning"), qsTr("The contact could not be removed."),
                                                        true, false, null)
        }
    }

    Connections {
        id: noteAnswer

        target: Components.Shell.textEditor
        enabled: false

        function onOkClicked(text) {
            userInformation.shown?.requestOperatorNoteUpdate(text)
        }
    }

    content: RowLayout {
        anchors.fill: parent
        spacing: 16

        Controls.ScrollView {
            Layout.preferredWidth: 320
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                width: parent.width
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    Contacts.Avatar {
                        objectName: "pageAvatar"
                        Layout.preferredWidth: 76
                        Layout.preferredHeight: 76
                        initials: userInformation.shown
                                  ? ZUVAvatarTone.initials(userInformation.shown.name + " " + userInformation.shown.surname)
                                  : "?"
                        source: userInformation.shown?.selectedAvatar?.cacheUrl ?? ""

                        Contacts.AvatarBadges {
                            anchors.fill: parent
                            iconSize: 16
                            entry: userInformation.shown
                        }
                    }

                    Components.Label {
                        objectName: "pageName"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        font.pixelSize: 16
                        text: userInformation.shown ? (userInformation.shown.name + " " + userInformation.shown.surname).trim() : ""
                    }

                    Components.ToolButton {

                        style: CurrentStyle.object.toolButton2
                        objectName: "pageMenuButton"
                        visible: !!userInformation.shown && (userInformation.shown.isCommon
                                 || userInformation.createdByOwnUser || userInformation.shown.isContact)
                        iconSource: ZUVUtility.getImage("more_vert.svg")
                        onClicked: pageMenu.open()

                        Controls.Menu {
                            id: pageMenu

                            Controls.MenuItem {
                                objectName: "menuPriority"
                                text: userInformation.shown?.containsProfileException ? qsTr("Remove as Priority")
                                                                                      : qsTr("Add as Priority")
                                enabled: userInformation.editable || (userInformation.shown?.isContact ?? false)
                                onTriggered: userInformation.shown.toggleProfileException()
                            }

                            Controls.MenuItem {
                                objectName: "menuEdit"
                                text: qsTr("Edit")
                                enabled: userInformation.canEdit
                                onTriggered: {
                                    ZUVDirectory.contactCreatorManager.qmlEditSelectedContact()
                                    userInformation.edit = true
                                }
                            }

                            Controls.MenuItem {
                                objectName: "menuRemove"
                                text: qsTr("Remove")
                                enabled: userInformation.canRemove
                                onTriggered: Components.Shell.madeMessageBox()?.show(
                                                 qsTr("Information"),
                                                 qsTr("Are you sure you want to remove this Contact?"),
                                                 true, true, removeAnswer)
                            }
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    visible: userInformation.shown?.isUser ?? false

                    Contacts.ActiveEvent {
                        Layout.fillWidth: true
                        entry: userInformation.shown
                    }

                    Components.ToolButton {

                        style: CurrentStyle.object.toolButton2
                        id: profileDrop

                        objectName: "pageProfileButton"
                        iconSource: ZUVUtility.getImage("arrow_drop_down.svg")
                        enabled: userInformation.editable || ZUVPermissions.changingUsersProfilePermitted
                        onClicked: pageProfiles.visible ? pageProfiles.close() : pageProfiles.open()

                        Contacts.ProfilesPopup {
                            id: pageProfiles
                            y: profileDrop.height
                            model: userInformation.shown?.profiles ?? null
                        }
                    }
                }

                Components.Label {
                    objectName: "pageDepartment"
                    visible: (userInformation.shown?.isUser ?? false) && text !== ""
                    textFormat: Text.PlainText
                    text: userInformation.shown?.department ?? ""

                    TapHandler {
                        onTapped: userInformation.__search(userInformation.shown.department)
                    }
                }

                Components.Label {
                    objectName: "operatorNote"
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: (userInformation.shown?.operatorNote ?? "") !== "" ? userInformation.shown.operatorNote
                                                                             : qsTr("Empty note")
                    color: (userInformation.shown?.operatorNote ?? "") !== ""
                           ? CurrentStyle.object.label.textNormalColor
                           : CurrentStyle.object.listDelegate.placeholderTextNormalColor

                    TapHandler {
                        onTapped: Components.Shell.madeTextEditor()?.show(qsTr("OPERATOR NOTE EDITOR"),
                                                                    userInformation.shown?.operatorNote ?? "",
                                                                    noteAnswer)
                    }
                }

                UserInformationList {
                    Layout.fillWidth: true
                    title: qsTr("Numbers")
                    model: userInformation.shown?.allNumbers ?? null
                    firstValue: (userInformation.shown?.isUser ?? false) ? userInformation.shown.extension : ""
                }

                UserInformationList {
                    Layout.fillWidth: true
                    title: qsTr("Email")
                    model: userInformation.shown?.emails ?? null
                }

                UserInformationList {
                    Layout.fillWidth: true
                    title: qsTr("Custom")
                    model: userInformation.shown?.customFields ?? null
                }

                RowLayout {
                    Layout.fillWidth: true

                    Components.Label {
                        Layout.fillWidth: true
                        text: qsTr("Tags")
                        font.pixelSize: 13
                    }

                    Components.ToolButton {

                        style: CurrentStyle.object.toolButton2
                        objectName: "editTags"
                        iconSource: ZUVUtility.getImage("edit.svg")
                        iconSize: 18
                        tip: qsTr("Edit tags")
                        onClicked: tagEditor.open()
                    }
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 6

                    Repeater {
                        model: userInformation.shown?.searchTags ?? null

                        UserInformationTag {
                            required property ZUVField listItem
                            objectName: "pageTag"
                            text: listItem?.value ?? ""
                            onClicked: userInformation.__search(listItem.value)
                        }
                    }
                }
            }
        }

        Loader {
            id: rightPane
            objectName: "rightPane"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property var route: userInformation.edit ? moduleTable.target("contactCreator", { "edit": true })
                                       : (userInformation.shown?.isUser ?? false) ? moduleTable.target("scheduler", {})
                                       : null
            active: !!route
            source: route?.source ?? ""
        }
    }
}
