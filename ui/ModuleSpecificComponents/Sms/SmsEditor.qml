import QtQuick
import QtQuick.Layouts
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import Components as Components
import zuv.messaging
import zuv.settings
import zuv.calls

// The new SMS: sender, recipients, text, a template to start from and the
// length counter. What was typed stays until the platform took the SMS; a
// refused send says why and keeps it all.
Rectangle {
    id: smsEditor

    // The SMS manager (qmlSendRequest, lengthText) and the templates manager.
    property var manager: null
    property var templatesManager: null
    // The root document's templates popup, or a case's own.
    property MessageTemplatesPopup templatesPopup: null
    property bool expanded: false
    // The request of the send in flight; null when none is.
    property var pendingRequest: null
    property string errorText: ""
    readonly property alias senderField: senderField
    readonly property alias recipientsField: recipientsField
    readonly property alias messageField: messageField
    readonly property alias templateDropdown: templateDropdown
    readonly property alias sendButton: sendButton
    readonly property alias lengthCounter: lengthCounter
    readonly property string senderText: senderField.displayText
    // The recipients as sent: no white space, no empty parts.
    readonly property var recipients: recipientsField.text.replace(/\s/g, "").split(";").filter(part => part !== "")
    readonly property bool senderValid: senderText !== "" && (ZUVUtility.isPhoneNumber(senderText) || senderText.length <= 11)
    readonly property bool recipientsValid: recipients.length > 0 && recipients.every(part => ZUVUtility.isPhoneNumber(part))
    readonly property bool sending: pendingRequest !== null
    readonly property bool canSend: senderValid && recipientsValid && messageField.text !== "" && !sending && manager !== null
    readonly property var __templates: ZUVMessaging.messageTemplates
    readonly property var __outgoingNumbers: ZUVCalls.outgoingNumbers

    function send() {
        if (!canSend)
            return
        errorText = ""
        const request = manager.qmlSendRequest(senderText, messageField.text, recipients)
        if (!request) {
            errorText = qsTr("No valid recipient: the SMS was not sent.")
            return
        }
        pendingRequest = request
        sendAnswer.target = request
    }

    function useTemplate(templateId, text) {
        const row = __templates.findIndex(templateId)
        if (row >= 0)
            templateDropdown.currentIndex = row
        messageField.text = text
    }

    function __sent() {
        __forgetRequest()
        messageField.text = ""
        recipientsField.text = ""
        expanded = false
    }

    function __refused() {
        __forgetRequest()
        errorText = qsTr("The SMS could not be sent.")
    }

    function __forgetRequest() {
        sendAnswer.target = null
        pendingRequest = null
    }

    // Ctrl or Shift with Enter sends; Enter alone breaks the line.
    function __enter(event) {
        const withModifier = (event.modifiers & (Qt.ControlModifier | Qt.ShiftModifier)) !== 0
        event.accepted = withModifier && canSend && !Components.Shell.hotkeyCapturing
        if (event.accepted)
            send()
    }

    onExpandedChanged: {
        if (expanded)
            messageField.forceActiveFocus()
    }

    implicitHeight: expanded ? column.implicitHeight + 24 : 0
    color: CurrentStyle.object.module.backgroundColor2
    radius: 12
    clip: true
    // Closed, its fields take no focus; the height animates after the opening.
    visible: expanded || height > 0

    Behavior on implicitHeight {
        enabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
        NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
    }

    Connections {
        id: sendAnswer
        target: null
        ignoreUnknownSignals: true

        function onFinished() {
            smsEditor.__sent()
        }

        function onErrorOccurred(code) {
            smsEditor.__refused()
        }

        // A request the REST layer dropped unsent (or cut at sign-out) ends
        // without either answer.
        function onDestroyed() {
            smsEditor.__refused()
        }
    }

    // A template made in the popup is the message.
    Connections {
        target: smsEditor.templatesPopup
        ignoreUnknownSignals: true

        function onTemplateSelected(templateId, text) {
            smsEditor.useTemplate(templateId, text)
        }
    }

    component Caption: Text {
        Layout.preferredWidth: 70
        textFormat: Text.PlainText
        font.family: Fonts.medium
        font.pixelSize: 14
        color: CurrentStyle.object.module.defaultTextColor
    }

    GridLayout {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        columns: 2
        columnSpacing: 8
        rowSpacing: 8

        Caption { text: qsTr("From") }

        Components.Dropdown {
            id: senderField
            objectName: "senderField"
            Layout.fillWidth: true
            editable: true
            currentIndex: -1
            validator: RegularExpressionValidator { regularExpression: /^[0-9A-Za-z *()+-.\/\?%&#'"\!]+$/ }
            // The caller-ID numbers, their labels beside them.
            popupModel: {
                const numbers = smsEditor.__outgoingNumbers
                const rows = []
                for (let row = 0; row < (numbers?.count ?? 0); ++row) {
                    const number = numbers.qmlGetByIndex(row)
                    rows.push({ id: number.id, text: number.e164Number, subText: number.label })
                }
                return rows
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: senderField.displayText === ""
                textFormat: Text.PlainText
                font.family: Fonts.regular
                font.pixelSize: 14
                color: CurrentStyle.object.defaultSingleLineInput.placeholderTextColor
                text: qsTr("Enter number")
            }
        }

        Caption { text: qsTr("To") }

        Components.LineEdit {
            id: recipientsField
            objectName: "recipientsField"
            Layout.fillWidth: true
            placeholderText: qsTr("Enter numbers separated with semicolon")
            KeyNavigation.tab: messageField
        }

        Caption {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 8
            text: qsTr("Message")
        }

        Components.TextArea {
            id: messageField
            objectName: "messageField"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(Math.max(80, implicitHeight), 160)
            textFormat: TextEdit.PlainText
            triggerAcceptedOnEnter: false
            frameVisible: true
            multilinePlaceholder: qsTr("Enter message (max characters per sms: 160, max characters total: 1024)")
            Keys.onReturnPressed: event => smsEditor.__enter(event)
            Keys.onEnterPressed: event => smsEditor.__enter(event)
        }

        RowLayout {
            Layout.columnSpan: 2
            Layout.fillWidth: true
            spacing: 8

            Components.Dropdown {
                id: templateDropdown
                objectName: "templateDropdown"
                Layout.preferredWidth: 180
                currentIndex: -1
                placeholderText: qsTr("Template")
                verticalPopupDirection: PopupDirectionType.Up
                // Over the editor, not over the list beside the module.
                horizontalPopupDirection: PopupDirectionType.Right
                popupModel: smsEditor.__templates
                onClicked: (itemId) => messageField.text = smsEditor.templatesManager?.getTemplateTextById(itemId) ?? ""
            }

            Components.ToolButton {
                objectName: "templatesButton"
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                iconSize: 20
                style: CurrentStyle.object.toolButton5
                iconSource: ZUVUtility.getImage("article.svg")
                tip: qsTr("Templates")
                enabled: smsEditor.templatesPopup !== null
                onClicked: smsEditor.templatesPopup.show()
            }

            SmsLengthCounter {
                id: lengthCounter
                Layout.fillWidth: true
                manager: smsEditor.manager
                messageText: messageField.text
            }

            Components.RectButton {
                id: sendButton
                objectName: "sendButton"
                enabled: smsEditor.canSend
                text: smsEditor.sending ? qsTr("Sending...") : qsTr("Send")
                onClicked: smsEditor.send()
            }
        }

        Text {
            objectName: "errorText"
            Layout.columnSpan: 2
            Layout.fillWidth: true
            visible: smsEditor.errorText !== ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Fonts.regular
            font.pixelSize: 13
            color: CurrentStyle.object.label.textErrorColor
            text: smsEditor.errorText
        }
    }
}
