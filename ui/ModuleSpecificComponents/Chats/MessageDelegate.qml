import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components

// A text message: its safe display text as selectable rich text whose links
// open outside the program; a message that is one emoji alone is drawn large.
MessageDelegateBase {
    id: messageDelegate

    // The shared EmojiModel that tells a lone emoji.
    property var emojiModel: Components.Shell.emojiModel
    readonly property bool isSingleEmoji: message !== null && emojiModel !== null
                                          && emojiModel.find(message.content ?? "")
    readonly property alias messageText: messageText

    objectName: "messageDelegate"
    editable: true
    contentWidth: Math.ceil(messageText.implicitWidth)
    contentHeight: messageText.height

    Components.SelectableTextArea {
        id: messageText
        objectName: "messageText"
        width: parent.width
        textFormat: TextEdit.RichText
        wrapMode: TextEdit.Wrap
        text: messageDelegate.message?.text ?? ""
        font.pixelSize: messageDelegate.isSingleEmoji ? 24 : 14
        font.family: messageDelegate.isSingleEmoji ? Fonts.emoji : Fonts.regular
        color: messageDelegate.isOwn ? messageDelegate.__style.ownTextColor : messageDelegate.__style.userTextColor
        onLinkActivated: (link) => ZUVUtility.openWebLink(link)
    }
}
