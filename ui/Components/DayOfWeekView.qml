pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles
import zuv.utility 1.0

// The seven days of a week from beginOfWeek: weekday names, and the day of
// month above them when showWeekNumber is set.
Controls.DayOfWeekRow {
    id: dayOfWeekView

    property DatePickerStyle style: CurrentStyle.object.datePicker
    property bool showWeekNumber: true
    property bool showToday: true
    property date currentDate: new Date()
    property date beginOfWeek: new Date()
    property int fontPixelSize: 13

    objectName: "dayOfWeekView"
    spacing: 1
    padding: 0
    background: null

    contentItem: Row {
        spacing: dayOfWeekView.spacing

        Repeater {
            model: dayOfWeekView.source
            delegate: dayOfWeekView.delegate
        }
    }

    delegate: Item {
        id: __cell

        required property int index
        // Calendar days rather than 24-hour steps: a week across a clock
        // change keeps seven different dates.
        readonly property date day: new Date(dayOfWeekView.beginOfWeek.getFullYear(),
                                             dayOfWeekView.beginOfWeek.getMonth(),
                                             dayOfWeekView.beginOfWeek.getDate() + index)
        readonly property bool isToday: {
            const now = new Date()
            return day.getFullYear() === now.getFullYear() && day.getMonth() === now.getMonth()
                   && day.getDate() === now.getDate()
        }
        readonly property color textColor: isToday && dayOfWeekView.showToday
                                           ? CurrentStyle.object.basics.todayColor
                                           : dayOfWeekView.style.itemNormalTextColor

        width: (dayOfWeekView.availableWidth - 6 * dayOfWeekView.spacing) / 7
        height: dayOfWeekView.availableHeight
        implicitHeight: __column.implicitHeight

        Column {
            id: __column
            anchors.centerIn: parent
            spacing: 4

            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: dayOfWeekView.showWeekNumber
                text: ZUVUtility.formatDate(__cell.day, "dd")
                font.family: Fonts.medium
                font.weight: Font.Medium
                font.pixelSize: dayOfWeekView.fontPixelSize
                color: __cell.textColor
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: ZUVUtility.formatDate(__cell.day, "ddd")
                font.family: Fonts.regular
                font.pixelSize: dayOfWeekView.fontPixelSize
                color: __cell.textColor
            }
        }
    }
}
