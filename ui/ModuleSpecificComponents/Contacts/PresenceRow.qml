import QtQuick
import QtQuick.Layouts
import Styles
import Components as Components

// A one-line presence: a profile icon, a name and, optionally, a time.
RowLayout {
    id: presenceRow

    property string iconSource: ""
    property string iconColor: ""
    property string name: ""
    property string timeText: ""
    property string tip: ""

    spacing: 6

    ProfileIcon {
        size: 18
        padding: 1
        radius: 9
        source: presenceRow.iconSource
        color: presenceRow.iconColor
        tip: presenceRow.tip
    }

    Components.Label {
        objectName: "presenceName"
        Layout.fillWidth: true
        wrapMode: Text.NoWrap
        textFormat: Text.PlainText
        text: presenceRow.timeText === "" ? presenceRow.name : presenceRow.name + presenceRow.timeText

        HoverHandler { id: nameHover }

        Components.ToolTip {
            visible: nameHover.hovered && presenceRow.tip !== ""
            text: presenceRow.tip
        }
    }
}
