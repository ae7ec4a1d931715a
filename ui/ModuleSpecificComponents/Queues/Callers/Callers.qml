pragma ComponentBehavior: Bound

import QtQuick
import zuv.contactcentre

// The waiting callers of a queue, or of every queue: new callers come in
// from below, answered or gone ones leave towards the top.
ListView {
    id: callers

    property bool showQueueName: false

    objectName: "queueCallers"
    spacing: 2
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    delegate: CallerMultilineDelegate {
        required property ZUVQueueCaller listItem

        width: ListView.view.width
        caller: listItem
        showQueueName: callers.showQueueName
    }

    add: Transition {
        NumberAnimation { property: "y"; from: callers.height; duration: 200 }
    }
    remove: Transition {
        NumberAnimation { property: "y"; to: -48; duration: 100 }
    }
    displaced: Transition {
        NumberAnimation { property: "y"; duration: 200 }
    }
}
