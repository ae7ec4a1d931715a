pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import zuv.objects 1.0
import Components as Components
import ModuleSpecificComponents.Scheduler as Scheduler
import "../ModuleSpecificComponents/Scheduler/SchedulerUtility.js" as SchedulerUtility
import zuv.contacts

// Creates a schedule of one of the selected entry's profiles, or edits the
// scheduler's selected one. A series is saved as the kind it is; the form
// closes only once the platform has taken the schedule and keeps its input
// when the platform refuses it.
Components.Module {
    id: scheduleDetails

    property bool edit: false
    property string origin: ""
    property bool initSchedule: false
    property var initStartDate
    property var initEndDate
    property ZUVScheduler scheduler: ZUVDirectory.schedulerManager
    property ZUVList profiles: ZUVDirectory.profiles
    // A save waits for the platform's answer.
    property bool saving: false
    property ZUVProfile checkedProfile: null
    readonly property bool formValid: checkedProfile !== null && fromFields.acceptable && toFields.acceptable
        && (repeatChoice.current === 0 || intervalField.acceptable)
        && (!tillCheck.effective || tillPicker.acceptableInput)
    // The repeat texts the platform takes, by choice.
    readonly property var __repeats: ["no-repeat", "daily", "weekly", "monthly", "yearly"]

    signal init()
    signal initNew(var start, var end)
    // The dashboards navigate on (previousModuleName and initData as every
    // module's close passes them).
    signal close(string previousModuleName, var initData)

    function __close() {
        close("", {})
    }

    function __resetRepeat(choice, interval) {
        repeatChoice.current = choice
        intervalField.setValue(interval)
    }

    function save() {
        if (!formValid || saving)
            return
        if (edit && origin !== "api") {
            Components.Shell.madeMessageBox()?.show(qsTr("Warning"), qsTr("You can't edit a schedule that is synced"),
                                                    false, true, null)
            return
        }
        const start = allDayCheck.checked ? fromFields.time(0, 0) : fromFields.time()
        const end = allDayCheck.checked ? toFields.time(23, 59) : toFields.time()
        const repeat = __repeats[repeatChoice.current]
        const interval = repeatChoice.current === 0 ? 0 : intervalField.value
        const till = tillCheck.effective ? tillPicker.currentDate : new Date(NaN)
        saving = true
        if (edit)
            scheduler.qmlEditSchedule(checkedProfile, start, end, till, repeat, interval, descriptionField.text)
        else
            scheduler.qmlCreateSchedule(checkedProfile, start, end, till, repeat, interval, descriptionField.text)
    }

    function __askRemove() {
        Components.Shell.madeMessageBox()?.show(qsTr("Information"),
                                                qsTr("Are you sure you want to remove this schedule?"),
                                                true, true, removeAnswer)
    }

    objectName: "scheduleDetails"
    title: edit ? qsTr("Schedule editor") : qsTr("Schedule details")

    onInitNew: (start, end) => {
        edit = false
        origin = ""
        fromFields.setTime(start)
        toFields.setTime(end)
        tillPicker.currentDate = end
        tillCheck.checked = false
        allDayCheck.checked = false
        __resetRepeat(0, 1)
        checkedProfile = null
        descriptionField.text = ""
    }

    onInit: {
        const schedule = scheduler.selectedSchedule
        if (!schedule)
            return
        fromFields.setTime(schedule.start)
        toFields.setTime(schedule.end)
        origin = schedule.origin
        allDayCheck.checked = schedule.start.getHours() === 0 && schedule.start.getMinutes() === 0
                              && schedule.end.getHours() === 23 && schedule.end.getMinutes() === 59
        tillCheck.checked = SchedulerUtility.isValidDate(schedule.repeatEveryEnd)
        if (tillCheck.checked)
            tillPicker.currentDate = schedule.repeatEveryEnd
        edit = true
        const index = schedule.profile ? profiles.findIndex(schedule.profile.id) : -1
        checkedProfile = index >= 0 ? profiles.qmlGetByIndex(index) as ZUVProfile : null
        descriptionField.text = checkedProfile && schedule.name === checkedProfile.name ? "" : schedule.name
        const choice = __repeats.indexOf(schedule.repeat)
        __resetRepeat(Math.max(0, choice), choice > 0 ? Math.max(1, schedule.repeatEvery) : 1)
    }

    Component.onCompleted: {
        if (initStartDate !== undefined && initEndDate !== undefined)
            initNew(new Date(initStartDate), new Date(initEndDate))
        else if (initSchedule)
            init()
    }

    Connections {
        target: scheduleDetails.scheduler
        enabled: scheduleDetails.saving

        function onSaveFinished(accepted) {
            scheduleDetails.saving = false
            if (accepted)
                scheduleDetails.__close()
        }
    }

    Connections {
        id: removeAnswer
        enabled: false
        ignoreUnknownSignals: true

        function onOkClicked() {
            scheduleDetails.scheduler.selectedSchedule?.remove()
            scheduleDetails.__close()
        }
    }

    Shortcut {
        sequence: ZUVKeys.save
        enabled: saveButton.enabled
        onActivated: scheduleDetails.save()
    }

    header: Components.ModuleHeaderBar {
        title: scheduleDetails.title
        onBackClicked: scheduleDetails.__close()

        Components.ToolButton {
            id: removeButton
            objectName: "removeButton"
            style: CurrentStyle.object.module.headerButtonStyle
            visible: scheduleDetails.edit
            enabled: !scheduleDetails.saving
            iconSource: ZUVUtility.getImage("delete.svg")
            tip: qsTr("Remove")
            onClicked: scheduleDetails.__askRemove()
        }

        Components.ToolButton {
            id: saveButton
            objectName: "saveButton"
            style: CurrentStyle.object.module.headerButtonStyle
            enabled: scheduleDetails.formValid && !scheduleDetails.saving
            iconSource: ZUVUtility.getImage("save.svg")
            tip: qsTr("Save")
            onClicked: scheduleDetails.save()
        }
    }

    content: Controls.ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: parent.width - 40
            x: 20
            spacing: 14

            Item { Layout.preferredHeight: 4 }

            Components.Label {
                text: qsTr("Profile")
            }

            Controls.ButtonGroup { id: profileGroup }

            Repeater {
                objectName: "profileChoices"
                model: scheduleDetails.scheduler.selectedContact?.profiles ?? null

                RowLayout {
                    id: profileRow

                    required property ZUVProfile listItem

                    spacing: 8

                    Components.RadioButton {
                        objectName: "profile_" + profileRow.listItem.id
                        Controls.ButtonGroup.group: profileGroup
                        checked: scheduleDetails.checkedProfile?.id === profileRow.listItem.id
                        Accessible.name: profileRow.listItem.name
                        onClicked: scheduleDetails.checkedProfile = profileRow.listItem
                    }

                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Fonts.regular
                        font.pixelSize: 14
                        color: CurrentStyle.object.scheduler.text1Color
                        text: profileRow.listItem.name

                        MouseArea {
                            anchors.fill: parent
                            onClicked: scheduleDetails.checkedProfile = profileRow.listItem
                        }
                    }
                }
            }

            Scheduler.PeriodFields {
                id: fromFields
                objectName: "fromFields"
                Layout.fillWidth: true
                header: qsTr("From")
                timeVisible: !allDayCheck.checked
            }

            Scheduler.PeriodFields {
                id: toFields
                objectName: "toFields"
                Layout.fillWidth: true
                header: qsTr("To")
                timeVisible: !allDayCheck.checked
            }

            Components.CheckBox {
                id: allDayCheck
                objectName: "allDayCheck"
                text: qsTr("All day")
            }

            Components.Label {
                text: qsTr("Repeat every")
            }

            Controls.ButtonGroup { id: repeatGroup }

            GridLayout {
                id: repeatChoice

                property int current: 0

                columns: 2
                columnSpacing: 12

                Repeater {
                    model: [qsTr("Don't repeat"), qsTr("Days"), qsTr("Weeks"), qsTr("Months"), qsTr("Years")]

                    Components.RadioButton {
                        required property int index
                        required property string modelData

                        objectName: "repeatChoice" + index
                        Layout.row: index
                        Layout.column: 0
                        Controls.ButtonGroup.group: repeatGroup
                        text: modelData
                        checked: repeatChoice.current === index
                        onClicked: repeatChoice.current = index
                    }
                }

                Scheduler.DigitsField {
                    id: intervalField
                    objectName: "intervalField"
                    Layout.row: Math.max(1, repeatChoice.current)
                    Layout.column: 1
                    visible: repeatChoice.current > 0
                    minimum: 1
                    maximum: 999
                }
            }

            RowLayout {
                spacing: 16

                Components.CheckBox {
                    id: tillCheck

                    // Only a series has an end.
                    readonly property bool effective: checked && enabled

                    objectName: "tillCheck"
                    enabled: repeatChoice.current > 0
                    text: qsTr("Till")
                }

                Components.DatePicker {
                    id: tillPicker
                    objectName: "tillPicker"
                    Layout.fillWidth: true
                    enabled: tillCheck.effective
                }
            }

            Components.Label {
                text: qsTr("Description (optional)")
            }

            Components.TextArea {
                id: descriptionField
                objectName: "descriptionField"
                Layout.fillWidth: true
                Layout.preferredHeight: 80
                frameVisible: true
                triggerAcceptedOnEnter: false
                textFormat: TextEdit.PlainText
                // Tab moves on, as in the other fields.
                KeyNavigation.priority: KeyNavigation.BeforeItem
                KeyNavigation.tab: saveButton
            }

            Item { Layout.preferredHeight: 10 }
        }
    }
}
