import QtQuick
import Styles

// A day's heading in the voicemail and recording lists: the day over a thin line.
Item {
    id: sectionDelegate

    required property string section

    implicitHeight: 36

    Text {
        objectName: "sectionText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: line.top
        anchors.leftMargin: 10
        anchors.bottomMargin: 4
        text: sectionDelegate.section
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Fonts.medium
        font.pixelSize: 12
        color: CurrentStyle.object.listSection.textColor
    }

    Rectangle {
        id: line
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2
        width: parent.width
        height: 1
        color: CurrentStyle.object.lineStyle.normalColor
    }
}
