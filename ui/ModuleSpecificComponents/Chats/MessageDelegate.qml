import QtQuick
import Styles
import Components as Components
import zuv.messaging

// A text message: its safe display text (MessageText); a message that is one
// emoji alone is drawn large.
MessageDelegateBase {
    id: messageDelegate

    // The shared EmojiModel that tells a lone emoji.
    property EmojiModel emojiModel: Components.Shell.emojiModel
    readonly property bool isSingleEmoji: message !== null && emojiModel !== null
                                          && emojiModel.find(message.content ?? "")
    readonly property Item messageText: body.textArea

    objectName: "messageDelegate"
    editable: true
    contentWidth: Math.ceil(Math.max(body.textArea.implicitWidth, body.showMore.visible ? body.showMore.implicitWidth : 0))
    contentHeight: body.height

    MessageText {
        id: body
        width: parent.width
        message: messageDelegate.message
        font.pixelSize: messageDelegate.isSingleEmoji ? 24 : 14
        font.family: messageDelegate.isSingleEmoji ? Fonts.emoji : Fonts.regular
        color: messageDelegate.isOwn ? messageDelegate.__style.ownTextColor : messageDelegate.__style.userTextColor
    }
}
