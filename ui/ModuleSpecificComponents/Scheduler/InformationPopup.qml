import QtQuick
import QtQuick.Layouts
import Styles
import zuv.routing
import Components as Components

// The exception kinds the selected time-based routing allows, with the
// colour the calendar draws them in and where each one routes.
Components.Popup {
    id: informationPopup

    readonly property var __exceptions: (ZUVRouting.selectedTimeBasedRouting as ZUVTimeBasedRouting)?.exceptions ?? null

    objectName: "schedulerInformation"
    title: qsTr("Information")

    ListView {
        objectName: "exceptionKinds"
        width: 340
        height: 400
        clip: true
        model: informationPopup.__exceptions

        delegate: Item {
            id: row

            // An exception kind of the routing (its type belongs to the routing).
            required property var listItem

            width: ListView.view.width
            height: 48

            RowLayout {
                anchors.fill: parent
                spacing: 10

                Rectangle {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                    radius: 10
                    color: (row.listItem.colorHex ?? "") !== "" ? row.listItem.colorHex
                                                                : CurrentStyle.object.listSection.textColor
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.family: Fonts.regular
                        font.pixelSize: 13
                        color: CurrentStyle.object.scheduler.text1Color
                        text: row.listItem.displayName ?? ""
                    }

                    Text {
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        font.family: Fonts.regular
                        font.pixelSize: 11
                        color: CurrentStyle.object.scheduler.text2Color
                        text: row.listItem.destinationLabel ?? ""
                    }
                }
            }

            MouseArea {
                id: rowArea
                anchors.fill: parent
                hoverEnabled: true
            }

            PlainToolTip {
                visible: rowArea.containsMouse
                text: (row.listItem.displayName ?? "") + "\n" + (row.listItem.destinationLabel ?? "")
            }
        }
    }
}
