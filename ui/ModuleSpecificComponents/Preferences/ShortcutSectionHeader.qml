import QtQuick
import Styles

// The heading over one category of the Keyboard page: the keys' column and
// the function's column, on the module's header colour.
Rectangle {
    id: shortcutSectionHeader

    property string category: ""
    // Where the function's column starts, as in the rows below.
    property real descriptionX: Math.round(width * 0.35)

    height: 30
    color: CurrentStyle.object.module.headerBackgroundColor
    radius: CurrentStyle.object.module.radius

    Text {
        x: 14
        width: shortcutSectionHeader.descriptionX - x - 8
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("%1 Command").arg(shortcutSectionHeader.category)
        elide: Text.ElideRight
        font.family: Fonts.bold
        font.weight: Font.Bold
        font.pixelSize: 12
        color: CurrentStyle.object.module.headerTextColor
    }

    Text {
        x: shortcutSectionHeader.descriptionX
        width: parent.width - x - 14
        anchors.verticalCenter: parent.verticalCenter
        text: qsTr("Functionality")
        elide: Text.ElideRight
        font.family: Fonts.bold
        font.weight: Font.Bold
        font.pixelSize: 12
        color: CurrentStyle.object.module.headerTextColor
    }
}
