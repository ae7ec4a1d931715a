import QtQuick
import Styles

GlobalListPopupConnector {
    id: toolDropdown

    property QtObject style: CurrentStyle.object.defaultButtonStyle
    property QtObject dropIndicatorStyle: CurrentStyle.object.dropIndicator
    property bool defaultButtonExpandsPopup: false
    property alias dropButtonVisible: dropButton.visible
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
    property alias dropIconNormalColor: dropButton.iconNormalColor
    property alias dropIconPressedColor: dropButton.iconPressedColor
    property alias dropIconHoveredColor: dropButton.iconHoveredColor
    property alias dropIconDisabledColor: dropButton.iconDisabledColor
    property string tip: ""
    readonly property bool containsMouse: button.containsMouse || dropButton.containsMouse

    signal defaultClicked()

    implicitHeight: 34
    implicitWidth: dropButton.visible ? implicitHeight + dropButton.width : implicitHeight

    ToolButton {
        id: button
        width: parent.width - (dropButton.visible ? dropButton.width : 0)
        height: parent.height
        style: toolDropdown.style
        tip: toolDropdown.tip
        onPressed: if (toolDropdown.defaultButtonExpandsPopup) toolDropdown.setDropArrowPressed()
        onClicked: {
            if (toolDropdown.defaultButtonExpandsPopup)
                toolDropdown.openPopup()
            else
                toolDropdown.defaultClicked()
        }
    }

    DropButton {
        id: dropButton
        objectName: "dropButton"
        x: button.width
        width: 20
        height: parent.height
        visible: toolDropdown.count > 1
        connector: toolDropdown
        style: toolDropdown.dropIndicatorStyle
        tip: toolDropdown.tip
    }
}
