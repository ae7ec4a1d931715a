import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components
import "Utility.js" as Utility
import zuv.contactcentre

// One message of a web chat: the run's header line, the bubble with the text
// and, on a live chat, the edit and delete bar over the bubble.
Item {
    id: messageDelegate

    // The zuv::webchatMessage shown.
    property ZUVWebchatMessage message: null
    // The history details show ended chats: no editing, and every bubble in
    // its own-or-visitor colour.
    property bool readOnly: false
    property bool enableDeliveryStatusCheck: true

    readonly property bool isOwn: message?.isOwn ?? false
    readonly property bool isEditing: message?.isEditing ?? false
    readonly property bool headerVisible: message?.isFirst ?? false
    readonly property string headerText: __headerText()
    readonly property bool undelivered: enableDeliveryStatusCheck && !(message?.isDelivered ?? false)
    readonly property color bubbleColor: undelivered || !isOwn ? __style.userBackgroundColor
                                                              : __style.ownBackgroundColor
    readonly property alias bubble: bubble
    readonly property alias hoverBar: hoverBar
    readonly property alias editor: editor
    readonly property alias messageText: messageText
    readonly property ChatMessageStyle __style: CurrentStyle.object.chatMessage
    readonly property int __sideMargin: 8
    readonly property int __innerMargin: 12

    // The header's author: a colleague, the history's visitor, or the live
    // chat's visitor for a message with user id "0".
    function __author() {
        if (!message)
            return ""
        const contact = message.contact
        if (contact)
            return qsTr("%1 %2").arg(contact.name ?? "").arg(contact.surname ?? "")
        const history = message.history
        if (history && (history.name ?? "") !== "")
            return history.name
        if (message.pbxUserId === "0" && message.session)
            return Utility.getWebchatSessionName(message.session)
        return ""
    }

    function __headerText() {
        if (!message)
            return ""
        const when = message.createdWhenText ?? ""
        if (isOwn)
            return when
        const author = __author()
        return author === "" ? when : qsTr("%1 %2").arg(author).arg(when)
    }

    function updateCreatedWhenText() {
        if (message)
            message.updateMessageCreatedWhenText()
    }

    implicitHeight: (headerVisible ? header.height + 4 : 0) + bubble.height

    onIsEditingChanged: {
        if (isEditing) {
            editor.open(message?.textContent ?? "")
        } else {
            hoverBar.pinned = false
            hoverBar.dismissed = true
        }
    }

    HoverHandler {
        id: rowHover
        enabled: !messageDelegate.readOnly
        // A bar closed by the editor shows again on the next hover.
        onHoveredChanged: {
            if (!hovered)
                hoverBar.dismissed = false
        }
    }

    Text {
        id: header
        objectName: "messageHeader"
        visible: messageDelegate.headerVisible
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: messageDelegate.__sideMargin
        anchors.rightMargin: messageDelegate.__sideMargin
        horizontalAlignment: messageDelegate.isOwn ? Text.AlignRight : Text.AlignLeft
        text: messageDelegate.headerText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Fonts.regular
        font.pixelSize: 11
        color: messageDelegate.__style.headerTextColor
    }

    // Edit and delete, over the top edge of the bubble while it is hovered;
    // kept open while the editor is. It lies over the row rather than in it,
    // so that hovering does not move the rows.
    Rectangle {
        id: hoverBar

        property bool pinned: false
        property bool dismissed: false

        objectName: "hoverBar"
        visible: !messageDelegate.readOnly && (pinned || (rowHover.hovered && !dismissed))
        z: 2
        y: bubble.y - height + 6
        x: messageDelegate.isOwn ? bubble.x + bubble.width - width : bubble.x
        width: barRow.width + 8
        height: 28
        radius: 6
        color: "#777777"

        Row {
            id: barRow
            anchors.centerIn: parent
            spacing: 2

            Components.ToolButton {
                objectName: "editButton"
                width: 24
                height: 24
                iconSource: ZUVUtility.getImage("edit.svg")
                iconSize: 16
                iconNormalColor: "#FFFFFF"
                iconHoveredColor: "#FFFFFF"
                iconPressedColor: "#E5E5E5"
                tip: qsTr("Edit message")
                onClicked: {
                    hoverBar.pinned = true
                    messageDelegate.message.isEditing = true
                }
            }

            Components.ToolButton {
                objectName: "deleteButton"
                width: 24
                height: 24
                iconSource: ZUVUtility.getImage("delete.svg")
                iconSize: 16
                iconNormalColor: "#FFFFFF"
                iconHoveredColor: "#FFFFFF"
                iconPressedColor: "#E5E5E5"
                tip: qsTr("Delete message")
                onClicked: messageDelegate.message.requestDelete()
            }
        }
    }

    Rectangle {
        id: bubble

        readonly property real __maxColumnWidth: Math.max(0, messageDelegate.width / 2)
        readonly property real __columnWidth: messageDelegate.isEditing
                                              ? __maxColumnWidth
                                              : Math.min(Math.ceil(messageText.implicitWidth), __maxColumnWidth)

        objectName: "bubble"
        y: messageDelegate.headerVisible ? header.height + 4 : 0
        x: messageDelegate.isOwn ? messageDelegate.width - width - messageDelegate.__sideMargin
                                 : messageDelegate.__sideMargin
        width: __columnWidth + 2 * messageDelegate.__innerMargin
        height: (messageDelegate.isEditing ? 200 : messageText.height) + 2 * messageDelegate.__innerMargin
        radius: messageDelegate.__style.radius
        color: messageDelegate.bubbleColor
        border.width: 1
        border.color: messageDelegate.__style.borderColor

        Components.SelectableTextArea {
            id: messageText
            objectName: "messageText"
            visible: !messageDelegate.isEditing
            x: messageDelegate.__innerMargin
            y: messageDelegate.__innerMargin
            width: bubble.__columnWidth
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            text: (messageDelegate.message?.isDeleted ?? false) ? qsTr("This message has been deleted.")
                                                              : (messageDelegate.message?.textContent ?? "")
            font.italic: messageDelegate.message?.isDeleted ?? false
            font.pixelSize: 14
            color: messageDelegate.isOwn ? messageDelegate.__style.ownTextColor
                                         : messageDelegate.__style.userTextColor
        }

        EditMessage {
            id: editor
            visible: messageDelegate.isEditing
            x: messageDelegate.__innerMargin
            y: messageDelegate.__innerMargin
            width: bubble.__columnWidth
            height: 200
            onSubmitted: (text) => {
                messageDelegate.message.requestUpdate(text)
                messageDelegate.message.isEditing = false
            }
            onCancelled: messageDelegate.message.isEditing = false
        }
    }
}
