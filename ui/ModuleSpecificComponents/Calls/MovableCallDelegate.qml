import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.calls
import Components as Components
import zuv.shell

// One call of the classic strip: avatar, names, the compact controls, hold,
// answer and hang-up; the selected call also shows its route.
Rectangle {
    id: movableCallDelegate

    required property ZUVCall call
    readonly property bool isSelected: call !== null && ZUVCalls.selectedCall === call
    readonly property bool showsCallTravel: isSelected && call.callTravel.count > 0
    readonly property int collapsedHeight: 44
    readonly property int callTravelHeight: 110
    readonly property MovableCallDelegateStyle __style: CurrentStyle.object.movableCallDelegate

    height: collapsedHeight + (showsCallTravel ? callTravelHeight : 0)
    radius: __style.radius
    color: isSelected ? __style.backgroundPressedColor : __style.backgroundNormalColor
    border.color: isSelected ? __style.selectedBorderColor : __style.borderColor

    MouseArea {
        anchors.fill: parent
        onClicked: ZUVCalls.selectedCall = movableCallDelegate.call
    }

    RowLayout {
        id: callLine
        x: 6
        width: parent.width - 12
        height: movableCallDelegate.collapsedHeight
        spacing: 8

        CallAvatar {
            objectName: "callAvatar"
            call: movableCallDelegate.call
            size: 32

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: {
                    ZUVCalls.selectedCall = movableCallDelegate.call
                    ZUVShell.navigateTo("callDetails")
                }
            }
        }

        CallNames {
            Layout.fillWidth: true
            Layout.minimumWidth: 80
            call: movableCallDelegate.call
            crmConnectors: ["Zendesk", "Salesforce", "Pipedrive", "Hubspot", "Supportpal", "Freshdesk", "Dynamics365", "Lime"]
        }

        Components.Label {
            objectName: "talkTime"
            text: movableCallDelegate.call ? ZUVUtility.formatSecs(movableCallDelegate.call.talktime) : ""
            wrapMode: Text.NoWrap
            opacity: 0.7
        }

        CompactButtonsBar {
            call: movableCallDelegate.call
            isSelected: movableCallDelegate.isSelected
        }

        CallControls {
            call: movableCallDelegate.call
        }
    }

    CallTravel {
        objectName: "callTravel"
        x: 12
        y: movableCallDelegate.collapsedHeight + 4
        width: parent.width - 24
        height: movableCallDelegate.callTravelHeight - 12
        visible: movableCallDelegate.showsCallTravel
        steps: movableCallDelegate.call ? movableCallDelegate.call.callTravel : null
    }
}
