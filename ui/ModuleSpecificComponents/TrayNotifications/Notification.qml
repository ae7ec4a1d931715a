import QtQuick
import Styles
import zuv.utility 1.0
import Components as Components

// The frame every desktop notification shares: placed above the one below it,
// closed by its time-out, its close button or any event it sends back. The
// kinds put their content over the frame.
Components.NotificationWindow {
    id: notification

    // What the window shows and the item it is about.
    required property var entryData
    // Milliseconds until the window closes by itself; 0 or less: never.
    required property int entryTimeout
    // Top edge of the notification below this one (the screen's bottom for the first).
    property real stackBottom: screenBottom
    readonly property real screenBottom: qScreen.availableGeometry.y + qScreen.availableGeometry.height
    // While true the time-out does not run; clearing it starts a fresh one.
    property bool autoCloseBlocked: false
    property int contentHeight: 58
    readonly property bool closing: __dismissed || (__faded && opacity < 1)
    readonly property string itemId: entryData.itemId ?? ""
    readonly property string itemType: entryData.itemType ?? ""
    readonly property QtObject style: CurrentStyle.object.trayNotification
    // What the kinds place their content in (the content item of a window
    // takes its size only once the platform reports it).
    readonly property Item frame: __frame

    property bool __dismissed: false
    property bool __faded: false

    // Reports the user's action to the item's manager and closes the window.
    function sendEvent(data) {
        if (closing)
            return
        ZUVApplication.notificationUiEvent(itemId, itemType, data)
        dismiss()
    }

    function dismiss() {
        if (__dismissed)
            return
        __dismissed = true
        hide()
    }

    timeout: autoCloseBlocked ? 0 : entryTimeout
    animationDuration: 250
    height: Math.max(58, contentHeight)
    y: stackBottom - height - rightMargin
    onOpacityChanged: (value) => { if (value >= 1) __faded = true }
    Component.onCompleted: show()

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
                ZUVApplication.raiseAndActivate()
                notification.sendEvent({ action: "open" })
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
