pragma ComponentBehavior: Bound

import QtQuick
import zuv.ai
import Components as Components

// The follow-up questions as chips; a click asks the chip's question.
// Hidden while a confirmation waits: the card takes the footer then.
Flow {
    id: followups

    property ZUVAssistant assistant: null
    readonly property var __questions: assistant?.followups ?? []

    objectName: "followups"
    visible: __questions.length > 0 && !(assistant?.confirmationPending ?? false)
    height: visible ? implicitHeight : 0
    spacing: 8

    Repeater {
        model: followups.__questions

        Components.RectButton {
            required property string modelData

            objectName: "followupChip"
            width: Math.min(implicitWidth, followups.width)
            wrapText: true
            text: modelData
            fontPixelSize: 13
            activeFocusOnTab: true
            onClicked: followups.assistant.qmlSendMessage(modelData)
        }
    }
}
