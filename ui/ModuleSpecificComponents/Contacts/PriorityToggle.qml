import QtQuick
import Styles
import zuv.objects 1.0
import zuv.utility 1.0
import zuv.contacts
import Components as Components
import "../../Diagnostics.js" as Diagnostics

// Marks a contact as a priority contact, who reaches the user whatever the
// profile, or takes the mark away.
Components.ToolButton {
    id: priorityToggle

    property ZUVContact entry: null
    readonly property var __diagnostics: Diagnostics

    visible: entry?.isContact ?? false
    iconSource: ZUVUtility.getImage("star.svg")
    iconNormalColor: entry?.containsProfileException ? CurrentStyle.object.basics.favoriteColor : style.iconNormalColor
    tip: entry?.containsProfileException
         ? qsTr("Remove as Priority Contact")
         : qsTr("Add as Priority Contact (allows this contact to reach you regardless of profile)")
    style: CurrentStyle.object.toolButton2
    onClicked: {
        entry.toggleProfileException()
        __diagnostics.sendDiagnosticsText("userDetails_togglePrio")
    }
}
