import QtQuick
import Styles
import zuv.settings

// A small icon followed by a short text that the user can copy.
Row {
    id: labeledIcon

    property alias iconSource: __icon.source
    property alias text: __text.text
    property alias tip: __tip.text

    readonly property bool __animated: ZUVSettings.selectedUserShared.enableAnimations ?? false
    readonly property ListDelegateStyle __style: CurrentStyle.object.listDelegate
    width: Math.max(60, __icon.width + __text.fullTextWidth + spacing)
    spacing: 5
    scale: visible ? 1 : 0

    Behavior on scale {
        enabled: labeledIcon.__animated
        NumberAnimation { duration: 250 }
    }

    SvgIcon {
        id: __icon
        anchors.verticalCenter: parent.verticalCenter
        iconSize: 14
        color: labeledIcon.enabled ? labeledIcon.__style.iconNormalColor : labeledIcon.__style.iconDisabledColor

        Behavior on color {
            enabled: labeledIcon.__animated
            ColorAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }

        MouseArea {
            id: __iconArea
            anchors.fill: parent
            hoverEnabled: true
        }

        ToolTip {
            id: __tip
            visible: __iconArea.containsMouse && text !== ""
        }
    }

    SelectableTextLine {
        id: __text
        anchors.verticalCenter: parent.verticalCenter
        // The line elides 5 px short of its width; this room keeps the whole text.
        width: fullTextWidth + 5
        font.pixelSize: 11
        color: labeledIcon.enabled ? labeledIcon.__style.textNormalColor : labeledIcon.__style.textDisabledColor

        Behavior on color {
            enabled: labeledIcon.__animated
            ColorAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }
    }
}
