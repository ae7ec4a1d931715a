import QtQuick
import zuv.utility 1.0
import Components as Components

// One of a voicemail or recording row's buttons, in the row's button style.
Components.ToolButton {
    property string iconName: ""

    width: 30
    height: 30
    iconSize: 18
    iconSource: ZUVUtility.getImage(iconName)
}
