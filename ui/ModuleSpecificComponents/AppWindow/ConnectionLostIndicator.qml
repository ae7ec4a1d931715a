import QtQuick
import Styles
import zuv.enums 1.0
import zuv.shell
import zuv.settings

// A red strip while the connection to the platform is lost after a sign-in.
Rectangle {
    id: connectionLostIndicator

    property bool signedIn: ZUVShell.auth.status === AuthStatus.Success
    readonly property bool shown: !ZUVShell.connectionManager.connected && signedIn

    objectName: "connectionLostIndicator"
    implicitWidth: 400
    height: shown ? 20 : 0
    visible: height > 0
    radius: 10
    clip: true
    color: CurrentStyle.object.basics.errorColor

    Behavior on height {
        enabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
        NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
    }

    Text {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 20)
        elide: Text.ElideRight
        text: qsTr("There seems to be a problem with the connection - Reconnecting")
        font.family: Fonts.regular
        font.pixelSize: 12
        color: "white"
    }
}
