import QtQuick
import QtQuick.Layouts
import Styles
import zuv.enums 1.0
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.calls
import Components as Components
import zuv.settings

// One call of the calls list: avatar, name or number, what the call is
// doing, and hang-up.
Rectangle {
    id: callDelegate

    required property ZUVCall call
    readonly property bool isSelected: call !== null && ZUVCalls.selectedCall === call
    // The call has an active channel only while a leg is in conversation;
    // before that, its first leg tells whether it rings here or there.
    readonly property ZUVChannel __leg: !call ? null
                                     : call.activeChannel ?? (call.channels.count > 0 ? call.channels.qmlGetByIndex(0) as ZUVChannel : null)
    readonly property int channelStatus: __leg ? __leg.status : -1
    readonly property string stateText: !call ? ""
                                       : call.hold ? qsTr("Hold")
                                       : channelStatus === ChannelStatus.Up ? qsTr("Talking")
                                       : channelStatus === ChannelStatus.Ring ? qsTr("Incoming")
                                       : channelStatus === ChannelStatus.Ringing ? qsTr("Calling")
                                       : ""
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    height: 52
    radius: __style.radius
    color: rowArea.pressed || isSelected ? __style.backgroundPressedColor
         : rowArea.containsMouse ? __style.backgroundHoveredColor : __style.backgroundNormalColor

    MouseArea {
        id: rowArea
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            ZUVCalls.selectedCall = callDelegate.call
            const local = ZUVSettings.selectedUserLocal
            if (local)
                local.windowSlim = false
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 10

        CallAvatar {
            call: callDelegate.call
            size: 34
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0

            Components.Label {
                objectName: "callName"
                Layout.fillWidth: true
                text: callDelegate.call ? (callDelegate.call.firstCallContact, callDelegate.call.contactNameOrNumber()) : ""
                wrapMode: Text.NoWrap
                font.family: Fonts.medium
                font.pixelSize: 13
                color: callDelegate.__style.textNormalColor
            }

            Components.Label {
                objectName: "stateText"
                Layout.fillWidth: true
                height: 16
                visible: text !== ""
                text: callDelegate.stateText
                wrapMode: Text.NoWrap
                font.pixelSize: 11
                color: callDelegate.__style.textNormalColor
                opacity: 0.6
            }
        }

        Components.RoundButton {
            objectName: "hangupButton"
            size: 30
            iconSize: 16
            dropShadow: false
            iconSource: ZUVUtility.getImage("call_end.svg")
            iconNormalColor: "#FFFFFF"
            iconPressedColor: "#FFFFFF"
            iconHoveredColor: "#FFFFFF"
            backgroundNormalColor: CurrentStyle.object.basics.hangupColor
            backgroundHoveredColor: Qt.lighter(CurrentStyle.object.basics.hangupColor, 1.15)
            backgroundPressedColor: Qt.darker(CurrentStyle.object.basics.hangupColor, 1.15)
            tip: qsTr("Hang up")
            onClicked: callDelegate.call.hangup()
        }
    }
}
