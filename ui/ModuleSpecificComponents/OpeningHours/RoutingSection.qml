import QtQuick
import Styles

// A section of the routing list, made outside the list's document: Qt 6.4
// makes a list's sections in a context of their own, which a component bound
// to its document refuses.
Component {
    Item {
        required property string section

        width: ListView.view.width
        height: 36

        Text {
            objectName: "sectionText"
            anchors.left: parent.left
            anchors.leftMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            font.family: Fonts.bold
            font.pixelSize: 12
            font.letterSpacing: 1
            font.capitalization: Font.AllUppercase
            color: CurrentStyle.object.listSection.textColor
            text: parent.section
        }
    }
}
