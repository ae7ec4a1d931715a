import QtQuick

QtObject {
    property color iconNormalColor: "#929599"
    property color iconPressedColor: "#000000"
    property color iconHoveredColor: "#000000"
}
