import QtQuick
import Styles

// Header and wrapped content of the taller notifications; the content is not
// repeated when it only says what the sub-header says.
Column {
    id: notificationBody

    property var entryData: ({})
    property TrayNotificationStyle style: CurrentStyle.object.trayNotification

    spacing: 8

    NotificationHeader {
        width: parent.width
        entryData: notificationBody.entryData
        style: notificationBody.style
    }

    Text {
        objectName: "contentText"
        width: parent.width
        visible: text !== "" && text !== (notificationBody.entryData.subHeaderText ?? "")
        text: notificationBody.entryData.contentText ?? ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font.family: Fonts.regular
        font.pixelSize: 12
        color: notificationBody.style.textColor
    }
}
