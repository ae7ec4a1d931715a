import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import zuv.contactcentre
import Components as Components
import ModuleSpecificComponents.Queues as QueueViews
import ModuleSpecificComponents.Queues.Agents as Agents
import ModuleSpecificComponents.Queues.History as QueueHistory
import zuv.objects
import zuv.settings

// The selected queue in full: its header and statistics over its agents or
// its call history, and under a splitter its waiting callers beside its
// live web chats. The splitter's place is the user's.
Components.Module {
    id: queueDetails

    objectName: "queueDetails"
    title: qsTr("Queue details")

    readonly property ZUVQueue queue: ZUVContactCentre.selectedQueue as ZUVQueue
    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property int minimumUpperHeight: 82
    readonly property alias showHistory: queueHeader.showHistory
    readonly property alias upperPane: upperPane
    readonly property Item lowerContent: lowerRow

    signal close(string previousModuleName, var initData)

    function __storeSplitter() {
        if (__shared)
            __shared.queueDetailsSplitterSizes = Math.round(upperPane.height)
    }

    // The header keeps off the card's rounded edges.
    header: Item {
        width: Math.min(queueDetails.width, queueDetails.maximumWidth)
        height: queueHeader.implicitHeight

        QueueViews.QueueHeader {
            id: queueHeader
            x: 14
            width: parent.width - 22
            height: parent.height
            membersRearrangePermitted: queueDetails.queue?.permissions.canLoginMembers ?? false
        }
    }

    content: Components.Splitter {
        id: splitter
        objectName: "queueDetailsSplitter"
        anchors.fill: parent
        // Whole agent rows only; the history has rows of its own heights.
        snapTo: queueHeader.showHistory ? 0 : agentsLoader.snapStep
        snapAnchor: agentsLoader.item as Item
        onHandleReleased: queueDetails.__storeSplitter()

        ColumnLayout {
            id: upperPane
            objectName: "queueDetailsUpperPane"
            Controls.SplitView.minimumHeight: queueDetails.minimumUpperHeight
            Controls.SplitView.preferredHeight: Math.max(queueDetails.minimumUpperHeight,
                                                         queueDetails.__shared?.queueDetailsSplitterSizes ?? 0)
            spacing: 4

            QueueViews.Statistics {
                Layout.fillWidth: true
                Layout.preferredHeight: height
            }

            Loader {
                id: agentsLoader

                readonly property int snapStep: item && !queueHeader.showHistory ? (item as Agents.Agents).snapStep : 0

                objectName: "agentsOrHistory"
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: queueHeader.showHistory ? historyComponent : agentsComponent
            }
        }

        RowLayout {
            id: lowerRow
            objectName: "queueDetailsLowerPane"
            Controls.SplitView.fillHeight: true
            spacing: 8

            QueueViews.QueueCallersModule {
                Layout.fillHeight: true
                Layout.fillWidth: true
                // Equal preferred widths share the row evenly; a hidden chat
                // list takes no part, so the callers fill it. (Widths bound
                // to the row's own width make the layout polish in a loop.)
                Layout.preferredWidth: 1
            }

            QueueViews.QueueChatsModule {
                id: chats
                Layout.fillHeight: true
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }
    }

    // Set on the loaded page, which cannot read this document.
    Binding {
        target: agentsLoader.item as Agents.Agents
        property: "rearrangeEnabled"
        // Reordering needs the switch and the right to log members in.
        value: queueHeader.membersRearrangeEnabled && queueHeader.membersRearrangePermitted
    }

    Binding {
        target: agentsLoader.item as QueueHistory.History
        property: "showHistoryTypeSelector"
        value: (queueDetails.queue?.webchatChannelId ?? "") !== ""
    }

    Component {
        id: agentsComponent

        Agents.Agents {}
    }

    Component {
        id: historyComponent

        QueueHistory.History {
            showAll: false
        }
    }
}
