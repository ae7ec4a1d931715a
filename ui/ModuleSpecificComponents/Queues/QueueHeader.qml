import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.contactcentre
import zuv.calls
import Components as Components
import ModuleSpecificComponents.Contacts as Contacts
import "../../Diagnostics.js" as Diagnostics
import zuv.objects
import zuv.settings

// Header of the queue details: the selected queue's name, its opening state
// and the buttons for history, member order, statistics, members and a call
// to the queue.
Item {
    id: queueHeader

    property bool showHistory: false
    property bool membersRearrangePermitted: false
    property bool membersRearrangeEnabled: false

    // The script as a value: the linter cannot follow its members.
    readonly property var __diagnostics: Diagnostics
    readonly property ZUVQueue queue: ZUVContactCentre.selectedQueue as ZUVQueue
    readonly property ZUVUserRecord __shared: ZUVSettings.selectedUserShared
    readonly property bool __animated: __shared?.enableAnimations ?? false
    readonly property int __sortBy: queue?.sortMembersBy ?? ZUVQueue.Undefined
    readonly property string openingState: __openingState()
    // The badge of transcribed queues: a mark, the same in every language.
    readonly property string __transcriptionMark: "AI"

    // "hh:mm" today, else the day and month too.
    function __time(dateTime) {
        const now = new Date()
        const today = dateTime.getFullYear() === now.getFullYear() && dateTime.getMonth() === now.getMonth()
                      && dateTime.getDate() === now.getDate()
        return ZUVUtility.formatDate(dateTime, today ? "hh:mm" : "d MMM hh:mm")
    }

    function __valid(dateTime) {
        return dateTime instanceof Date && !isNaN(dateTime.getTime())
    }

    function __openingState() {
        if (!queue || queue.tbrId === "")
            return ""
        if (__valid(queue.tbrOpenUntil))
            return qsTr("Open until %1").arg(__time(queue.tbrOpenUntil))
        if (__valid(queue.tbrNextOpen))
            return qsTr("Closed · Opens at %1").arg(__time(queue.tbrNextOpen))
        return qsTr("Closed")
    }

    function __sortMenu() {
        const current = {
            sortactive: __sortBy === ZUVQueue.Status,
            sortname: __sortBy === ZUVQueue.Name,
            sortprio: __sortBy === ZUVQueue.Priority
        }
        const dot = id => current[id] ? "fiber_manual_record.svg" : ""
        const items = [
            { id: "sortactive", text: qsTr("Active (active first)"), icon: dot("sortactive") },
            { id: "sortname", text: qsTr("Name (A–Z)"), icon: dot("sortname") },
            { id: "sortprio", text: qsTr("Priority (highest first)"), icon: dot("sortprio") }
        ]
        if (membersRearrangePermitted)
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
            membersRearrangeEnabled = !membersRearrangeEnabled
            return
        }
        queue.sortMembersBy = { sortactive: ZUVQueue.Status, sortname: ZUVQueue.Name, sortprio: ZUVQueue.Priority }[itemId]
        membersRearrangeEnabled = false
    }

    implicitHeight: 56

    Column {
        anchors.left: parent.left
        anchors.right: buttons.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Row {
            width: parent.width
            spacing: 6

            Text {
                id: title
                objectName: "queueTitle"
                width: Math.min(implicitWidth, parent.width - (badge.visible ? badge.width + parent.spacing : 0))
                text: (queueHeader.queue?.name ?? "").toUpperCase()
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
                anchors.verticalCenter: title.verticalCenter
                visible: queueHeader.queue?.transcriptionEnabled ?? false
                text: queueHeader.__transcriptionMark
                font.family: Fonts.bold
                font.weight: Font.Bold
                font.pixelSize: 10
                color: CurrentStyle.object.module.defaultTextColor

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
        }

        Row {
            objectName: "openingState"
            visible: queueHeader.openingState !== ""
            spacing: 6

            Rectangle {
                objectName: "openingStateDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: (queueHeader.queue?.tbrColorHex ?? "") !== "" ? queueHeader.queue.tbrColorHex
                                                                     : CurrentStyle.object.listSection.textColor
            }

            Text {
                objectName: "openingStateText"
                text: queueHeader.openingState
                textFormat: Text.PlainText
                font.family: Fonts.regular
                font.pixelSize: 11
                color: CurrentStyle.object.listSection.textColor
            }
        }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Components.ToolButton {
            objectName: "historyButton"
            width: 30
            height: 30
            style: CurrentStyle.object.toolButton5
            iconSource: ZUVUtility.getImage(queueHeader.showHistory ? "person.svg" : "restore.svg")
            iconSize: 18
            tip: queueHeader.showHistory ? qsTr("Show agents") : qsTr("Show history")
            onClicked: queueHeader.showHistory = !queueHeader.showHistory
        }

        Components.ToolDropdown {
            objectName: "sortMembersButton"
            width: queueHeader.showHistory ? 0 : 30
            height: 30
            opacity: queueHeader.showHistory ? 0 : 1
            visible: width > 0
            style: CurrentStyle.object.toolButton5
            iconSource: ZUVUtility.getImage("sort.svg")
            iconSize: 18
            tip: qsTr("Sort members")
            dropButtonVisible: false
            defaultButtonExpandsPopup: true
            popupModel: queueHeader.__sortMenu()
            onClicked: itemId => queueHeader.chooseSort(itemId)

            Behavior on width {
                enabled: queueHeader.__animated
                NumberAnimation { duration: 200 }
            }
            Behavior on opacity {
                enabled: queueHeader.__animated
                NumberAnimation { duration: 200 }
            }
        }

        Components.ToolButton {
            objectName: "statisticsButton"
            width: 30
            height: 30
            style: CurrentStyle.object.toolButton5
            iconSource: ZUVUtility.getImage("insert_chart.svg")
            iconSize: 18
            tip: qsTr("Queue Statistics")
            onClicked: {
                if (!queueHeader.__shared)
                    return
                queueHeader.__diagnostics.sendDiagnosticsText("queueDetails_showHideStats")
                queueHeader.__shared.queueStatsExpanded = !queueHeader.__shared.queueStatsExpanded
            }
        }

        Components.ToolButton {
            id: membersButton

            // Whether the picker was open when the press began: that press closes it.
            property bool __pickerOpenOnPress: false

            objectName: "membersButton"
            width: queueHeader.showHistory ? 0 : 30
            height: 30
            opacity: queueHeader.showHistory ? 0 : 1
            visible: width > 0
            style: CurrentStyle.object.toolButton5
            iconSource: ZUVUtility.getImage("person_add.svg")
            iconSize: 18
            tip: qsTr("Add/Remove Members")
            onPressed: __pickerOpenOnPress = memberPicker.opened
            onClicked: {
                if (!queueHeader.queue)
                    return
                if (__pickerOpenOnPress || memberPicker.opened) {
                    memberPicker.close()
                    return
                }
                queueHeader.__diagnostics.sendDiagnosticsText("queueDetails_addMember")
                queueHeader.queue.initMembersPopupModel()
                memberPicker.open()
            }

            Behavior on width {
                enabled: queueHeader.__animated
                NumberAnimation { duration: 200 }
            }
            Behavior on opacity {
                enabled: queueHeader.__animated
                NumberAnimation { duration: 200 }
            }
        }

        Components.ToolButton {
            objectName: "callQueueButton"
            width: 30
            height: 30
            style: CurrentStyle.object.toolButton5
            enabled: (queueHeader.queue?.number ?? "") !== ""
            iconSource: ZUVUtility.getImage("call.svg")
            iconSize: 18
            tip: qsTr("Call Queue")
            onClicked: {
                queueHeader.__diagnostics.sendDiagnosticsText("queueDetails_callQueue")
                ZUVCalls.callsManager.call(queueHeader.queue.number)
            }
        }
    }

    Contacts.SelectorPopup {
        id: memberPicker
        objectName: "memberPicker"
        multiSelection: false
        addEnabled: queueHeader.queue?.permissions.canLoginMembers ?? false
        removeEnabled: queueHeader.queue?.permissions.canLogoutMembers ?? false
    }

    // The picker's choice goes to the queue it was opened for.
    Connections {
        target: memberPicker.grid
        enabled: memberPicker.opened

        function onJoinMember(userId) {
            queueHeader.queue?.requestJoinMember(userId)
        }

        function onJoinMembers(userIds) {
            queueHeader.queue?.requestJoinMembers(userIds)
        }

        function onRemoveMember(userId) {
            queueHeader.queue?.requestRemoveMember(userId)
        }
    }
}
