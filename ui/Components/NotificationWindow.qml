import QtQuick
import QtQuick.Window
import zuv.objects 1.0

// The one surface of the desktop notifications: a window of its own, on top
// of everything, so that they show while the main window is hidden in the
// tray. It stands in the bottom right corner of the screen's available area
// and grows upwards with what it holds; the notifications are items in it,
// never windows of their own.
Window {
    id: notificationWindow

    required property ZUVScreen qScreen
    readonly property int rightMargin: 20
    // The height of what the window holds. The window glides to it, so that
    // what stays in place on screen does not jump while the stack changes.
    property real contentHeight: 0
    property int animationDuration: 250

    // Hands the surface the keyboard, for a reply typed into it, until it
    // hides; until then it shows without taking the keyboard from the window
    // the user works in.
    function takeKeyboard() {
        flags = flags & ~Qt.WindowDoesNotAcceptFocus
        requestActivate()
    }

    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    transientParent: null
    width: 340
    height: Math.max(1, contentHeight)
    color: "transparent"
    visible: false
    x: qScreen.availableGeometry.x + qScreen.availableGeometry.width - width - rightMargin
    y: qScreen.availableGeometry.y + qScreen.availableGeometry.height - height - rightMargin
    onVisibleChanged: {
        if (visible)
            raise()
        else
            flags = flags | Qt.WindowDoesNotAcceptFocus
    }

    Behavior on height {
        NumberAnimation { duration: notificationWindow.animationDuration; easing.type: Easing.InOutQuad }
    }

    // Closes with the main window only when the program quits, not when the
    // main window merely goes to the tray.
    Connections {
        target: Shell
        function onClosingChanged() {
            if (Shell.closing)
                notificationWindow.close()
        }
    }
}
