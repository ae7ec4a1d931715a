import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.routing
import Components as Components
import ModuleSpecificComponents.Scheduler as Scheduler
import "../Diagnostics.js" as Diagnostics
import zuv.shell
import zuv.contacts

// The planned-presence calendar of the scheduler's selected entry, by week
// or by month; in opening-hours mode the exceptions of the selected
// time-based routing. It drives the scheduler and keeps no schedules itself.
Components.Module {
    id: schedulerModule

    property bool initCurrent: false
    property ZUVScheduler scheduler: ZUVDirectory.schedulerManager
    property date currentDate: new Date()
    // A tab change waits for the layout of its period: the scheduler drops
    // a navigation while a load runs, and the tab asks again once that load
    // has ended (after the ready signal, which comes before the end).
    property bool __tabChangePending: false
    readonly property bool __weekly: tabBar.currentIndex === 0
    readonly property bool __currentPeriodShown: __weekly
        ? scheduler.currentWeekNumber === scheduler.weekNumber
        : ZUVUtility.formatDate(scheduler.currentMonth, "MMM yyyy")
          === ZUVUtility.formatDate(scheduler.beginOfMonth, "MMM yyyy")

    signal scheduleClicked()

    function __openEditor(module, startData) {
        ZUVRouting.selectedTbrSchedule = null
        ZUVShell.navigateTo(module, startData)
    }

    // The usage event of the opening-hours views.
    signal openingHoursUsed(string event)

    onOpeningHoursUsed: event => Diagnostics.sendDiagnosticsText(event)

    function __createFor(start, end) {
        const period = { initStartDate: start.getTime(), initEndDate: end.getTime() }
        if (scheduler.tbrSchedules) {
            openingHoursUsed("companyView_openingHours_dragCreateException")
            __openEditor("exceptionDetails", period)
        } else {
            __openEditor("scheduleDetails", period)
        }
    }

    function __edit(schedule) {
        if (scheduler.tbrSchedules) {
            openingHoursUsed("companyView_openingHours_selectException")
            ZUVRouting.selectedTbrSchedule = schedule
            ZUVShell.navigateTo("exceptionDetails", { initSchedule: true })
        } else {
            scheduler.selectedSchedule = schedule
            ZUVShell.navigateTo("scheduleDetails", { initSchedule: true })
        }
    }

    function __showCurrent() {
        if (__weekly)
            scheduler.setCurrentWeek()
        else
            scheduler.setCurrentMonth()
    }

    objectName: "scheduler"
    title: qsTr("Scheduler")

    Component.onCompleted: {
        scheduler.viewMode = ZUVScheduler.Weekly
        if (!ZUVDirectory.ownUser)
            return
        if (initCurrent) {
            scheduler.setCurrentWeek()
            initCurrent = false
        } else {
            scheduler.refreshView()
        }
    }

    Connections {
        target: schedulerModule.scheduler
        enabled: schedulerModule.__tabChangePending

        function onWeekSchedulesReady() {
            schedulerModule.__tabChangePending = !schedulerModule.__weekly
            if (!schedulerModule.__weekly)
                retryTimer.start()
        }

        function onMonthSchedulesReady() {
            schedulerModule.__tabChangePending = schedulerModule.__weekly
            if (schedulerModule.__weekly)
                retryTimer.start()
        }
    }

    Timer {
        id: retryTimer
        interval: 0
        onTriggered: schedulerModule.__showCurrent()
    }

    // The clock of the views, only while they can be seen; at once when they
    // show again.
    Timer {
        objectName: "clockTimer"
        interval: 5000
        repeat: true
        triggeredOnStart: true
        running: schedulerModule.visible && schedulerModule.Window.visibility !== Window.Hidden
                 && schedulerModule.Window.visibility !== Window.Minimized
        onTriggered: schedulerModule.currentDate = new Date()
    }

    Scheduler.InformationPopup {
        id: informationPopup
    }

    header: Components.ModuleHeaderBar {
        visible: schedulerModule.scheduler.tbrSchedules
        height: visible ? implicitHeight : 0
        title: schedulerModule.title
        onBackClicked: ZUVShell.navigateTo("openingHours")

        Components.ToolButton {
            objectName: "createException"
            style: CurrentStyle.object.module.headerButtonStyle
            iconSource: ZUVUtility.getImage("add.svg")
            tip: qsTr("Create")
            onClicked: {
                Diagnostics.sendDiagnosticsText("companyView_openingHours_createException")
                const now = new Date()
                schedulerModule.__openEditor("exceptionDetails", {
                    initStartDate: now.getTime(), initEndDate: now.getTime() + 3600 * 1000 })
            }
        }

        Components.ToolButton {
            objectName: "information"
            style: CurrentStyle.object.module.headerButtonStyle
            iconSource: ZUVUtility.getImage("info.svg")
            tip: qsTr("Information")
            onClicked: informationPopup.show()
        }
    }

    content: ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        Components.TabBar {
            id: tabBar
            objectName: "schedulerTabs"
            Layout.fillWidth: true
            Layout.preferredHeight: 42

            onCurrentIndexChanged: {
                schedulerModule.scheduler.viewMode = currentIndex === 0 ? ZUVScheduler.Weekly : ZUVScheduler.Monthly
                schedulerModule.__tabChangePending = true
                schedulerModule.__showCurrent()
            }

            Components.TabButton {
                objectName: "weekTab"
                text: qsTr("WEEK")
            }
            Components.TabButton {
                objectName: "monthTab"
                text: qsTr("MONTH")
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            Item { Layout.fillWidth: true }

            Text {
                objectName: "periodTitle"
                font.family: Fonts.medium
                font.pixelSize: 15
                color: CurrentStyle.object.scheduler.text1Color
                text: schedulerModule.__weekly
                      ? qsTr("Week %1").arg(schedulerModule.scheduler.weekNumber)
                      : ZUVUtility.formatDate(schedulerModule.scheduler.beginOfMonth, "MMM yyyy")
            }

            Text {
                id: currentLink
                objectName: "currentLink"
                visible: !schedulerModule.__currentPeriodShown
                activeFocusOnTab: visible
                font.family: Fonts.regular
                font.pixelSize: 13
                font.underline: activeFocus
                color: CurrentStyle.object.basics.todayColor
                text: qsTr("Current %1").arg(schedulerModule.__weekly
                    ? schedulerModule.scheduler.currentWeekNumber
                    : ZUVUtility.formatDate(schedulerModule.scheduler.currentMonth, "MMM"))
                Keys.onReturnPressed: schedulerModule.__showCurrent()
                Keys.onSpacePressed: schedulerModule.__showCurrent()

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: schedulerModule.__showCurrent()
                }
            }

            Item { Layout.fillWidth: true }

            Components.ToolButton {
                objectName: "previousPeriod"
                iconSource: ZUVUtility.getImage("arrow_back.svg")
                iconNormalColor: CurrentStyle.object.scheduler.text1Color
                tip: schedulerModule.__weekly ? qsTr("Previous week") : qsTr("Previous month")
                onClicked: schedulerModule.__weekly ? schedulerModule.scheduler.setPrevWeek()
                                                    : schedulerModule.scheduler.setPrevMonth()
            }

            Components.ToolButton {
                objectName: "nextPeriod"
                iconSource: ZUVUtility.getImage("arrow_forward.svg")
                iconNormalColor: CurrentStyle.object.scheduler.text1Color
                tip: schedulerModule.__weekly ? qsTr("Next week") : qsTr("Next month")
                onClicked: schedulerModule.__weekly ? schedulerModule.scheduler.setNextWeek()
                                                    : schedulerModule.scheduler.setNextMonth()
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabBar.currentIndex

            Scheduler.WeekView {
                scheduler: schedulerModule.scheduler
                currentDate: schedulerModule.currentDate
                onPeriodSelected: (start, end) => schedulerModule.__createFor(start, end)
                onScheduleActivated: schedule => schedulerModule.__edit(schedule)
            }

            Scheduler.MonthView {
                scheduler: schedulerModule.scheduler
                currentDate: schedulerModule.currentDate
                onScheduleActivated: schedule => {
                    schedulerModule.scheduler.selectedSchedule = schedule
                    schedulerModule.scheduleClicked()
                }
            }
        }
    }
}
