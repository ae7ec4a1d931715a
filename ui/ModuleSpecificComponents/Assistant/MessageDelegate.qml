import QtQuick
import Styles
import zuv.messaging
import zuv.utility 1.0

// One text of the assistant's conversation as a bubble: the user's own
// questions on the right, shown as written; the assistant's texts on the
// left, as the safe rich text the program made of them. A link opens in the
// browser on a click, and only a web link.
Item {
    id: messageDelegate

    property ZUVChatMessage message: null
    readonly property bool own: message?.isOwn ?? false
    readonly property ChatMessageStyle __style: CurrentStyle.object.chatMessage
    readonly property int __margin: 12
    readonly property alias label: label

    implicitHeight: bubble.height

    Rectangle {
        id: bubble
        objectName: "assistantBubble"
        x: messageDelegate.own ? messageDelegate.width - width : 0
        width: Math.min(label.implicitWidth + 2 * messageDelegate.__margin, messageDelegate.width * 0.9)
        height: label.height + 2 * messageDelegate.__margin
        radius: messageDelegate.__style.radius
        color: messageDelegate.own ? messageDelegate.__style.ownBackgroundColor : messageDelegate.__style.userBackgroundColor
        border.width: 1
        border.color: messageDelegate.__style.borderColor

        // The corner on the speaker's side is nearly square.
        Rectangle {
            x: messageDelegate.own ? parent.width - width : 0
            y: parent.height - height
            width: parent.radius
            height: parent.radius
            color: parent.color
            border.width: 0
        }
        Rectangle {
            x: messageDelegate.own ? parent.width - 1 : 0
            y: parent.height - parent.radius
            width: 1
            height: parent.radius
            color: parent.border.color
        }
        Rectangle {
            x: messageDelegate.own ? parent.width - parent.radius : 0
            y: parent.height - 1
            width: parent.radius
            height: 1
            color: parent.border.color
        }

        Text {
            id: label
            objectName: "assistantText"
            x: messageDelegate.__margin
            y: messageDelegate.__margin
            width: Math.min(implicitWidth, messageDelegate.width * 0.9 - 2 * messageDelegate.__margin)
            text: messageDelegate.message?.text ?? ""
            textFormat: messageDelegate.own ? Text.PlainText : Text.RichText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: messageDelegate.own ? messageDelegate.__style.ownTextColor : messageDelegate.__style.userTextColor
            onLinkActivated: (link) => ZUVUtility.openWebLink(link)

            HoverHandler {
                cursorShape: label.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }
}
