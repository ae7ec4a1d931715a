import QtQuick
import Components as Components
import zuv.shell

// Shown on a sign-in form while its sign-in waits for the platform.
Row {
    id: indicator

    readonly property bool __waiting: ZUVShell.auth.signingIn

    objectName: "connectingIndicator"
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    height: __waiting ? implicitHeight : 0
    visible: __waiting
    spacing: 8

    Components.LoadingIndicator {
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        lineWidth: 2
        running: indicator.visible
        color: __label.color
    }

    Components.Label {
        id: __label
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Connecting…")
    }
}
