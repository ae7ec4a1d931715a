pragma ComponentBehavior: Bound

import QtQuick
import zuv.settings
import zuv.contactcentre

// The selected queue's agents. While rearranging, a dragged agent takes the
// place of the row it enters at once.
ListView {
    id: agents

    property bool rearrangeEnabled: false
    // The row height, for the splitter that holds the list.
    readonly property int snapStep: (ZUVSettings.selectedUserShared.fullscreenMode ?? false) ? 48 : 52
    readonly property ZUVQueue queue: ZUVContactCentre.selectedQueue as ZUVQueue

    objectName: "queueMembers"
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: queue ? queue.members : null

    delegate: AgentDelegate {
        id: row

        required property ZUVQueueMember listItem
        required property int index

        width: ListView.view.width
        member: listItem
        queue: agents.queue
        rearrangeEnabled: agents.rearrangeEnabled
        rowIndex: index
        dragParent: agents

        DropArea {
            anchors.fill: parent
            keys: ["movableAgentDelegate"]
            onEntered: drag => {
                const from = drag.source?.rowIndex ?? -1
                if (agents.queue && from >= 0 && from !== row.index)
                    agents.queue.members.move(from, row.index)
            }
        }
    }

    displaced: Transition {
        NumberAnimation { property: "y"; duration: 150 }
    }
}
