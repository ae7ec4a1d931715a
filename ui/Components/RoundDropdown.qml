import QtQuick

ButtonDropdown {
    id: roundDropdown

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

    implicitWidth: button.width + __dropButtonWidth

    RoundButton {
        id: button
        size: roundDropdown.height
        style: roundDropdown.style
        tip: roundDropdown.tip
        onPressed: roundDropdown.__mainButtonPressed()
        onClicked: roundDropdown.__mainButtonClicked()
    }
}
