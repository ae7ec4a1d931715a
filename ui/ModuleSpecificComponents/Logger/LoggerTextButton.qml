import QtQuick
import Components as Components

// The small text buttons of the log viewer's list headers.
Components.RectButton {
    implicitHeight: 16
    leftRightPadding: 8
    fontPixelSize: 11
    backgroundNormalColor: "#333333"
    backgroundHoveredColor: "#444444"
    backgroundPressedColor: "#555555"
    textNormalColor: "#DDDDDD"
    textHoveredColor: "#FFFFFF"
    textPressedColor: "#FFFFFF"
}
