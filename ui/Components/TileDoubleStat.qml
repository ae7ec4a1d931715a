pragma ComponentBehavior: Bound

import QtQuick
import Styles

// A small tile with an average and a maximum, told apart by colour.
Rectangle {
    id: tileDoubleStat

    property TileStatStyle style: CurrentStyle.object.tileStat
    property string avgValue: ""
    property string maxValue: ""

    implicitWidth: 80
    implicitHeight: 80
    radius: style.radius
    color: style.backgroundColor
    border.width: 1
    border.color: style.borderColor

    Column {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -8

        // The average, then the maximum. A count for a model, not the
        // values: a new value changes a text instead of making both anew.
        Repeater {
            model: 2

            Text {
                required property int index

                anchors.horizontalCenter: parent.horizontalCenter
                text: index === 0 ? tileDoubleStat.avgValue : tileDoubleStat.maxValue
                font.family: Fonts.bold
                font.bold: true
                font.pixelSize: 16
                color: index === 0 ? tileDoubleStat.style.valueTextColor1 : tileDoubleStat.style.valueTextColor2
            }
        }
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        spacing: 6

        Repeater {
            model: [
                { text: qsTr("Avg"), color: tileDoubleStat.style.valueTextColor1 },
                { text: qsTr("Max"), color: tileDoubleStat.style.valueTextColor2 }
            ]

            Row {
                id: legendEntry

                required property var modelData

                spacing: 6

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: legendEntry.modelData.color
                }

                Text {
                    text: legendEntry.modelData.text
                    font.family: Fonts.regular
                    font.pixelSize: 10
                    color: tileDoubleStat.style.legendTextColor
                }
            }
        }
    }
}
