import QtQuick
import Qt.labs.platform as Platform
import zuv.utility 1.0

// The program's icon in the desktop's tray, with its Quit entry. A document
// of its own, loaded by address, so that the platform module (and the widgets
// library under it) loads only where the desktop has a tray.
Platform.SystemTrayIcon {
    visible: available
    tooltip: PRODUCT_NAME
    icon.source: window.taskbarPicture.toString() !== "" ? window.taskbarPicture
                 : (Qt.platform.os === "windows" ? "file:///" : "file://") + ZUVUtility.assetsDir() + "/icons/Icon.png"
    menu: Platform.Menu {
        Platform.MenuItem {
            text: qsTr("Quit")
            onTriggered: {
                window.forceClose = true
                Qt.quit()
            }
        }
    }
    onActivated: reason => {
        if (reason === Platform.SystemTrayIcon.Trigger || reason === Platform.SystemTrayIcon.DoubleClick) {
            window.showNormal()
            ZUVApplication.raiseAndActivate()
        }
    }
}
