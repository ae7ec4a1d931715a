import QtQuick
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.contacts
import Components as Components

// One occurrence in a day column of the week grid: placed by its times
// within the day and by the day's column packing.
Rectangle {
    id: occurrence

    required property ZUVSchedule listItem
    // The day's 00:00 and the next day's 00:00.
    property date dayStart
    property date dayEnd
    property real rowHeight: 24
    property real columnWidth: 100
    readonly property ZUVSchedule schedule: listItem

    readonly property date __start: schedule?.start ?? dayStart
    readonly property date __end: schedule?.end ?? dayStart
    readonly property int __column: schedule?.column ?? 0
    readonly property int __columns: Math.max(1, schedule?.columns ?? 1)
    readonly property real __top: __start < dayStart ? 0 : __hoursOf(__start) * rowHeight
    readonly property real __bottom: __end >= dayEnd ? 24 * rowHeight : __hoursOf(__end) * rowHeight
    readonly property bool __alone: __column === 0 || __columns <= 1
    readonly property string __iconUrl: schedule?.profile?.icon?.cacheUrl ?? ""
    readonly property string __name: schedule?.displayName ?? ""

    signal activated()

    function __hoursOf(time) {
        return time.getHours() + time.getMinutes() / 60
    }

    objectName: "weekOccurrence"
    y: __top
    height: Math.max(2, __bottom - __top)
    width: __alone ? columnWidth - 10 : columnWidth / __columns + 10
    x: __alone ? 0 : columnWidth - width - 16 * (__columns - 1 - __column)
    // Temporary exceptions lie above everything; then the lower priority,
    // then the column further left.
    z: schedule?.conditionType === "temp" ? 1000000 : 1000 - (schedule?.priority ?? 0) * 100 - __column
    radius: 8
    border.width: 1
    border.color: "#FFFFFF"
    color: (schedule?.color?.hex ?? "") !== "" ? schedule.color.hex : "#FF0000"
    opacity: hoverArea.containsMouse ? 1 : 0.75

    Behavior on opacity { NumberAnimation { duration: 200 } }

    Image {
        x: 4
        y: 4
        width: 16
        height: 16
        sourceSize.width: 16
        sourceSize.height: 16
        visible: occurrence.__iconUrl !== "" && occurrence.height >= 24 && occurrence.width >= 24
        source: visible ? occurrence.__iconUrl : ""
    }

    Text {
        // Written downwards along the rectangle.
        x: occurrence.width / 2 + height / 2
        y: 24
        width: Math.max(0, occurrence.height - 44)
        rotation: 90
        transformOrigin: Item.TopLeft
        visible: occurrence.height > 60 && occurrence.width >= 16
        elide: Text.ElideRight
        textFormat: Text.PlainText
        font.family: Fonts.regular
        font.pixelSize: 10
        color: "#FFFFFF"
        text: occurrence.__name
    }

    Components.SvgIcon {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 2
        iconSize: 14
        visible: (occurrence.schedule?.isRepeatable ?? false) && occurrence.height >= 40 && occurrence.width >= 20
        source: ZUVUtility.getImage("history.svg")
        color: "#FFFFFF"
    }

    MouseArea {
        id: hoverArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: occurrence.activated()
    }

    PlainToolTip {
        visible: hoverArea.containsMouse && text !== ""
        text: occurrence.__name
    }
}
