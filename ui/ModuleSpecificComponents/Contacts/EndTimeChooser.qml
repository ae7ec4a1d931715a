pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.contacts
import Components as Components

// How long a chosen profile stays: "Always", the proposals that suit the
// profile, or a custom date and time. Accepting gives the end, or null for
// "Always".
Item {
    id: chooser

    property ZUVProfile checkedProfile: null
    property var proposals: []
    property bool customShown: false
    readonly property var customEnd: ZUVEndTimeChoices.customEnd(endDatePicker.currentDate, hourDropdown.value,
                                                                 minuteDropdown.value, new Date())

    signal accepted(var endDate)

    // Rebuilt each time the chooser shows, so times count from now.
    function refresh() {
        customShown = false
        proposals = ZUVEndTimeChoices.proposals(checkedProfile, new Date())
        const now = new Date()
        endDatePicker.currentDate = now
        hourDropdown.setValue(now.getHours())
        minuteDropdown.setValue(now.getMinutes())
    }

    function choose(proposal) {
        const end = ZUVEndTimeChoices.endOf(proposal, new Date())
        accepted(isNaN(end.getTime()) ? null : end)
    }

    implicitWidth: 150
    implicitHeight: customShown ? customColumn.implicitHeight : proposalColumn.implicitHeight

    onVisibleChanged: {
        if (visible)
            refresh()
    }
    onCheckedProfileChanged: refresh()

    Column {
        id: proposalColumn

        width: parent.width
        visible: !chooser.customShown

        Repeater {
            model: chooser.proposals

            EndTimeRow {
                required property var modelData
                required property int index

                objectName: "endTime_" + index
                width: proposalColumn.width
                text: modelData.text
                onClicked: chooser.choose(modelData)
            }
        }

        EndTimeRow {
            objectName: "endTimeCustom"
            width: proposalColumn.width
            text: qsTr("Custom")
            onClicked: chooser.customShown = true
        }
    }

    ColumnLayout {
        id: customColumn

        width: parent.width
        visible: chooser.customShown
        spacing: 8

        Components.DatePicker {
            id: endDatePicker

            Layout.fillWidth: true
            Layout.margins: 8
            header: qsTr("End Date")
        }

        Components.Label {
            Layout.leftMargin: 8
            text: qsTr("End Time")
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8

            EndTimeNumberDropdown {
                id: hourDropdown
                objectName: "hourDropdown"
                Layout.fillWidth: true
                last: 23
            }

            EndTimeNumberDropdown {
                id: minuteDropdown
                objectName: "minuteDropdown"
                Layout.fillWidth: true
                last: 59
            }
        }

        Components.RectButton {
            objectName: "customDone"
            Layout.fillWidth: true
            Layout.margins: 8
            Layout.preferredHeight: 32
            text: qsTr("Done")
            enabled: !isNaN(chooser.customEnd.getTime())
            onClicked: chooser.accepted(chooser.customEnd)
        }
    }
}
