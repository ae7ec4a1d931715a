import QtQuick
import Components as Components
import zuv.enums 1.0

// A notification with one optional action button (Press).
Notification {
    id: defaultNotification

    contentHeight: 58

    NotificationHeader {
        anchors.left: defaultNotification.frame.left
        anchors.right: __button.visible ? __button.left : defaultNotification.frame.right
        anchors.leftMargin: 13
        anchors.rightMargin: __button.visible ? 10 : 36
        anchors.verticalCenter: defaultNotification.frame.verticalCenter
        entryData: defaultNotification.entryData
        style: defaultNotification.style
    }

    Components.RectButton {
        id: __button
        objectName: "actionButton"
        anchors.right: defaultNotification.frame.right
        anchors.rightMargin: 36
        anchors.verticalCenter: defaultNotification.frame.verticalCenter
        width: 62
        height: 18
        leftRightPadding: 4
        visible: text !== ""
        text: defaultNotification.entryData.buttonName ?? ""
        fontPixelSize: 12
        style: defaultNotification.style.button
        onClicked: defaultNotification.sendEvent(NotificationAction.Press)
    }
}
