import QtQuick
import QtQuick.Layouts
import Styles
import zuv.ai
import zuv.utility 1.0
import Components as Components

// The card that asks the user about the oldest tool call waiting for a
// decision; the next one shows as soon as this one is answered.
Rectangle {
    id: toolConfirmation

    property ZUVAssistant assistant: null
    readonly property ChatMessageStyle __style: CurrentStyle.object.chatMessage
    readonly property alias confirmButton: confirmButton
    readonly property alias cancelButton: cancelButton

    objectName: "toolConfirmation"
    visible: assistant?.confirmationPending ?? false
    implicitHeight: visible ? column.implicitHeight + 24 : 0
    radius: __style.radius
    color: __style.userBackgroundColor
    border.width: 1
    border.color: __style.borderColor

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: parent.width - 24
        spacing: 12

        RowLayout {
            spacing: 8

            Components.SvgIcon {
                source: ZUVUtility.getImage("warning.svg")
                iconSize: 16
                color: CurrentStyle.object.basics.warningColor
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Confirmation required")
                textFormat: Text.PlainText
                font.family: Fonts.medium
                font.pixelSize: 13
                color: CurrentStyle.object.basics.warningColor
                elide: Text.ElideRight
            }
        }

        Text {
            objectName: "confirmationText"
            Layout.fillWidth: true
            text: toolConfirmation.assistant?.confirmationText ?? ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 14
            color: toolConfirmation.__style.userTextColor
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 8

            Components.RectButton {
                id: cancelButton
                objectName: "confirmationCancel"
                text: qsTr("Cancel")
                fontPixelSize: 13
                onClicked: toolConfirmation.assistant.qmlConfirmTool(false)
            }
            Components.RectButton {
                id: confirmButton
                objectName: "confirmationConfirm"
                text: qsTr("Confirm")
                fontPixelSize: 13
                backgroundNormalColor: CurrentStyle.object.basics.successColor
                backgroundHoveredColor: "#5BBF5F"
                backgroundPressedColor: "#3D8C42"
                textNormalColor: "#FFFFFF"
                textHoveredColor: "#FFFFFF"
                textPressedColor: "#FFFFFF"
                onClicked: toolConfirmation.assistant.qmlConfirmTool(true)
            }
        }
    }
}
