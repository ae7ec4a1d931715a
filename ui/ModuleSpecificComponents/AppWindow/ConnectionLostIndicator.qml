import QtQuick
import Styles
import zuv.enums 1.0

// The bar that tells a signed-in user the event channel is down while the
// program reconnects.
Rectangle {
    id: indicator

    readonly property bool shown: !ZUVApplication.connectionManager.connected
                                  && ZUVApplication.modules.auth.status === AuthStatus.Success

    objectName: "connectionLostIndicator"
    height: shown ? 20 : 0
    visible: height > 0
    radius: 10
    clip: true
    color: CurrentStyle.object.basics.errorColor

    Behavior on height {
        enabled: ZUVApplication.settings.selectedUserShared?.enableAnimations ?? false
        NumberAnimation { duration: 200 }
    }

    Text {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 20)
        elide: Text.ElideRight
        color: "#FFFFFF"
        font.family: fontRegular.name
        font.pixelSize: 12
        text: qsTr("There seems to be a problem with the connection - Reconnecting")
    }
}
