import QtQuick
import QtQuick.Layouts
import Styles
import zuv.utility 1.0
import Components as Components

// A column's title with a help button that tells what its boxes do.
RowLayout {
    id: columnHeading

    required property string text
    required property string help

    spacing: 4

    Components.Label {
        font.family: Fonts.bold
        text: columnHeading.text
    }

    Components.ToolButton {
        objectName: "helpButton"
        style: CurrentStyle.object.toolButton4
        Layout.preferredWidth: 24
        Layout.preferredHeight: 24
        iconSource: ZUVUtility.getImage("help.svg")
        iconSize: 16
        tip: columnHeading.help
    }
}
