import QtQuick
import QtQuick.Window
import Styles
import Components as Components
import zuv.enums 1.0
import zuv.utility 1.0

// A message with a reply field. The time-out waits while the user types.
Notification {
    id: withTextInput

    // Sends the field's text as the reply; an empty field sends nothing.
    function sendReply() {
        const text = __input.text
        if (text === "")
            return
        __input.clear()
        sendEvent(NotificationAction.Reply, text)
    }

    contentHeight: 150
    autoCloseBlocked: __input.activeFocus

    NotificationBody {
        anchors.top: withTextInput.frame.top
        anchors.left: withTextInput.frame.left
        anchors.right: withTextInput.frame.right
        anchors.topMargin: 13
        anchors.leftMargin: 13
        anchors.rightMargin: 36
        entryData: withTextInput.entryData
        style: withTextInput.style
    }

    Row {
        anchors.bottom: withTextInput.frame.bottom
        anchors.left: withTextInput.frame.left
        anchors.right: withTextInput.frame.right
        anchors.margins: 13
        height: 30
        spacing: 6

        Components.ToolButton {
            width: 30
            height: 30
            enabled: false
            iconSize: 20
            style: CurrentStyle.object.notificationInput.button
            iconSource: ZUVUtility.getImage("sentiment_satisfied.svg")
        }

        Components.LineEdit {
            id: __input
            objectName: "replyInput"
            width: parent.width - 2 * (30 + parent.spacing)
            height: 30
            font.pixelSize: 12
            maximumLength: 2500
            placeholderText: qsTr("Type your message here")
            style: withTextInput.style.input
            onAccepted: withTextInput.sendReply()
            onPressed: (withTextInput.Window.window as Components.NotificationWindow)?.takeKeyboard()
        }

        Components.ToolButton {
            objectName: "sendButton"
            width: 30
            height: 30
            iconSize: 20
            style: CurrentStyle.object.notificationInput.button
            iconSource: ZUVUtility.getImage("send.svg")
            onClicked: withTextInput.sendReply()
        }
    }
}
