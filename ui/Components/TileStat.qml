import QtQuick
import Styles
import zuv.settings

// A small tile with a figure, its legend and a progress bar.
Rectangle {
    id: tileStat

    property TileStatStyle style: CurrentStyle.object.tileStat
    property real progress: 0
    property string valueText: ""
    property string legendText: ""
    property string subValueText: ""

    implicitWidth: 80
    implicitHeight: 80
    radius: style.radius
    color: style.backgroundColor
    border.width: 1
    border.color: style.borderColor

    Column {
        anchors.centerIn: parent
        spacing: 4

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 2

            Text {
                id: valueLabel
                text: tileStat.valueText
                font.family: Fonts.bold
                font.bold: true
                font.pixelSize: 16
                color: tileStat.style.valueTextColor1
            }

            Text {
                anchors.baseline: valueLabel.baseline
                visible: text !== ""
                text: tileStat.subValueText
                font.family: Fonts.regular
                font.pixelSize: 10
                color: tileStat.style.valueTextColor2
            }
        }

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: tileStat.legendText
            font.family: Fonts.regular
            font.pixelSize: 10
            color: tileStat.style.legendTextColor
        }
    }

    Rectangle {
        objectName: "__track"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        height: 4
        radius: 2
        color: tileStat.style.progressBackgroundColor

        Rectangle {
            objectName: "__fill"
            height: parent.height
            radius: 2
            // Out-of-range progress must not draw past the track.
            width: Math.max(0, Math.min(1, tileStat.progress)) * parent.width
            color: tileStat.style.progressColor

            Behavior on width {
                enabled: ZUVSettings.selectedUserShared.enableAnimations ?? false
                NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
            }
        }
    }
}
