import QtQuick
import Styles

MouseArea {
    id: tabToolButton

    property TabBarStyle style: CurrentStyle.object.tabBar
    property string tip: ""
    property bool checked: false
    property alias iconSource: __icon.source
    property alias iconSize: __icon.iconSize

    readonly property ButtonStyle __buttonStyle: style.buttonStyle

    implicitWidth: 52
    implicitHeight: 52
    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor
    onClicked: switchTab()

    // Makes this the bar's current tab.
    function switchTab() {
        (parent as TabBar).__selectTab(tabToolButton)
    }

    SvgIcon {
        id: __icon

        anchors.fill: parent
        color: !tabToolButton.enabled ? tabToolButton.__buttonStyle.iconDisabledColor
             : tabToolButton.pressed || tabToolButton.checked ? tabToolButton.__buttonStyle.iconPressedColor
             : tabToolButton.containsMouse ? tabToolButton.__buttonStyle.iconHoveredColor
             : tabToolButton.__buttonStyle.iconNormalColor
    }

    ToolTip {
        visible: tabToolButton.containsMouse && tabToolButton.tip !== ""
        text: tabToolButton.tip
    }
}
