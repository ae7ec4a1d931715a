pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.utility 1.0
import Components as Components
import zuv.settings
import zuv.contactcentre

// The selected chat under the chat strip: the visitor's input with return
// and end, the messages, the end note of an ended chat and the message field.
// Its parent is the strip: a press outside both, or Escape, closes it.
Controls.Popup {
    id: webchatDetails

    objectName: "webchatDetails"

    property bool isOpen: false
    readonly property ZUVWebchatSession session: ZUVContactCentre.selectedWebchatSession as ZUVWebchatSession
    readonly property bool animationsEnabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
    // The window the panel covers three quarters of.
    readonly property real windowHeight: Controls.Overlay.overlay ? Controls.Overlay.overlay.height : 0
    readonly property int openHeight: Math.round(windowHeight * 0.75)
    // The window shows only the list column: the field keeps off the edges.
    property bool windowCollapsed: ZUVSettings.selectedUserLocal.windowSlim ?? false
    readonly property alias header: header
    readonly property alias messagesList: messagesList
    readonly property alias input: input
    readonly property alias typingIndicator: typingIndicator
    readonly property alias hourlyTimer: hourlyTimer
    readonly property string endNoteText: __endNoteText()
    readonly property ModuleStyle __style: CurrentStyle.object.module

    // Every message's time text, e.g. "Yesterday" once the day has passed.
    function updateCreatedWhenTexts() {
        const rows = session?.messages
        if (!rows)
            return
        for (let row = 0; row < rows.count; ++row)
            rows.qmlGetByIndex(row)?.updateMessageCreatedWhenText()
    }

    // The row's message came into view whole: the oldest one loaded pages
    // further back.
    function messageShown(message) {
        if (!session || !message || session.isLoading)
            return
        if (session.isOldestMessage(message.id))
            session.fetchMessages()
    }

    function __endNoteText() {
        if (!session || !session.isEnded)
            return ""
        const by = session.endedBy ?? ""
        if (by === "")
            return ""
        const who = by === "USER" ? qsTr("the customer") : by === "AGENT" ? qsTr("agent") : by
        return qsTr("The chat was ended at %1 by %2").arg(Qt.formatTime(session.endedWhen, "hh:mm")).arg(who)
    }

    function __followIsOpen() {
        if (isOpen && !opened)
            open()
        else if (!isOpen && visible)
            close()
    }

    onIsOpenChanged: __followIsOpen()
    // Closed by Escape or a press outside.
    onClosed: isOpen = false
    onSessionChanged: {
        messagesList.currentIndex = -1
        if (session?.isUnloaded ?? false)
            isOpen = false
    }

    y: parent ? parent.height : 0
    width: parent ? parent.width : 0
    height: isOpen ? openHeight : 0
    padding: 0
    modal: false
    focus: true
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutsideParent

    enter: Transition {
        enabled: webchatDetails.animationsEnabled
        NumberAnimation { property: "height"; from: 0; to: webchatDetails.openHeight; duration: 150; easing.type: Easing.OutQuad }
    }
    exit: Transition {
        enabled: webchatDetails.animationsEnabled
        NumberAnimation { property: "height"; from: webchatDetails.openHeight; to: 0; duration: 100; easing.type: Easing.InQuad }
    }

    background: Rectangle {
        color: webchatDetails.__style.backgroundColor1
        border.color: webchatDetails.__style.borderColor
        radius: webchatDetails.__style.radius
    }

    Connections {
        target: webchatDetails.session
        ignoreUnknownSignals: true

        function onIsUnloadedChanged() {
            if (webchatDetails.session?.isUnloaded)
                webchatDetails.isOpen = false
        }
    }

    // Set on the footer the list made, which cannot read this document.
    Binding {
        target: webchatDetails.messagesList.footerItem
        property: "session"
        value: webchatDetails.session
    }

    Binding {
        target: webchatDetails.messagesList.footerItem
        property: "text"
        value: webchatDetails.endNoteText
    }

    Timer {
        id: hourlyTimer
        interval: 3600 * 1000
        repeat: true
        running: true
        onTriggered: webchatDetails.updateCreatedWhenTexts()
    }

    contentItem: __content

    // Declared apart: its parts carry ids, which an inline content item (a
    // deferred property) may not.
    property Item __content: Item {
        clip: true

        Header {
            id: header
            objectName: "webchatHeader"
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: 12
            height: 72
            session: webchatDetails.session
            onCloseRequested: webchatDetails.isOpen = false
        }

        Rectangle {
            id: headerLine
            anchors.top: header.bottom
            anchors.topMargin: 8
            width: parent.width
            height: 1
            color: webchatDetails.__style.borderColor
        }

        Components.AnimatedListView {
            id: messagesList

            objectName: "messagesList"
            anchors.top: headerLine.bottom
            anchors.topMargin: 8
            anchors.bottom: input.top
            anchors.bottomMargin: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 950)
            spacing: 8
            focus: true
            keyNavigationEnabled: true
            keyNavigationWraps: true
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.StopAtBounds
            model: webchatDetails.session?.messages ?? null

            // Each change of the rows shows the newest, once this event's rows are laid out.
            onCountChanged: scrollToEnd.restart()

            Timer {
                id: scrollToEnd
                interval: 0
                onTriggered: messagesList.positionViewAtEnd()
            }

            Keys.onPressed: (event) => {
                if (!(event.modifiers & Qt.ControlModifier) || count === 0)
                    return
                if (event.key === Qt.Key_Home) {
                    currentIndex = 0
                    positionViewAtBeginning()
                    event.accepted = true
                } else if (event.key === Qt.Key_End) {
                    currentIndex = count - 1
                    positionViewAtEnd()
                    event.accepted = true
                }
            }

            delegate: Item {
                id: messageRow

                // The zuv::webchatMessage of the row.
                required property ZUVWebchatMessage listItem
                required property int index
                readonly property bool wholeVisible: y >= messagesList.contentY
                                                     && y + height <= messagesList.contentY + messagesList.height

                width: messagesList.width
                height: messageDelegate.implicitHeight
                onWholeVisibleChanged: {
                    if (wholeVisible)
                        webchatDetails.messageShown(listItem)
                }
                Component.onCompleted: {
                    if (wholeVisible)
                        webchatDetails.messageShown(listItem)
                }

                MessageDelegate {
                    id: messageDelegate
                    anchors.fill: parent
                    message: messageRow.listItem
                }
            }

            footer: WebchatEndNote {}
        }

        TypingIndicator {
            id: typingIndicator
            objectName: "typingIndicator"
            anchors.bottom: messagesList.bottom
            anchors.left: messagesList.left
            anchors.leftMargin: 8
            width: 38
            height: 38
            typing: webchatDetails.session?.remoteIsTyping ?? false
        }

        Input {
            id: input
            objectName: "messageInput"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 12
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width - (webchatDetails.windowCollapsed ? 24 : 0), 800)
            height: implicitHeight
            maximumHeight: Math.floor(webchatDetails.height / 3)
            visible: !!webchatDetails.session
            session: webchatDetails.session
        }
    }
}
