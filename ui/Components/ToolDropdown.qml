import QtQuick

ButtonDropdown {
    id: toolDropdown

    property alias iconSize: button.iconSize
    property alias iconSource: button.iconSource
    property alias iconPressed: button.iconPressed
    property alias iconNormal: button.iconNormal
    property alias iconDisabled: button.iconDisabled
    property alias iconNormalColor: button.iconNormalColor
    property alias iconPressedColor: button.iconPressedColor
    property alias iconHoveredColor: button.iconHoveredColor
    property alias iconDisabledColor: button.iconDisabledColor
    property alias backgroundNormalColor: button.backgroundNormalColor
    property alias backgroundPressedColor: button.backgroundPressedColor
    property alias backgroundHoveredColor: button.backgroundHoveredColor
    property alias backgroundDisabledColor: button.backgroundDisabledColor
    readonly property bool containsMouse: button.containsMouse || __dropButtonContainsMouse

    implicitWidth: implicitHeight + __dropButtonWidth

    ToolButton {
        id: button
        width: toolDropdown.width - toolDropdown.__dropButtonWidth
        height: toolDropdown.height
        style: toolDropdown.style
        tip: toolDropdown.tip
        onPressed: toolDropdown.__mainButtonPressed()
        onClicked: toolDropdown.__mainButtonClicked()
    }
}
