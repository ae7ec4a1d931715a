pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.objects 1.0
import zuv.contacts
import Components as Components

// The month of the scheduler: 6 weeks of 7 days from the Monday on or before
// the month's first day, as the scheduler's 42 month cells run, each with
// its entries as icons.
ColumnLayout {
    id: monthView

    required property ZUVScheduler scheduler
    property date currentDate: new Date()
    readonly property SchedulerStyle __style: CurrentStyle.object.scheduler
    readonly property date __firstDay: scheduler?.firstVisibleMonthDay ?? new Date()
    readonly property int __month: scheduler?.beginOfMonth.getMonth() ?? -1

    signal scheduleActivated(ZUVSchedule schedule)

    function __sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
    }

    objectName: "monthView"
    spacing: 0

    Components.DayOfWeekView {
        Layout.fillWidth: true
        Layout.preferredHeight: 28
        beginOfWeek: monthView.__firstDay
        currentDate: monthView.currentDate
        showWeekNumber: false
    }

    Grid {
        id: monthGrid
        objectName: "monthGrid"

        readonly property real cellWidth: width / 7
        readonly property real cellHeight: height / 6

        Layout.fillWidth: true
        Layout.fillHeight: true
        columns: 7

        Repeater {
            model: monthView.scheduler?.monthSchedules ?? null

            Rectangle {
                id: dayCell

                required property int index
                required property ZUVDaySchedules listItem
                readonly property date day: {
                    const first = monthView.__firstDay
                    return new Date(first.getFullYear(), first.getMonth(), first.getDate() + index)
                }
                readonly property bool isToday: monthView.__sameDay(day, monthView.currentDate)
                readonly property bool inMonth: day.getMonth() === monthView.__month

                objectName: "monthDay" + index
                width: monthGrid.cellWidth
                height: monthGrid.cellHeight
                color: Math.floor(index / 7) % 2 === 0 ? monthView.__style.backgroundNormal1Color
                                                       : monthView.__style.backgroundNormal2Color

                Flow {
                    anchors.fill: parent
                    anchors.margins: 4
                    anchors.bottomMargin: 20
                    spacing: 2
                    clip: true

                    Repeater {
                        model: dayCell.listItem.schedules

                        MonthIcon {
                            onActivated: monthView.scheduleActivated(schedule)
                        }
                    }
                }

                Rectangle {
                    anchors.right: parent.right
                    width: 1
                    height: parent.height
                    visible: dayCell.index % 7 !== 6
                    color: monthView.__style.textDisabledColor
                }

                Rectangle {
                    x: 6
                    anchors.verticalCenter: dayNumber.verticalCenter
                    width: 12
                    height: 12
                    rotation: 45
                    visible: dayCell.isToday
                    color: CurrentStyle.object.basics.todayColor
                }

                Text {
                    id: dayNumber
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: dayCell.isToday ? 22 : 6
                    anchors.bottomMargin: 4
                    font.family: Fonts.regular
                    font.pixelSize: 12
                    color: dayCell.isToday ? CurrentStyle.object.basics.todayColor
                         : dayCell.inMonth ? monthView.__style.text1Color : monthView.__style.text2Color
                    text: dayCell.day.getDate()
                }
            }
        }
    }
}
