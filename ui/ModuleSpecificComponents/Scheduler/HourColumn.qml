pragma ComponentBehavior: Bound

import QtQuick
import Styles

// The week grid's hour labels: 24 rows in alternating colours, with a mark
// on the right edge of the working hours 8 to 16.
Column {
    id: hourColumn

    property real rowHeight: 24
    readonly property SchedulerStyle __style: CurrentStyle.object.scheduler

    objectName: "hourColumn"

    Repeater {
        model: 24

        Rectangle {
            id: hourRow

            required property int index

            width: hourColumn.width
            height: hourColumn.rowHeight
            color: index % 2 === 0 ? hourColumn.__style.backgroundNormal1Color
                                   : hourColumn.__style.backgroundNormal2Color

            Text {
                anchors.centerIn: parent
                font.family: Fonts.regular
                font.pixelSize: 11
                color: hourColumn.__style.text2Color
                text: (hourRow.index < 10 ? "0" : "") + hourRow.index + ":00"
            }

            Rectangle {
                anchors.right: parent.right
                width: 2
                height: parent.height
                visible: hourRow.index >= 8 && hourRow.index <= 16
                color: "#5C3B70"
            }
        }
    }
}
