import QtQuick
import Styles

Item {
    id: rectButton

    property ButtonStyle style: CurrentStyle.object.defaultButtonStyle

    property alias text: __label.text
    property alias font: __label.font
    property alias fontPixelSize: __label.font.pixelSize
    property bool wrapText: false
    property int leftRightPadding: 18
    readonly property int contentWidth: Math.ceil(__label.implicitWidth) + (__hasIcon ? __icon.width + __row.spacing : 0)
    property bool checked: false

    property string iconSource: ""
    property string iconNormal: iconSource
    property string iconPressed: iconSource
    property alias iconSize: __icon.iconSize
    property alias iconRotation: __icon.iconRotation
    property bool textWithIconCentered: false
    property bool frameVisible: false

    property color iconPressedColor: style.iconPressedColor
    property color iconNormalColor: style.iconNormalColor
    property color iconDisabledColor: style.iconDisabledColor
    property color iconHoveredColor: style.iconHoveredColor
    property color backgroundNormalColor: style.backgroundNormalColor
    property color backgroundPressedColor: style.backgroundPressedColor
    property color backgroundDisabledColor: style.backgroundDisabledColor
    property color backgroundHoveredColor: style.backgroundHoveredColor
    property color textPressedColor: style.textPressedColor
    property color textNormalColor: style.textNormalColor
    property color textHoveredColor: style.textHoveredColor
    property color textDisabledColor: style.textDisabledColor

    property string tip: ""

    readonly property bool __hasIcon: __icon.source !== ""
    readonly property bool __pressedOrChecked: __mouseArea.pressed || checked
    readonly property bool __hovered: __mouseArea.containsMouse

    signal clicked()

    objectName: "rectButton"
    implicitWidth: contentWidth + 2 * leftRightPadding
    implicitHeight: wrapText ? Math.max(36, __label.height + 16) : 36

    // Reached by Tab where a view sets activeFocusOnTab: Space, Return and
    // Enter press it as a click does.
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    Rectangle {
        anchors.fill: parent
        radius: rectButton.style.radius
        color: !rectButton.enabled ? rectButton.backgroundDisabledColor
             : rectButton.__pressedOrChecked ? rectButton.backgroundPressedColor
             : rectButton.__hovered ? rectButton.backgroundHoveredColor
             : rectButton.backgroundNormalColor
        border.width: rectButton.frameVisible ? 1 : 0
        border.color: !rectButton.enabled ? rectButton.style.borderDisabledColor
                    : rectButton.__pressedOrChecked ? rectButton.style.borderPressedColor
                    : rectButton.__hovered ? rectButton.style.borderHoveredColor
                    : rectButton.style.borderNormalColor
    }

    Row {
        id: __row

        readonly property bool __centered: !rectButton.__hasIcon || rectButton.textWithIconCentered

        x: __centered ? (rectButton.width - width) / 2 : rectButton.leftRightPadding
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        SvgIcon {
            id: __icon

            anchors.verticalCenter: parent.verticalCenter
            source: __mouseArea.pressed ? rectButton.iconPressed : rectButton.iconNormal
            color: !rectButton.enabled ? rectButton.iconDisabledColor
                 : rectButton.__pressedOrChecked ? rectButton.iconPressedColor
                 : rectButton.__hovered ? rectButton.iconHoveredColor
                 : rectButton.iconNormalColor
        }

        Text {
            id: __label

            readonly property real __room: Math.max(0, rectButton.width - 2 * rectButton.leftRightPadding
                                           - (rectButton.__hasIcon ? __icon.width + __row.spacing : 0))

            anchors.verticalCenter: parent.verticalCenter
            width: rectButton.wrapText ? __room : Math.min(implicitWidth, __room)
            font.family: Fonts.medium
            font.weight: Font.Medium
            font.pixelSize: 14
            opacity: rectButton.enabled ? 1 : 0.6
            horizontalAlignment: rectButton.wrapText ? Text.AlignLeft : Text.AlignHCenter
            elide: Text.ElideRight
            wrapMode: rectButton.wrapText ? Text.Wrap : Text.NoWrap
            color: !rectButton.enabled ? rectButton.textDisabledColor
                 : rectButton.__pressedOrChecked ? rectButton.textPressedColor
                 : rectButton.__hovered ? rectButton.textHoveredColor
                 : rectButton.textNormalColor
        }
    }

    MouseArea {
        id: __mouseArea

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: rectButton.clicked()
    }

    ToolTipLoader {
        shown: rectButton.__hovered && rectButton.tip !== ""
        text: rectButton.tip
    }

    // The keyboard's place.
    Rectangle {
        anchors.fill: parent
        anchors.margins: -3
        visible: rectButton.activeFocus
        radius: rectButton.style.radius + 3
        color: "transparent"
        border.width: 2
        border.color: CurrentStyle.object.app.accentColor
    }
}
