pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.contactcentre
import zuv.calls
import Components as Components
import ModuleSpecificComponents.Queues as QueueViews
import zuv.shell
import zuv.contacts

// The queues tab of the classic dashboard: the visible queues with their
// live figures, one of them expanded and selected, and the page that hides,
// shows and sorts them.
Item {
    id: queues

    objectName: "queues"

    property bool itemsSelectable: true
    // The id of the one expanded queue; empty when none is.
    property string expandedId: ""
    // Flips every few seconds: queue rows with a web chat channel alternate
    // between their waiting callers and their waiting chats.
    property bool showWebchatSessionsCount: false
    readonly property bool preferencesShown: preferencesLoader.active
    readonly property alias list: queueRows

    signal showAllCallersClicked()

    function expand(queueId) {
        expandedId = queueId
        ZUVShell.navigateTo("queueDetails")
    }

    function __step(forward) {
        const manager = ZUVContactCentre.queuesManager
        const next = forward ? manager.nextQueueId(expandedId) : manager.prevQueueId(expandedId)
        if (next !== "")
            expand(next)
    }

    function __transferTo(queue) {
        const call = ZUVCalls.draggingCall
        if (call && queue)
            call.startBlindTransfer(queue.number)
    }

    onExpandedIdChanged: {
        if (expandedId === "")
            return
        const queue = ZUVContactCentre.queues.qmlGetById(expandedId)
        if (queue)
            ZUVContactCentre.selectedQueue = queue
    }

    Connections {
        target: ZUVDirectory

        function onSearchTextChanged() {
            queues.expandedId = ""
        }
    }

    // Only while the rows can be seen: a program left alone in the tray or
    // on another tab does not wake for them.
    Timer {
        objectName: "webchatCountTurns"
        interval: 8000
        repeat: true
        running: queues.visible && queues.Window.visibility !== Window.Hidden
                 && queues.Window.visibility !== Window.Minimized
        onTriggered: queues.showWebchatSessionsCount = !queues.showWebchatSessionsCount
    }

    Shortcut {
        sequence: "Tab"
        enabled: queues.visible && !queues.preferencesShown
        onActivated: queues.__step(true)
    }

    Shortcut {
        sequence: "Shift+Tab"
        enabled: queues.visible && !queues.preferencesShown
        onActivated: queues.__step(false)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 6
        visible: !queues.preferencesShown

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            spacing: 6

            QueueViews.ShowAllCallersButton {
                objectName: "showAllCallersButton"
                onClicked: queues.showAllCallersClicked()
            }

            Item {
                Layout.fillWidth: true
            }

            Components.ToolButton {
                objectName: "queuesPreferencesButton"
                style: CurrentStyle.object.toolButton5
                implicitWidth: 28
                implicitHeight: 28
                iconSize: 20
                iconSource: ZUVUtility.getImage("settings.svg")
                tip: qsTr("Hide/Show/Sort Queues")
                onClicked: preferencesLoader.active = true
            }
        }

        Components.AnimatedListView {
            id: queueRows
            objectName: "queueRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 2
            model: ZUVContactCentre.visibleQueues

            delegate: QueueViews.ExtQueueDelegate {
                required property ZUVQueue listItem

                width: ListView.view.width
                queue: listItem
                selectable: queues.itemsSelectable
                // The row's queue is gone while a filtered-out row leaves.
                expanded: queues.expandedId !== "" && queues.expandedId === listItem?.id
                showWebchatSessionsCount: queues.showWebchatSessionsCount
                onClicked: queues.expand(listItem.id)
                onCallDropped: queues.__transferTo(listItem)
            }
        }
    }

    Loader {
        id: preferencesLoader
        anchors.fill: parent
        active: false

        sourceComponent: QueueViews.QueuesPreferencesPage {}

        Connections {
            target: preferencesLoader.item as QueueViews.QueuesPreferences

            function onBack() {
                preferencesLoader.active = false
            }
        }
    }
}
