pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import zuv.contactcentre
import Components as Components

// The page over the queues list that hides, shows and orders the queues:
// every queue with its eye, "All queues" for all of them at once, rows
// dragged to new places and "Reset" for the default order. The queues
// manager stores each change.
Rectangle {
    id: queuesPreferences

    objectName: "queuesPreferences"

    // The "All queues" eye's own state; it starts shown on every opening.
    property bool allHidden: false
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate

    signal back()

    function toggleAll() {
        allHidden = !allHidden
        ZUVContactCentre.queuesManager.setAllQueuesIsHidden(allHidden)
    }

    // A single queue's eye brings the "All queues" eye along without asking
    // the manager: showing one queue means not all are hidden, and hiding
    // one means not all are shown.
    function toggleQueue(queue) {
        queue.isHidden = !queue.isHidden
        if (!queue.isHidden && allHidden)
            allHidden = false
        else if (queue.isHidden && !allHidden)
            allHidden = true
    }

    // A dragged row takes the place of the row under its middle at once;
    // the queues manager stores the new order.
    function moveOver(dragged, from) {
        const middle = dragged.mapToItem(queueRows.contentItem, dragged.width / 2, dragged.height / 2)
        const to = queueRows.indexAt(middle.x, middle.y)
        if (to >= 0 && to !== from)
            ZUVContactCentre.queues.move(from, to)
    }

    color: CurrentStyle.object.module.backgroundColor1

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            spacing: 6

            Components.RectButton {
                objectName: "backButton"
                style: CurrentStyle.object.button5
                height: 28
                text: qsTr("Back")
                iconSource: ZUVUtility.getImage("arrow_back.svg")
                iconSize: 16
                onClicked: queuesPreferences.back()
            }

            Item {
                Layout.fillWidth: true
            }

            Components.RectButton {
                objectName: "resetButton"
                style: CurrentStyle.object.button5
                height: 28
                text: qsTr("Reset")
                onClicked: ZUVContactCentre.queuesManager.resetQueuesOrdering()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 30
            spacing: 6

            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 30
                text: qsTr("All queues")
                elide: Text.ElideRight
                font.family: Fonts.medium
                font.pixelSize: 13
                color: queuesPreferences.__style.textNormalColor
            }

            Components.ToolButton {
                objectName: "allQueuesEye"
                style: CurrentStyle.object.toolButton5
                implicitWidth: 28
                implicitHeight: 28
                iconSize: 18
                iconSource: ZUVUtility.getImage(queuesPreferences.allHidden ? "visibility_off.svg" : "visibility.svg")
                onClicked: queuesPreferences.toggleAll()
            }
        }

        Components.HorizontalLine {
            Layout.fillWidth: true
        }

        ListView {
            id: queueRows
            objectName: "preferencesRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: ZUVContactCentre.queues
            moveDisplaced: Transition {
                NumberAnimation { properties: "y"; duration: 150 }
            }

            delegate: Item {
                id: row

                required property ZUVQueue listItem
                required property int index

                width: ListView.view.width
                height: 30

                Rectangle {
                    id: rowContent

                    objectName: "preferencesRow"
                    width: row.width
                    height: row.height
                    radius: queuesPreferences.__style.radius
                    color: dragArea.drag.active ? queuesPreferences.__style.backgroundPressedColor
                                                : queuesPreferences.__style.backgroundNormalColor

                    // Lifted out of its row while dragged, so that the rows can move under it.
                    states: State {
                        when: dragArea.drag.active
                        ParentChange { target: rowContent; parent: queueRows }
                    }

                    RowLayout {
                        anchors.fill: parent
                        spacing: 6

                        Components.SvgIcon {
                            objectName: "dragHandle"
                            Layout.preferredWidth: 24
                            Layout.preferredHeight: 24
                            iconSize: 18
                            source: ZUVUtility.getImage("drag_indicator.svg")
                            color: queuesPreferences.__style.iconNormalColor

                            MouseArea {
                                id: dragArea
                                anchors.fill: parent
                                cursorShape: Qt.SizeVerCursor
                                // The list would take a vertical drag for a flick.
                                preventStealing: true
                                drag.target: rowContent
                                drag.axis: Drag.YAxis
                                onPositionChanged: {
                                    if (drag.active)
                                        queuesPreferences.moveOver(rowContent, row.index)
                                }
                                onReleased: {
                                    rowContent.x = 0
                                    rowContent.y = 0
                                }
                            }
                        }

                        Text {
                            objectName: "queueName"
                            Layout.fillWidth: true
                            text: row.listItem.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.family: Fonts.regular
                            font.pixelSize: 13
                            color: row.listItem.isHidden ? queuesPreferences.__style.textDisabledColor
                                                         : queuesPreferences.__style.textNormalColor
                        }

                        Components.ToolButton {
                            objectName: "queueEye"
                            style: CurrentStyle.object.toolButton5
                            implicitWidth: 28
                            implicitHeight: 28
                            iconSize: 18
                            iconSource: ZUVUtility.getImage(row.listItem.isHidden ? "visibility_off.svg" : "visibility.svg")
                            onClicked: queuesPreferences.toggleQueue(row.listItem)
                        }
                    }
                }
            }
        }
    }
}
