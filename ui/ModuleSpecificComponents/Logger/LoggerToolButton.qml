import QtQuick
import Components as Components

// A tool button of the log viewer, whose dark window keeps its colours in
// both styles.
Components.ToolButton {
    implicitWidth: 40
    implicitHeight: 40
    iconSize: 22
    iconNormalColor: "#B7B7B7"
    iconHoveredColor: "#FFFFFF"
    iconPressedColor: "#FFFFFF"
    iconDisabledColor: "#555555"
    backgroundNormalColor: "transparent"
    backgroundHoveredColor: "#333333"
    backgroundPressedColor: "#444444"
    backgroundDisabledColor: "transparent"
}
