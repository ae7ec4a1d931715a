import QtQuick
import Styles
import zuv.utility 1.0
import zuv.calls
import Components as Components

// Why the softphone's last call ended, where its row was in the call strip:
// the call's party and the reason. It goes by itself after a few seconds or
// with its close button.
Rectangle {
    id: callEndNotice

    // The calls manager's end notices: header, text and dismiss().
    property QtObject notices: ZUVCalls.callsManager.endNotices

    readonly property string __text: notices?.text ?? ""

    objectName: "callEndNotice"
    implicitWidth: 400
    implicitHeight: 44
    visible: __text !== ""
    radius: CurrentStyle.object.module.radius
    color: CurrentStyle.object.module.backgroundColor1
    border.color: CurrentStyle.object.module.borderColor

    Column {
        anchors.left: parent.left
        anchors.right: __close.left
        anchors.leftMargin: 18
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter

        Components.Label {
            objectName: "__header"
            width: parent.width
            height: 18
            wrapMode: Text.NoWrap
            font.pixelSize: 13
            font.family: Fonts.medium
            text: callEndNotice.notices?.header ?? ""
        }

        Components.Label {
            objectName: "__reason"
            width: parent.width
            height: 16
            wrapMode: Text.NoWrap
            text: callEndNotice.__text
        }
    }

    Components.RoundButton {
        id: __close
        objectName: "__closeButton"
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        size: 28
        iconSize: 16
        dropShadow: false
        iconSource: ZUVUtility.getImage("close.svg")
        tip: qsTr("Close")
        onClicked: callEndNotice.notices?.dismiss()
    }
}
