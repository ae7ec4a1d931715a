import QtQuick
import Components as Components

// A check box of the log viewer, light on its dark background in both styles.
Components.CheckBox {
    font.pixelSize: 13
    style: QtObject {
        readonly property color textNormalColor: "#B7B7B7"
        readonly property color textCheckedColor: "#FFFFFF"
        readonly property color indicatorBackgroundNormalColor: "transparent"
        readonly property color indicatorBackgroundCheckedColor: "#5A9BD5"
        readonly property color indicatorBorderNormalColor: "#8A8A8A"
        readonly property color indicatorIconNormalColor: "#FFFFFF"
    }
}
