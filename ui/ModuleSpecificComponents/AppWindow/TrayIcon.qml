import QtQuick
import Qt.labs.platform as Platform
import zuv.utility 1.0
import Components as Components
import zuv.shell
import zuv.enums 1.0

// The program's icon in the desktop's tray, with its Quit entry. A document
// of its own, loaded by address, so that the platform module (and the widgets
// library under it) loads only where the desktop has a tray.
Platform.SystemTrayIcon {
    // The main window, and its unread badge or warning (empty when neither
    // shows): set by the root document.
    property Window window: null
    property url picture

    visible: available
    tooltip: ZUVProduct.name
    icon.source: String(picture) !== "" ? picture
                 : (Qt.platform.os === "windows" ? "file:///" : "file://") + ZUVUtility.assetsDir() + "/icons/Icon.png"
    menu: Platform.Menu {
        Platform.MenuItem {
            text: qsTr("Quit")
            onTriggered: {
                Components.Shell.forceClose = true
                Qt.quit()
            }
        }
    }
    onActivated: reason => {
        if (reason === Platform.SystemTrayIcon.Trigger || reason === Platform.SystemTrayIcon.DoubleClick) {
            window?.showNormal()
            ZUVShell.raiseAndActivate()
        }
    }
}
