import QtQuick
import Styles

// What the round and the tool button drop-downs share: the arrow at the
// right, and a main button that opens the list or reports its own click.
GlobalListPopupConnector {
    id: buttonDropdown

    property ButtonStyle style: CurrentStyle.object.defaultButtonStyle
    property DropIndicatorStyle dropIndicatorStyle: CurrentStyle.object.dropIndicator
    property bool defaultButtonExpandsPopup: false
    property alias dropButtonVisible: dropButton.visible
    property alias dropIconNormalColor: dropButton.iconNormalColor
    property alias dropIconPressedColor: dropButton.iconPressedColor
    property alias dropIconHoveredColor: dropButton.iconHoveredColor
    property alias dropIconDisabledColor: dropButton.iconDisabledColor
    property string tip: ""
    readonly property int __dropButtonWidth: dropButton.visible ? dropButton.width : 0
    readonly property bool __dropButtonContainsMouse: dropButton.containsMouse

    signal defaultClicked()

    function __mainButtonPressed() {
        if (defaultButtonExpandsPopup)
            setDropArrowPressed()
    }

    function __mainButtonClicked() {
        if (defaultButtonExpandsPopup)
            openPopup()
        else
            defaultClicked()
    }

    implicitHeight: 34

    DropButton {
        id: dropButton
        objectName: "dropButton"
        anchors.right: parent.right
        width: 20
        height: parent.height
        visible: buttonDropdown.count > 1
        connector: buttonDropdown
        style: buttonDropdown.dropIndicatorStyle
        tip: buttonDropdown.tip
    }
}
