pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Contacts as Contacts
import ModuleSpecificComponents.Chats as ChatViews
import zuv.messaging
import zuv.shell
import zuv.settings
import zuv.contacts

// The chat rooms, in sections by folder, ordered and searched by the chats
// manager; a click opens a room. Tab and Shift+Tab step through the rooms
// from the one opened last.
Item {
    id: chats

    objectName: "chats"

    // The room Tab and Shift+Tab step from; a new search starts over.
    property string steppedId: ""
    readonly property alias list: roomRows
    readonly property alias createChatPopup: createChatPopup
    readonly property var __manager: ZUVMessaging.chatsManager
    readonly property ListDelegateStyle __listStyle: CurrentStyle.object.listDelegate

    function open(room) {
        if (!room)
            return
        steppedId = room.id
        // Its writer posts the read mark.
        room.unreadCount = 0
        ZUVMessaging.selectedChat = room
        // The full-screen chat module already shows the room beside its list.
        if (ZUVShell.currentModuleObjectName !== "chats")
            ZUVShell.navigateTo("chatDetails")
        const local = ZUVSettings.selectedUserLocal
        if (local && local.windowSlim)
            local.windowSlim = false
    }

    function __step(forward) {
        if (!__manager)
            return
        const next = forward ? __manager.nextChatId(steppedId) : __manager.prevChatId(steppedId)
        if (next !== "")
            open(ZUVMessaging.chats.qmlGetById(next))
    }

    function toggleCreateChatPopup() {
        if (createChatPopup.opened) {
            createChatPopup.close()
            return
        }
        const grid = ZUVDirectory.contactsModel
        grid.clearPopupMembersModel()
        grid.popupShowMembersOnly = false
        createChatPopup.show()
    }

    Connections {
        target: ZUVDirectory

        function onSearchTextChanged() {
            chats.steppedId = ""
        }
    }

    Shortcut {
        sequence: "Tab"
        enabled: chats.visible && !Components.Shell.hotkeyCapturing
        onActivated: chats.__step(true)
    }

    Shortcut {
        sequence: "Shift+Tab"
        enabled: chats.visible && !Components.Shell.hotkeyCapturing
        onActivated: chats.__step(false)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6

        ChatViews.CreateChatButton {
            id: createChatButton
            objectName: "createChatButton"
            Layout.leftMargin: 4
            onClicked: chats.toggleCreateChatPopup()
        }

        Components.AnimatedListView {
            id: roomRows
            objectName: "roomRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            model: ZUVMessaging.visibleChats
            boundsBehavior: Flickable.StopAtBounds

            section.property: "listItem.folder"
            section.delegate: ChatViews.FolderSection {}

            delegate: Item {
                id: roomRow

                required property ZUVChat listItem
                readonly property bool unread: listItem.unreadCount > 0
                readonly property bool hasMembers: (listItem.members?.count ?? 0) > 0
                readonly property bool selected: ZUVMessaging.selectedChat === listItem

                objectName: "roomRow_" + listItem.id
                width: ListView.view.width
                height: 76
                opacity: hasMembers ? 1 : 0.5

                Rectangle {
                    anchors.fill: parent
                    radius: chats.__listStyle.radius
                    color: roomRow.selected || tapArea.pressed ? chats.__listStyle.backgroundPressedColor
                         : tapArea.containsMouse ? chats.__listStyle.backgroundHoveredColor : "transparent"
                }

                MouseArea {
                    id: tapArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: chats.open(roomRow.listItem)
                }

                Contacts.Avatar {
                    id: avatar
                    x: 8
                    anchors.verticalCenter: parent.verticalCenter
                    width: 48
                    height: 48
                    showFrame: false
                    initials: ZUVAvatarTone.initials(roomRow.listItem.name)
                    source: roomRow.listItem.firstMember?.selectedAvatar?.cacheUrl ?? ""
                    textSize: 16
                    onClicked: chats.open(roomRow.listItem)

                    ChatViews.MembersCounter {
                        objectName: "membersCounter"
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.rightMargin: -4
                        count: roomRow.listItem.members?.count ?? 0
                    }
                }

                ColumnLayout {
                    anchors {
                        left: avatar.right
                        right: parent.right
                        leftMargin: 12
                        rightMargin: 8
                        verticalCenter: parent.verticalCenter
                    }
                    spacing: 2

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 6

                        Text {
                            objectName: "roomName"
                            Layout.fillWidth: true
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                            text: roomRow.listItem.name
                            font.family: roomRow.unread ? Fonts.bold : Fonts.regular
                            font.bold: roomRow.unread
                            font.pixelSize: 14
                            color: chats.__listStyle.textNormalColor
                        }

                        Components.CounterDot {
                            objectName: "unreadDot"
                            Layout.alignment: Qt.AlignVCenter
                            count: Math.max(0, roomRow.listItem.unreadCount)
                        }

                        Text {
                            objectName: "lastMessageTime"
                            visible: roomRow.listItem.lastMessageContent !== ""
                            textFormat: Text.PlainText
                            text: ZUVUtility.formatDate(roomRow.listItem.lastMessageCreated, "dd/MM hh:mm")
                            font.family: Fonts.regular
                            font.pixelSize: 11
                            color: chats.__listStyle.textNormalColor
                            opacity: 0.7
                        }
                    }

                    // The items give the summary as escaped display HTML.
                    Text {
                        id: lastMessageLine
                        objectName: "lastMessage"
                        Layout.fillWidth: true
                        Layout.maximumHeight: Math.ceil(fontMetrics.lineSpacing * 2.5)
                        clip: true
                        wrapMode: Text.Wrap
                        textFormat: roomRow.hasMembers ? Text.RichText : Text.PlainText
                        text: roomRow.hasMembers ? roomRow.listItem.lastMessageContent : qsTr("Members unavailable")
                        font.family: roomRow.unread ? Fonts.bold : Fonts.regular
                        font.bold: roomRow.unread
                        font.pixelSize: 12
                        color: chats.__listStyle.textNormalColor
                        opacity: 0.7
                        onLinkActivated: link => ZUVUtility.openWebLink(link)

                        FontMetrics {
                            id: fontMetrics
                            font: lastMessageLine.font
                        }
                    }
                }
            }
        }
    }

    Contacts.SelectorPopup {
        id: createChatPopup
        objectName: "createChatPopup"
        addButtonText: qsTr("Create chat")
        removeVisible: false
    }

    // The picker's choice starts a room with the chosen users.
    Connections {
        target: createChatPopup.grid
        enabled: createChatPopup.opened

        function onJoinMember(userId) {
            chats.__manager?.qmlStartChatWithSingleUser(userId)
            createChatPopup.close()
        }

        function onJoinMembers(userIds) {
            chats.__manager?.qmlStartChatWithUsers(userIds)
            createChatPopup.close()
        }
    }
}
