import QtQuick
import QtQuick.Window
import Styles
import zuv.objects 1.0

// A desktop notification: a window of its own, on top of everything, so that
// it shows while the main window is hidden in the tray.
Window {
    id: notificationWindow

    property int timeout: 0
    required property ZUVScreen qScreen
    required property string notificationId
    readonly property int rightMargin: 20
    // Of the fades and of the glide to a new place.
    property int animationDuration: 120

    signal hideAnimationFinished()

    function show() {
        visible = true
        raise()
        hideAnimation.stop()
        showAnimation.start()
    }

    function hide() {
        showAnimation.stop()
        hideAnimation.start()
    }

    function __hidden() {
        hideAnimationFinished()
        visible = false
    }

    flags: Qt.FramelessWindowHint | Qt.Tool | Qt.WindowStaysOnTopHint
    transientParent: null
    width: 340
    height: 44
    color: "transparent"
    visible: false
    opacity: 0
    x: qScreen.availableGeometry.x + qScreen.availableGeometry.width - width - rightMargin

    Behavior on y {
        NumberAnimation { duration: notificationWindow.animationDuration; easing.type: Easing.InOutQuad }
    }

    NumberAnimation {
        id: showAnimation
        target: notificationWindow
        property: "opacity"
        to: 1
        duration: notificationWindow.animationDuration
        easing.type: Easing.InOutQuad
    }

    SequentialAnimation {
        id: hideAnimation
        NumberAnimation {
            target: notificationWindow
            property: "opacity"
            to: 0
            duration: notificationWindow.animationDuration
            easing.type: Easing.InOutQuad
        }
        ScriptAction { script: notificationWindow.__hidden() }
    }

    Timer {
        objectName: "hideTimer"
        interval: notificationWindow.timeout
        running: notificationWindow.timeout > 0
        onTriggered: notificationWindow.hide()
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

    Rectangle {
        anchors.fill: parent
        color: "#525252"
        radius: CurrentStyle.object.popupWindow.formRadius
    }
}
