import QtQuick
import zuv.utility 1.0
import Styles
import zuv.objects 1.0
import zuv.calls
import ModuleSpecificComponents.Calls as Calls

// The head of the call details: who the call is with and for how long it
// has been talking, with the call's controls at the right.
Item {
    id: callHeader

    property ZUVCall call: null

    implicitHeight: 88

    Calls.CallAvatar {
        id: avatar
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        size: 56
        call: callHeader.call
    }

    Column {
        anchors.left: avatar.right
        anchors.leftMargin: 14
        anchors.right: controls.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            objectName: "callName"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            // Reading firstCallContact ties the name to the call's dataChanged.
            text: callHeader.call ? (callHeader.call.firstCallContact, callHeader.call.contactNameOrNumber()) : ""
            font.family: Fonts.medium
            font.weight: Font.Medium
            font.pixelSize: 16
            color: CurrentStyle.object.module.defaultTextColor
        }

        Text {
            objectName: "talkTime"
            width: parent.width
            textFormat: Text.PlainText
            text: ZUVUtility.formatSecs(callHeader.call?.talktime ?? 0)
            font.family: Fonts.regular
            font.pixelSize: 13
            color: CurrentStyle.object.module.headerTextColor
        }
    }

    CallControls {
        id: controls
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        call: callHeader.call
    }
}
