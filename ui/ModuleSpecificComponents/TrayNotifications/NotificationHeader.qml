import QtQuick
import Styles
import Components as Components
import zuv.utility 1.0

// Icon badge, header and sub-header of a notification. Both texts come from
// other people (names, numbers), so they are shown as plain text.
Row {
    id: notificationHeader

    property var entryData: ({})
    property TrayNotificationStyle style: CurrentStyle.object.trayNotification

    spacing: 12

    Rectangle {
        width: 32
        height: 32
        radius: 16
        anchors.verticalCenter: parent.verticalCenter
        color: notificationHeader.style.iconBackgroundColor

        Components.SvgIcon {
            anchors.centerIn: parent
            iconSize: 18
            source: notificationHeader.entryData.iconName ? ZUVUtility.getImage(notificationHeader.entryData.iconName) : ""
            color: notificationHeader.style.iconColor
        }
    }

    Column {
        width: notificationHeader.width - x
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2

        Text {
            objectName: "headerText"
            width: parent.width
            text: notificationHeader.entryData.headerText ?? ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Fonts.bold
            font.weight: Font.Bold
            font.pixelSize: 14
            color: notificationHeader.style.textColor
        }

        Components.TextSlider {
            objectName: "subHeaderText"
            width: parent.width
            height: 16
            // Slides on hover only; a click goes on to the window, which opens the item.
            acceptedButtons: Qt.NoButton
            text: notificationHeader.entryData.subHeaderText ?? ""
            font.family: Fonts.medium
            font.weight: Font.Medium
            font.pixelSize: 12
            color: notificationHeader.style.textColor
        }
    }
}
