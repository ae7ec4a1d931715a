pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.objects 1.0
import zuv.calls
import Components as Components
import ModuleSpecificComponents.History as History

// One call of the fullscreen strip. The selected call grows to three rows
// and shows its route beside its earlier calls. A row can be dragged onto a
// contact or a queue to transfer it, unless an attended transfer runs.
Rectangle {
    id: extMovableCallDelegate

    required property ZUVCall call
    property int collapsedHeight: 48
    readonly property bool isSelected: call !== null && ZUVCalls.selectedCall === call
    readonly property bool draggable: call !== null && call.atxferId === ""
    readonly property MovableCallDelegateStyle __style: CurrentStyle.object.movableCallDelegate

    height: isSelected ? 3 * collapsedHeight : collapsedHeight
    radius: __style.radius
    color: isSelected ? __style.backgroundPressedColor : __style.backgroundNormalColor
    border.color: isSelected ? __style.selectedBorderColor : __style.borderColor

    MouseArea {
        id: rowArea
        anchors.fill: parent
        drag.target: extMovableCallDelegate.draggable ? dragProxy : null
        onClicked: ZUVCalls.selectedCall = extMovableCallDelegate.call
        drag.onActiveChanged: {
            if (drag.active) {
                ZUVCalls.draggingCall = extMovableCallDelegate.call
            } else {
                dragProxy.Drag.drop()
                ZUVCalls.draggingCall = null
                dragProxy.x = 0
                dragProxy.y = 0
            }
        }
    }

    // What moves under the pointer while the row is dragged.
    Item {
        id: dragProxy
        width: parent.width
        height: extMovableCallDelegate.collapsedHeight
        Drag.active: rowArea.drag.active
        Drag.keys: ["call"]
        Drag.hotSpot: Qt.point(width / 2, height / 2)
    }

    RowLayout {
        x: 8
        width: parent.width - 16
        height: extMovableCallDelegate.collapsedHeight
        spacing: 10

        CallAvatar {
            call: extMovableCallDelegate.call
            size: 34
        }

        CallNames {
            Layout.preferredWidth: 220
            Layout.maximumWidth: 320
            Layout.fillWidth: true
            call: extMovableCallDelegate.call
            crmConnectors: ["Zendesk", "Salesforce", "Supportpal", "Freshdesk", "Hubspot", "Pipedrive", "Dynamics365", "Lime"]
            fontSize: 14
        }

        Components.Label {
            objectName: "talkTime"
            text: extMovableCallDelegate.call ? ZUVUtility.formatSecs(extMovableCallDelegate.call.talktime) : ""
            wrapMode: Text.NoWrap
            opacity: 0.7
        }

        Item { Layout.fillWidth: true }

        CompactButtonsBar {
            call: extMovableCallDelegate.call
            isSelected: extMovableCallDelegate.isSelected
        }

        CallControls {
            call: extMovableCallDelegate.call
            buttonSize: 34
        }
    }

    RowLayout {
        objectName: "expansion"
        x: 12
        y: extMovableCallDelegate.collapsedHeight
        width: parent.width - 24
        height: parent.height - y - 6
        spacing: 12
        visible: extMovableCallDelegate.isSelected

        CallTravel {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            Layout.fillHeight: true
            visible: stepCount > 0
            steps: extMovableCallDelegate.call ? extMovableCallDelegate.call.callTravel : null
        }

        Item {
            id: interactionsLabel
            Layout.fillHeight: true
            Layout.preferredWidth: 16
            visible: historyGrid.count > 0

            Components.Label {
                anchors.centerIn: parent
                width: interactionsLabel.height
                height: interactionsLabel.width
                rotation: -90
                text: qsTr("Interactions")
                wrapMode: Text.NoWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 11
                opacity: 0.7
            }
        }

        // Earlier calls with this party, side by side, scrolling sideways.
        GridView {
            id: historyGrid
            objectName: "history"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.fillHeight: true
            visible: count > 0
            clip: true
            cellWidth: 320
            cellHeight: 62
            flow: GridView.FlowTopToBottom
            boundsBehavior: Flickable.StopAtBounds
            model: extMovableCallDelegate.call ? extMovableCallDelegate.call.history : null

            delegate: History.HistoryDelegate {
                width: historyGrid.cellWidth - 4
                ownCallHistory: false
            }
        }
    }
}
