import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.calls
import Components as Components
import ModuleSpecificComponents.Contacts as Contacts
import zuv.shell
import zuv.backend
import zuv.contacts

// One directory entry in full: picture, presence, quick actions and its
// numbers, e-mails, custom fields and tags. The own user edits their own
// entry here; buttons follow the user's rights.
Components.Module {
    id: userDetails

    readonly property ZUVContact entry: ZUVDirectory.selectedContact as ZUVContact
    readonly property ZUVContact ownUser: ZUVDirectory.ownUser as ZUVContact
    readonly property bool editable: !!entry && entry === ownUser
    readonly property bool createdByOwnUser: !!entry && !!ownUser && entry.creatorId !== ""
                                              && entry.creatorId === ownUser.baseId
    readonly property bool isExchange: (entry?.origin ?? "") === "exchange"
    readonly property int __commonRights: ZUVPermissions.commonContactsPermission
    // Only what the editor removes is offered: the own user's own contacts.
    readonly property bool canRemove: !!entry && !isExchange
        && ZUVDirectory.contactCreatorManager.canRemoveSelectedContact
    readonly property bool canEdit: !!entry && !isExchange
        && ((entry.isCommon && ZUVPermissions.canUpdate(__commonRights)) || createdByOwnUser)
    readonly property string __number: !entry ? "" : entry.isUser ? entry.extension : entry.firstNumber()

    signal close()

    function __confirm(text, connection) {
        Components.Shell.madeMessageBox()?.show(qsTr("Information"), text, true, true, connection)
    }

    objectName: "userDetails"
    title: editable ? qsTr("User editor") : qsTr("User details")

    Connections {
        id: removeContactAnswer

        target: null
        enabled: false

        function onOkClicked() {
            ZUVDirectory.userDetailsManager.qmlRemoveContact(userDetails.entry)
        }
    }

    // The view closes only once the platform removed the contact.
    Connections {
        target: ZUVDirectory.userDetailsManager

        function onContactRemoved(contactId) {
            if (contactId === (userDetails.entry?.id ?? ""))
                userDetails.close()
        }
        function onContactRemovalFailed(contactId) {
            if (contactId === (userDetails.entry?.id ?? ""))
                Components.Shell.madeMessageBox()?.show(qsTr("Warning"), qsTr("The contact could not be removed."),
                                                        true, false, null)
        }
    }

    Connections {
        id: removeAvatarAnswer

        property string avatarId: ""

        target: null
        enabled: false

        function onOkClicked() {
            ZUVDirectory.userDetailsManager.qmlRemoveAvatar(avatarId)
        }
    }

    header: RowLayout {
        width: userDetails.width
        height: 48
        spacing: 4

        Components.Label {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            text: userDetails.title
            font.pixelSize: 15
        }

        Row {
            Layout.rightMargin: 10
            spacing: 4
            visible: !!userDetails.entry
                     && (userDetails.entry.isCommon || userDetails.createdByOwnUser || userDetails.isExchange)

            Components.ToolButton {

                style: CurrentStyle.object.toolButton2
                objectName: "removeContact"
                visible: userDetails.canRemove
                iconSource: ZUVUtility.getImage("delete.svg")
                tip: qsTr("Remove Contact")
                onClicked: userDetails.__confirm(qsTr("Are you sure you want to remove this Contact?"),
                                                 removeContactAnswer)
            }

            Components.ToolButton {

                style: CurrentStyle.object.toolButton2
                objectName: "editContact"
                visible: userDetails.canEdit
                iconSource: ZUVUtility.getImage("edit.svg")
                tip: qsTr("Edit Contact")
                onClicked: {
                    ZUVDirectory.contactCreatorManager.qmlEditSelectedContact()
                    ZUVShell.navigateTo("contactCreator", { "edit": true })
                }
            }

            Contacts.PriorityToggle {

                style: CurrentStyle.object.toolButton2
                objectName: "togglePriority"
                entry: userDetails.entry
            }
        }
    }

    content: Controls.ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        ColumnLayout {
            width: parent.width
            spacing: 12

            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 16
                implicitWidth: 220
                implicitHeight: 220

                Contacts.Avatar {
                    objectName: "detailsAvatar"
                    anchors.fill: parent
                    initials: userDetails.entry ? ZUVAvatarTone.initials(userDetails.entry.name + " "
                                                                         + userDetails.entry.surname) : "?"
                    source: userDetails.entry?.selectedAvatar?.cacheUrl ?? ""
                    isGroup: false
                }

                Contacts.AvatarBadges {
                    anchors.fill: parent
                    entry: userDetails.entry
                }

                Contacts.ProfileIcon {
                    id: profileButton

                    objectName: "profileButton"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 8
                    size: 40
                    radius: 20
                    visible: !userDetails.editable && (userDetails.entry?.isUser ?? false)
                             && ZUVPermissions.changingUsersProfilePermitted
                    source: userDetails.entry?.selectedProfile?.icon?.cacheUrl ?? ""
                    color: userDetails.entry?.selectedProfile?.color ?? "transparent"
                    tip: userDetails.entry?.selectedProfile?.name ?? ""

                    TapHandler {
                        onTapped: profilesPopup.visible ? profilesPopup.close() : profilesPopup.open()
                    }

                    Contacts.ProfilesPopup {
                        id: profilesPopup
                        objectName: "userProfilesPopup"
                        y: profileButton.height + 4
                        model: userDetails.entry?.profiles ?? null
                    }
                }

                Components.RoundButton {
                    objectName: "avatarSettings"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 8
                    visible: userDetails.editable
                    iconSource: ZUVUtility.getImage("edit.svg")
                    tip: qsTr("Avatar settings")
                    onClicked: avatarPopup.open()
                }
            }

            Components.Label {
                objectName: "entryName"
                Layout.alignment: Qt.AlignHCenter
                textFormat: Text.PlainText
                font.pixelSize: 18
                text: !userDetails.entry ? ""
                    : userDetails.entry.isUser && userDetails.entry.surname !== ""
                      ? userDetails.entry.name + " " + userDetails.entry.surname
                      : userDetails.entry.name
            }

            Components.Label {
                Layout.alignment: Qt.AlignHCenter
                visible: (userDetails.entry?.isUser ?? false) && text !== ""
                textFormat: Text.PlainText
                text: userDetails.entry?.department ?? ""
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 12
                visible: !!userDetails.entry && !userDetails.editable

                Components.RoundButton {
                    objectName: "callEntry"
                    enabled: userDetails.__number !== ""
                    iconSource: ZUVUtility.getImage("call.svg")
                    tip: qsTr("Call")
                    onClicked: ZUVCalls.callsManager.call(userDetails.__number, null)
                }

                Components.RoundButton {
                    objectName: "favoriteEntry"
                    visible: userDetails.entry?.isUser ?? false
                    iconSource: ZUVUtility.getImage("star.svg")
                    iconNormalColor: userDetails.entry?.isFavorite ? CurrentStyle.object.basics.favoriteColor
                                                                    : style.iconNormalColor
                    tip: qsTr("Favorite")
                    onClicked: userDetails.entry.toggleFavorite()
                }
            }

            Contacts.UserDetailsCard {
                objectName: "numbersCard"
                Layout.fillWidth: true
                Layout.margins: 12
                title: qsTr("Numbers")
                model: userDetails.entry?.allNumbers ?? null
                editable: userDetails.editable
                placeholder: qsTr("New number")
                types: ["home", "mobile", "number", "work"]
                phoneNumbers: true
                onAddRequested: (type, value) => ZUVDirectory.userDetailsManager.qmlCreateField(
                                    userDetails.entry, type, value)
                onRemoveRequested: field => ZUVDirectory.userDetailsManager.qmlRemoveField(userDetails.entry, field)
                rowActions: Row {
                    property ZUVField field: parent?.field ?? null

                    Components.ToolButton {

                        style: CurrentStyle.object.toolButton2
                        visible: parent.field?.type === "mobile"
                        iconSource: ZUVUtility.getImage("sms.svg")
                        iconSize: 18
                        tip: qsTr("SMS")
                        onClicked: ZUVShell.navigateTo("sms", { "editorNumbersString": parent.field.value,
                                                                      "editorExpanded": true })
                    }

                    Components.ToolButton {

                        style: CurrentStyle.object.toolButton2
                        iconSource: ZUVUtility.getImage("call.svg")
                        iconSize: 18
                        tip: qsTr("Call")
                        onClicked: ZUVCalls.callsManager.call(parent.field.value, null)
                    }
                }

                // As tall as the number rows, whose buttons set their height.
                Components.SelectableTextLine {

                    color: CurrentStyle.object.label.textNormalColor
                    Layout.fillWidth: true
                    Layout.preferredHeight: 50
                    verticalAlignment: Text.AlignVCenter
                    visible: !userDetails.editable && (userDetails.entry?.isUser ?? false)
                             && (userDetails.entry?.extension ?? "") !== ""
                    text: userDetails.entry?.extension ?? ""
                }
            }

            Contacts.UserDetailsCard {
                objectName: "emailsCard"
                Layout.fillWidth: true
                Layout.margins: 12
                title: qsTr("Emails")
                model: userDetails.entry?.emails ?? null
                editable: userDetails.editable
                placeholder: qsTr("New email")
                fieldType: "email"
                onAddRequested: (type, value) => ZUVDirectory.userDetailsManager.qmlCreateField(
                                    userDetails.entry, type, value)
                onRemoveRequested: field => ZUVDirectory.userDetailsManager.qmlRemoveField(userDetails.entry, field)
                rowActions: Components.ToolButton {
                    property ZUVField field: parent?.field ?? null
                    objectName: "sendEmail"
                    style: CurrentStyle.object.toolButton2
                    visible: (field?.mailtoUrl.toString() ?? "") !== ""
                    iconSource: ZUVUtility.getImage("mail.svg")
                    iconSize: 18
                    tip: qsTr("Send e-mail")
                    onClicked: Qt.openUrlExternally(field.mailtoUrl)
                }
            }

            Contacts.UserDetailsCard {
                objectName: "customCard"
                Layout.fillWidth: true
                Layout.margins: 12
                title: qsTr("Custom")
                model: userDetails.entry?.customFields ?? null
                editable: userDetails.editable
                placeholder: qsTr("New Custom Field")
                fieldType: "custom"
                onAddRequested: (type, value) => ZUVDirectory.userDetailsManager.qmlCreateField(
                                    userDetails.entry, type, value)
                onRemoveRequested: field => ZUVDirectory.userDetailsManager.qmlRemoveField(userDetails.entry, field)
            }

            Contacts.UserDetailsCard {
                objectName: "tagsCard"
                Layout.fillWidth: true
                Layout.margins: 12
                title: qsTr("Tags")
                model: userDetails.entry?.searchTags ?? null
                editable: userDetails.editable
                placeholder: qsTr("New tag")
                fieldType: "tag"
                onAddRequested: (type, value) => ZUVDirectory.userDetailsManager.qmlCreateField(
                                    userDetails.entry, type, value)
                onRemoveRequested: field => ZUVDirectory.userDetailsManager.qmlRemoveField(userDetails.entry, field)
            }
        }
    }

    Components.Popup {
        id: avatarPopup

        objectName: "avatarPopup"
        title: qsTr("Edit avatar")

        Contacts.AvatarsSelector {
            objectName: "avatarsSelector"
            onUploadFile: fileName => ZUVDirectory.userDetailsManager.qmlUploadAvatar(fileName)
            onAvatarClicked: avatar => ZUVDirectory.userDetailsManager.qmlPatchAvatar(avatar as ZUVAvatar, true)
            onRemoveClicked: avatarId => {
                removeAvatarAnswer.avatarId = avatarId
                userDetails.__confirm(qsTr("Are you sure you want to remove this avatar?"), removeAvatarAnswer)
            }
        }
    }
}
