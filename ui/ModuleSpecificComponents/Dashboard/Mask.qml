import QtQuick
import Styles
import zuv.objects 1.0
import zuv.settings

// Covers the module area while the window narrows to slim or widens again,
// so the module is never seen half drawn during the width animation.
Rectangle {
    id: mask

    // The main window: collapse() and the signal expandingFinished().
    // Untyped: the dashboard's tests hand the mask a QML double.
    property var appWindow: null
    readonly property ZUVUserRecord __local: ZUVSettings.selectedUserLocal

    color: CurrentStyle.object.app.canvasBackgroundColor
    opacity: 0
    visible: opacity > 0

    Component.onCompleted: opacity = (__local?.windowSlim ?? false) ? 1 : 0

    NumberAnimation {
        id: fadeIn
        target: mask
        property: "opacity"
        to: 1
        duration: 250
        onFinished: {
            if (mask.appWindow)
                mask.appWindow.collapse()
        }
    }

    NumberAnimation {
        id: fadeOut
        target: mask
        property: "opacity"
        to: 0
        duration: 250
    }

    Connections {
        target: mask.__local

        function onWindowSlimChanged() {
            if (!mask.__local.windowSlim)
                return
            fadeOut.stop()
            fadeIn.restart()
        }
    }

    Connections {
        target: mask.appWindow
        ignoreUnknownSignals: true

        function onExpandingFinished() {
            fadeIn.stop()
            fadeOut.restart()
        }
    }
}
