import QtQuick
import zuv.utility 1.0
import Styles

// The arrow of the drop-down controls: it opens and closes its connector's
// list and turns over while that list is open.
MouseArea {
    id: dropButton

    property GlobalListPopupConnector connector: null
    property DropIndicatorStyle style: CurrentStyle.object.dropIndicator
    property color iconNormalColor: style.iconNormalColor
    property color iconPressedColor: style.iconPressedColor
    property color iconHoveredColor: style.iconHoveredColor
    property color iconDisabledColor: style.iconDisabledColor
    property string tip: ""

    hoverEnabled: true
    cursorShape: Qt.PointingHandCursor

    onPressed: connector.setDropArrowPressed()
    onClicked: connector.openPopup()

    SvgIcon {
        anchors.centerIn: parent
        iconSize: 14
        source: ZUVUtility.getImage("arrow_drop_down.svg")
        iconRotation: dropButton.connector?.isPopupOpenedForThis ? 180 : 0
        color: !dropButton.enabled ? dropButton.iconDisabledColor
             : dropButton.pressed ? dropButton.iconPressedColor
             : dropButton.containsMouse ? dropButton.iconHoveredColor
             : dropButton.iconNormalColor
    }

    ToolTipLoader {
        shown: dropButton.containsMouse && dropButton.tip !== ""
        text: dropButton.tip
    }
}
