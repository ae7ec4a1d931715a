import QtQuick
import zuv.objects 1.0

// One row of the log viewer's record list: time, module, description and
// data, coloured by the record's level.
Rectangle {
    id: recordRow

    required property int index
    required property ZUVLogRecord listItem
    // Inside the range being selected with Shift.
    property bool selected: false
    readonly property alias pressed: __rowArea.pressed
    readonly property alias hovered: __rowArea.containsMouse

    signal rowPressed(int row, bool extendsRange)
    signal pointerMoved(point position)
    signal rowReleased()
    signal rowClicked(int row)

    readonly property var __levelColors: ({ "warning": "#EBB67C", "error": "#E25957", "fatal": "#E25957",
                                            "critical": "#E25957" })

    height: Math.max(__time.implicitHeight, __module.implicitHeight, __description.implicitHeight,
                     __data.implicitHeight)
    color: selected || pressed ? "#999999" : (__levelColors[listItem.type] ?? "#222222")

    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"
        opacity: recordRow.hovered ? 0.2 : recordRow.index % 2 === 1 ? 0.1 : 0
    }

    Row {
        anchors.fill: parent

        RecordCell {
            id: __time
            width: 60
            leftPadding: 0
            rightPadding: 0
            wrapMode: Text.NoWrap
            horizontalAlignment: Text.AlignHCenter
            text: Qt.formatDateTime(recordRow.listItem.dateTime, "hh:mm:ss")
        }
        RecordCell {
            id: __module
            width: 200
            text: recordRow.listItem.moduleName
        }
        RecordCell {
            id: __description
            width: 400
            text: recordRow.listItem.description
        }
        RecordCell {
            id: __data
            width: Math.max(0, recordRow.width - 660)
            text: recordRow.listItem.data
        }
    }

    MouseArea {
        id: __rowArea

        anchors.fill: parent
        hoverEnabled: true
        onPressed: mouse => {
            // A Shift-drag selects rows instead of scrolling the list.
            preventStealing = (mouse.modifiers & Qt.ShiftModifier) !== 0
            recordRow.rowPressed(recordRow.index, preventStealing)
        }
        onPositionChanged: mouse => recordRow.pointerMoved(mapToItem(null, mouse.x, mouse.y))
        onReleased: recordRow.rowReleased()
        onClicked: recordRow.rowClicked(recordRow.index)
    }
}
