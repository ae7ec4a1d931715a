pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Contacts as Contacts
import zuv.messaging
import zuv.contacts

// The frame of a chat message: its side (own messages right), the author's
// avatar, name and the time on the first message of a group, the bubble, and
// the "more" menu of own messages. The message delegates put their content
// into the bubble and say how wide it is.
Item {
    id: messageBase

    // The zuv::chatMessage shown, the room's message list it lives in
    // (row 0 the newest) and its row there.
    property var message: null
    property var messages: null
    property int row: -1
    // The assistant room has no menu on its messages.
    property bool inAssistantRoom: false
    // Raised by the view to have the time label read again.
    property int timeTick: 0
    // The content's own size; the bubble adds its margins and keeps within
    // its bounds.
    property real contentWidth: 0
    property real contentHeight: 0
    // A bubble of this width where the row has room (0: sized by its content).
    property real fixedBubbleWidth: 0
    // "Edit" in the menu besides "Remove" (text messages).
    property bool editable: false
    default property alias content: contentArea.data

    readonly property bool isOwn: message !== null && (message.contact ?? null) !== null
                                  && message.contact === (ZUVDirectory.ownUser ?? null)
    readonly property bool isFirstInGroup: __isFirstInGroup(messages?.count ?? 0)
    readonly property string authorName: message?.contact?.fullName ?? ""
    readonly property bool authorShown: isFirstInGroup && authorName !== ""
    readonly property bool avatarShown: isFirstInGroup && !isOwn
    readonly property bool menuAvailable: isOwn && !inAssistantRoom && message !== null
    // The widest a bubble may be: three quarters of the row.
    readonly property real maxBubbleWidth: Math.round(__rowWidth * 0.75)
    readonly property real __rowWidth: Math.max(0, width - (isOwn ? 0 : __avatarSize + __spacing) - 2 * __spacing)
    readonly property int __avatarSize: 56
    readonly property int __spacing: 8
    readonly property int __margin: 12
    readonly property int __nameHeight: 24
    readonly property ChatMessageStyle __style: CurrentStyle.object.chatMessage
    readonly property alias bubble: bubble
    readonly property alias timeLabel: timeLabel
    readonly property alias moreButton: moreButton
    readonly property alias moreMenu: moreMenu

    signal editRequested(string messageId, string content)

    // A group starts at the oldest loaded message, after an unknown older
    // neighbour, another author, or a pause of more than two minutes.
    function __isFirstInGroup(count) {
        if (!message || !messages || row < 0 || row + 1 >= count)
            return true
        const older = messages.qmlGetByIndex(row + 1)
        if (!older)
            return true
        if ((older.contact ?? null) !== (message.contact ?? null))
            return true
        return message.created.getTime() - older.created.getTime() > 120 * 1000
    }

    function __displayTime(tick) {
        return tick >= 0 ? (message?.displayTime ?? "") : ""
    }

    function __remove() {
        ZUVMessaging.chatsManager.qmlRemoveMessage(message.id)
    }

    implicitHeight: (isFirstInGroup ? timeLabel.height + 4 : 0)
                    + Math.max(bubble.height, avatarShown ? __avatarSize : 0)

    HoverHandler { id: rowHover }

    Text {
        id: timeLabel
        objectName: "timeLabel"
        visible: messageBase.isFirstInGroup
        x: bubble.x
        width: bubble.width
        horizontalAlignment: messageBase.isOwn ? Text.AlignRight : Text.AlignLeft
        text: messageBase.__displayTime(messageBase.timeTick)
        textFormat: Text.PlainText
        font.family: Fonts.regular
        font.pixelSize: 11
        color: messageBase.isOwn ? messageBase.__style.ownTimeTextColor : messageBase.__style.userTimeTextColor
    }

    Contacts.Avatar {
        objectName: "authorAvatar"
        visible: messageBase.avatarShown
        x: messageBase.__spacing
        y: bubble.y
        width: messageBase.__avatarSize
        height: messageBase.__avatarSize
        showFrame: false
        initials: ZUVAvatarTone.initials(messageBase.authorName)
        source: messageBase.message?.contact?.selectedAvatar?.cacheUrl ?? ""
    }

    Rectangle {
        id: bubble

        readonly property real __nameWidth: Math.ceil(authorLine.implicitWidth) + 2 * messageBase.__margin

        objectName: "bubble"
        y: messageBase.isFirstInGroup ? timeLabel.height + 4 : 0
        x: messageBase.isOwn ? messageBase.width - width - messageBase.__spacing
                             : 2 * messageBase.__spacing + messageBase.__avatarSize
        width: messageBase.fixedBubbleWidth > 0
               ? Math.min(messageBase.fixedBubbleWidth, messageBase.__rowWidth)
               : Math.round(Math.min(Math.max(messageBase.contentWidth + 2 * messageBase.__margin,
                                              messageBase.authorShown ? __nameWidth : 0),
                                     messageBase.maxBubbleWidth))
        height: (messageBase.authorShown ? messageBase.__nameHeight : 0) + messageBase.contentHeight
                + 2 * messageBase.__margin
        radius: messageBase.__style.radius
        color: messageBase.isOwn ? messageBase.__style.ownBackgroundColor : messageBase.__style.userBackgroundColor
        border.width: 1
        border.color: messageBase.__style.borderColor

        Text {
            id: authorLine
            objectName: "authorName"
            visible: messageBase.authorShown
            x: messageBase.__margin
            y: messageBase.__margin
            width: bubble.width - 2 * messageBase.__margin
            height: messageBase.__nameHeight
            verticalAlignment: Text.AlignTop
            text: messageBase.authorName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Fonts.medium
            font.pixelSize: 13
            color: messageBase.isOwn ? messageBase.__style.ownNameTextColor : messageBase.__style.userNameTextColor
        }

        Item {
            id: contentArea
            x: messageBase.__margin
            y: messageBase.__margin + (messageBase.authorShown ? messageBase.__nameHeight : 0)
            width: bubble.width - 2 * messageBase.__margin
            height: messageBase.contentHeight
        }
    }

    Components.ToolButton {
        id: moreButton
        objectName: "moreButton"
        visible: messageBase.menuAvailable
        enabled: visible
        opacity: rowHover.hovered || moreMenu.visible ? 1 : 0
        x: bubble.x - width - 4
        y: bubble.y + (bubble.height - height) / 2
        width: 28
        height: 28
        style: messageBase.__style.ownButtonStyle
        iconSource: ZUVUtility.getImage("more_horiz.svg")
        iconSize: 20
        tip: qsTr("More options")
        onClicked: moreMenu.popup(moreButton, 0, moreButton.height)

        Behavior on opacity { NumberAnimation { duration: 500 } }
    }

    Components.ContextMenu {
        id: moreMenu
        objectName: "moreMenu"

        Controls.Action {
            objectName: "removeAction"
            text: qsTr("Remove")
            onTriggered: messageBase.__remove()
        }
    }

    Component {
        id: editAction

        Controls.Action {
            objectName: "editAction"
            text: qsTr("Edit")
            onTriggered: messageBase.editRequested(messageBase.message.id, messageBase.message.content)
        }
    }

    Component.onCompleted: {
        if (editable)
            moreMenu.addAction(editAction.createObject(moreMenu))
    }
}
