import QtQuick
import Styles

MouseArea {
    id: roundButton

    property ButtonStyle style: CurrentStyle.object.defaultButtonStyle

    property string iconSource: ""
    property string iconNormal: iconSource
    property string iconPressed: iconSource
    property string iconDisabled: iconSource
    property string tip: ""

    property color iconNormalColor: style.iconNormalColor
    property color iconPressedColor: style.iconPressedColor
    property color iconHoveredColor: style.iconHoveredColor
    property color iconDisabledColor: style.iconDisabledColor
    property color backgroundNormalColor: style.backgroundNormalColor
    property color backgroundPressedColor: style.backgroundPressedColor
    property color backgroundHoveredColor: style.backgroundHoveredColor
    property color backgroundDisabledColor: style.backgroundDisabledColor

    property int size: 34
    property int radius: width / 2
    property alias iconSize: __icon.iconSize
    property bool dropShadow: true

    width: size
    height: size
    cursorShape: Qt.PointingHandCursor
    hoverEnabled: true

    RoundShadow {
        target: __background
        visible: roundButton.dropShadow
    }

    Rectangle {
        id: __background

        anchors.fill: parent
        radius: roundButton.radius
        color: !roundButton.enabled ? roundButton.backgroundDisabledColor
             : roundButton.pressed ? roundButton.backgroundPressedColor
             : roundButton.containsMouse ? roundButton.backgroundHoveredColor
             : roundButton.backgroundNormalColor
    }

    SvgIcon {
        id: __icon

        anchors.fill: parent
        source: !roundButton.enabled ? roundButton.iconDisabled
              : roundButton.pressed ? roundButton.iconPressed
              : roundButton.iconNormal
        color: !roundButton.enabled ? roundButton.iconDisabledColor
             : roundButton.pressed ? roundButton.iconPressedColor
             : roundButton.containsMouse ? roundButton.iconHoveredColor
             : roundButton.iconNormalColor
    }

    ToolTip {
        visible: roundButton.containsMouse && roundButton.tip !== ""
        text: roundButton.tip
    }
}
