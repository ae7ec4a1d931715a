import QtQuick
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import Components as Components
import zuv.shell

// The card every desktop notification shares on the notification surface:
// it fades in, and fades out at its time-out, its close button or any event
// it sends back. The kinds put their content over the frame.
Item {
    id: notification

    required property string notificationId
    // What the card shows and the item it is about.
    required property var entryData
    // Milliseconds until the card closes by itself; 0 or less: never.
    required property int entryTimeout
    // How many notifications of its group the card stands for; it shows the newest.
    property int groupCount: 1
    // While true the time-out does not run; clearing it starts a fresh one.
    property bool autoCloseBlocked: false
    property int contentHeight: 58
    readonly property int animationDuration: 250
    readonly property bool closing: __dismissed || (__faded && opacity < 1)
    readonly property string itemId: entryData.itemId ?? ""
    // The feature that raised it, which the user's actions reach.
    readonly property int origin: entryData.origin ?? NotificationOrigin.None
    readonly property TrayNotificationStyle style: CurrentStyle.object.trayNotification
    // What the kinds place their content in.
    readonly property Item frame: __frame

    property bool __dismissed: false
    property bool __faded: false

    signal hideAnimationFinished()

    // Reports the user's action (a NotificationAction; the reply's text)
    // to the feature that raised the card and closes the card.
    function sendEvent(action, text) {
        if (closing)
            return
        ZUVShell.actOnNotification(origin, itemId, action, text ?? "")
        dismiss()
    }

    function dismiss() {
        if (__dismissed)
            return
        __dismissed = true
        __fadeOut()
    }

    function __fadeIn() {
        __hideAnimation.stop()
        __showAnimation.start()
    }

    function __fadeOut() {
        __showAnimation.stop()
        __hideAnimation.start()
    }

    width: 340
    height: Math.max(58, contentHeight)
    opacity: 0
    onOpacityChanged: if (opacity >= 1) __faded = true
    Component.onCompleted: __fadeIn()
    // A newer notification of the group takes the card over, even while it
    // fades: it shows again with a fresh time-out.
    onNotificationIdChanged: {
        __dismissed = false
        __faded = false
        __fadeIn()
        if (__hideTimer.running)
            __hideTimer.restart()
    }

    NumberAnimation {
        id: __showAnimation
        target: notification
        property: "opacity"
        to: 1
        duration: notification.animationDuration
        easing.type: Easing.InOutQuad
    }

    SequentialAnimation {
        id: __hideAnimation
        NumberAnimation {
            target: notification
            property: "opacity"
            to: 0
            duration: notification.animationDuration
            easing.type: Easing.InOutQuad
        }
        ScriptAction { script: notification.hideAnimationFinished() }
    }

    Timer {
        id: __hideTimer
        objectName: "hideTimer"
        interval: notification.entryTimeout
        running: notification.entryTimeout > 0 && !notification.autoCloseBlocked
        onTriggered: notification.__fadeOut()
    }

    Rectangle {
        id: __frame
        width: notification.width
        height: notification.height
        radius: 10
        border.width: 1
        color: notification.style.backgroundColor
        border.color: notification.style.borderColor

        // Below the content: a click that no button takes opens the item.
        MouseArea {
            objectName: "openArea"
            anchors.fill: parent
            enabled: !notification.closing
            onClicked: {
                ZUVShell.raiseAndActivate()
                notification.sendEvent(NotificationAction.Open)
            }
        }

        // Over the top edge, clear of every kind's content.
        Rectangle {
            anchors.right: parent.right
            anchors.rightMargin: 40
            y: -height / 2
            width: __groupCount.implicitWidth + 16
            height: 18
            radius: 9
            visible: notification.groupCount > 1
            color: notification.style.backgroundColor
            border.width: 1
            border.color: notification.style.borderColor

            Text {
                id: __groupCount
                objectName: "groupCount"
                anchors.centerIn: parent
                text: qsTr("+%1 more").arg(notification.groupCount - 1)
                font.family: Fonts.medium
                font.weight: Font.Medium
                font.pixelSize: 11
                color: notification.style.textColor
            }
        }

        Components.ToolButton {
            objectName: "closeButton"
            anchors.top: parent.top
            anchors.right: parent.right
            width: 32
            height: 32
            style: notification.style.closeButton
            iconSource: ZUVUtility.getImage("close.svg")
            iconSize: 16
            enabled: !notification.closing
            onClicked: notification.dismiss()
        }
    }
}
