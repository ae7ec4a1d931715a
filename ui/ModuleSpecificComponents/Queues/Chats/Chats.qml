pragma ComponentBehavior: Bound

import QtQuick
import Components as Components
import zuv.contactcentre

// The queue's live chats; a rotating hint while there are none.
Item {
    id: chats

    // The zuv::queue whose chats are listed.
    property ZUVQueue queue: null
    readonly property alias list: chatsList
    readonly property alias placeholder: placeholder

    ListView {
        id: chatsList
        objectName: "chatsList"
        anchors.fill: parent
        clip: true
        spacing: 0
        boundsBehavior: Flickable.StopAtBounds
        model: chats.queue?.webchatSessions ?? null

        delegate: ChatsDelegate {
            width: chatsList.width
        }
    }

    Components.RotatingPlaceholder {
        id: placeholder
        objectName: "chatsPlaceholder"
        anchors.fill: parent
        visible: chatsList.count === 0
        texts: [qsTr("All caught up"), qsTr("No waiting live chats"), qsTr("Inbox is clear"),
                qsTr("Ready when needed")]
    }
}
