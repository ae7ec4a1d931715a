pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Styles
import zuv.ai
import zuv.messaging
import zuv.objects 1.0
import zuv.utility 1.0
import Components as Components
import ModuleSpecificComponents.Assistant as Assistant

// The floating assistant panel at the bottom-right of the window: the
// conversation, the confirmation card and the follow-up chips under the
// latest message, and the question field. Enter sends, Escape closes, Tab
// moves on. A question in flight shows the thinking dots and can be stopped.
Components.Popup {
    id: assistantWidget

    property ZUVAssistant assistant: ZUVAI?.panel ?? null
    property ZUVList messages: ZUVAI?.assistantMessages ?? null
    property bool expanded: false
    readonly property int edgeMargin: 20
    readonly property ChatMessageStyle __chatStyle: CurrentStyle.object.chatMessage
    readonly property bool __thinking: assistant?.isThinking ?? false
    readonly property alias input: input
    readonly property alias sendButton: sendButton
    readonly property alias messagesView: messagesView

    function send() {
        if (__thinking || input.text.trim() === "")
            return
        assistant.qmlSendMessage(input.text)
        input.clear()
    }

    objectName: "assistantWidget"
    modal: false
    closePolicy: Controls.Popup.CloseOnEscape
    x: (parent ? parent.width - width : 0) - edgeMargin
    y: (parent ? parent.height - height : 0) - edgeMargin
    onOpened: input.forceActiveFocus()

    Connections {
        target: assistantWidget.assistant

        function onCloseRequested() {
            assistantWidget.close()
        }
    }

    ColumnLayout {
        id: body

        readonly property int __inset: 2 * (assistantWidget.edgeMargin + assistantWidget.contentMargins)

        width: assistantWidget.expanded && assistantWidget.parent ? assistantWidget.parent.width - __inset : 460
        height: assistantWidget.expanded && assistantWidget.parent ? assistantWidget.parent.height - __inset : 600
        spacing: 0

        Behavior on width {
            enabled: assistantWidget.animationsEnabled
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }
        Behavior on height {
            enabled: assistantWidget.animationsEnabled
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Rectangle {
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                radius: 9
                color: CurrentStyle.object.app.accentColor

                Components.SvgIcon {
                    anchors.centerIn: parent
                    source: ZUVUtility.getImage("sparkle.svg")
                    iconSize: 17
                    color: "#FFFFFF"
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                Text {
                    Layout.fillWidth: true
                    text: qsTr("AI assistant")
                    textFormat: Text.PlainText
                    font.family: Fonts.medium
                    font.pixelSize: 15
                    color: assistantWidget.__chatStyle.userTextColor
                    elide: Text.ElideRight
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("Ask anything about your data")
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    color: assistantWidget.__chatStyle.footerTextColor
                    elide: Text.ElideRight
                }
            }

            Components.ToolButton {
                objectName: "assistantClear"
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
                style: CurrentStyle.object.toolButton5
                iconSource: ZUVUtility.getImage("delete.svg")
                iconSize: 16
                tip: qsTr("Clear conversation")
                activeFocusOnTab: true
                onClicked: assistantWidget.assistant.qmlClearConversation()
            }
            Components.ToolButton {
                objectName: "assistantExpand"
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
                style: CurrentStyle.object.toolButton5
                iconSource: ZUVUtility.getImage(assistantWidget.expanded ? "window_collapse.svg" : "window_expand.svg")
                iconSize: 16
                tip: assistantWidget.expanded ? qsTr("Collapse window") : qsTr("Expand window")
                activeFocusOnTab: true
                onClicked: assistantWidget.expanded = !assistantWidget.expanded
            }
            Components.ToolButton {
                objectName: "assistantClose"
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
                style: CurrentStyle.object.toolButton5
                iconSource: ZUVUtility.getImage("close.svg")
                iconSize: 16
                tip: qsTr("Close")
                activeFocusOnTab: true
                onClicked: assistantWidget.close()
            }
        }

        Components.VerticalLine {
            Layout.fillWidth: true
            Layout.topMargin: 20
        }

        Assistant.MessageKinds {
            id: messageKinds
        }

        // Set on the footer the list made, which cannot read this document.
        Binding {
            target: messagesView.footerItem
            property: "assistant"
            value: assistantWidget.assistant
        }

        ListView {
            id: messagesView
            objectName: "assistantMessages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 12
            topMargin: 12
            bottomMargin: 12
            boundsBehavior: Flickable.StopAtBounds
            model: assistantWidget.messages

            onCountChanged: scrollLater.restart()
            Component.onCompleted: scrollLater.restart()

            // To the end on the next turn of the event loop: the new rows and
            // the footer have their sizes by then.
            Timer {
                id: scrollLater
                interval: 0
                onTriggered: messagesView.positionViewAtEnd()
            }
            Connections {
                target: messagesView.footerItem

                function onHeightChanged() {
                    scrollLater.restart()
                }
            }

            delegate: Item {
                id: messageRow

                required property ZUVChatMessage listItem

                width: ListView.view.width
                height: messageLoader.height

                Loader {
                    id: messageLoader
                    width: parent.width
                    sourceComponent: messageKinds.of(messageRow.listItem.type)
                }
                Binding {
                    target: messageLoader.item
                    property: "message"
                    value: messageRow.listItem
                }
            }

            footer: Assistant.PanelFooter {}

            Controls.ScrollIndicator.vertical: Components.ScrollIndicator {}
        }

        Components.VerticalLine {
            Layout.fillWidth: true
            Layout.bottomMargin: 20
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Components.LineEdit {
                id: input
                objectName: "assistantInput"
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                frameVisible: true
                enabled: !assistantWidget.__thinking
                placeholderText: enabled ? qsTr("Ask about your queues, chats…") : ""
                onAccepted: assistantWidget.send()
                onEnabledChanged: {
                    if (enabled)
                        forceActiveFocus()
                }

                Components.ThinkingIndicator {
                    objectName: "assistantThinking"
                    x: 14
                    width: 60
                    anchors.verticalCenter: parent.verticalCenter
                    visible: assistantWidget.__thinking
                    dotColor: assistantWidget.__chatStyle.footerTextColor
                }
            }

            // Sends; while a question is in flight, stops it.
            Components.RoundButton {
                id: sendButton
                objectName: "assistantSend"
                iconSource: ZUVUtility.getImage(assistantWidget.__thinking ? "stop.svg" : "send.svg")
                iconSize: 18
                tip: assistantWidget.__thinking ? qsTr("Stop") : qsTr("Send")
                enabled: assistantWidget.__thinking || input.text.trim() !== ""
                activeFocusOnTab: true
                onClicked: {
                    if (assistantWidget.__thinking)
                        assistantWidget.assistant.qmlCancel()
                    else
                        assistantWidget.send()
                }
            }
        }
    }
}
