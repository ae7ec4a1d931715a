import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Chats as Chats
import zuv.contactcentre

// The agent's message to the selected chat. Every change is mirrored into
// the chat, which tells the platform "typing" on the first character and
// "idle" when the field is emptied or sent.
Rectangle {
    id: input

    // The zuv::webchatSession written to.
    property ZUVWebchatSession session: null
    // The tallest the field may grow.
    property real maximumHeight: 200
    readonly property bool blocked: !session || (session.isLoading ?? false) || (session.isEnded ?? false)
    readonly property alias textArea: textArea
    readonly property alias sendButton: sendButton
    readonly property alias emojiPicker: emojiButton.picker
    readonly property MessageInputStyle __style: CurrentStyle.object.messageInput
    // Set while the field takes the chat's stored text, so that showing a
    // chat does not tell its visitor the agent types.
    property bool __loading: false

    function send() {
        if (!session || blocked || textArea.text === "")
            return
        session.sendMessage(textArea.text)
        textArea.clear()
    }

    // Puts text at the cursor; the chat views' emoji picker calls it.
    function insertAtCursor(text) {
        if (blocked)
            return
        textArea.insert(textArea.cursorPosition, text)
        textArea.forceActiveFocus()
    }

    function __load() {
        __loading = true
        textArea.text = session?.messageText ?? ""
        textArea.cursorPosition = textArea.length
        __loading = false
    }

    onSessionChanged: __load()
    Component.onCompleted: __load()

    implicitHeight: Math.min(Math.max(44, textArea.implicitHeight + 8), Math.max(44, maximumHeight))
    radius: 22
    color: __style.backgroundColor
    border.width: 1
    border.color: __style.borderColor
    opacity: blocked ? 0.6 : 1

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4

        Chats.EmojiButton {
            id: emojiButton
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            Layout.alignment: Qt.AlignVCenter
            enabled: !input.blocked
            style: input.__style.button
            input: input
        }

        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: textArea.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            Components.TextArea {
                id: textArea
                objectName: "messageField"
                width: flick.width
                readOnly: input.blocked
                textFormat: TextEdit.PlainText
                style: input.__style.input
                backgroundColor: "transparent"
                placeholderText: qsTr("Type your message here")
                onAccepted: input.send()
                onTextChanged: {
                    if (input.__loading || !input.session)
                        return
                    input.session.isTyping = text !== ""
                    input.session.messageText = text
                }
                onCursorRectangleChanged: {
                    if (cursorRectangle.y < flick.contentY)
                        flick.contentY = cursorRectangle.y
                    else if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                        flick.contentY = cursorRectangle.y + cursorRectangle.height - flick.height
                }
            }
        }

        Components.ToolButton {
            id: sendButton
            objectName: "sendButton"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            Layout.alignment: Qt.AlignVCenter
            enabled: !input.blocked && textArea.text !== ""
            style: input.__style.button
            iconSource: ZUVUtility.getImage("send.svg")
            iconSize: 20
            tip: qsTr("Send message")
            onClicked: input.send()
        }
    }
}
