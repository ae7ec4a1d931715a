pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.contactcentre
import zuv.calls
import Components as Components
import ModuleSpecificComponents.Contacts as Contacts
import ModuleSpecificComponents.Queues as QueueViews
import ModuleSpecificComponents.Queues.Agents as Agents
import "../Diagnostics.js" as Diagnostics
import zuv.objects
import zuv.settings

// The operator layout's queues beside the selected queue's agents: the
// queue list (or its hide/show/sort page) on the left, the selected queue's
// header, statistics and agents on the right.
Rectangle {
    id: queuesAndMembers

    objectName: "queuesAndMembers"

    readonly property ZUVQueue queue: ZUVContactCentre.selectedQueue as ZUVQueue
    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property var __diagnostics: Diagnostics
    readonly property bool reorderPermitted: queue?.permissions.canLoginMembers ?? false
    property bool reorderEnabled: false
    readonly property bool preferencesShown: preferencesLoader.active
    // The badge's mark is the same in every language.
    readonly property string __transcriptionMark: "AI"
    readonly property int __sortBy: queue?.sortMembersBy ?? ZUVQueue.Undefined

    function sortMenu() {
        const dot = by => __sortBy === by ? "fiber_manual_record.svg" : ""
        const items = [
            { id: "sortactive", text: qsTr("Active (active first)"), icon: dot(ZUVQueue.Status) },
            { id: "sortname", text: qsTr("Name (A–Z)"), icon: dot(ZUVQueue.Name) },
            { id: "sortprio", text: qsTr("Priority (highest first)"), icon: dot(ZUVQueue.Priority) }
        ]
        if (reorderPermitted)
            items.push({ id: "reorder", text: qsTr("Reorder"), enabled: __sortBy === ZUVQueue.Priority })
        return items
    }

    function chooseSort(itemId) {
        if (!queue)
            return
        __diagnostics.sendDiagnosticsText({
            sortactive: "queueDetails_sortMembersActive", sortname: "queueDetails_sortMembersName",
            sortprio: "queueDetails_sortMembersPrio", reorder: "queueDetails_sortMembersReorder"
        }[itemId])
        if (itemId === "reorder") {
            queue.sortMembersBy = ZUVQueue.Priority
            reorderEnabled = !reorderEnabled
            return
        }
        queue.sortMembersBy = { sortactive: ZUVQueue.Status, sortname: ZUVQueue.Name, sortprio: ZUVQueue.Priority }[itemId]
        reorderEnabled = false
    }

    function __transferTo(target) {
        const call = ZUVCalls.draggingCall
        if (!call || !target)
            return
        __diagnostics.sendDiagnosticsText("dragAndDrop_transferToQueue")
        call.startBlindTransfer(target.number)
    }

    color: CurrentStyle.object.module.backgroundColor1
    radius: CurrentStyle.object.module.radius
    border.color: CurrentStyle.object.module.borderColor

    // Reordering belongs to the queue it was turned on for.
    onQueueChanged: reorderEnabled = false

    RowLayout {
        anchors.fill: parent
        anchors.margins: 6
        spacing: 8

        Item {
            objectName: "queuesColumn"
            Layout.preferredWidth: 269
            Layout.fillHeight: true

            ColumnLayout {
                anchors.fill: parent
                spacing: 4
                visible: !queuesAndMembers.preferencesShown

                RowLayout {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 32

                    Text {
                        Layout.fillWidth: true
                        Layout.leftMargin: 6
                        text: qsTr("Queues")
                        elide: Text.ElideRight
                        font.family: Fonts.bold
                        font.weight: Font.Bold
                        font.pixelSize: 14
                        color: CurrentStyle.object.module.defaultTextColor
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

                ListView {
                    id: queueRows
                    objectName: "queueRows"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 2
                    model: ZUVContactCentre.visibleQueues

                    delegate: QueueViews.QueueDelegate {
                        required property ZUVQueue listItem

                        width: ListView.view.width
                        queue: listItem
                        onClicked: ZUVContactCentre.selectedQueue = listItem
                        onCallDropped: queuesAndMembers.__transferTo(listItem)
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

        Components.VerticalLine {
            Layout.fillHeight: true
        }

        ColumnLayout {
            objectName: "membersColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 32
                spacing: 6

                Text {
                    objectName: "selectedQueueTitle"
                    Layout.fillWidth: true
                    Layout.leftMargin: 6
                    text: queuesAndMembers.queue ? "%1 (%2)".arg(queuesAndMembers.queue.name)
                                                            .arg(queuesAndMembers.queue.members.count) : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: Fonts.bold
                    font.weight: Font.Bold
                    font.pixelSize: 14
                    color: CurrentStyle.object.module.defaultTextColor
                }

                Text {
                    id: badge
                    objectName: "transcriptionBadge"
                    visible: queuesAndMembers.queue?.transcriptionEnabled ?? false
                    text: queuesAndMembers.__transcriptionMark
                    font.family: Fonts.bold
                    font.weight: Font.Bold
                    font.pixelSize: 10
                    color: CurrentStyle.object.app.accentColor

                    MouseArea {
                        id: badgeHover
                        anchors.fill: parent
                        hoverEnabled: true
                    }

                    Components.ToolTip {
                        visible: badgeHover.containsMouse
                        text: qsTr("Transcription active")
                    }
                }

                Components.ToolButton {
                    id: membersButton

                    // Whether the picker was open when the press began: that press closes it.
                    property bool __pickerOpenOnPress: false

                    objectName: "membersButton"
                    width: 30
                    height: 30
                    style: CurrentStyle.object.toolButton5
                    iconSource: ZUVUtility.getImage("person_add.svg")
                    iconSize: 18
                    tip: qsTr("Add/Remove Member")
                    enabled: queuesAndMembers.queue !== null
                    onPressed: __pickerOpenOnPress = memberPicker.opened
                    onClicked: {
                        if (__pickerOpenOnPress || memberPicker.opened) {
                            memberPicker.close()
                            return
                        }
                        queuesAndMembers.__diagnostics.sendDiagnosticsText("queueDetails_addMember")
                        queuesAndMembers.queue.initMembersPopupModel()
                        memberPicker.open()
                    }
                }

                Components.ToolButton {
                    objectName: "statisticsButton"
                    width: 30
                    height: 30
                    style: CurrentStyle.object.toolButton5
                    iconSource: ZUVUtility.getImage("insert_chart.svg")
                    iconSize: 18
                    tip: qsTr("Show Statistics")
                    onClicked: {
                        if (!queuesAndMembers.__shared)
                            return
                        queuesAndMembers.__diagnostics.sendDiagnosticsText("queueDetails_showHideStats")
                        queuesAndMembers.__shared.queueStatsExpanded = !queuesAndMembers.__shared.queueStatsExpanded
                    }
                }

                Components.ToolDropdown {
                    objectName: "sortMembersButton"
                    width: 30
                    height: 30
                    style: CurrentStyle.object.toolButton5
                    iconSource: ZUVUtility.getImage("sort.svg")
                    iconSize: 18
                    tip: qsTr("Sort members")
                    enabled: queuesAndMembers.queue !== null
                    dropButtonVisible: false
                    defaultButtonExpandsPopup: true
                    popupModel: queuesAndMembers.sortMenu()
                    onClicked: itemId => queuesAndMembers.chooseSort(itemId)
                }
            }

            QueueViews.Statistics {
                Layout.fillWidth: true
                Layout.preferredHeight: height
            }

            Agents.Agents {
                Layout.fillWidth: true
                Layout.fillHeight: true
                rearrangeEnabled: queuesAndMembers.reorderEnabled && queuesAndMembers.reorderPermitted
            }
        }
    }

    Contacts.SelectorPopup {
        id: memberPicker
        objectName: "memberPicker"
        multiSelection: true
        addEnabled: queuesAndMembers.queue?.permissions.canLoginMembers ?? false
        removeEnabled: queuesAndMembers.queue?.permissions.canLogoutMembers ?? false
    }

    // The picker's choice goes to the selected queue.
    Connections {
        target: memberPicker.grid
        enabled: memberPicker.opened

        function onJoinMember(userId) {
            queuesAndMembers.queue?.requestJoinMember(userId)
        }

        function onJoinMembers(userIds) {
            queuesAndMembers.queue?.requestJoinMembers(userIds)
        }

        function onRemoveMember(userId) {
            queuesAndMembers.queue?.requestRemoveMember(userId)
        }
    }
}
