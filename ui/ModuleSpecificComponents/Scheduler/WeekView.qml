pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.objects 1.0
import zuv.contacts
import Components as Components

// The week of the scheduler: a weekday header, the hour column and a grid of
// 7 days by 24 hours. Dragging over the grid asks for a new entry of the
// selected hours; the day cells' occurrences lie over the grid.
ColumnLayout {
    id: weekView

    required property ZUVScheduler scheduler
    property date currentDate: new Date()
    readonly property real rowHeight: Math.max(12, body.height / 24)
    readonly property real columnWidth: grid.width / 7
    readonly property bool __currentWeekShown: (scheduler?.currentWeekNumber ?? 0) === (scheduler?.weekNumber ?? -1)
    readonly property date __beginOfWeek: scheduler?.beginOfWeek ?? new Date()
    readonly property SchedulerStyle __style: CurrentStyle.object.scheduler

    // A period chosen by dragging (the earlier cell's start to one hour
    // after the later cell).
    signal periodSelected(date start, date end)
    signal scheduleActivated(ZUVSchedule schedule)

    // The local time the cell (column, row) stands for: wall-clock hours,
    // also across a daylight-saving change.
    function cellTime(column, row) {
        return new Date(__beginOfWeek.getFullYear(), __beginOfWeek.getMonth(), __beginOfWeek.getDate() + column, row)
    }

    objectName: "weekView"
    spacing: 0

    Components.DayOfWeekView {
        id: dayHeader
        Layout.fillWidth: true
        Layout.preferredHeight: 44
        Layout.leftMargin: hours.width
        beginOfWeek: weekView.__beginOfWeek
        currentDate: weekView.currentDate
        showWeekNumber: true
    }

    RowLayout {
        id: body
        Layout.fillWidth: true
        Layout.fillHeight: true
        spacing: 0

        HourColumn {
            id: hours
            Layout.preferredWidth: 50
            Layout.alignment: Qt.AlignTop
            rowHeight: weekView.rowHeight
        }

        Item {
            id: grid
            objectName: "weekGrid"

            // The press cell and the cell under the pointer while dragging.
            property point __first: Qt.point(-1, -1)
            property point __last: Qt.point(-1, -1)
            readonly property int __firstIndex: __first.x * 24 + __first.y
            readonly property int __lastIndex: __last.x * 24 + __last.y

            function __cellAt(x, y) {
                return Qt.point(Math.max(0, Math.min(6, Math.floor(x / weekView.columnWidth))),
                                Math.max(0, Math.min(23, Math.floor(y / weekView.rowHeight))))
            }

            function __selected(index) {
                return __first.x >= 0 && index >= Math.min(__firstIndex, __lastIndex)
                       && index <= Math.max(__firstIndex, __lastIndex)
            }

            Layout.fillWidth: true
            Layout.fillHeight: true

            Repeater {
                model: 7 * 24

                Rectangle {
                    required property int index
                    readonly property int column: Math.floor(index / 24)
                    readonly property int row: index % 24

                    x: column * weekView.columnWidth
                    y: row * weekView.rowHeight
                    width: weekView.columnWidth
                    height: weekView.rowHeight
                    color: grid.__selected(index) ? weekView.__style.selectionColor
                         : row % 2 === 0 ? weekView.__style.backgroundNormal1Color
                         : weekView.__style.backgroundNormal2Color
                }
            }

            // The day separators.
            Repeater {
                model: 6

                Rectangle {
                    required property int index

                    x: (index + 1) * weekView.columnWidth
                    width: 1
                    height: grid.height
                    color: weekView.__style.textDisabledColor
                }
            }

            MouseArea {
                objectName: "weekGridArea"
                anchors.fill: parent
                onPressed: mouse => {
                    grid.__first = grid.__cellAt(mouse.x, mouse.y)
                    grid.__last = grid.__first
                }
                onPositionChanged: mouse => grid.__last = grid.__cellAt(mouse.x, mouse.y)
                onReleased: {
                    const first = weekView.cellTime(grid.__first.x, grid.__first.y)
                    const last = weekView.cellTime(grid.__last.x, grid.__last.y)
                    const start = first < last ? first : last
                    const later = first < last ? last : first
                    const end = new Date(later.getFullYear(), later.getMonth(), later.getDate(),
                                         later.getHours() + 1)
                    grid.__first = Qt.point(-1, -1)
                    grid.__last = Qt.point(-1, -1)
                    weekView.periodSelected(start, end)
                }
                onCanceled: {
                    grid.__first = Qt.point(-1, -1)
                    grid.__last = Qt.point(-1, -1)
                }
            }

            Repeater {
                objectName: "weekDays"
                model: weekView.scheduler?.weekSchedules ?? null

                Item {
                    id: day

                    required property int index
                    required property ZUVDaySchedules listItem

                    objectName: "weekDay" + index
                    x: index * weekView.columnWidth
                    width: weekView.columnWidth
                    height: grid.height

                    Repeater {
                        model: day.listItem.schedules

                        WeekOccurrence {
                            dayStart: weekView.cellTime(day.index, 0)
                            dayEnd: weekView.cellTime(day.index + 1, 0)
                            rowHeight: weekView.rowHeight
                            columnWidth: weekView.columnWidth
                            onActivated: weekView.scheduleActivated(schedule)
                        }
                    }
                }
            }

            Rectangle {
                objectName: "currentTimeLine"
                // Monday is column 0, Sunday column 6.
                readonly property int __column: (weekView.currentDate.getDay() + 6) % 7
                readonly property real __dayFraction: (weekView.currentDate.getHours() * 60
                                                       + weekView.currentDate.getMinutes()) / (24 * 60)

                visible: weekView.__currentWeekShown
                z: 2000000
                x: __column * weekView.columnWidth
                y: __dayFraction * grid.height
                width: weekView.columnWidth
                height: 1
                color: CurrentStyle.object.basics.todayColor
            }
        }
    }
}
