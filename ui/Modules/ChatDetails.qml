pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.enums 1.0
import zuv.messaging
import zuv.objects 1.0
import Components as Components
import ModuleSpecificComponents.Chats as ChatViews
import zuv.contacts

// The selected chat room: its header, its messages newest at the bottom
// (older pages load as the user scrolls up), who is typing, and the field
// to write in.
Components.Module {
    id: chatDetails

    readonly property ZUVChat room: ZUVMessaging.selectedChat as ZUVChat
    readonly property bool isBot: room?.isBot ?? false
    readonly property alias header: roomHeader
    readonly property alias messagesView: messagesView
    readonly property alias input: input
    readonly property alias typingText: typingText
    // What the oldest end of the list says; nothing in the assistant's room.
    readonly property string pagingText: isBot ? ""
                                       : !room || messagesView.count < room.allRowsCount ? qsTr("Loading...")
                                       : qsTr("No more data")
    // Counts the hours: the delegates reread their message's time on each.
    property int timeTick: 0

    signal close()

    function __loadMore() {
        if (room && !isBot && messagesView.atYBeginning)
            room.requestNextRows()
    }

    objectName: "chatDetails"
    title: qsTr("Chat")

    content: ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ChatViews.MessageKinds {
            id: messageKinds
        }

        // Set on the footer the list made, which cannot read this document.
        Binding {
            target: messagesView.footerItem
            property: "text"
            value: chatDetails.pagingText
        }

        ChatViews.Header {
            id: roomHeader
            objectName: "chatHeader"
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            room: chatDetails.room
        }

        Components.VerticalLine {
            Layout.fillWidth: true
        }

        Components.AnimatedListView {
            id: messagesView

            objectName: "messagesView"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            clip: true
            // Bottom up: the first row, the newest message, sits at the bottom.
            verticalLayoutDirection: ListView.BottomToTop
            spacing: 8
            cacheBuffer: Math.max(0, Math.round(height * 1.5))
            boundsBehavior: Flickable.StopAtBounds
            model: chatDetails.room?.messages ?? null

            // By the message's type; follow-ups and invalid messages draw nothing here.
            delegate: Item {
                id: messageRow

                required property ZUVChatMessage listItem
                required property int index
                // The drawn message when it has a bubble of its own.
                readonly property ChatViews.MessageDelegateBase __bubble: messageLoader.item as ChatViews.MessageDelegateBase

                width: ListView.view.width
                height: messageLoader.height

                Loader {
                    id: messageLoader
                    width: parent.width
                    sourceComponent: messageKinds.of(messageRow.listItem.type)
                }

                // The drawn message cannot read this document: it is told from here.
                Binding {
                    target: messageLoader.item
                    property: "message"
                    value: messageRow.listItem
                }
                Binding {
                    target: messageRow.__bubble
                    property: "messages"
                    value: messagesView.model
                }
                Binding {
                    target: messageRow.__bubble
                    property: "row"
                    value: messageRow.index
                }
                Binding {
                    target: messageRow.__bubble
                    property: "inAssistantRoom"
                    value: chatDetails.isBot
                }
                Binding {
                    target: messageRow.__bubble
                    property: "timeTick"
                    value: chatDetails.timeTick
                }
                Connections {
                    target: messageRow.__bubble
                    // While a row's kind changes, the item it is handed for a
                    // moment may be one drawn without a bubble (stats, bars).
                    ignoreUnknownSignals: true

                    function onEditRequested(messageId: string, content: string) {
                        input.edit(messageId, content)
                    }
                }
            }

            // Drawn at the top of the bottom-up list, over the oldest message.
            footer: ChatViews.RoomFooter {}

            onModelChanged: chatDetails.__loadMore()
            onAtYBeginningChanged: chatDetails.__loadMore()
            // A page that does not fill the view leaves the top in sight: the
            // next one follows once its rows have taken their places.
            onCountChanged: {
                forceLayout()
                chatDetails.__loadMore()
            }
        }

        // Who else is typing, next to the newest message.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 48

            Text {
                id: typingText

                readonly property ZUVContact contact: chatDetails.room?.writtingContact ?? null
                property int dots: 1

                objectName: "typingText"
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                visible: contact !== null && contact !== ZUVDirectory.ownUser
                textFormat: Text.PlainText
                text: visible ? qsTr("%1 is typing").arg(contact.name) + ".".repeat(dots) : ""
                font.family: Fonts.regular
                font.pixelSize: 12
                color: CurrentStyle.object.listDelegate.textNormalColor
                opacity: 0.7

                Timer {
                    interval: 1000
                    repeat: true
                    // The dots rest while nobody can see them.
                    running: typingText.visible && typingText.Window.visibility !== Window.Hidden
                             && typingText.Window.visibility !== Window.Minimized
                    onTriggered: typingText.dots = typingText.dots % 3 + 1
                }
            }
        }

        ChatViews.Input {
            id: input
            objectName: "chatInput"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            Layout.preferredHeight: implicitHeight
            room: chatDetails.room
        }
    }

    Timer {
        objectName: "chatMessagesUpdateTimer"
        interval: 3600 * 1000
        repeat: true
        running: true
        onTriggered: chatDetails.timeTick += 1
    }
}
