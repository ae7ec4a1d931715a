import QtQuick
import zuv.messaging
import zuv.ai
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Contacts as Contacts
import zuv.contacts

// The selected room's avatar, name and actions: rename and add members
// (own rooms), leave, and the members list behind the avatar. The
// assistant's room has none of them.
Item {
    id: header

    // The zuv::chat shown.
    property ZUVChat room: null
    readonly property bool isBot: room?.isBot ?? false
    readonly property bool canManage: (room?.isOwn ?? false) && !isBot
    readonly property alias renameButton: renameButton
    readonly property alias addMemberButton: addMemberButton
    readonly property alias leaveButton: leaveButton
    readonly property alias avatar: avatar
    readonly property alias roomNameEditor: roomNameEditor
    readonly property alias membersPopup: membersPopup
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    // The room asked about is the one shown when the box opened.
    property ZUVChat __askedRoom: null

    function askToLeave() {
        __askedRoom = room
        Components.Shell.madeMessageBox()?.show(qsTr("Information"),
                                                qsTr("Are you sure you want to leave this chat?"),
                                                true, true, leaveAnswer)
    }

    function toggleMembersPopup(membersOnly) {
        if (membersPopup.opened) {
            membersPopup.close()
            return
        }
        if (!room)
            return
        if (membersOnly)
            room.initMembersOnlyPopupModel()
        else
            room.initMembersPopupModel()
        membersPopup.membersOnly = membersOnly
        membersPopup.show()
    }

    implicitHeight: 72

    Connections {
        id: leaveAnswer
        target: null
        enabled: false

        function onOkClicked() {
            header.__askedRoom?.exit()
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        Contacts.Avatar {
            id: avatar
            objectName: "roomAvatar"
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            showFrame: false
            initials: ZUVAvatarTone.initials(header.room?.name ?? "")
            source: header.room?.firstMember?.selectedAvatar?.cacheUrl ?? ""
            textSize: 16
            enabled: !header.isBot
            onClicked: header.toggleMembersPopup(true)

            MembersCounter {
                objectName: "headerMembersCounter"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.rightMargin: -4
                count: header.room?.members?.count ?? 0
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                objectName: "roomName"
                Layout.fillWidth: true
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: header.room?.name ?? ""
                font.family: Fonts.medium
                font.pixelSize: 16
                color: header.__style.textNormalColor
            }

            Text {
                objectName: "poweredBy"
                visible: header.isBot
                textFormat: Text.PlainText
                // The service that answers in the room; OpenAI, the default, until one is set up.
                text: qsTr("powered by %1").arg(ZUVAI?.chatRoom?.providerName || "OpenAI")
                font.family: Fonts.regular
                font.pixelSize: 11
                color: header.__style.textNormalColor
                opacity: 0.7
            }
        }

        Components.ToolButton {
            id: renameButton
            objectName: "renameButton"
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            visible: header.canManage
            style: CurrentStyle.object.toolButton5
            iconSource: ZUVUtility.getImage("edit.svg")
            iconSize: 20
            tip: qsTr("Rename chat")
            onClicked: roomNameEditor.opened ? roomNameEditor.close() : roomNameEditor.show()
        }

        Components.ToolButton {
            id: addMemberButton
            objectName: "addMemberButton"
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            visible: header.canManage
            style: CurrentStyle.object.toolButton5
            iconSource: ZUVUtility.getImage("person_add.svg")
            iconSize: 20
            tip: qsTr("Add member")
            onClicked: header.toggleMembersPopup(false)
        }

        Components.ToolButton {
            id: leaveButton
            objectName: "leaveButton"
            Layout.preferredWidth: 44
            Layout.preferredHeight: 44
            visible: !!header.room && !header.isBot
            style: CurrentStyle.object.toolButton5
            iconSource: ZUVUtility.getImage("exit_to_app.svg")
            iconSize: 20
            tip: qsTr("Leave chat")
            onClicked: header.askToLeave()
        }
    }

    RoomNameEditor {
        id: roomNameEditor
        objectName: "roomNameEditor"
        room: header.room
        parent: renameButton
        x: renameButton.width - width
        y: renameButton.height + 4
    }

    Contacts.SelectorPopup {
        id: membersPopup

        // Only the members, without add and remove.
        property bool membersOnly: false

        objectName: "membersPopup"
        addVisible: !membersOnly
        removeVisible: !membersOnly
    }

    // The picker's choice goes to the room it was opened for.
    Connections {
        target: membersPopup.grid
        enabled: membersPopup.opened && !membersPopup.membersOnly

        function onJoinMember(userId) {
            header.room?.requestJoinMember(userId)
        }

        function onJoinMembers(userIds) {
            header.room?.requestJoinMembers(userIds)
        }

        function onRemoveMember(userId) {
            header.room?.requestRemoveMember(userId)
        }
    }
}
