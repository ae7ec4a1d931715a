import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.routing
import Components as Components

// One time-based routing of the opening-hours list: its colour, name and
// whether it is open now.
Item {
    id: sectionDelegate

    required property ZUVTimeBasedRouting listItem
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate
    readonly property string statusText: {
        const routing = listItem
        if (!routing)
            return ""
        if (routing.containsLinkedQueues) {
            if (__valid(routing.openUntil))
                return qsTr("Open until %1").arg(__time(routing.openUntil))
            if (__valid(routing.nextOpen))
                return qsTr("Closed · Opens at %1").arg(__time(routing.nextOpen))
            return qsTr("Closed")
        }
        if (routing.activeScheduleName !== "" && __valid(routing.openUntil))
            return qsTr("%1 until %2").arg(routing.activeScheduleName).arg(__time(routing.openUntil))
        return qsTr("Closed")
    }

    signal clicked()

    function __valid(time) {
        return time instanceof Date && !isNaN(time.getTime())
    }

    // Today's times need no date.
    function __time(time) {
        return time.toDateString() === new Date().toDateString()
               ? ZUVUtility.formatDate(time, "hh:mm") : ZUVUtility.formatDate(time, "d MMM hh:mm")
    }

    objectName: "routingRow_" + (listItem?.id ?? "")
    implicitHeight: 64

    Rectangle {
        anchors.fill: parent
        radius: sectionDelegate.__style.radius
        color: tapArea.pressed ? sectionDelegate.__style.backgroundPressedColor
             : tapArea.containsMouse ? sectionDelegate.__style.backgroundHoveredColor : "transparent"
    }

    MouseArea {
        id: tapArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: sectionDelegate.clicked()
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 8
        spacing: 12

        Rectangle {
            objectName: "colorDot"
            Layout.preferredWidth: 10
            Layout.preferredHeight: 10
            radius: 5
            color: (sectionDelegate.listItem?.colorHex ?? "") !== "" ? sectionDelegate.listItem.colorHex
                                                                    : CurrentStyle.object.listSection.textColor
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                objectName: "nameText"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Fonts.bold
                font.pixelSize: 14
                color: sectionDelegate.__style.textNormalColor
                text: sectionDelegate.listItem?.name ?? ""
            }

            Text {
                objectName: "statusText"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: Fonts.regular
                font.pixelSize: 12
                color: sectionDelegate.__style.subTextNormalColor
                text: sectionDelegate.statusText
            }
        }

        Components.SvgIcon {
            iconSize: 20
            source: ZUVUtility.getImage("keyboard_arrow_right.svg")
            color: sectionDelegate.__style.iconNormalColor
        }
    }
}
