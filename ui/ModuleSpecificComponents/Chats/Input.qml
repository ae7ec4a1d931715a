import QtQuick
import zuv.messaging
import zuv.ai
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components

// The message field of the selected room. Enter sends, Shift or Ctrl with
// Enter breaks the line; while an edit is pending the text replaces that
// message instead. The field tells the room whether the user is typing.
Rectangle {
    id: input

    // The zuv::chat written to.
    property ZUVChat room: null
    // The message being edited; empty when the text is a new message.
    property string editMessageId: ""
    // The tallest the field may grow.
    property real maximumHeight: 200
    readonly property bool isBot: room?.isBot ?? false
    // The AI room's sender: its responsesCount, qmlSendMessage(room, text) and clear().
    readonly property ZUVAiRoom assistant: ZUVAI?.room ?? null
    readonly property bool blocked: isBot && (assistant?.responsesCount ?? 0) >= 20
    readonly property bool waiting: isBot && !!room?.writtingContact
    readonly property bool canSend: !!room && !blocked && !waiting && (!isBot || !!assistant)
    readonly property alias textArea: textArea
    readonly property alias sendButton: sendButton
    readonly property alias emojiButton: emojiButton
    readonly property alias clearButton: clearButton
    readonly property alias emojiPicker: emojiPicker
    readonly property MessageInputStyle __style: CurrentStyle.object.messageInput
    // The chats manager that sends, edits and reports refused sends.
    property var manager: ZUVMessaging.chatsManager
    property ZUVChat __typingRoom: null
    // The last paste was cut at the characters limit.
    property bool __cutAtLimit: false

    function send() {
        const text = textArea.text
        if (editMessageId !== "") {
            const messageId = editMessageId
            editMessageId = ""
            if (text.trim() !== "")
                manager.qmlUpdateMessage(messageId, text)
            textArea.clear()
            return
        }
        if (!canSend || text.trim() === "")
            return
        if (isBot)
            assistant.qmlSendMessage(room, text)
        else
            manager.qmlSendMessage(room, text)
        textArea.clear()
    }

    // Puts a message's raw text into the field; Enter then replaces it.
    function edit(messageId, content) {
        if (!room || messageId === "")
            return
        editMessageId = messageId
        textArea.text = content
        textArea.cursorPosition = textArea.length
        textArea.forceActiveFocus()
    }

    // Puts text at the cursor; the emoji picker calls it.
    function insertAtCursor(text) {
        if (!canSend)
            return
        textArea.remove(textArea.selectionStart, textArea.selectionEnd)
        textArea.insert(textArea.cursorPosition, text)
        textArea.forceActiveFocus()
    }

    function clearTopic() {
        if (!isBot || !assistant)
            return
        assistant.clear()
        room.clear()
    }

    function __enter(event) {
        if (event.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)) {
            textArea.remove(textArea.selectionStart, textArea.selectionEnd)
            textArea.insert(textArea.cursorPosition, "\n")
        } else {
            send()
        }
    }

    // What was typed for one room is not sent to another.
    onRoomChanged: {
        if (__typingRoom && __typingRoom !== room)
            __typingRoom.writting = false
        editMessageId = ""
        textArea.clear()
        __typingRoom = room
    }

    implicitHeight: Math.min(Math.max(44, textArea.implicitHeight + 8), Math.max(44, maximumHeight))
    radius: 22
    color: __style.backgroundColor
    border.width: 1
    border.color: __style.borderColor
    opacity: canSend ? 1 : 0.6

    // A send the platform refused gives its text back to the empty field.
    Connections {
        target: input.manager
        ignoreUnknownSignals: true

        function onSendFailed(chat, content) {
            if (chat !== input.room || textArea.text !== "")
                return
            textArea.text = content
            textArea.cursorPosition = textArea.length
        }

        function onOpenView() {
            textArea.forceActiveFocus()
        }
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Shift+Return", "Ctrl+Enter", "Shift+Enter"]
        enabled: input.visible && !!input.room && !textArea.activeFocus && !Components.Shell.hotkeyCapturing
        onActivated: textArea.forceActiveFocus()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4

        Components.ToolButton {
            id: clearButton
            objectName: "clearButton"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            Layout.alignment: Qt.AlignVCenter
            visible: input.isBot
            enabled: !!input.assistant
            style: input.__style.button
            iconSource: ZUVUtility.getImage("delete_sweep.svg")
            iconSize: 20
            tip: qsTr("Clear & start new Topic")
            onClicked: input.clearTopic()
        }

        Components.ToolButton {
            id: emojiButton
            objectName: "emojiButton"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            Layout.alignment: Qt.AlignVCenter
            visible: !input.isBot
            enabled: input.canSend
            style: input.__style.button
            iconSource: ZUVUtility.getImage("mood.svg")
            iconSize: 20
            tip: qsTr("Emoji")
            onClicked: emojiPicker.opened ? emojiPicker.close() : emojiPicker.open()

            EmojiPicker {
                id: emojiPicker
                input: input
            }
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
                enabled: input.canSend
                textFormat: TextEdit.PlainText
                style: input.__style.input
                backgroundColor: "transparent"
                charactersLimit: input.isBot ? 40000 : 2500
                placeholderText: input.blocked ? qsTr("Max responses used. Please create a new topic.")
                                               : qsTr("Type your message here")
                Keys.onReturnPressed: event => input.__enter(event)
                Keys.onEnterPressed: event => input.__enter(event)
                onTextChanged: {
                    if (input.room)
                        input.room.writting = text !== ""
                    if (length < charactersLimit)
                        input.__cutAtLimit = false
                }
                onLimitCut: input.__cutAtLimit = true
                onCursorRectangleChanged: {
                    if (cursorRectangle.y < flick.contentY)
                        flick.contentY = cursorRectangle.y
                    else if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                        flick.contentY = cursorRectangle.y + cursorRectangle.height - flick.height
                }
            }
        }

        // Near the limit the count shows; a paste cut at the limit says so.
        Text {
            objectName: "charactersCounter"
            Layout.alignment: Qt.AlignVCenter
            visible: input.__cutAtLimit || textArea.length >= textArea.charactersLimit - 100
            text: input.__cutAtLimit ? qsTr("Cut to %1 characters").arg(textArea.charactersLimit)
                                     : qsTr("%1 / %2").arg(textArea.length).arg(textArea.charactersLimit)
            textFormat: Text.PlainText
            font.family: Fonts.regular
            font.pixelSize: 11
            color: input.__style.input.placeholderTextColor
        }

        Components.ToolButton {
            id: sendButton
            objectName: "sendButton"
            Layout.preferredWidth: 32
            Layout.preferredHeight: 32
            Layout.alignment: Qt.AlignVCenter
            enabled: input.canSend && textArea.text !== ""
            style: input.__style.button
            iconSource: ZUVUtility.getImage("send.svg")
            iconSize: 20
            tip: qsTr("Send message")
            onClicked: input.send()
        }
    }
}
