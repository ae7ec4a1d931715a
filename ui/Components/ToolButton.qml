pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls as Controls
import Styles

Controls.Button {
    id: toolButton

    property ButtonStyle style: CurrentStyle.object.defaultToolButton

    property string iconSource: ""
    property string iconNormal: iconSource
    property string iconPressed: iconSource
    property string iconDisabled: iconSource
    property string iconHovered: iconNormal
    property int iconSize: 24
    property real iconRotation: 0

    property color iconNormalColor: style.iconNormalColor
    property color iconPressedColor: style.iconPressedColor
    property color iconHoveredColor: style.iconHoveredColor
    property color iconDisabledColor: style.iconDisabledColor
    property color backgroundNormalColor: style.backgroundNormalColor
    property color backgroundPressedColor: style.backgroundPressedColor
    property color backgroundHoveredColor: style.backgroundHoveredColor
    property color backgroundDisabledColor: style.backgroundDisabledColor
    property color borderNormalColor: style.borderNormalColor
    property color borderPressedColor: style.borderPressedColor
    property color borderHoveredColor: style.borderHoveredColor
    property color borderDisabledColor: style.borderDisabledColor

    property bool frameVisible: false
    property int radius: style.radius
    property int topLeftRadius: radius
    property int topRightRadius: radius
    property int bottomLeftRadius: radius
    property int bottomRightRadius: radius

    property alias cursorShape: __hoverArea.cursorShape
    property color currentBackgroundColor: !enabled ? backgroundDisabledColor
                                         : __pressedOrChecked ? backgroundPressedColor
                                         : __hovered ? backgroundHoveredColor
                                         : backgroundNormalColor
    property string tip: ""
    property alias containsMouse: __hoverArea.containsMouse

    readonly property bool __pressedOrChecked: pressed || checked
    readonly property bool __hovered: hovered || __hoverArea.containsMouse
    readonly property color __borderColor: !enabled ? borderDisabledColor
                                         : __pressedOrChecked ? borderPressedColor
                                         : __hovered ? borderHoveredColor
                                         : borderNormalColor

    flat: true

    // No ids inside: the control creates its background and content late.
    background: Item {
        implicitWidth: 50
        implicitHeight: 50

        // Rectangle has one radius for all corners: each quarter clips a
        // full-size rectangle rounded with the radius of its own corner.
        Repeater {
            model: [
                { right: false, bottom: false },
                { right: true, bottom: false },
                { right: false, bottom: true },
                { right: true, bottom: true }
            ]

            Item {
                required property var modelData
                readonly property real __leftWidth: Math.floor(toolButton.background.width / 2)
                readonly property real __topHeight: Math.floor(toolButton.background.height / 2)
                readonly property int __radius: modelData.bottom
                                                ? (modelData.right ? toolButton.bottomRightRadius : toolButton.bottomLeftRadius)
                                                : (modelData.right ? toolButton.topRightRadius : toolButton.topLeftRadius)

                x: modelData.right ? __leftWidth : 0
                y: modelData.bottom ? __topHeight : 0
                width: modelData.right ? toolButton.background.width - __leftWidth : __leftWidth
                height: modelData.bottom ? toolButton.background.height - __topHeight : __topHeight
                clip: true

                Rectangle {
                    x: -parent.x
                    y: -parent.y
                    width: toolButton.background.width
                    height: toolButton.background.height
                    color: toolButton.currentBackgroundColor
                    border.width: toolButton.frameVisible ? 1 : 0
                    border.color: toolButton.__borderColor
                    radius: parent.__radius
                }
            }
        }
    }

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight

        Column {
            anchors.centerIn: parent
            spacing: 4

            SvgIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                source: !toolButton.enabled ? toolButton.iconDisabled
                      : toolButton.__pressedOrChecked ? toolButton.iconPressed
                      : toolButton.__hovered ? toolButton.iconHovered
                      : toolButton.iconNormal
                color: !toolButton.enabled ? toolButton.iconDisabledColor
                     : toolButton.__pressedOrChecked ? toolButton.iconPressedColor
                     : toolButton.__hovered ? toolButton.iconHoveredColor
                     : toolButton.iconNormalColor
                iconSize: toolButton.iconSize
                iconRotation: toolButton.iconRotation
            }

            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                visible: toolButton.text !== ""
                text: toolButton.text
                font.family: Fonts.medium
                font.weight: Font.Medium
                font.pixelSize: 13
                color: toolButton.style.textNormalColor
            }
        }
    }

    // Takes no button, so presses and releases still reach the button.
    MouseArea {
        id: __hoverArea

        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
    }

    ToolTip {
        visible: toolButton.__hovered && toolButton.tip !== ""
        text: toolButton.tip
    }
}
