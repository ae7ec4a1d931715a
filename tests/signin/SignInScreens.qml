import QtQuick
import zuv.enums 1.0
import zuv.shell
import "qrc:/ui/Modules" as Modules
import "qrc:/ui/ModuleSpecificComponents/Authorization" as Authorization
import "qrc:/ui/ModuleSpecificComponents/AppWindow" as AppWindow

// The sign-in screens as the main window arranges them: the sign-in module,
// hidden while a session runs, the connection bar in the workspace, the
// loading screen over everything.
Item {
    readonly property bool signedIn: ZUVShell.auth.status === AuthStatus.Success

    anchors.fill: parent

    Loader {
        objectName: "authLoader"
        anchors.fill: parent
        visible: !parent.signedIn
        sourceComponent: Modules.Auth {}
    }

    AppWindow.ConnectionLostIndicator {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        width: 500
    }

    Authorization.DataLoaderScreen {
        anchors.fill: parent
    }
}
