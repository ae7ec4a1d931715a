import QtQuick
import Styles

// A column title of the record list, with the black line that ends it.
Item {
    id: headerCell

    property alias text: __title.text
    property bool lastColumn: false

    height: parent.height

    Text {
        id: __title

        anchors.fill: parent
        leftPadding: 4
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.family: Fonts.medium
        font.pixelSize: 12
        color: "#FFFFFF"
    }

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: "#000000"
        visible: !headerCell.lastColumn
    }
}
